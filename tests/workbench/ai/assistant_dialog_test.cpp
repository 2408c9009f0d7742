/*
 * Tests the AI assistant dialog against a fake service, a fake editor and a helper that answers
 * message boxes, checking the context it sends, the history, the model list and how answers are
 * inserted. The fake service answers synchronously inside the button click, so each Ask returns
 * only once the dialog has handled the reply or the error. Modal message boxes block the test
 * thread, so a timer-driven answerer records and clicks them. One test runs the real client over a
 * transport whose error text contains the key, and checks that the key shows up in no log line,
 * message box, address or saved prompt. The last test checks the editor adapter for the Scintilla
 * editor widget.
 */
#include "workbench/ai/assistant_dialog.h"

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/file_util.h"
#include "tests/common/test_support.h"
#include "workbench/ai/editor_access.h"
#include "workbench/ai/gemini_client.h"

namespace at = assistant_texts;
using Lines = std::vector<std::string>;

namespace {

// Records what the dialog asks; answers with the given lines or fails.
class FakeGemini : public GeminiService {
 public:
  // The arguments of one request, copied as they were on entry. code therefore holds the editor
  // text before the fake overwrites it.
  struct Call {
    Lines prompt, names, extra, code;
  };
  std::vector<Call> calls;
  Lines answer{"A"};
  std::string failure;
  std::function<void()> during;  // runs while the request "waits"
  std::vector<std::string> inits;
  int done = 0;
  int aborts = 0;

  void Init(const std::string& key, const std::string& url, const std::string& model) override {
    inits.push_back(key + "|" + url + "|" + model);
  }
  // The code lines are first set to the "contacting" text, then the during hook runs. A set
  // failure text replaces the code and is thrown as an API error. Otherwise the answer is returned
  // with an empty line appended, which is why a later call's code ends with "".
  void AskWithContext(const Lines& prompt, const Lines& names, const Lines& extra, Lines& code) override {
    calls.push_back({prompt, names, extra, code});
    code = {gemini_texts::kContacting};
    if (during) during();
    if (!failure.empty()) {
      code = {failure};
      throw GeminiApiError(failure);
    }
    code = answer;
    code.push_back("");
  }
  void Abort() override { ++aborts; }
  void Done() override { ++done; }
};

class FakeEditor : public EditorAccess {
 public:
  std::string selected;
  std::vector<std::string> lines{"10 PRINT 1"};
  // CRLF by default, so the tests can tell the editor's line ends apart from the LF used inside
  // the dialog.
  std::string eol = "\r\n";
  std::vector<std::string> replaced;
  std::string SelectedText() const override { return selected; }
  std::vector<std::string> Lines() const override { return lines; }
  std::string LineEnd() const override { return eol; }
  void ReplaceSelection(const std::string& text) override { replaced.push_back(text); }
};

// Answers the message boxes that appear, in order: records caption, text and
// buttons, then clicks the button with the given text.
class BoxAnswerer : public QObject {
 public:
  // One recorded box: its title, its text and its button labels in order.
  struct Seen {
    std::string caption, text;
    std::vector<std::string> buttons;
  };
  BoxAnswerer() {
    connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Tick);
    // Polls every 5 ms, because a modal box runs its own event loop while the test code waits
    // inside the click that opened it.
    timer_.start(5);
  }
  void Answer(const std::string& button) { answers_.push_back(button); }
  std::vector<Seen> seen;

 private:
  void Tick() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The last_ check makes sure each box is recorded and answered only once, even though it stays
    // active for several ticks.
    if (!box || box == last_) return;
    last_ = box;
    Seen s{box->windowTitle().toStdString(), box->text().toStdString(), {}};
    for (QAbstractButton* b : box->buttons()) s.buttons.push_back(b->text().toStdString());
    seen.push_back(s);
    std::string answer = answers_.empty() ? std::string() : answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    QPointer<QMessageBox> target = box;
    // The click is queued rather than made inside the tick. The QPointer skips the click if the
    // box has already been deleted by then.
    QTimer::singleShot(0, this, [target, answer] {
      if (!target) return;
      for (QAbstractButton* b : target->buttons()) {
        // With no queued answer the first button is clicked.
        if (answer.empty() || b->text().toStdString() == answer) {
          b->click();
          return;
        }
      }
      ADD_FAILURE() << "no button " << answer;
      // When no label matches, the box is rejected so that the waiting test can go on and report
      // the failure.
      target->reject();
    });
  }
  std::deque<std::string> answers_;
  QPointer<QMessageBox> last_;
  QTimer timer_;
};

class Assistant : public ::testing::Test {
 protected:
  // The ai folder must exist before the dialog is built, since the dialog reads its model and
  // context files from there.
  Assistant() {
    std::filesystem::create_directories(dir.path() / "ai");
    dialog = std::make_unique<AssistantDialog>(
        client, editor, dir.path() / "ai",
        [this](int level, const std::string& m) { log.push_back(std::to_string(level) + ":" + m); });
    // Unless a test changes it, mode 1 with model m1 is used.
    dialog->SetSettings({"https://h/v1/models/", "KEY", "m1", 1});
  }
  void Show() {
    dialog->show();
    // Processing events lets any work the dialog does on showing run before the checks.
    QApplication::processEvents();
  }
  template <class T>
  T* Child(const char* name) {
    T* w = dialog->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QPlainTextEdit* Code() { return Child<QPlainTextEdit>("MemoCode"); }
  // The click returns only after the fake has answered or thrown, so the results can be checked
  // right away.
  void Ask(const std::string& prompt) {
    Child<QPlainTextEdit>("MemoPrompt")->setPlainText(QString::fromStdString(prompt));
    Child<QPushButton>("bbGemini")->click();
  }
  TempDir dir;
  FakeGemini client;
  FakeEditor editor;
  std::vector<std::string> log;
  // Destroyed before the fakes it refers to, because members are destroyed in reverse order of
  // declaration.
  std::unique_ptr<AssistantDialog> dialog;
  BoxAnswerer boxes;
};

TEST_F(Assistant, OkCaptionFollowsTheSelection) {
  Show();
  EXPECT_EQ(dialog->windowTitle().toStdString(), at::kCaption);
  EXPECT_EQ(Code()->toPlainText().toStdString(), "");
  EXPECT_EQ(Child<QPushButton>("bbok")->text().toStdString(), "Insert");
  dialog->hide();
  editor.selected = "X\r\nY\r\n\xE9";
  Show();
  // CRLF is turned into LF and the byte 0xE9 is shown as é, which is the UTF-8 sequence C3 A9 in
  // the widget text.
  EXPECT_EQ(Code()->toPlainText().toStdString(), "X\nY\n\xC3\xA9");
  EXPECT_EQ(Child<QPushButton>("bbok")->text().toStdString(), "Update");
  // Without an answer, Update puts the selection back as it was.
  Child<QPushButton>("bbok")->click();
  // Without an answer, Update gives the selection back byte for byte, including the CRLF line ends
  // and the 0xE9 byte. No question box is shown.
  EXPECT_EQ(editor.replaced, Lines{"X\r\nY\r\n\xE9"});
  EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(Assistant, ContextNamesPerModeAndPackages) {
  // A package "gfx.xbpkg" has a matching "gfx.txt" in the ai folder. "other.xbpkg" has none and is
  // logged at level 3.
  WriteFileAtomic(dir.path() / "ai" / "gfx.txt", "G");
  struct Case {
    bool stdLib;
    int mode;
    Lines packages, names, log;
  } cases[] = {
      {false, 0, {}, {"intro.txt", "XB-11.txt", "sxb.txt"}, {}},
      {true,
       0,
       {},
       {"intro.txt", "XB-11.txt", "sxb.txt", "Quorvel-StdLib.txt"},
       {"5:  Gemini context added: Standard-Library"}},
      {false,
       1,
       {},
       {"intro.txt", "XB-11.txt", "sxb.txt", "XB29-Compiler.txt"},
       {"5:  Gemini context added: XB 2.9 Compiler"}},
      {true,
       2,
       {"gfx.xbpkg", "other.xbpkg"},
       {"intro.txt", "XB-11.txt", "sxb.txt", "Quorvel-StdLib.txt", "XB29-Compiler.txt", "ASM.txt", "gfx.txt"},
       {"5:  Gemini context added: Standard-Library", "5:  Gemini context added: XB 2.9 Compiler",
        "5:  Gemini context added: Embedded ASM", "5:  Gemini context added: gfx.txt",
        "3:  Gemini no context for: other.xbpkg"}},
  };
  // Each case resets the log and the recorded calls, so the checks cover only that case's request.
  for (const auto& c : cases) {
    log.clear();
    client.calls.clear();
    dialog->SetSettings({"https://h/v1/models/", "KEY", "m1", c.mode});
    dialog->SetLibraries({c.stdLib, c.packages});
    Show();
    Ask("p");
    ASSERT_EQ(client.calls.size(), 1u);
    EXPECT_EQ(client.calls[0].names, c.names) << c.mode;
    Lines expectedLog{"3:Initialize Gemini."};
    expectedLog.insert(expectedLog.end(), c.log.begin(), c.log.end());
    Lines actual;
    for (const auto& l : log) {
      // Lines about the model file are dropped, since models.txt is missing here and its log line
      // is not what this test checks.
      if (l.find("Gemini Models") == std::string::npos) actual.push_back(l);
    }
    EXPECT_EQ(actual, expectedLog) << c.mode;
    dialog->hide();
  }
  // Init receives the key, the URL and the model joined with "|", so the settings reach the
  // client.
  EXPECT_EQ(client.inits.back(), "KEY|https://h/v1/models/|m1");
}

TEST_F(Assistant, HistoryGrowsAndIsCleared) {
  editor.lines = {"10 A", "20 B"};
  editor.selected = "20 B";
  Show();
  client.answer = {"ANS1"};
  Ask("p1");
  // Two newlines follow "ANS1" because the fake appends an empty line to each answer.
  EXPECT_EQ(Code()->toPlainText().toStdString(), "ANS1\n\n");
  client.answer = {"ANS2"};
  Ask("p2");
  ASSERT_EQ(client.calls.size(), 2u);
  EXPECT_EQ(client.calls[0].extra,
            (Lines{"<Program>", "10 A", "20 B", "</Program>", "<Snippet>", "20 B", "</Snippet>"}));
  EXPECT_EQ(client.calls[0].code, Lines{"20 B"});
  EXPECT_EQ(client.calls[1].code, (Lines{"ANS1", ""}));
  EXPECT_EQ(client.calls[1].prompt, Lines{"p2"});
  // The snippet stays the selection made before the dialog opened.
  EXPECT_EQ(client.calls[1].extra,
            (Lines{"<Program>", "10 A", "20 B", "</Program>", "<Snippet>", "20 B", "</Snippet>", "<History>", "<User>",
                   "p1", "</User>", "<Model>", "ANS1", "", "</Model>", "</History>"}));
  // Two turns of seven lines each: the user tags around the prompt, then the model tags around the
  // answer and its empty line.
  EXPECT_EQ(dialog->ChatHistory().size(), 14u);

  // Clearing the history shows a notice box. The next request then carries only the program and
  // snippet blocks.
  Child<QToolButton>("SpeedButton1")->click();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text, "Chat history cleared.");
  EXPECT_TRUE(dialog->ChatHistory().empty());
  Ask("p3");
  EXPECT_EQ(client.calls[2].extra,
            (Lines{"<Program>", "10 A", "20 B", "</Program>", "<Snippet>", "20 B", "</Snippet>"}));
}

TEST_F(Assistant, FailureLeavesEverythingUnchanged) {
  editor.selected = "OLD";
  Show();
  client.failure = "API Error: x";
  Ask("p");
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text, "API Error: x");
  // The code field keeps the selection, so the "contacting" text and the error text set by the
  // fake never stay in the widget.
  EXPECT_EQ(Code()->toPlainText().toStdString(), "OLD");
  EXPECT_TRUE(editor.replaced.empty());
  EXPECT_TRUE(dialog->ChatHistory().empty());
  EXPECT_TRUE(Child<QLabel>("imProcessing")->isHidden());
  EXPECT_TRUE(Child<QPushButton>("bbGemini")->isEnabled());
  // Done is still called once after a thrown error.
  EXPECT_EQ(client.done, 1);
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(Assistant, ControlsAreDisabledWhileWaitingAndCancelAborts) {
  Show();
  bool checked = false;
  // Runs while the request is in progress, to check the busy state from inside it.
  client.during = [&] {
    checked = true;
    EXPECT_TRUE(dialog->Busy());
    EXPECT_FALSE(Child<QPushButton>("bbGemini")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("bbok")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>("cbModel")->isEnabled());
    EXPECT_FALSE(Code()->isEnabled());
    EXPECT_FALSE(Child<QLabel>("imProcessing")->isHidden());
    // Cancel and closing the window each call Abort once, which gives the count of 2 below. While
    // busy, neither closes the dialog.
    Child<QPushButton>("bbCancel")->click();
    dialog->reject();  // closing the window aborts too
    EXPECT_TRUE(dialog->isVisible());
  };
  client.failure = gemini_texts::kCancelled;
  Ask("p");
  EXPECT_TRUE(checked);
  EXPECT_EQ(client.aborts, 2);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->Busy());
  EXPECT_TRUE(Child<QPushButton>("bbGemini")->isEnabled());
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text, gemini_texts::kCancelled);
  // With no request running, Cancel closes the dialog with the Rejected result.
  Child<QPushButton>("bbCancel")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(Assistant, OneUndoRestoresThePreviousCode) {
  editor.selected = "BEFORE";
  Show();
  client.answer = {"AFTER1", "AFTER2"};
  Ask("p");
  EXPECT_EQ(Code()->toPlainText().toStdString(), "AFTER1\nAFTER2\n\n");
  // Inserting the answer counts as one undo step, so a single undo brings back the text that was
  // there before.
  Code()->undo();
  EXPECT_EQ(Code()->toPlainText().toStdString(), "BEFORE");
}

TEST_F(Assistant, FenceQuestionAndBothAnswers) {
  const Lines answer{"intro", "```basic", "A", "B", "```", "tail"};
  // The same answer is checked with each button of the question box.
  for (const char* choice : {at::kCopySection, at::kEverything}) {
    editor.replaced.clear();
    boxes.seen.clear();
    Show();
    client.answer = answer;
    Ask("p");
    // Queued after Ask and before the OK click, because the question box only appears when OK is
    // clicked.
    boxes.Answer(choice);
    Child<QPushButton>("bbok")->click();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].caption, "Copy Result");
    EXPECT_EQ(boxes.seen[0].text, "Copy only the part between <```basic> and <```> to your code?");
    EXPECT_EQ(boxes.seen[0].buttons, (Lines{"&Copy section", "&Everything"}));
    const std::string expected =
        std::string(choice) == at::kCopySection ? "A\r\nB\r\n" : "intro\r\n```basic\r\nA\r\nB\r\n```\r\ntail\r\n\r\n";
    EXPECT_EQ(editor.replaced, Lines{expected}) << choice;
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  }
}

TEST_F(Assistant, AnswersWithoutASectionAreInsertedWhole) {
  editor.eol = "\n";
  struct Case {
    Lines answer;
    std::string inserted;
  } cases[] = {
      {{"10 PRINT", "20 END"}, "10 PRINT\n20 END\n\n"},
      {{"```basic", "10 PRINT"}, "```basic\n10 PRINT\n\n"},  // exactly one fence line
      {{"x ```", "y"}, "x ```\ny\n\n"},                      // fences start a line
  };
  for (const auto& c : cases) {
    editor.replaced.clear();
    Show();
    client.answer = c.answer;
    Ask("p");
    Child<QPushButton>("bbok")->click();
    EXPECT_EQ(editor.replaced, Lines{c.inserted});
  }
  EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(Assistant, ModelListFromCrLfFile) {
  auto* models = Child<QComboBox>("cbModel");
  Show();  // no file yet
  // The missing file is logged at level 1, and the list stays empty.
  EXPECT_EQ(log.back(), "1:Gemini Models File not found (\"lib/ai/models.txt\")");
  EXPECT_EQ(models->count(), 0);
  dialog->hide();

  // The file uses CRLF line ends and has no final line end, but still gives three clean names.
  WriteFileAtomic(dir.path() / "ai" / "models.txt", "gemini-a\r\nm1\r\ngemma-b");
  Show();
  EXPECT_EQ(log.back(), "3:Read 3 Gemini Models.");
  ASSERT_EQ(models->count(), 3);
  EXPECT_EQ(models->itemText(0).toStdString(), "gemini-a");
  EXPECT_EQ(models->itemText(2).toStdString(), "gemma-b");
  // The selected entry follows the model stored in the settings, not the first line of the file.
  EXPECT_EQ(models->currentText().toStdString(), "m1");
  dialog->hide();

  // A missing file keeps the items.
  std::filesystem::remove(dir.path() / "ai" / "models.txt");
  Show();
  EXPECT_EQ(models->count(), 3);

  // Choosing a model or a mode changes the settings.
  models->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so the test
  // emits it by hand to reach the dialog's handler.
  emit models->activated(2);
  auto* mode = Child<QComboBox>("cbGMode");
  mode->setCurrentIndex(2);
  emit mode->activated(2);
  EXPECT_EQ(dialog->GetSettings().model, "gemma-b");
  EXPECT_EQ(dialog->GetSettings().mode, 2);
  Ask("p");
  // The next request starts the client with the newly chosen model.
  EXPECT_EQ(client.inits.back(), "KEY|https://h/v1/models/|gemma-b");
  dialog->hide();

  // No model chosen yet: the first one is taken.
  dialog->SetSettings({"https://h/v1/models/", "KEY", "", 1});
  Show();
  EXPECT_EQ(models->currentText().toStdString(), "gemini-a");
  EXPECT_EQ(dialog->GetSettings().model, "gemini-a");
}

// A transport whose error text carries the key, as Qt's texts carry the
// address.
class LeakyTransport : public HttpTransport {
 public:
  HttpResult Post(const HttpRequest& request) override {
    requests.push_back(request);
    HttpResult r;
    r.error = 99;  // an unknown network error
    // Puts the value of the second request header into the error text, so any leak of it would
    // show in what the dialog reports.
    r.errorText = "failed for " + QString::fromLatin1(request.headers.value(1).second);
    return r;
  }
  void Abort() override {}
  std::vector<HttpRequest> requests;
};

TEST(AssistantWithClient, TheKeyReachesNoLogLineBoxOrAddress) {
  // Test mode points the standard per-user folders at a test location, so the prompt file written
  // here stays out of the real user data.
  QStandardPaths::setTestModeEnabled(true);
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "ai");
  WriteFileAtomic(dir.path() / "ai" / "intro.txt", "INTRO");
  auto transport = std::make_unique<LeakyTransport>();
  LeakyTransport* leaky = transport.get();
  GeminiClient client({dir.path() / "ai", GeminiClient::DefaultPromptFile()}, std::move(transport));
  FakeEditor editor;
  std::vector<std::string> log;
  AssistantDialog dialog(client, editor, dir.path() / "ai", [&](int, const std::string& m) { log.push_back(m); });
  const std::string key = "SECRET-KEY-42";
  dialog.SetSettings({"https://h.example/v1/models/", key, "gemini-x", 0});
  BoxAnswerer boxes;
  dialog.show();
  QApplication::processEvents();
  dialog.findChild<QPlainTextEdit*>("MemoPrompt")->setPlainText("why?");
  dialog.findChild<QPushButton*>("bbGemini")->click();

  ASSERT_EQ(leaky->requests.size(), 1u);
  // The key is not part of the request URL.
  EXPECT_FALSE(leaky->requests[0].url.toString().contains(QString::fromStdString(key)));
  ASSERT_EQ(boxes.seen.size(), 1u);
  // The message box shows the transport error with the header value replaced by "***".
  EXPECT_EQ(boxes.seen[0].text, "A Network- or Systemerror occurred: failed for ***");
  for (const auto& line : log) EXPECT_EQ(line.find(key), std::string::npos) << line;
  // The full prompt went to the per-user data folder.
  std::string prompt;
  ASSERT_TRUE(ReadFileBytes(GeminiClient::DefaultPromptFile(), prompt));
  // The saved prompt starts with the intro context file, followed by the program block with LF
  // line ends.
  EXPECT_EQ(prompt.rfind("INTRO\n<Program>\n10 PRINT 1\n</Program>\n", 0), 0u) << prompt;
  EXPECT_EQ(prompt.find(key), std::string::npos);
  std::filesystem::remove(GeminiClient::DefaultPromptFile());
  QStandardPaths::setTestModeEnabled(false);
}

TEST(ScintillaEditorAccess, ReplacesTheSelectionAsOneUndoStep) {
  QsciScintilla editor;
  // Turning UTF-8 off makes the widget hold single bytes, so the 0xE9 byte round-trips through
  // Latin-1.
  editor.setUtf8(false);
  editor.setEolMode(QsciScintilla::EolWindows);
  editor.setText(QString::fromLatin1("10 A\r\n20 B\xE9\r\n30 C"));
  ScintillaEditorAccess access(&editor);
  EXPECT_EQ(access.LineEnd(), "\r\n");
  // Lines are returned without their line ends.
  EXPECT_EQ(access.Lines(), (Lines{"10 A", "20 B\xE9", "30 C"}));
  EXPECT_EQ(access.SelectedText(), "");
  editor.setSelection(1, 0, 1, 5);
  EXPECT_EQ(access.SelectedText(), "20 B\xE9");
  access.ReplaceSelection("21 X\r\n22 Y\xE9");
  EXPECT_EQ(editor.text().toLatin1().toStdString(), "10 A\r\n21 X\r\n22 Y\xE9\r\n30 C");
  // One undo reverses the whole replacement, including the line break inside it.
  editor.undo();
  EXPECT_EQ(editor.text().toLatin1().toStdString(), "10 A\r\n20 B\xE9\r\n30 C");
  // Without a selection the text goes in at the caret.
  editor.setCursorPosition(2, 0);
  access.ReplaceSelection("25 Z\r\n");
  EXPECT_EQ(editor.text().toLatin1().toStdString(), "10 A\r\n20 B\xE9\r\n25 Z\r\n30 C");
  // LineEnd follows the widget's current end-of-line mode and is not fixed when the adapter is
  // created.
  editor.setEolMode(QsciScintilla::EolUnix);
  EXPECT_EQ(access.LineEnd(), "\n");
}

}  // namespace
