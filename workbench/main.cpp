// The workbench program: creates the main window and runs the GUI event loop
// until it closes.
#include <QApplication>

#include "common/file_util.h"
#include "workbench/keychain_secret_store.h"
#include "workbench/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Quorvel");
  auto secrets = MakeKeychainSecretStore("Quorvel");
  MainWindow::Options options;
  // The running executable's own path (/proc/self/exe): its settings file
  // and manual are named after it.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  options.programPath = ec ? ProgramDir() / "quorvel" : exe;
  options.arguments = app.arguments().mid(1);
  options.secrets = secrets.get();
  MainWindow window(options);
  window.show();
  return app.exec();
}
