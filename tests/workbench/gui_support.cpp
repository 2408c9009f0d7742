/*
 * Shared helpers for the main-window tests. FakeSecretStore keeps its entries in a map and reports
 * each write through a single-shot timer whose context is a private QObject, or holds the write
 * until Answer() is called. ModalDriver polls the active modal widget every 10 ms and gives each
 * newly seen dialog the next queued step, which runs on a later event-loop pass; a dialog with no
 * step left is rejected and counted. WorkbenchFixture makes a program folder in a temporary
 * directory, and Start copies the fixture's public fields into MainWindow::Options, so those
 * fields must be set before Start.
 */
#include "gui_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <fstream>
#include <sstream>

// An unavailable store writes its reason only when error is given; a name that is simply absent
// returns nullopt and leaves error untouched.
std::optional<std::string> FakeSecretStore::Read(const std::string& name, std::string* error) {
  if (!available) {
    if (error) *error = "no store";
    return std::nullopt;
  }
  auto it = entries.find(name);
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

void FakeSecretStore::Write(const std::string& name, const std::string& value, WriteDone done) {
  ++writes;
  // Availability is checked when the answer runs, not when Write is called, so a test can switch
  // the store off while an answer is still pending.
  auto answer = [this, name, value, done] {
    if (!available) {
      done(false, "no store");
      return;
    }
    // An empty value removes the entry instead of storing an empty string.
    if (value.empty()) entries.erase(name);
    else
      entries[name] = value;
    done(true, {});
  };
  // A negative delay holds the answer until Answer(); otherwise it arrives after answerAfterMs,
  // and a zero delay still waits for the next event-loop pass.
  if (answerAfterMs < 0) held_.push_back(answer);
  else
    QTimer::singleShot(answerAfterMs, &answers_, answer);
}

void FakeSecretStore::Answer() {
  // Each held answer is queued with zero delay, so the answers run later, in the order the writes
  // were made, and not inside Answer() itself.
  for (auto& answer : held_) QTimer::singleShot(0, &answers_, answer);
  held_.clear();
}

ModalDriver::ModalDriver() {
  connect(&timer_, &QTimer::timeout, this, &ModalDriver::Tick);
  timer_.start(10);
}

void ModalDriver::Tick() {
  QWidget* w = QApplication::activeModalWidget();
  // last_ makes sure a dialog is handled only once while it stays the active modal widget; a null
  // result means no dialog is open.
  if (!w || w == last_) return;
  last_ = w;
  // Each new message box has its text recorded, whether or not a step is left to answer it.
  if (auto* box = qobject_cast<QMessageBox*>(w)) texts.push_back(box->text().toStdString());
  if (steps_.empty()) {
    // Looked at once more from the event loop: a dialog that is active again
    // only while it closes (its own message box just ended) is gone by then.
    QPointer<QWidget> target = w;
    QTimer::singleShot(0, this, [this, target] {
      if (!target || !target->isVisible()) return;
      ++unexpected;
      if (auto* d = qobject_cast<QDialog*>(target.data())) d->reject();
      else
        target->close();
    });
    return;
  }
  // Steps are used strictly first in, first out, one per newly active dialog, whatever kind of
  // dialog it is.
  Step s = std::move(steps_.front());
  steps_.pop_front();
  // Run outside this timer's slot: a step that opens another modal dialog
  // must leave the timer free to answer that one too.
  QPointer<QWidget> target = w;
  QTimer::singleShot(0, this, [s = std::move(s), target] {
    // The QPointer guards against a dialog that was destroyed before the queued step ran; in that
    // case the step is consumed without being run.
    if (target) s(target);
  });
}

void ModalDriver::Click(QMessageBox::StandardButton button) {
  Add([button](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    // A failed ASSERT returns only from this step, so the message box stays open and a later Tick
    // counts it as unexpected.
    ASSERT_NE(box, nullptr) << "expected a message box";
    QAbstractButton* b = box->button(button);
    ASSERT_NE(b, nullptr) << "button missing in " << box->text().toStdString();
    b->click();
  });
}

void ModalDriver::ChooseFile(const std::string& path) {
  Add([path](QWidget* w) {
    auto* dlg = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dlg, nullptr) << "expected a file dialog";
    // The dialog's own accept() waits for its folder model; the full name is
    // typed into its name field and the dialog ends with OK at once.
    auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromStdString(path));
    // Calling done through QDialog ends the dialog as accepted without going through QFileDialog's
    // own accept handling.
    static_cast<QDialog*>(dlg)->done(QDialog::Accepted);
  });
}

void ModalDriver::CancelDialog() {
  Add([](QWidget* w) {
    // A modal widget that is not a QDialog is left as it is.
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  });
}

// dir is built from tmp, which works because tmp is declared before dir; store is either the
// member fake or null for a window without secrets.
WorkbenchFixture::WorkbenchFixture(bool withSecrets) : dir(tmp.path()), store(withSecrets ? &secrets : nullptr) {
  std::filesystem::create_directories(dir / "prog" / "lib");
  std::filesystem::create_directories(dir / "work");
}

// The window is destroyed before any other member, while the fake store and the temporary folder
// it points into still exist.
WorkbenchFixture::~WorkbenchFixture() { form.reset(); }

QAction* A(QObject& root, const char* name) { return W<QAction>(root, name); }

MainWindow& WorkbenchFixture::Start(const QStringList& args) {
  MainWindow::Options o;
  // The program file sits in the prog folder, next to the ini file that ini() names.
  o.programPath = dir / "prog" / "quorvel";
  o.arguments = args;
  o.secrets = store;
  o.keyStoreCloseWaitMs = keyStoreCloseWaitMs;
  o.emulatorLink = emulatorLink;
  o.sleeper = sleeper;
  o.geminiService = geminiService;
  form = std::make_unique<MainWindow>(o);
  form->show();
  // Pending events from show are handled before Start returns the window to the test.
  QApplication::processEvents();
  return *form;
}

// close() returns false when the window turns down its close event.
bool WorkbenchFixture::Close() { return form->close(); }

void DoubleClick(QPlainTextEdit* memo) {
  // The click lands at 5,5 in viewport coordinates; the global position is mapped from the same
  // point.
  const QPointF p(5, 5);
  QMouseEvent ev(QEvent::MouseButtonDblClick, p, memo->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                 Qt::NoModifier);
  // sendEvent delivers the event at once, so its effects are visible as soon as DoubleClick
  // returns.
  QApplication::sendEvent(memo->viewport(), &ev);
}

std::string ReadAll(const std::filesystem::path& p) {
  // Binary mode keeps line endings byte for byte in both ReadAll and WriteAll.
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void WriteAll(const std::filesystem::path& p, const std::string& data) {
  // An existing file is truncated and replaced.
  std::ofstream f(p, std::ios::binary);
  f << data;
}
