// Placeholders for the emulator integration's build hooks until that module
// provides them: no automatic action and no compiler patch offer.
#include "workbench/main_window.h"

void TForm1::RunAutoIntegrationAction() {}

void TForm1::OfferCompilerPatch(const std::string& patch_line) { (void)patch_line; }
