// Placeholders for the emulator integration's build hooks until that module
// provides them: no automatic action and no compiler patch offer.
#include "workbench/main_window.h"

void TForm1::RunAutoIntegrationAction() {}

// The integration asks "Patch the Compiler?" and keeps the line offered last;
// here the line is only kept.
void TForm1::OfferCompilerPatch(const std::string& patch_line) { LastPatchLine = patch_line; }
