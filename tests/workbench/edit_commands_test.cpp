// The Edit menu's text commands, "Source as HTML" and the Variables page on
// the main window, offscreen, with the boxes answered through the real
// dialogs.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <chrono>

#include "gui_support.h"
#include "language/xb_html.h"
#include "workbench/edit_commands.h"
#include "workbench/editor/word_highlight.h"

namespace fs = std::filesystem;

namespace {

using Sci = QsciScintillaBase;

// Each test gets a fresh WorkbenchFixture, so the window and the work folder start empty. Open
// writes the program text before loadProgram, so the window reads exactly that file. A failed load
// is only recorded as a test failure, and the window is still returned.
struct Edit : ::testing::Test {
  WorkbenchFixture fx;
  fs::path work() const { return fx.dir / "work"; }
  MainWindow& Open(const std::string& name, const std::string& text) {
    MainWindow& f = fx.Start();
    WriteAll(work() / name, text);
    EXPECT_TRUE(f.loadProgram((work() / name).string()));
    return f;
  }
  QsciScintilla* Ed(MainWindow& f) { return f.sxbPage().editor(); }
  // This asks Scintilla's own undo history rather than the Undo menu item, so the HTML tests can
  // check that no undo step was left behind even where the menu state is not consulted.
  bool CanUndo(MainWindow& f) { return Ed(f)->SendScintilla(Sci::SCI_CANUNDO) != 0; }
  std::string Selected(MainWindow& f) { return Ed(f)->selectedText().toStdString(); }
};

// A step that types into a dialog's line edit and clicks one of its buttons.
ModalDriver::Step TypeAndClick(const char* edit, const std::string& text, const char* button) {
  // The step receives the modal dialog. ASSERT_NE inside this void lambda ends only the step when
  // a named child is missing, and the test then fails. fromLatin1 maps each byte to one character,
  // so the text is meant to be plain ASCII.
  return [=](QWidget* w) {
    auto* e = w->findChild<QLineEdit*>(edit);
    ASSERT_NE(e, nullptr);
    e->setText(QString::fromLatin1(text.c_str()));
    auto* b = w->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr);
    b->click();
  };
}

}  // namespace

TEST_F(Edit, FindAndFindNextOnTheEditor) {
  // "print a\n" is 8 bytes, so the second word starts at 8. Matching is case-blind until the check
  // box is set.
  MainWindow& f = Open("f.sxb", "print a\nPRINT b\nx=1\n");
  EditCommands& e = f.editCommands();
  A(f, "MnFind")->trigger();
  W<QLineEdit>(f, "findText")->setText("print");
  A(f, "MnFindNext")->trigger();
  EXPECT_EQ(Ed(f)->SendScintilla(Sci::SCI_GETSELECTIONSTART), 0);
  EXPECT_EQ(Selected(f), "print");
  // After the first hit findPosition reads 2. The failed find further down resets it to 1, which
  // is the value a fresh search starts from.
  EXPECT_EQ(e.findPosition(), 2);
  A(f, "MnFindNext")->trigger();
  EXPECT_EQ(Ed(f)->SendScintilla(Sci::SCI_GETSELECTIONSTART), 8);
  EXPECT_EQ(Selected(f), "PRINT");
  // Match case: only the lower-case word; a failed find starts over.
  W<QCheckBox>(f, "findMatchCase")->setChecked(true);
  // With match case there is no lower-case "print" after byte 8, so this find fails and the
  // position returns to 1.
  A(f, "MnFindNext")->trigger();
  EXPECT_EQ(e.findPosition(), 1);
  A(f, "MnFindNext")->trigger();
  // The search has started over, so the first "print" at byte 0 is selected again.
  EXPECT_EQ(Selected(f), "print");
  // An empty text finds nothing.
  W<QLineEdit>(f, "findText")->setText("");
  A(f, "MnFindNext")->trigger();
  EXPECT_EQ(e.findPosition(), 1);
}

TEST_F(Edit, FindOnTheTextPages) {
  MainWindow& f = Open("f.sxb", "");
  // The XB page is a plain text memo, so the search runs on QPlainTextEdit. In "100 X=1\n" the X
  // is at 4; the next line starts at 8, and its X after "110 PRINT " is at 18.
  f.xbPage().showText("100 X=1\n110 PRINT X\n");
  f.showPage(&f.xbPage());
  A(f, "MnFind")->trigger();
  W<QLineEdit>(f, "findText")->setText("x");
  A(f, "MnFindNext")->trigger();
  auto* memo = W<QPlainTextEdit>(f, "xb");
  EXPECT_EQ(memo->textCursor().selectionStart(), 4);
  EXPECT_EQ(memo->textCursor().selectedText().toStdString(), "X");
  A(f, "MnFindNext")->trigger();
  EXPECT_EQ(memo->textCursor().selectionStart(), 18);
  A(f, "MnFindNext")->trigger();
  // A third search finds no further "x" and resets the position to 1.
  EXPECT_EQ(f.editCommands().findPosition(), 1);
  f.logPage().append("Errors: 0");
  f.showPage(&f.logPage());
  // The log page is searched case-blind as well, so "ERRORS" selects "Errors" as written.
  W<QLineEdit>(f, "findText")->setText("ERRORS");
  A(f, "MnFindNext")->trigger();
  EXPECT_EQ(W<QPlainTextEdit>(f, "Log")->textCursor().selectedText().toStdString(), "Errors");
}

TEST_F(Edit, UndoAndReplaceOnlyOnTheSxbPage) {
  MainWindow& f = fx.Start();
  // Undo and Replace are disabled on the four other pages, while Find stays enabled on each of
  // them.
  for (QWidget* page : {static_cast<QWidget*>(&f.xbPage()), static_cast<QWidget*>(&f.logPage()),
                        static_cast<QWidget*>(&f.variablesPage()), static_cast<QWidget*>(&f.projectPage())}) {
    f.showPage(page);
    EXPECT_FALSE(A(f, "MenuUndo")->isEnabled());
    EXPECT_FALSE(A(f, "MnReplace")->isEnabled());
    EXPECT_TRUE(A(f, "MnFind")->isEnabled());
  }
  // On the SXB page Undo follows the editor's undo history; a loaded
  // program has none.
  f.showPage(&f.sxbPage());
  EXPECT_FALSE(A(f, "MenuUndo")->isEnabled());
  EXPECT_TRUE(A(f, "MnReplace")->isEnabled());
  Ed(f)->insert("X=1");
  EXPECT_TRUE(A(f, "MenuUndo")->isEnabled());
  A(f, "MenuUndo")->trigger();
  EXPECT_EQ(f.sxbPage().text(), "");
  EXPECT_FALSE(A(f, "MenuUndo")->isEnabled());
  // setText replaces the whole text without leaving an undo step that the menu offers.
  f.sxbPage().setText("PRINT 1\n");
  EXPECT_FALSE(A(f, "MenuUndo")->isEnabled());
}

TEST_F(Edit, Beautifier) {
  const char* before = "print\"end\"\nprint1\ntotal\n100 data print\nx=1 ! for next\n* for next\n";
  MainWindow& f = Open("b.sxb", before);
  ModalDriver d;
  // The first run is answered No and leaves the text as it was. The second run is answered Yes, so
  // its question is texts[1].
  d.Click(QMessageBox::No);
  A(f, "MnBeauty")->trigger();
  EXPECT_EQ(f.sxbPage().text(), before);
  d.Click(QMessageBox::Yes);
  A(f, "MnBeauty")->trigger();
  EXPECT_EQ(d.texts.at(1), "Do you want to change all Keywords and standard CALLs to uppercase?");
  // The expected text shows the rules at work. Words at a statement start, "print" and "print1",
  // are upper-cased. "total" is left alone. Text after DATA and after "!" keeps its case, while "*
  // for next" is upper-cased.
  EXPECT_EQ(f.sxbPage().text(), "PRINT\"end\"\nPRINT1\ntotal\n100 DATA print\nx=1 ! for next\n* FOR NEXT\n");
  // One undo step.
  A(f, "MenuUndo")->trigger();
  EXPECT_EQ(f.sxbPage().text(), before);
}

TEST_F(Edit, ToggleCommentWithASelectionEndingAtColumnOne) {
  MainWindow& f = Open("t.sxb", "a\n  //b\nc\n  d\ne\nf\n");
  QsciScintilla* ed = Ed(f);
  // From line 2 to column 1 of line 5: lines 2 to 5 are toggled.
  ed->setSelection(1, 2, 4, 0);
  A(f, "MnComment")->trigger();
  // Each line is toggled on its own. "  //b" loses its "//" and keeps its indent. "c", "  d" and
  // "e" get "//" in column 1, before any indent.
  EXPECT_EQ(f.sxbPage().text(), "a\n  b\n//c\n//  d\n//e\nf\n");
  // One undo restores all four lines at once.
  A(f, "MenuUndo")->trigger();
  EXPECT_EQ(f.sxbPage().text(), "a\n  //b\nc\n  d\ne\nf\n");
  // No selection: the caret line.
  ed->setCursorPosition(5, 1);
  A(f, "MnComment")->trigger();
  EXPECT_EQ(f.sxbPage().text(), "a\n  //b\nc\n  d\ne\n//f\n");
}

TEST_F(Edit, ReplaceAllAsksOnlyForABlankReplacement) {
  const char* text = "a=A+1\nprint a;ab\n";
  MainWindow& f = Open("r.sxb", text);
  // Replace opens its dialog on the window, and the test then drives its named widgets directly.
  A(f, "MnReplace")->trigger();
  W<QLineEdit>(f, "replaceFindText")->setText("a");
  W<QLineEdit>(f, "replaceWithText")->setText("  ");
  ModalDriver d;
  // Only a replacement made of blanks asks first. No leaves the text unchanged.
  d.Click(QMessageBox::No);
  W<QPushButton>(f, "replaceAllButton")->click();
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0], "Do you really want to replace all >a< with >  < ?");
  EXPECT_EQ(f.sxbPage().text(), text);
  d.Click(QMessageBox::Yes);
  W<QPushButton>(f, "replaceAllButton")->click();
  // With neither whole words nor match case set, every "a" and "A" becomes two blanks: "a=A+1"
  // turns into "  =  +1", and "ab" into "  b".
  EXPECT_EQ(f.sxbPage().text(), "  =  +1\nprint   ;  b\n");
  // The whole replacement is a single undo step.
  A(f, "MenuUndo")->trigger();
  EXPECT_EQ(f.sxbPage().text(), text);
  // A replacement that is not blank is not asked for; whole words and case.
  W<QLineEdit>(f, "replaceWithText")->setText("zz");
  W<QCheckBox>(f, "replaceWholeWord")->setChecked(true);
  W<QCheckBox>(f, "replaceMatchCase")->setChecked(true);
  W<QPushButton>(f, "replaceAllButton")->click();
  // No new box appears, so the count stays at the 2 boxes of the two blank replacements.
  EXPECT_EQ(d.texts.size(), 2u);
  EXPECT_EQ(d.unexpected, 0);
  // Only the lower-case "a" standing alone is replaced. "A" fails on case, and "ab" fails the
  // whole-word check.
  EXPECT_EQ(f.sxbPage().text(), "zz=A+1\nprint zz;ab\n");
}

TEST_F(Edit, ReplaceOneAndFindNext) {
  MainWindow& f = Open("r.sxb", "x x x\n");
  A(f, "MnReplace")->trigger();
  W<QLineEdit>(f, "replaceFindText")->setText("x");
  W<QLineEdit>(f, "replaceWithText")->setText("yy");
  W<QPushButton>(f, "replaceFindNextButton")->click();
  EXPECT_EQ(Selected(f), "x");
  // Replace swaps the current selection for "yy" and selects the next "x". "yy " is 3 bytes long,
  // so the next "x" starts at 3.
  W<QPushButton>(f, "replaceButton")->click();
  EXPECT_EQ(f.sxbPage().text(), "yy x x\n");
  EXPECT_EQ(Ed(f)->SendScintilla(Sci::SCI_GETSELECTIONSTART), 3);
  // The second Replace uses the selection the first one left behind.
  W<QPushButton>(f, "replaceButton")->click();
  EXPECT_EQ(f.sxbPage().text(), "yy yy x\n");
}

TEST_F(Edit, ReplaceOnTheXbPageLineByLineWithoutAsking) {
  MainWindow& f = Open("r.sxb", "");
  A(f, "MnReplace")->trigger();  // opened on the SXB page, used on the XB page
  f.xbPage().showText("100 A=a+A\n110 PRINT A\n");
  f.showPage(&f.xbPage());
  W<QLineEdit>(f, "replaceFindText")->setText("a");
  W<QLineEdit>(f, "replaceWithText")->setText("");
  ModalDriver d;
  // On the XB page one Replace removes the first match on each line, case-blind: the "A" of
  // "A=a+A" and the "A" after PRINT.
  W<QPushButton>(f, "replaceButton")->click();
  EXPECT_EQ(f.xbPage().text(), "100 =a+A\n110 PRINT \n");
  W<QPushButton>(f, "replaceAllButton")->click();
  // Replace All then removes the remaining "a" and "A". The empty replacement raised no box, as
  // the count of 0 shows.
  EXPECT_EQ(f.xbPage().text(), "100 =+\n110 PRINT \n");
  EXPECT_EQ(d.texts.size(), 0u);
}

TEST_F(Edit, HighlightFollowsTypingAndStopClears) {
  MainWindow& f = Open("h.sxb", "ab AB\nxab\n");
  ModalDriver d;
  d.Add(TypeAndClick("EdHighlight", "ab", "BitBtnStart"));
  // Marks are (start, length) pairs. The search is case-blind and not limited to whole words, so
  // the "ab" inside "xab" at 7 is marked as well.
  A(f, "MnHighlight")->trigger();
  using Marks = std::vector<std::pair<long, long>>;
  WordHighlight& h = f.editCommands().wordHighlight();
  EXPECT_EQ(h.marks(), (Marks{{0, 2}, {3, 2}, {7, 2}}));
  // Typing a new occurrence marks it too; breaking one unmarks it.
  Ed(f)->SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "Ab ");
  EXPECT_EQ(h.marks(), (Marks{{0, 2}, {3, 2}, {6, 2}, {10, 2}}));
  // The text becomes "A-b ab AB\nxab\n". The broken word loses its mark, and the rest move by 1.
  Ed(f)->SendScintilla(Sci::SCI_INSERTTEXT, 1UL, "-");
  EXPECT_EQ(h.marks(), (Marks{{4, 2}, {7, 2}, {11, 2}}));
  // The same dialog again: a driver of its own.
  ModalDriver d2;
  d2.Add(TypeAndClick("EdHighlight", "ab", "BitBtnStop"));
  A(f, "MnHighlight")->trigger();
  // Stop clears every mark.
  EXPECT_TRUE(h.marks().empty());
  EXPECT_EQ(d.unexpected + d2.unexpected, 0);
}

TEST_F(Edit, ReplaceIdentifierListsTheGridAndChangesWholeNames) {
  // "COUNT" plus 36 blanks puts the references at column 41, the same layout VxrLine gives with an
  // empty short name.
  WriteAll(work() / "i.vxr", "COUNT" + std::string(36, ' ') + "10\r\n");
  MainWindow& f = Open("i.sxb", "count=countx+1\nprint \"count\"::count=2\n");
  // Showing the Variables page loads the .vxr file, which the dialog's list is then taken from.
  f.showPage(&f.variablesPage());
  f.showPage(&f.sxbPage());
  ModalDriver d;
  QStringList listed;
  d.Add([&](QWidget* w) {
    auto* from = w->findChild<QComboBox*>("cbRepFrom");
    for (int i = 0; i < from->count(); ++i) listed << from->itemText(i);
    from->setEditText("count");
    w->findChild<QLineEdit*>("EdRepTo")->setText("N");
    w->findChild<QPushButton*>("BitBtn1")->click();
  });
  A(f, "MnRepIdent")->trigger();
  // The combo box lists the grid's names together with its "Variable" title.
  EXPECT_EQ(listed, (QStringList{"COUNT", "Variable"}));
  // Only whole names outside strings change, so "countx" and the quoted "count" stay. The change
  // is one undo step.
  EXPECT_EQ(f.sxbPage().text(), "N=countx+1\nprint \"count\"::N=2\n");
  A(f, "MenuUndo")->trigger();
  EXPECT_EQ(f.sxbPage().text(), "count=countx+1\nprint \"count\"::count=2\n");
}

// The HTML text, without its tags and with its entities read back.
std::string HtmlText(const std::string& html) {
  // The +1 moves past the '>' of the opening pre tag, so any attributes of that tag are skipped.
  // The helper expects exactly one pre block.
  const size_t from = html.find('>', html.find("<pre")) + 1;
  const std::string body = html.substr(from, html.find("</pre>") - from);
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '<') {
      // i lands on the tag's '>', and the loop's ++i steps past it.
      i = body.find('>', i);
    } else if (body[i] == '&') {
      const size_t semi = body.find(';', i);
      const std::string e = body.substr(i + 1, semi - i - 1);
      // Only amp, lt and gt are read back. Any other entity becomes '?', so an unexpected one
      // shows up as a mismatch.
      out += e == "amp" ? '&' : e == "lt" ? '<' : e == "gt" ? '>' : '?';
      i = semi;
    } else {
      out += body[i];
    }
  }
  return out;
}

TEST_F(Edit, SourceAsHtmlLeavesTheEditorAlone) {
  const std::string text = "IF A<B THEN PRINT \"&\"\r\n  MOV R1,R2\r\n\r\n// end\r\n";
  MainWindow& f = Open("h.sxb", text);
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  A(f, "MnHTML")->trigger();
  // The HTML file sits beside the program, with the program's stem and an .html extension.
  const fs::path html = work() / "h.html";
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0], html.string() + " written.");
  const std::string page = ReadAll(html);
  // CR LF endings come back as "\n". Each line starts with a four-digit number and two blanks, and
  // an empty line keeps its number. '<' and '&' survive as entities.
  EXPECT_EQ(HtmlText(page), "0001  IF A<B THEN PRINT \"&\"\n0002    MOV R1,R2\n0003  \n0004  // end\n");
  EXPECT_NE(page.find("<title>Quorvel SXB: " + html.string() + "</title>"), std::string::npos);
  EXPECT_EQ(f.sxbPage().text(), text);
  EXPECT_FALSE(CanUndo(f));
  EXPECT_FALSE(f.sxbPage().isModified());
}

TEST_F(Edit, SourceAsHtmlThatCannotBeWrittenChangesNothing) {
  MainWindow& f = Open("h.sxb", "PRINT 1\n");
  // A directory with the file's name makes the write fail.
  fs::create_directory(work() / "h.html");  // a folder where the file should go
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  A(f, "MnHTML")->trigger();
  ASSERT_EQ(d.texts.size(), 1u);
  // The only box reports something other than success, and the editor stays untouched.
  EXPECT_EQ(d.texts[0].find(" written."), std::string::npos);
  EXPECT_EQ(f.sxbPage().text(), "PRINT 1\n");
  EXPECT_FALSE(CanUndo(f));
  EXPECT_FALSE(f.sxbPage().isModified());
}

// ------------------------------------------------------- Variables page ----

namespace {

std::string VxrLine(const std::string& longName, const std::string& shortName, const std::string& refs) {
  // The long name is padded to 32 characters and the short name to 9, then come the references and
  // CR LF. Callers keep names within those widths.
  return longName + std::string(32 - longName.size(), ' ') + shortName + std::string(9 - shortName.size(), ' ') + refs +
         "\r\n";
}

struct Vars : Edit {
  // The grid's columns are: row number, long name, short name, references.
  QTableWidget* Grid(MainWindow& f) { return W<QTableWidget>(f, "SGvar"); }
  // Types a short name into a row as the grid's editor hands it over.
  void TypeShortName(MainWindow& f, int row, const char* text) {
    // The text is committed through column 2's delegate, just as the grid's own editor would
    // commit it. processEvents then lets the page react, including any refusal box, before the
    // test checks the cells.
    QTableWidget* g = Grid(f);
    QLineEdit editor;
    editor.setText(text);
    g->itemDelegateForColumn(2)->setModelData(&editor, g->model(), g->model()->index(row, 2));
    QApplication::processEvents();
  }
  std::string Cell(MainWindow& f, int row, int column) { return Grid(f)->item(row, column)->text().toStdString(); }
};

}  // namespace

TEST_F(Vars, ShowsTheFileAndWritesAcceptedEditsBack) {
  const std::string vxr =
      VxrLine("COUNTER", "ABCDEFGH", "10, 20") + VxrLine("NAME$", "", "30") + VxrLine("BETA", "", "40");
  WriteAll(work() / "v.vxr", vxr);
  MainWindow& f = Open("v.sxb", "");
  f.showPage(&f.variablesPage());
  ASSERT_EQ(Grid(f)->rowCount(), 3);
  // Column 0 numbers the rows from 1.
  EXPECT_EQ(Cell(f, 0, 0), "1");
  EXPECT_EQ(Cell(f, 0, 1), "COUNTER");
  EXPECT_EQ(Cell(f, 0, 2), "ABCDEFGH");
  EXPECT_EQ(Cell(f, 0, 3), "10, 20");
  EXPECT_TRUE(f.workspace().varsLoaded);
  // Leaving without an edit leaves the file alone.
  fs::last_write_time(work() / "v.vxr", fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto stamp = fs::last_write_time(work() / "v.vxr");
  f.showPage(&f.sxbPage());
  EXPECT_EQ(fs::last_write_time(work() / "v.vxr"), stamp);
  // The validation: refused entries keep the old value.
  f.showPage(&f.variablesPage());
  ModalDriver d;
  // There are four refusals: "A" is numeric for the string NAME$, "beta" names an existing
  // variable, "ABCDEFGHI$" is too long, and LEN$ is a keyword.
  for (int i = 0; i < 4; ++i) d.Click(QMessageBox::Ok);
  TypeShortName(f, 1, "A");
  TypeShortName(f, 1, "beta");
  TypeShortName(f, 1, "ABCDEFGHI$");
  TypeShortName(f, 1, "LEN$");
  EXPECT_EQ(d.texts, (std::vector<std::string>{"String / Number missmatch.", "Variable BETA already in use.",
                                               "Short name ABCDEFGHI$ refused: longer than 8 characters.",
                                               "Short name LEN$ refused: a keyword."}));
  EXPECT_EQ(Cell(f, 1, 2), "");
  EXPECT_FALSE(f.variablesPage().hasPendingEdits());
  TypeShortName(f, 1, "a$");
  // The accepted name is stored in upper case. It reaches the file only when the page is left.
  EXPECT_EQ(Cell(f, 1, 2), "A$");
  f.showPage(&f.sxbPage());
  EXPECT_EQ(ReadAll(work() / "v.vxr"),
            VxrLine("COUNTER", "ABCDEFGH", "10, 20") + VxrLine("NAME$", "A$", "30") + VxrLine("BETA", "", "40"));
  EXPECT_EQ(d.unexpected, 0);
}

TEST_F(Vars, AMissingFileWarnsAtEveryShowing) {
  MainWindow& f = Open("m.sxb", "");
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  d.Click(QMessageBox::Ok);
  // The page is shown twice and reports the missing file each time, so both boxes are answered
  // beforehand.
  f.showPage(&f.variablesPage());
  f.showPage(&f.sxbPage());
  f.showPage(&f.variablesPage());
  const std::string expected = "File " + (work() / "m.vxr").string() + " not found.";
  EXPECT_EQ(d.texts, (std::vector<std::string>{expected, expected}));
  EXPECT_FALSE(f.workspace().varsLoaded);
}

TEST_F(Vars, ClashesAreShownOncePerPair) {
  // ALPHA's short name BETA clashes with the variable BETA. The all-blank third line raises no
  // box.
  WriteAll(work() / "c.vxr", VxrLine("ALPHA", "BETA", "") + VxrLine("BETA", "", "") + VxrLine("", "", ""));
  MainWindow& f = Open("c.sxb", "");
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  f.showPage(&f.variablesPage());
  EXPECT_EQ(d.texts, (std::vector<std::string>{"BETA used as variable and short-name."}));
  EXPECT_EQ(d.unexpected, 0);
}

TEST_F(Vars, AnotherProjectsFileIsNeverWritten) {
  const std::string other = VxrLine("OTHER", "O", "10");
  WriteAll(work() / "b.vxr", other);
  WriteAll(work() / "b.sxb", "");
  WriteAll(work() / "a.vxr", VxrLine("ALPHA", "", "10"));
  MainWindow& f = Open("a.sxb", "");
  f.showPage(&f.variablesPage());
  // This accepted edit belongs to a.vxr, even though another project is loaded before the page is
  // left.
  TypeShortName(f, 0, "a");
  // Another project opened while the page shows, then the page left.
  ASSERT_TRUE(f.loadProgram((work() / "b.sxb").string()));
  f.showPage(&f.sxbPage());
  EXPECT_EQ(ReadAll(work() / "b.vxr"), other);
  // The accepted edit went into its own project's file.
  EXPECT_EQ(ReadAll(work() / "a.vxr"), VxrLine("ALPHA", "A", "10"));
  // The new project's file shows the next time.
  f.showPage(&f.variablesPage());
  EXPECT_EQ(Cell(f, 0, 1), "OTHER");
  f.showPage(&f.sxbPage());
  EXPECT_EQ(ReadAll(work() / "b.vxr"), other);
}

TEST_F(Vars, FindWalksTheCellsFromTheTitles) {
  WriteAll(work() / "g.vxr", VxrLine("COUNT", "C", "10") + VxrLine("NAME$", "", "20"));
  MainWindow& f = Open("g.sxb", "");
  f.showPage(&f.variablesPage());
  // Find on the grid counts cells row by row, starting with the title row, four cells per row.
  // NAME$ is row 1, column 1, which gives position 2*4+1+1 = 10.
  A(f, "MnFind")->trigger();
  W<QLineEdit>(f, "findText")->setText("a");
  A(f, "MnFindNext")->trigger();
  EXPECT_EQ(f.editCommands().findPosition(), 2);  // the title "Variable"
  A(f, "MnFindNext")->trigger();
  EXPECT_EQ(f.editCommands().findPosition(), 3);  // "Shortname"
  A(f, "MnFindNext")->trigger();
  EXPECT_EQ(f.editCommands().findPosition(), 10);  // NAME$
  EXPECT_EQ(Grid(f)->currentRow(), 1);
  EXPECT_EQ(Grid(f)->currentColumn(), 1);
  A(f, "MnFindNext")->trigger();
  // No cell after NAME$ contains "a", so the search fails and the position returns to 1.
  EXPECT_EQ(f.editCommands().findPosition(), 1);
}

TEST_F(Vars, PreScanList) {
  WriteAll(work() / "p.vxr", VxrLine("ALPHA", "A", "") + VxrLine("BETA", "", "") + VxrLine("GAMMA", "C", ""));
  MainWindow& f = Open("p.sxb", "");
  f.showPage(&f.variablesPage());
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  W<QPushButton>(f, "BnPreScan")->click();
  // Each row gives its short name, or its long name when the short name is empty. The names are
  // joined by commas, copied to the clipboard and shown in a box.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "A,BETA,C");
  EXPECT_EQ(d.texts, (std::vector<std::string>{"A,BETA,C"}));
}

TEST_F(Vars, AcceptedEditsReachTheNextTokenizing) {
  MainWindow& f = Open("k.sxb", "X=1\nPRINT X\n");
  ModalDriver d;
  // Each build ends with a box of its error and warning counts.
  d.Click(QMessageBox::Ok);
  d.Click(QMessageBox::Ok);
  A(f, "MenuBuild")->trigger();
  ASSERT_EQ(ReadAll(work() / "k.vxr"), VxrLine("X", "", "100, 110"));
  f.showPage(&f.variablesPage());
  TypeShortName(f, 0, "q");
  // Tokenized with the page still showing: the short name is used at once.
  A(f, "MenuBuild")->trigger();
  EXPECT_EQ(ReadAll(work() / "k.vxr"), VxrLine("X", "Q", "100, 110"));
  EXPECT_EQ(d.unexpected, 0);
  // The build has already taken the short name, so nothing is left pending for the page to write.
  EXPECT_FALSE(f.variablesPage().hasPendingEdits());
  f.showPage(&f.sxbPage());
  EXPECT_EQ(ReadAll(work() / "k.vxr"), VxrLine("X", "Q", "100, 110"));
}
