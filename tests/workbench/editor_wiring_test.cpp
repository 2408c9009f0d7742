// The SXB editor in the main window: colours, word completion from the
// project's libraries and variables, jumps, status texts and the font size;
// File > Import, Export > TIdBit and the editor's "Gemini Assistant".
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "editor/scintilla_driver.h"
#include "gui_support.h"
#include "workbench/ai/gemini_client.h"
#include "workbench/editor/xb_lexer.h"
#include "workbench/model/build_texts.h"
#include "workbench/texts.h"

namespace fs = std::filesystem;
using Sci = QsciScintillaBase;

namespace {

// Drives the window's editor as a user does.
class EditorDriver : public ScintillaDriver {
 public:
  // ScintillaDriver is built before this class's own members, so sci already points at the SXB
  // page's editor when editor is initialised from it; both name the same widget.
  explicit EditorDriver(MainWindow& f) : ScintillaDriver(f.sxbPage().editor()), editor(sci) {}
  // Types text as keystrokes would (an undoable edit), caret at its end.
  void type(const std::string& t) {
    // Clearing first makes t replace the text rather than join it. SCI_ADDTEXT then inserts at the
    // caret, which the clear left at 0, and moves the caret past the inserted bytes; "SCO" leaves
    // it at 3, ready for Ctrl+Space. The explicit length keeps any NUL bytes in t.
    send(Sci::SCI_CLEARALL);
    editor->SendScintilla(Sci::SCI_ADDTEXT, static_cast<uintptr_t>(t.size()), t.c_str());
  }
  // Point size Scintilla holds for one style; the font tests compare it with the size set through
  // the ini file or Preferences.
  int styleSize(int style) { return static_cast<int>(send(Sci::SCI_STYLEGETSIZE, static_cast<unsigned long>(style))); }

  QsciScintilla* editor;
};

// Conversion to Latin-1 turns any character outside it into '?', so only Latin-1 text can be found
// in the result.
std::string LogText(MainWindow& f) { return W<QPlainTextEdit>(f, "Log")->toPlainText().toLatin1().toStdString(); }

// Leaving the package list for another control.
void LeavePackageList(MainWindow& f) {
  // A focus-out with the Tab reason, sent straight to the package list as if the user had tabbed
  // away, without a real focus change. The completion test expects the window to reread the ticked
  // packages and the user library on this event.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(W<QListWidget>(f, "clbLib"), &out);
}

// A program of 200 lines with a GOSUB on line 30 (0-based) to the label on
// line 80, whose RETURN stands on line 85.
std::string JumpProgram() {
  std::string t;
  for (int i = 0; i < 200; ++i) {
    if (i == 30) t += "  GOSUB DRAWIT\n";
    else if (i == 80)
      t += "DRAWIT: PRINT X\n";
    else if (i == 85)
      t += "  RETURN\n";
    else
      t += "  X=X+1\n";
  }
  return t;
}

}  // namespace

TEST(EditorWiring, EditorIsColouredWithTheXbLexer) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  EditorDriver e(f);
  ASSERT_NE(qobject_cast<XbLexer*>(e.editor->lexer()), nullptr);
  // Offsets checked below: 2 is the P of PRINT, 9 the H inside the quotes, 13 the 1 of 12, and 18
  // the n of note after the "!" that opens the comment.
  e.type("  PRINT \"HI\";12 ! note\n");
  EXPECT_EQ(e.styleAt(2), XbLexer::Keyword);
  EXPECT_EQ(e.styleAt(9), XbLexer::String);
  EXPECT_EQ(e.styleAt(13), XbLexer::Number);
  EXPECT_EQ(e.styleAt(18), XbLexer::Comment);
}

TEST(EditorWiring, FontSizeAppliesToTextAndMargins) {
  WorkbenchFixture fx;
  // Written before Start, so the window takes size 18 while it starts up rather than through
  // Preferences.
  WriteAll(fx.ini(), "[Font]\nSize=18\n");
  MainWindow& f = fx.Start();
  EditorDriver e(f);
  // Margin width at size 18, kept to check that a smaller font narrows the line-number margin.
  const int marginAt18 = static_cast<int>(e.send(Sci::SCI_GETMARGINWIDTHN, 0));
  for (int style : {static_cast<int>(XbLexer::Keyword), static_cast<int>(XbLexer::Identifier),
                    static_cast<int>(Sci::STYLE_DEFAULT), static_cast<int>(Sci::STYLE_LINENUMBER)})
    EXPECT_EQ(e.styleSize(style), 18) << style;
  // Edit > Preferences, "Edit Font Size" 9.
  ModalDriver d;
  // Handler for the Preferences dialog: it sets the spin box and accepts, so the new size takes
  // the same path as a user's OK.
  d.Add([](QWidget* w) {
    W<QSpinBox>(*w, "SpinEditFontSize")->setValue(9);
    static_cast<QDialog*>(w)->accept();
  });
  f.showPreferences();
  // No handler may be left over, or the dialog never opened and the size checks below would prove
  // nothing.
  EXPECT_EQ(d.pending(), 0u);
  for (int style : {static_cast<int>(XbLexer::Keyword), static_cast<int>(XbLexer::Comment),
                    static_cast<int>(Sci::STYLE_DEFAULT), static_cast<int>(Sci::STYLE_LINENUMBER)})
    EXPECT_EQ(e.styleSize(style), 9) << style;
  // The line numbers' margin is measured in the new size.
  EXPECT_LT(e.send(Sci::SCI_GETMARGINWIDTHN, 0), marginAt18);
}

TEST(EditorWiring, CtrlSpaceCompletesWithLibraryAndProgramNames) {
  WorkbenchFixture fx;
  const fs::path lib = fx.dir / "prog" / "lib";
  // StdLib.xblib is read at start-up. gfx.xbpkg is a package not yet ticked and mine.lib a user
  // library not yet named, so their subs must not complete until the package list is left.
  WriteAll(lib / "StdLib.xblib", "SUB STDBEEP\nSUBEND\n");
  WriteAll(lib / "gfx.xbpkg", "SUB GFXDRAW(X)\n");
  WriteAll(fx.dir / "work" / "mine.lib", "SUB MYWAIT(N)\n");
  const fs::path sxb = fx.dir / "work" / "game.sxb";
  WriteAll(sxb, "MAINLOOP:\n  GOTO MAINLOOP\n");
  MainWindow& f = fx.Start({QString::fromStdString(sxb.string())});
  EditorDriver e(f);
  // After the load: the base words, the standard library and the program's
  // own labels.
  const std::pair<const char*, const char*> loaded[] = {
      {"VCHA", "CALL VCHAR("}, {"STDB", "CALL STDBEEP"}, {"MAINL", "MAINLOOP"}, {"GFXD", "GFXD"}, {"MYWA", "MYWA"}};
  // STDBEEP has no parameters and completes without "(". A label such as MAINLOOP completes bare,
  // with no CALL. GFXD and MYWA stay as typed because nothing matches them yet.
  for (const auto& [typed, result] : loaded) {
    e.type(typed);
    e.ctrlSpace();
    EXPECT_EQ(e.text(), result) << typed;
  }
  // A package ticked and a user library named: leaving the package list
  // brings their names in.
  W<QListWidget>(f, "clbLib")->item(0)->setCheckState(Qt::Checked);
  W<QLineEdit>(f, "EdFileLib")->setText(QString::fromStdString((fx.dir / "work" / "mine.lib").string()));
  LeavePackageList(f);
  // Typing in lower case keeps lower case in the inserted text: "mywa" becomes "call mywait(",
  // with the "(" coming from the parameter N.
  const std::pair<const char*, const char*> added[] = {{"GFXD", "CALL GFXDRAW("}, {"mywa", "call mywait("}};
  for (const auto& [typed, result] : added) {
    e.type(typed);
    e.ctrlSpace();
    EXPECT_EQ(e.text(), result) << typed;
  }
  // A library that is gone is logged and skipped.
  fs::remove(fx.dir / "work" / "mine.lib");
  // Clearing the log first means the search below can only find the message from this second
  // leave.
  f.clearLog();
  LeavePackageList(f);
  EXPECT_NE(LogText(f).find("Library " + (fx.dir / "work" / "mine.lib").string() + " not found."), std::string::npos);
}

TEST(EditorWiring, VariablesOfTheVariablesPageAreOffered) {
  WorkbenchFixture fx;
  const fs::path sxb = fx.dir / "work" / "vars.sxb";
  WriteAll(sxb, "  SCORE=1\n");
  // The cross-reference file: long name in 32 columns, short name in 8, then
  // the line numbers.
  std::string vxr = "SCORE";
  vxr.resize(32, ' ');
  vxr += "S        100\r\n";
  WriteAll(fx.dir / "work" / "vars.vxr", vxr);
  MainWindow& f = fx.Start({QString::fromStdString(sxb.string())});
  // Skipped rather than failed when the build has no variables grid, since the names would have no
  // way to reach completion.
  if (!f.findChild<QTableWidget*>("SGvar")) GTEST_SKIP() << "the Variables page has no grid yet";
  // The test expects showing the page to bring vars.vxr's names into completion, so Ctrl+Space is
  // tried only after it.
  f.showPage(&f.variablesPage());
  EditorDriver e(f);
  e.type("SCO");
  e.ctrlSpace();
  EXPECT_EQ(e.text(), "SCORE");
}

TEST(EditorWiring, DoubleClickJumpsAndJumpsBackNewForgetsTheHistory) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  EditorDriver e(f);
  f.sxbPage().setText(JumpProgram());
  e.editor->setFirstVisibleLine(25);
  QApplication::processEvents();
  e.doubleClick(e.lineStart(30) + 9);  // in "DRAWIT"
  EXPECT_EQ(e.selection(), "DRAWIT:");
  // 75 is 80 less five: the jump puts the label five lines below the top.
  EXPECT_EQ(e.firstVisible(), 75);
  e.doubleClick(e.lineStart(85) + 3);  // RETURN
  EXPECT_EQ(e.firstVisible(), 25);

  // A jump, then New: the next jump back has no line to go to.
  e.editor->setFirstVisibleLine(25);
  QApplication::processEvents();
  e.doubleClick(e.lineStart(30) + 9);
  EXPECT_EQ(e.firstVisible(), 75);
  // New empties the jump history. The text is set again afterwards because New cleared it.
  f.newProgram();
  f.sxbPage().setText(JumpProgram());
  e.editor->setFirstVisibleLine(80);
  QApplication::processEvents();
  e.doubleClick(e.lineStart(85) + 3);
  EXPECT_EQ(e.firstVisible(), 0);
}

TEST(EditorWiring, CaretAndSelectionInTheStatusBar) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  EditorDriver e(f);
  e.type("10 PRINT\nX=1\n");
  e.send(Sci::SCI_GOTOPOS, 11);
  EXPECT_EQ(W<QLabel>(f, "linePanel")->text().toStdString(), "Line 2  Col 3");
  EXPECT_EQ(W<QLabel>(f, "modePanel")->text().toStdString(), "");
  e.send(Sci::SCI_SETSEL, 3, 8);
  EXPECT_EQ(W<QLabel>(f, "linePanel")->text().toStdString(), "Line 1  Col 9");
  EXPECT_EQ(W<QLabel>(f, "modePanel")->text().toStdString(), "5 char selected.");
}

// ------------------------------------------------------------- Import ----

class Import : public ::testing::Test {
 protected:
  void SetUp() override {
    xbFile = fx.dir / "work" / "old.xb";
    WriteAll(xbFile, "100 PRINT \"HI\"\r\n110 GOTO 100\r\n");
  }
  WorkbenchFixture fx;
  fs::path xbFile;
};

TEST_F(Import, OkPutsTheRenamedProgramIntoANewModifiedProgram) {
  MainWindow& f = fx.Start();
  ModalDriver d;
  d.ChooseFile(xbFile.string());
  d.Add([](QWidget* w) {
    auto* table = W<QTableWidget>(*w, "ValueListEditor1");
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text().toStdString(), "LABEL00100");
    table->setItem(0, 1, new QTableWidgetItem("TOP"));
    W<QPushButton>(*w, "BitBtnOK")->click();
  });
  A(f, "MenuImport")->trigger();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.unexpected, 0);
  // The result starts with an empty line and puts the renamed label on its own line. Each
  // statement is indented by two spaces, and GOTO 100 becomes GOTO TOP.
  EXPECT_EQ(f.sxbPage().text(), "\nTOP:\n  PRINT \"HI\"\n  GOTO TOP");
  EXPECT_TRUE(f.sxbPage().isModified());
  // The import names no file: the title stays that of a new program, though the text counts as
  // modified.
  EXPECT_EQ(f.windowTitle().toStdString(), texts::kCaptionNew);
  // The imported program is never dropped unasked.
  d.Click(QMessageBox::Cancel);
  f.newProgram();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.at(0), texts::kUnsavedText);
  EXPECT_EQ(f.sxbPage().text(), "\nTOP:\n  PRINT \"HI\"\n  GOTO TOP");
}

TEST_F(Import, CancelledSaveStartsNoImport) {
  MainWindow& f = fx.Start();
  EditorDriver e(f);
  e.type("PRINT \"KEEP\"\n");
  ModalDriver d;
  // Import saves an unnamed modified program first, with no Save/Discard question. The handlers
  // are queued in the order the dialogs appear.
  d.CancelDialog();          // the save dialog for the unnamed program
  d.Click(QMessageBox::Ok);  // "Save file cancelled."
  A(f, "MenuImport")->trigger();
  EXPECT_EQ(d.pending(), 0u);
  // The import's own file dialog must not appear after the save was cancelled.
  EXPECT_EQ(d.unexpected, 0);  // no file dialog for the import
  EXPECT_EQ(d.texts.at(0), texts::kSaveCancelled);
  EXPECT_EQ(f.sxbPage().text(), "PRINT \"KEEP\"\n");
}

TEST_F(Import, CancelInTheLabelDialogKeepsTheSavedProgram) {
  const fs::path sxb = fx.dir / "work" / "keep.sxb";
  WriteAll(sxb, "PRINT 1\n");
  MainWindow& f = fx.Start({QString::fromStdString(sxb.string())});
  // Verbosity raised so the log records the label dialog's result, which is checked at the end.
  W<QSlider>(f, "TrackBarVerbose")->setValue(5);
  EditorDriver e(f);
  e.type("PRINT 2\n");
  ModalDriver d;
  d.ChooseFile(xbFile.string());
  d.CancelDialog();
  A(f, "MenuImport")->trigger();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.unexpected, 0);
  EXPECT_EQ(f.sxbPage().text(), "PRINT 2\n");
  // The modified text was written to keep.sxb before the file dialog. The cancelled import leaves
  // that file and the workspace's file name as they were.
  EXPECT_EQ(ReadAll(sxb), "PRINT 2\n");  // saved before the dialog
  EXPECT_EQ(f.workspace().sxbFile, sxb.string());
  EXPECT_NE(LogText(f).find("Modal Result: 2"), std::string::npos);
}

TEST_F(Import, UnreadableFileIsReportedBeforeTheDialog) {
  MainWindow& f = fx.Start();
  ModalDriver d;
  // none.xb does not exist. Its error box must come before any label dialog, and the editor stays
  // empty.
  d.ChooseFile((fx.dir / "work" / "none.xb").string());
  d.Click(QMessageBox::Ok);  // the error box
  A(f, "MenuImport")->trigger();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(f.sxbPage().text(), "");
}

// ------------------------------------------------------------- TIdBit ----

TEST(TIdBit, LabelledSourceBecomesNumberedXb) {
  WorkbenchFixture fx;
  const fs::path sxb = fx.dir / "work" / "demo.sxb";
  WriteAll(sxb,
           "// demo\n"
           "START: PRINT \"START\"\n"
           "X=A(START)\n"
           "IF X THEN START ELSE DONE\n"
           "DONE: END\n");
  MainWindow& f = fx.Start({QString::fromStdString(sxb.string())});
  // Start 1000 and increment " 5": the leading space is accepted, so the four statements get 1000,
  // 1005, 1010 and 1015, and the comment line gets no number.
  W<QLineEdit>(f, "MaskEdit1")->setText("1000");
  W<QLineEdit>(f, "MaskEdit2")->setText(" 5");
  // A warning logged beforehand shows that the command clears the log text but keeps its counters.
  f.logMessage(kLogWarning, "old warning");
  A(f, "MenuTIdBit")->trigger();
  const fs::path xb = fx.dir / "work" / "demo.xb";
  // START: becomes 1000 and DONE: becomes 1015. In the IF both names are jump targets and turn
  // into numbers, while START as the argument of A(...) stays. Lines that held a label or a
  // replaced target end in a space. The file uses CRLF, the XB page LF.
  EXPECT_EQ(ReadAll(xb), "1000 PRINT \"START\" \r\n1005 X=A(START)\r\n1010 IF X THEN 1000 ELSE 1015 \r\n1015 END \r\n");
  EXPECT_EQ(f.xbPage().text(), "1000 PRINT \"START\" \n1005 X=A(START)\n1010 IF X THEN 1000 ELSE 1015 \n1015 END \n");
  EXPECT_TRUE(f.xbPage().isReadOnly());
  const std::string log = LogText(f);
  EXPECT_EQ(log.find("old warning"), std::string::npos);  // the log was cleared
  EXPECT_EQ(f.workspace().log.warnings(), 1);             // its counters were not
  EXPECT_NE(log.find("Save " + sxb.string() + " and convert to " + xb.string() + "."), std::string::npos);
  EXPECT_NE(log.find(build_texts::kTIdBitLevels), std::string::npos);
  EXPECT_NE(log.find("Label: [DONE:] on line: 1015"), std::string::npos);
}

TEST(TIdBit, FieldThatIsNoNumberEndsTheCommand) {
  WorkbenchFixture fx;
  const fs::path sxb = fx.dir / "work" / "demo.sxb";
  WriteAll(sxb, "PRINT 1\n");
  MainWindow& f = fx.Start({QString::fromStdString(sxb.string())});
  // An empty increment is no integer. The message quotes the empty field, and no XB file is
  // written.
  W<QLineEdit>(f, "MaskEdit2")->setText("");
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  A(f, "MenuTIdBit")->trigger();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.at(0), "Increment: \"\" is an invalid integer");
  EXPECT_FALSE(fs::exists(fx.dir / "work" / "demo.xb"));
}

// ---------------------------------------------------------- Assistant ----

namespace {

// Answers every request with one line; records the service settings.
class FakeGemini : public GeminiService {
 public:
  std::vector<std::string> inits;
  int requests = 0;
  void Init(const std::string& key, const std::string& url, const std::string& model) override {
    // One entry per Init call, with key, URL and model joined by "|", so the test can check the
    // settings the dialog passed on.
    inits.push_back(key + "|" + url + "|" + model);
  }
  void AskWithContext(const std::vector<std::string>&, const std::vector<std::string>&, const std::vector<std::string>&,
                      std::vector<std::string>& code) override {
    ++requests;
    // Two answer lines, the second empty; the test expects "PRINT 42" at the start of the editor
    // text.
    code = {"PRINT 42", ""};
  }
  void Abort() override {}
  void Done() override {}
};

}  // namespace

TEST(Assistant, EditorPopupOpensTheAssistantAndKeepsModelAndMode) {
  WorkbenchFixture fx;
  FakeGemini gemini;
  fx.geminiService = &gemini;
  fs::create_directories(fx.dir / "prog" / "lib" / "ai");
  WriteAll(fx.dir / "prog" / "lib" / "ai" / "models.txt", "gemini-a\r\ngemini-b\r\n");
  // The key is no literal but a reference into the secret store, which the fixture fills on the
  // next line. Init must receive the stored value.
  WriteAll(fx.ini(), "[Gemini]\nModel=gemini-a\nAPI-Key=secret-store:Gemini/API-Key\n");
  fx.secrets.entries["Gemini/API-Key"] = "k3y";
  const fs::path sxb = fx.dir / "work" / "ai.sxb";
  WriteAll(sxb, "");
  MainWindow& f = fx.Start({QString::fromStdString(sxb.string())});
  QAction* item = A(f, "MenuItemGemini");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(f.sxbPage().contextMenu()->actions().contains(item));
  EXPECT_TRUE(item->isEnabled());
  auto d = std::make_unique<ModalDriver>();
  d->Add([](QWidget* w) {
    EXPECT_EQ(W<QComboBox>(*w, "cbModel")->currentText().toStdString(), "gemini-a");
    // Chosen as the user chooses: the combos' "activated".
    for (auto [name, index] : {std::pair{"cbModel", 1}, std::pair{"cbGMode", 2}}) {
      QComboBox* combo = W<QComboBox>(*w, name);
      combo->setCurrentIndex(index);
      emit combo->activated(index);
    }
    W<QPlainTextEdit>(*w, "MemoPrompt")->setPlainText("Print the answer.");
    // bbGemini sends the prompt, which FakeGemini answers at once; bbok then closes the dialog.
    W<QPushButton>(*w, "bbGemini")->click();
    W<QPushButton>(*w, "bbok")->click();
  });
  item->trigger();
  EXPECT_EQ(d->pending(), 0u);
  EXPECT_EQ(d->unexpected, 0);
  EXPECT_EQ(gemini.requests, 1);
  ASSERT_EQ(gemini.inits.size(), 1u);
  // Init gets the stored key, the default URL and gemini-b, the model chosen in the dialog rather
  // than the one in the ini file.
  EXPECT_EQ(gemini.inits[0], "k3y|" + AppSettings().geminiUrl + "|gemini-b");
  EXPECT_EQ(f.sxbPage().text().substr(0, 8), "PRINT 42");
  EXPECT_EQ(f.appSettings().geminiModel, "gemini-b");
  EXPECT_EQ(f.workspace().geminiMode, 2);
  // The same dialog, with its chat history, the next time; it shows the
  // model and mode chosen last.
  d = std::make_unique<ModalDriver>();
  d->Add([](QWidget* w) {
    EXPECT_EQ(W<QComboBox>(*w, "cbModel")->currentText().toStdString(), "gemini-b");
    EXPECT_EQ(W<QComboBox>(*w, "cbGMode")->currentIndex(), 2);
    static_cast<QDialog*>(w)->reject();
  });
  item->trigger();
  EXPECT_EQ(d->pending(), 0u);
  // A single FormGemini child after the second opening: the dialog is kept and reused, not built
  // again.
  EXPECT_EQ(f.findChildren<QDialog*>("FormGemini").size(), 1);
  // The mode goes into the project file, the model into the settings file.
  ASSERT_TRUE(f.saveProgram());
  EXPECT_NE(ReadAll(fx.dir / "work" / "ai.xbp").find("GeminiMode=2"), std::string::npos);
  ASSERT_TRUE(fx.Close());
  EXPECT_NE(ReadAll(fx.ini()).find("Model=gemini-b"), std::string::npos);
}
