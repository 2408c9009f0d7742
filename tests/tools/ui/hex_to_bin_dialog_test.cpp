// The "Hex to BIN$" dialog on the offscreen platform, with the clipboard read
// back.
#include "tools/ui/hex_to_bin_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "tools/hex_to_bin.h"

namespace {

// Records each error text in errors so tests can count refusals; this override does not call the
// base showError.
class TestDialog : public HexToBinDialog {
 public:
  using HexToBinDialog::HexToBinDialog;
  std::vector<QString> errors;

 protected:
  void showError(const QString& text) override { errors.push_back(text); }
};

class HexToBinDialogTest : public ::testing::Test {
 protected:
  // A fresh dialog is built and shown for every test, so option boxes, texts and undo never carry
  // over between tests.
  void SetUp() override {
    dlg = std::make_unique<TestDialog>();
    dlg->show();
    // Lets the events queued by show() run before a test checks visibility or the timer.
    QCoreApplication::processEvents();
  }
  // The option boxes and maxChars, as the test last set them, decide the output; the returned
  // value is the output box text after Create runs.
  QString create(const QString& text) {
    dlg->input->setPlainText(text);
    dlg->createButton->click();
    return dlg->output->toPlainText();
  }
  // Offsets count over the whole text, newlines included, so in "abcdefg\n1234567\nxy" offset 8 is
  // '1' and select(9, 11) spans "23" on the second line.
  void select(int start, int end) {
    QTextCursor c = dlg->input->textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    dlg->input->setTextCursor(c);
  }
  std::unique_ptr<TestDialog> dlg;
};

TEST_F(HexToBinDialogTest, Defaults) {
  EXPECT_EQ(dlg->objectName(), "FormHex2Bin");
  EXPECT_TRUE(dlg->introPanel->isVisible());
  EXPECT_EQ(dlg->introText->text(), hex_to_bin::kIntro);
  EXPECT_EQ(dlg->maxChars->text(), "96");
  EXPECT_EQ(dlg->maxChars->toolTip(), "Maximum resulting binary characters");
  EXPECT_TRUE(dlg->dataBox->isChecked());
  EXPECT_TRUE(dlg->siblingBox->isChecked());
  EXPECT_TRUE(dlg->uppercaseBox->isChecked());
  EXPECT_FALSE(dlg->ignoreCrlfBox->isChecked());
  EXPECT_FALSE(dlg->ignoreTabBox->isChecked());
  EXPECT_EQ(dlg->closeButton->text(), "Copy && Close");
  // The timer calls pollSelection; the tests call pollSelection themselves instead of waiting the
  // 500 ms.
  EXPECT_EQ(dlg->selectionTimer->interval(), 500);
  EXPECT_TRUE(dlg->selectionTimer->isActive());
  // A double click hides the introduction; the next showing brings it back.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  // The double click goes to introText, but it is the surrounding introPanel that hides.
  QApplication::sendEvent(dlg->introText, &dbl);
  EXPECT_FALSE(dlg->introPanel->isVisible());
  dlg->hide();
  dlg->show();
  EXPECT_TRUE(dlg->introPanel->isVisible());
}

TEST_F(HexToBinDialogTest, CreateBinStringsWithTheOptions) {
  EXPECT_EQ(create("12 34 AB cd"), "DATA \"1234ABCD\"");
  dlg->uppercaseBox->setChecked(false);
  EXPECT_EQ(create("12 34 AB cd"), "DATA \"1234ABcd\"");
  dlg->uppercaseBox->setChecked(true);
  dlg->dataBox->setChecked(false);
  EXPECT_EQ(create("12 34 AB cd"), "\"1234ABCD\"");
  dlg->dataBox->setChecked(true);
  // Lines of the edit control stay apart unless "Ignore CRLF" is ticked.
  EXPECT_EQ(create("0102\n0304"), "DATA \"0102\"\nDATA \"0304\"");
  dlg->ignoreCrlfBox->setChecked(true);
  EXPECT_EQ(create("0102\n0304"), "DATA \"01020304\"");
  dlg->ignoreCrlfBox->setChecked(false);
  EXPECT_EQ(create("01\t02"), "DATA \"01\"\nDATA \"02\"");
  dlg->ignoreTabBox->setChecked(true);
  EXPECT_EQ(create("01\t02"), "DATA \"0102\"");
  dlg->maxChars->setText("2");
  // Each binary character takes two hex digits, so a limit of 2 allows 4 digits per string: ten
  // digits split as 0102, 0304, 05.
  EXPECT_EQ(create("0102030405"), "DATA \"0102\"\nDATA \"0304\"\nDATA \"05\"");
  dlg->maxChars->setText("0");
  // A limit of zero gives empty output and, as the next check shows, no error.
  EXPECT_EQ(create("0102030405"), "");
  EXPECT_TRUE(dlg->errors.empty());
  // No number: an error, the output only cleared, the input unchanged.
  dlg->output->setPlainText("old");
  // An empty limit is not a number: one error is recorded and the old output is cleared as well.
  dlg->maxChars->setText("");
  EXPECT_EQ(create("0102"), "");
  ASSERT_EQ(dlg->errors.size(), 1u);
  EXPECT_EQ(dlg->input->toPlainText(), "0102");
  // The hint warns when the strings outgrow an XB string.
  dlg->maxChars->setText("200");
  EXPECT_EQ(dlg->maxChars->toolTip(), QString::fromStdString(hex_to_bin::MaxCharHint(200)));
  EXPECT_NE(dlg->maxChars->toolTip(), "Maximum resulting binary characters");
  // Four digits cannot be typed.
  dlg->maxChars->setText("96");
  // Inserting "12" at position 2 of "96" would give four digits; the field keeps the text to three
  // characters at most.
  dlg->maxChars->setCursorPosition(2);
  dlg->maxChars->insert("12");
  EXPECT_LE(dlg->maxChars->text().size(), 3);
}

TEST_F(HexToBinDialogTest, ToolsAndUndo) {
  dlg->input->setPlainText("A1,ZZ>3\nx");
  dlg->cleanButton->click();
  // Each non-hex character becomes a space, so the line keeps its length of 7; with siblingBox
  // ticked, the lone "3" next to removed characters is blanked too.
  EXPECT_EQ(dlg->input->toPlainText(), "A1     \n ");
  dlg->undoButton->click();
  EXPECT_EQ(dlg->input->toPlainText(), "A1,ZZ>3\nx");
  dlg->siblingBox->setChecked(false);
  dlg->cleanButton->click();
  EXPECT_EQ(dlg->input->toPlainText(), "A1    3\n ");
  // Undo is one level and can be repeated.
  dlg->input->setPlainText("a   b\n    \nc");
  dlg->condenseButton->click();
  // Runs of spaces shrink to one, and the line made only of spaces is dropped.
  EXPECT_EQ(dlg->input->toPlainText(), "a b\nc");
  dlg->undoButton->click();
  dlg->undoButton->click();
  // A second undo does not redo; it restores the same saved copy again.
  EXPECT_EQ(dlg->input->toPlainText(), "a   b\n    \nc");

  dlg->input->setPlainText("byte >0A,>0F");
  dlg->byteListButton->click();
  EXPECT_EQ(dlg->input->toPlainText(), " AF");
  dlg->input->setPlainText("aXbx");
  dlg->replaceFrom->setText("x");
  dlg->replaceTo->setText("--");
  dlg->replaceButton->click();
  // Replacement matches case: the "X" stays and only the "x" becomes "--".
  EXPECT_EQ(dlg->input->toPlainText(), "aXb--");
  dlg->undoButton->click();
  EXPECT_EQ(dlg->input->toPlainText(), "aXbx");
}

TEST_F(HexToBinDialogTest, RemoveColumnsUsesTheSelectionOfTheFirstLine) {
  dlg->input->setPlainText("abcdefg\n1234567\nxy");
  select(2, 5);
  dlg->pollSelection();
  // The columns come from the selection on the first line: offsets 2 to 5.
  EXPECT_EQ(dlg->removeColsLabel->text(), "Remove Cols: 2 to 5");
  dlg->removeColsButton->click();
  // Columns 2 to 5 remove positions 2, 3 and 4 of every line, so "cde" and "345" go; "xy" is too
  // short to reach column 2 and stays whole.
  EXPECT_EQ(dlg->input->toPlainText(), "abfg\n1267\nxy");
  dlg->undoButton->click();
  EXPECT_EQ(dlg->input->toPlainText(), "abcdefg\n1234567\nxy");
  // Marks from an earlier poll do not survive: with no selection now,
  // nothing is removed.
  select(2, 5);
  dlg->pollSelection();
  // A collapsed cursor means there is no selection now, so Remove Cols ignores the marks left by
  // the earlier poll.
  select(3, 3);
  dlg->removeColsButton->click();
  EXPECT_EQ(dlg->input->toPlainText(), "abcdefg\n1234567\nxy");
  dlg->pollSelection();
  EXPECT_EQ(dlg->removeColsLabel->text(), "Remove Cols: ");
  // A selection in another line removes nothing and leaves the label.
  select(9, 11);
  dlg->pollSelection();
  EXPECT_EQ(dlg->removeColsLabel->text(), "Remove Cols: ");
  dlg->removeColsButton->click();
  EXPECT_EQ(dlg->input->toPlainText(), "abcdefg\n1234567\nxy");
}

TEST_F(HexToBinDialogTest, CopyAndCloseLeavesTheOutputOnTheClipboard) {
  create("0102\n0304");
  // Clearing first ensures the check sees only what Copy && Close wrote.
  QGuiApplication::clipboard()->clear();
  dlg->closeButton->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "DATA \"0102\"\nDATA \"0304\"");
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_FALSE(dlg->isVisible());
  // The texts stay for the next showing; the undo text does not.
  dlg->input->setPlainText("x1");
  dlg->cleanButton->click();
  dlg->show();
  EXPECT_EQ(dlg->output->toPlainText(), "DATA \"0102\"\nDATA \"0304\"");
  dlg->undoButton->click();
  // Clean turned "x1" into two spaces; showing the dialog again dropped the undo copy, so Undo
  // leaves those spaces.
  EXPECT_EQ(dlg->input->toPlainText(), "  ");
}

}  // namespace
