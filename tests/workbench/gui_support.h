#pragma once
// Helpers for the main-window tests: a program folder of its own, a fake
// secret store, and a driver that answers modal dialogs in order.
#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "../common/test_support.h"
#include "workbench/main_window.h"
#include "workbench/model/secret_store.h"
#include "workbench/pages/assembler_page.h"
#include "workbench/pages/log_page.h"
#include "workbench/pages/project_page.h"
#include "workbench/pages/sxb_editor_page.h"
#include "workbench/pages/variables_page.h"
#include "workbench/pages/xb_page.h"
#include "workbench/preferences/preferences_dialog.h"

// A widget of the window found by its control name; the test fails when it
// is missing.
template <class T>
T* W(QObject& root, const char* name) {
  T* w = root.findChild<T*>(name);
  EXPECT_NE(w, nullptr) << "no control " << name;
  return w;
}
// A menu item found by its control name.
QAction* A(QObject& root, const char* name);

// An in-memory secret store. Writes answer from the event loop after
// answerAfterMs; when it is negative they wait for Answer() (or never come).
// A store that is not available fails every read and refuses every write.
class FakeSecretStore : public SecretStore {
 public:
  bool available = true;
  int answerAfterMs = 0;
  std::map<std::string, std::string> entries;
  int writes = 0;  // writes started
  std::optional<std::string> Read(const std::string& name, std::string* error) override;
  void Write(const std::string& name, const std::string& value, WriteDone done) override;
  // Answers the writes held so far, from the event loop.
  void Answer();

 private:
  std::vector<std::function<void()>> held_;
  QObject answers_;  // the answers still to come end with the store
};

// Answers the modal dialogs that appear, one step per dialog, in order. A
// dialog with no step left that is still shown a moment later is rejected and
// counted in unexpected.
class ModalDriver : public QObject {
 public:
  using Step = std::function<void(QWidget*)>;
  ModalDriver();
  void Add(Step step) { steps_.push_back(std::move(step)); }
  // Steps for the common cases.
  void Click(QMessageBox::StandardButton button);
  void ChooseFile(const std::string& path);  // accepts a file dialog with path
  void CancelDialog();
  size_t pending() const { return steps_.size(); }
  int unexpected = 0;
  std::vector<std::string> texts;  // texts of the message boxes seen

 private:
  void Tick();
  std::deque<Step> steps_;
  QPointer<QWidget> last_;
  QTimer timer_;
};

// A program folder with "lib" and the main window started in it.
class WorkbenchFixture {
 public:
  explicit WorkbenchFixture(bool withSecrets = true);
  ~WorkbenchFixture();
  // Creates the main window and shows it.
  MainWindow& Start(const QStringList& args = {});
  // Closes through the window's close event; true when it closed.
  bool Close();
  std::filesystem::path ini() const { return dir / "prog" / "quorvel.ini"; }
  TempDir tmp;
  std::filesystem::path dir;
  FakeSecretStore secrets;
  SecretStore* store;  // what the window gets: &secrets, another store or none
  int keyStoreCloseWaitMs = MainWindow::Options().keyStoreCloseWaitMs;
  // The emulator link and clock the window gets; null: the X11 display and
  // real waiting.
  EmulatorLink* emulatorLink = nullptr;
  Sleeper* sleeper = nullptr;
  // The AI service the assistant asks; null: the real client.
  GeminiService* geminiService = nullptr;
  std::unique_ptr<MainWindow> form;
};

// A double-click into a text field.
void DoubleClick(QPlainTextEdit* memo);

std::string ReadAll(const std::filesystem::path& p);
void WriteAll(const std::filesystem::path& p, const std::string& data);
