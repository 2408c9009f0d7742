// The import dialog offscreen: its controls, renaming with Apply, refused
// names, a selected label showing its definition, and the whole import run
// with OK and with Cancel as the main window sees it.
#include "tools/ui/import_label_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "common/file_util.h"
#include "tests/common/test_support.h"

namespace {

using Lines = std::vector<std::string>;
using Messages = std::vector<std::pair<int, std::string>>;

// The lines end in CRLF; the jump targets are 100, 200 and 300.
const char* const kListing =
    "100 IF A=1 THEN 200 ELSE 300\r\n"
    "110 ON K GOTO 100,200, 300\r\n"
    "120 PRINT A\r\n"
    "200 RETURN\r\n"
    "300 SUB X(A)\r\n";

// Each jump target gets a blank line and then a LABEL line with its five-digit number before its
// source line; this is the text that Convert is expected to produce from kListing.
const Lines kConverted{"",
                       "LABEL00100:",
                       " 100 IF A=1 THEN LABEL00200 ELSE LABEL00300",
                       " 110 ON K GOTO LABEL00100, LABEL00200, LABEL00300",
                       " 120 PRINT A",
                       "",
                       "LABEL00200:",
                       "200 RETURN ",
                       "",
                       "LABEL00300:",
                       " 300 SUB X(A)"};

// Produces the editor text from the lines, so it can be compared with what the dialog shows.
std::string Joined(const Lines& lines) { return xbimport::JoinEditorLines(lines); }

struct ImportDialogTest : ::testing::Test {
  Messages log;
  // The logger stores each (level, message) pair in log, so tests can compare whole message
  // sequences.
  TLogProc Proc() {
    return [this](int level, const std::string& m) { log.emplace_back(level, m); };
  }
  std::unique_ptr<ImportLabelDialog> dialog;

  void SetUp() override {
    dialog = std::make_unique<ImportLabelDialog>(xbimport::XbImport().Convert(kListing), Proc());
  }
  // A missing child fails the test with its object name, but the function still returns null.
  template <typename T>
  T* Child(const char* name) {
    T* w = dialog->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QPlainTextEdit* Text() { return Child<QPlainTextEdit>("xbtext"); }
  QTableWidget* Table() { return Child<QTableWidget>("ValueListEditor1"); }
  std::string Cell(int row, int col) { return Table()->item(row, col)->text().toStdString(); }
  // Column 1 is the editable "New Label" column; column 0 holds the current name.
  void Type(int row, const char* name) { Table()->item(row, 1)->setText(name); }
};

TEST_F(ImportDialogTest, ShowsTheConvertedTextAndTheLabels) {
  EXPECT_EQ(dialog->objectName(), "FormImport");
  EXPECT_EQ(dialog->windowTitle(), "Import Extended BASIC as SXB");
  EXPECT_GE(dialog->width(), 1000);
  EXPECT_GE(dialog->height(), 744);
  EXPECT_TRUE(Text()->isReadOnly());
  EXPECT_EQ(Text()->toPlainText().toStdString(), Joined(kConverted));
  EXPECT_EQ(Text()->palette().color(QPalette::Base), QColor(192, 192, 192));
  EXPECT_EQ(Table()->horizontalHeaderItem(0)->text(), "Current");
  EXPECT_EQ(Table()->horizontalHeaderItem(1)->text(), "New Label");
  // There is one row per label, in order of line number.
  ASSERT_EQ(Table()->rowCount(), 3);
  EXPECT_EQ(Cell(0, 0), "LABEL00100");
  EXPECT_EQ(Cell(2, 0), "LABEL00300");
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_FALSE(Table()->item(0, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(Table()->item(0, 1)->flags() & Qt::ItemIsEditable);
  auto* group = Table()->parentWidget();
  ASSERT_NE(qobject_cast<QGroupBox*>(group), nullptr);
  EXPECT_EQ(qobject_cast<QGroupBox*>(group)->title(), "Assign Labels");
  auto* apply = Child<QPushButton>("BitBtnApply");
  EXPECT_EQ(apply->text(), "Apply Changes");
  EXPECT_EQ(apply->toolTip(), "Renames all labels where a new name is given");
  EXPECT_TRUE(apply->isDefault());
  EXPECT_EQ(Child<QPushButton>("BitBtnOK")->text(), "&Ok");
  EXPECT_EQ(Child<QPushButton>("BitBtnCancel")->text(), "Cancel");
  EXPECT_TRUE(log.empty());
}

TEST_F(ImportDialogTest, ApplyRenamesEveryUseAndTheDefinition) {
  Type(1, "LOOP");
  Child<QPushButton>("BitBtnApply")->click();
  Lines want = kConverted;
  want[2] = " 100 IF A=1 THEN LOOP ELSE LABEL00300";
  want[3] = " 110 ON K GOTO LABEL00100, LOOP, LABEL00300";
  want[6] = "LOOP:";
  // Apply renames every jump that uses LABEL00200 as well as its definition line.
  EXPECT_EQ(dialog->lines(), want);
  EXPECT_EQ(Text()->toPlainText().toStdString(), Joined(want));
  EXPECT_EQ(Cell(1, 0), "LOOP");
  // After a successful Apply, the new name moves into column 0 and the entry field is cleared.
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(log, (Messages{{3, "Label : LABEL00200 -> LOOP"}}));
  EXPECT_EQ(Child<QLabel>("refusalMessage")->text(), "");

  // Selecting the row selects the definition of its label.
  Table()->setCurrentCell(1, 0);
  EXPECT_EQ(Text()->textCursor().selectedText(), "LOOP:");
  EXPECT_EQ(Text()->textCursor().blockNumber(), 6);
  Table()->setCurrentCell(2, 1);
  EXPECT_EQ(Text()->textCursor().selectedText(), "LABEL00300:");
  EXPECT_EQ(Text()->textCursor().blockNumber(), 9);
}

TEST_F(ImportDialogTest, RefusedNamesChangeNothingAndSayWhy) {
  struct Case {
    const char* name;
    const char* why;
  };
  const Case cases[] = {{"  ", "the new name is empty"},
                        {"1X", "the new name is not a name"},
                        {"label00300", "the new name is already a label"}};
  for (const Case& c : cases) {
    log.clear();
    Type(0, c.name);
    // A refused name leaves the lines, both cells and the text unchanged, and is logged at level
    // 1.
    EXPECT_FALSE(dialog->applyChanges()) << c.name;
    const std::string msg = std::string("Label : LABEL00100 -> ") + c.name + " refused: " + c.why;
    EXPECT_EQ(log, (Messages{{1, msg}}));
    EXPECT_EQ(Child<QLabel>("refusalMessage")->text().toStdString(), msg);
    EXPECT_EQ(dialog->lines(), kConverted);
    EXPECT_EQ(Cell(0, 0), "LABEL00100");
    EXPECT_EQ(Cell(0, 1), c.name);
  }
  // OK does not close while a name is refused.
  dialog->okClicked();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  Type(0, "START");
  // A valid name is applied by OK itself, with no Apply click.
  dialog->okClicked();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->lines()[1], "START:");
  EXPECT_EQ(Child<QLabel>("refusalMessage")->text(), "");
}

// --- the whole run, as File > Import drives it ---

// Runs `act` on the import dialog once it is shown modally.
void WhenShown(std::function<void(ImportLabelDialog*)> act) {
  // The dialog runs modally inside the import call, so act must run from the event loop. The first
  // check runs as soon as the loop starts, then one every 10 ms for up to 500 tries; after that
  // act is never called. The poll holds a shared pointer to itself so that it can schedule itself
  // again.
  auto tries = std::make_shared<int>(0);
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [act, tries, poll] {
    if (auto* d = qobject_cast<ImportLabelDialog*>(QApplication::activeModalWidget())) {
      act(d);
    } else if (++*tries < 500) {
      QTimer::singleShot(10, *poll);
    }
  };
  QTimer::singleShot(0, *poll);
}

struct ImportRunTest : ::testing::Test {
  // A temporary directory holds the listing that the import reads.
  TempDir dir;
  std::string file;
  Messages log;
  // Stands for the main window's editor.
  QPlainTextEdit editor;

  void SetUp() override {
    file = (dir / "prog.xb").string();
    WriteFileAtomic(file, kListing);
    // The editor is seeded with known text, so tests can see whether an import replaced it.
    editor.setPlainText("  PRINT \"MINE\"");
  }
  TLogProc Proc() {
    return [this](int level, const std::string& m) { log.emplace_back(level, m); };
  }
  // File > Import after the save: the editor takes the text only after OK.
  bool Import(const std::string& chosen) {
    // A file picker that returns chosen stands in for the user's choice; an empty result means
    // nothing reaches the editor.
    auto lines = RunXbImport(nullptr, Proc(), [chosen](QWidget*) { return chosen; });
    if (!lines) return false;
    // Only the lines accepted in the dialog are transferred to SXB form and put into the editor,
    // as Latin-1.
    editor.setPlainText(QString::fromLatin1(xbimport::JoinEditorLines(xbimport::TransferToSxb(*lines, Proc()))));
    return true;
  }
  Lines EditorLines() {
    Lines out;
    for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next()) out.push_back(b.text().toStdString());
    return out;
  }
};

// The transfer strips the line numbers and moves SUB X(A) onto its own line after a blank line.
TEST_F(ImportRunTest, OkPutsExactlyTheRenamedLinesIntoTheEditor) {
  WhenShown([](ImportLabelDialog* d) {
    d->findChild<QTableWidget*>("ValueListEditor1")->item(1, 1)->setText("LOOP");
    d->findChild<QPushButton*>("BitBtnOK")->click();
  });
  ASSERT_TRUE(Import(file));
  EXPECT_EQ(EditorLines(), (Lines{"",
                                  "LABEL00100:",
                                  "  IF A=1 THEN LOOP ELSE LABEL00300",
                                  "  ON K GOTO LABEL00100, LOOP, LABEL00300",
                                  "  PRINT A",
                                  "",
                                  "LOOP:",
                                  "RETURN",
                                  "",
                                  "LABEL00300:",
                                  "",
                                  "SUB X(A)"}));
  // Each source line is logged at level 4 while it is imported.
  EXPECT_NE(std::find(log.begin(), log.end(), std::pair<int, std::string>{4, "Import: 120 PRINT A"}), log.end());
  // The last four messages must come in this order: the rename, the modal result 1, then the two
  // transfer messages.
  Messages tail(log.end() - 4, log.end());
  EXPECT_EQ(tail, (Messages{{3, "Label : LABEL00200 -> LOOP"},
                            {5, "Modal Result: 1"},
                            {3, "Remove line-numbers and adjust indention."},
                            {3, "Lines transfered to SXB: 11"}}));
}

// Apply changes the dialog's lines, but Cancel still gives modal result 2, and the editor is not
// touched.
TEST_F(ImportRunTest, CancelLeavesTheEditorAsItWas) {
  WhenShown([](ImportLabelDialog* d) {
    d->findChild<QTableWidget*>("ValueListEditor1")->item(1, 1)->setText("LOOP");
    d->findChild<QPushButton*>("BitBtnApply")->click();
    d->findChild<QPushButton*>("BitBtnCancel")->click();
  });
  EXPECT_FALSE(Import(file));
  EXPECT_EQ(EditorLines(), (Lines{"  PRINT \"MINE\""}));
  EXPECT_EQ(log.back(), (std::pair<int, std::string>{5, "Modal Result: 2"}));
}

// An empty path from the picker counts as Cancel: no dialog is shown and only the modal result is
// logged.
TEST_F(ImportRunTest, NoFileChosenIsACancel) {
  EXPECT_FALSE(Import(""));
  EXPECT_EQ(log, (Messages{{5, "Modal Result: 2"}}));
  EXPECT_EQ(EditorLines(), (Lines{"  PRINT \"MINE\""}));
}

TEST_F(ImportRunTest, UnreadableFileIsReportedBeforeTheDialog) {
  // The read fails with FileError before anything is logged and before the dialog is shown.
  EXPECT_THROW(Import((dir / "missing.xb").string()), FileError);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(EditorLines(), (Lines{"  PRINT \"MINE\""}));
}

}  // namespace
