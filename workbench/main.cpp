// The workbench program: creates the main window, then each dialog form once,
// and runs the GUI event loop until the main window closes.
#include <QApplication>

#include "common/file_util.h"
#include "workbench/forms.h"
#include "workbench/main_window.h"
#include "workbench/keychain_secret_store.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Quorvel");
  auto secrets = MakeKeychainSecretStore("Quorvel");
  TForm1::Options options;
  // The running executable's own path (/proc/self/exe): its settings file
  // and manual are named after it.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  options.programPath = ec ? ProgramDir() / "quorvel" : exe;
  options.arguments = app.arguments().mid(1);
  options.secrets = secrets.get();
  int rc = 0;
  {
    TForm1 form1(options);
    CreateDialogForms(&form1);
    form1.show();
    rc = app.exec();
    DestroyDialogForms();
  }
  return rc;
}
