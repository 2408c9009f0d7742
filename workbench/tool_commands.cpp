// The Util menu: "Hex to BIN$", "Edit TIFILES" and "Cart patching" open the
// tools' dialogs. The Hex to BIN$ dialog and the TIFILES Editor are created
// when first used and kept, so their texts and folders stay between showings;
// the cartridge patcher is built for each opening, as it loads the project's
// list when it opens and saves it when it closes.
#include "common/ini_file.h"
#include "tools/ui/cart_patch_dialog.h"
#include "tools/ui/hex_to_bin_dialog.h"
#include "tools/ui/tifiles_editor.h"
#include "workbench/main_window.h"
#include "workbench/pages/log_page.h"
#include "workbench/pages/project_page.h"

void MainWindow::setUpTools() {
  Commands& c = *commands_;
  c.bind(Command::kHexToBin, [this] { showHexToBin(); });
  c.bind(Command::kEditTiFiles, [this] { editTiFiles(); });
  c.bind(Command::kCartPatch, [this] { patchCartridge(); });
}

void MainWindow::showHexToBin() {
  if (!hexToBin_) hexToBin_ = new HexToBinDialog(this);
  hexToBin_->exec();
}

void MainWindow::editTiFiles() {
  // The editor works on the settings' folder shortcuts themselves.
  if (!tiFiles_) tiFiles_ = new TiFilesEditor(settings_.dataDisks, settings_.fontSize, this);
  tiFiles_->setFontSize(settings_.fontSize);
  tiFiles_->exec();
  // The shortcuts and the last folder are kept at once, not only at shut-down.
  SaveDataDisks(*settingsFile_, settings_);
}

void MainWindow::patchCartridge() {
  showPage(logPage_);
  const CartPatchSettings& kept = workspace_.cartPatch;
  const CartPatchValues values{kept.devPath, kept.relPath, kept.devBase, kept.relBase, kept.relPad};
  // Without a project (a new program) the name is empty and the dialog asks
  // for the project to be saved first.
  CartPatchDialog dialog(values, projectPage_->projectFile(), logProc(), this);
  dialog.exec();
  const CartPatchValues back = dialog.values();
  workspace_.cartPatch = {back.CartDevPath, back.CartRelPath, back.CartDevBase, back.CartRelBase, back.CartRelPad};
}
