/*
 * Drives the TIFILES data-file editor through its public calls and the widgets it creates, using
 * scripted prompts in place of real dialogs. Each test writes a file into a temporary folder,
 * opens it, edits grid cells, the text memo or combo boxes, then saves and compares the written
 * bytes. Files are built as a 128-byte header followed by a 256-byte data sector. Saving keeps the
 * previous file as ".bak". Other tests cover the popup menu commands, the folder shortcut buttons,
 * the shortcut dialog and the round trip of control bytes through the text view.
 */
#include "tools/ui/tifiles_editor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <deque>

#include "common/file_util.h"
#include "tests/common/test_support.h"
#include "tests/language/hex_bytes.h"

namespace {

// Answers the editor's questions from a script and records what it showed.
class FakePrompts : public TiFilesEditorPrompts {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::deque<QMessageBox::StandardButton> answers;
  // Each save-name prompt takes the next entry from this queue. When the queue is empty the prompt
  // returns an empty QString, which the editor treats as Cancel.
  std::deque<QString> fileNames;  // an empty name cancels
  std::vector<std::string> fileTitles;
  std::deque<DataDiskShortcut> shortcutEdits;
  int shortcutDialogs = 0;

  void showMessage(QWidget*, const QString& text) override { messages.push_back(text.toStdString()); }
  QMessageBox::StandardButton ask(QWidget*, const QString& title, const QString& text,
                                  QMessageBox::StandardButtons) override {
    questions.push_back(title.toStdString() + ": " + text.toStdString());
    // An empty answer queue means "No", so a test that does not script an answer declines every
    // question.
    if (answers.empty()) return QMessageBox::No;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  QString askSaveFileName(QWidget*, const QString& title, const QString&) override {
    fileTitles.push_back(title.toStdString());
    if (fileNames.empty()) return {};
    QString n = fileNames.front();
    fileNames.pop_front();
    return n;
  }
  // Counts every call, even when nothing is queued. With no queued edit it returns false, like a
  // cancelled dialog, and leaves the shortcut unchanged.
  bool editShortcut(QWidget*, DataDiskShortcut& s) override {
    ++shortcutDialogs;
    if (shortcutEdits.empty()) return false;
    s = shortcutEdits.front();
    shortcutEdits.pop_front();
    return true;
  }
};

// Extends the string with NUL bytes up to the given size, so Padded("AB", 4) gives "AB\0\0". A
// longer input is cut to the size.
std::string Padded(std::string bytes, size_t size) {
  bytes.resize(size, '\0');
  return bytes;
}

// A failed read is reported with the path but does not stop the test. The empty string is then
// returned.
std::string ReadAll(const std::filesystem::path& p) {
  std::string s;
  EXPECT_TRUE(ReadFileBytes(p, s)) << p;
  return s;
}

const char* const kSignature = "07 54 49 46 49 4C 45 53";

// INT/VAR 80 with one record "HELLO", 1.
std::string HelloInternal() {
  // The header is padded to 128 bytes and the record data to 256 bytes, so the whole file is 384
  // bytes.
  return Padded(Hex(kSignature) + Hex("00 01 82 03 10 50 01 00") + "HELLO     ", 128) +
         Padded(Hex("0F 05 48 45 4C 4C 4F 08 40 01 00 00 00 00 00 00 FF"), 256);
}

// DIS/VAR 80 "HELLO", "", "WORLD".
std::string HelloDisplay() {
  return Padded(Hex(kSignature) + Hex("00 01 80 03 0D 50 01 00") + "HELLO     ", 128) +
         Padded(Hex("05 48 45 4C 4C 4F 00 05 57 4F 52 4C 44 FF"), 256);
}

// Members are built in declaration order. The shortcut table and the prompts therefore exist
// before the editor, which takes them by reference. On teardown the editor is destroyed first.
class TiFilesEditorTest : public ::testing::Test {
 protected:
  TempDir dir;
  DataDiskShortcuts shortcuts{};
  FakePrompts prompts;
  TiFilesEditor editor{shortcuts, 10, nullptr, &prompts};

  QString Write(const std::string& name, const std::string& bytes) {
    WriteFileAtomic(dir / name, bytes);
    return QString::fromStdString((dir / name).string());
  }
  template <class T>
  T* Find(const char* name) {
    T* w = editor.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QTableWidget* Grid() { return Find<QTableWidget>("sgTiFile"); }
  QPlainTextEdit* Memo() { return Find<QPlainTextEdit>("MemoTiFile"); }
  // Builds the popup menu for one cell and fires the named action. ASSERT_NE returns from this
  // helper only, so the calling test goes on after the failure is reported.
  void Trigger(const char* action, int row, int column) {
    QMenu* menu = editor.popupFor(row, column);
    QAction* a = menu->findChild<QAction*>(action);
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
  }
};

}  // namespace

TEST_F(TiFilesEditorTest, OpensAnInternalFile) {
  const QString path = Write("HELLO", HelloInternal());
  ASSERT_TRUE(editor.openFile(path));
  // The combo boxes mirror the header that was read: organisation, type, record length and header
  // style.
  EXPECT_EQ(Find<QComboBox>("cbTiFilesOrg")->currentText(), "Variable");
  EXPECT_EQ(Find<QComboBox>("cbTiFileType")->currentText(), "Internal");
  EXPECT_EQ(Find<QComboBox>("cbRecLen")->currentText(), "80");
  EXPECT_EQ(Find<QComboBox>("cbTiFilesV9T9")->currentText(), "TIFILES");
  EXPECT_EQ(Find<QLineEdit>("EdTiFileName")->text(), "HELLO");
  EXPECT_EQ(Find<QLineEdit>("EdNumSec")->text(), "1");
  EXPECT_EQ(Find<QLineEdit>("EdRecSec")->text(), "3");
  EXPECT_EQ(Find<QLineEdit>("EdEOF")->text(), "16");
  EXPECT_EQ(editor.filePath(), path);
  EXPECT_FALSE(Grid()->isHidden());
  EXPECT_TRUE(Memo()->isHidden());
  ASSERT_EQ(Grid()->rowCount(), 1);
  EXPECT_EQ(Grid()->item(0, 0)->text(), "HELLO");
  EXPECT_EQ(editor.cellAt(0, 0).Kind, ti::CellKind::kText);
  EXPECT_EQ(Grid()->item(0, 1)->text(), " 1.0");
  EXPECT_EQ(editor.cellAt(0, 1).Kind, ti::CellKind::kNumber);
  // A valid number cell is drawn in blue. A bad number is drawn in red and a text-number in
  // purple, as the later tests show.
  EXPECT_EQ(Grid()->item(0, 1)->foreground().color(), QColor(0, 0, 0xFF));
  EXPECT_EQ(Grid()->horizontalHeaderItem(1)->text(), "B");
  EXPECT_FALSE(editor.isModified());
  // TI names are typed in upper case.
  auto* name = Find<QLineEdit>("EdTiFileName");
  // Clearing and then inserting goes through the line edit's input handling. Lower-case letters
  // come back upper-case.
  name->clear();
  name->insert("newfile");
  EXPECT_EQ(name->text(), "NEWFILE");
  // A file that does not exist is not opened and nothing is shown.
  EXPECT_FALSE(editor.openFile(QString::fromStdString((dir / "MISSING").string())));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(editor.filePath(), path);
}

// Typing "1.5E3" makes a number cell written as 1500; the old file becomes .bak.
TEST_F(TiFilesEditorTest, EditANumberAndSave) {
  const QString path = Write("HELLO", HelloInternal());
  ASSERT_TRUE(editor.openFile(path));
  // Editing the grid item directly is enough to reclassify the cell and mark the editor modified.
  Grid()->item(0, 1)->setText("1.5E3");
  EXPECT_EQ(editor.cellAt(0, 1).Kind, ti::CellKind::kNumber);
  EXPECT_TRUE(editor.isModified());
  ASSERT_TRUE(editor.save()) << (prompts.messages.empty() ? "" : prompts.messages.back());
  EXPECT_FALSE(editor.isModified());
  const std::string saved = ReadAll(dir / "HELLO");
  // Only the record bytes differ from the original. The header check on the next line shows the
  // first 26 bytes kept, including the name padded with spaces to ten characters.
  EXPECT_EQ(ToHex(saved.substr(128, 17)), "0F 05 48 45 4C 4C 4F 08 41 0F 00 00 00 00 00 00 FF");
  EXPECT_EQ(ToHex(saved.substr(0, 26)),
            "07 54 49 46 49 4C 45 53 00 01 82 03 10 50 01 00 48 45 4C 4C 4F 20 20 20 20 20");
  // The backup holds the file exactly as it was before this save.
  EXPECT_EQ(ReadAll(dir / "HELLO.bak"), HelloInternal());
}

// A number edited into text turns red and blocks saving; the edits stay
// marked as changed, so closing asks.
TEST_F(TiFilesEditorTest, RedCellBlocksSaving) {
  const QString path = Write("HELLO", HelloInternal());
  // Shown so that the visibility checks after done() tell whether the close went through.
  editor.show();
  ASSERT_TRUE(editor.openFile(path));
  Grid()->item(0, 1)->setText("abc");
  EXPECT_EQ(editor.cellAt(0, 1).Kind, ti::CellKind::kBadNumber);
  EXPECT_EQ(Grid()->item(0, 1)->foreground().color(), QColor(0xFF, 0, 0));
  // The refused save leaves the file untouched, creates no backup and keeps the modified flag.
  EXPECT_FALSE(editor.save());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], "Can't save with errors. Check 1 red entries.");
  EXPECT_EQ(ReadAll(dir / "HELLO"), HelloInternal());
  EXPECT_FALSE(std::filesystem::exists(dir / "HELLO.bak"));
  EXPECT_TRUE(editor.isModified());
  // Closing: "Yes" tries to save, fails again, and the dialog stays open.
  prompts.answers = {QMessageBox::Yes};
  // done(Rejected) asks about the unsaved changes first. "Yes" triggers a save, that save fails,
  // so the dialog stays visible.
  editor.done(QDialog::Rejected);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions.back(), "File changed: Do you want to save your changes?");
  EXPECT_TRUE(editor.isVisible());
  // Toggled to text, the cell saves as a string.
  Trigger("MnToggleNumStr", 0, 1);
  EXPECT_EQ(editor.cellAt(0, 1).Kind, ti::CellKind::kText);
  ASSERT_TRUE(editor.save());
  EXPECT_EQ(ToHex(ReadAll(dir / "HELLO").substr(128, 12)), "0A 05 48 45 4C 4C 4F 03 61 62 63 FF");
  // The data is saved, so this close goes through. If it still asked, the empty answer queue would
  // reply "No".
  editor.done(QDialog::Rejected);
  EXPECT_FALSE(editor.isVisible());
}

TEST_F(TiFilesEditorTest, SavesAsV9T9AndTiFiles) {
  const QString path = Write("DV", HelloDisplay());
  ASSERT_TRUE(editor.openFile(path));
  // A DISPLAY file is shown in the plain-text memo instead of the grid, one record per line. The
  // empty middle record gives the blank line.
  EXPECT_FALSE(Memo()->isHidden());
  EXPECT_EQ(Memo()->toPlainText(), "HELLO\n\nWORLD");
  Find<QComboBox>("cbTiFilesV9T9")->setCurrentText("V9T9");
  ASSERT_TRUE(editor.save());
  std::string saved = ReadAll(dir / "DV");
  // A V9T9 header is also 128 bytes, so the size stays 384. After its first 20 bytes the header is
  // all zero, and the data sector is copied unchanged.
  ASSERT_EQ(saved.size(), 384u);
  EXPECT_EQ(ToHex(saved.substr(0, 20)), "48 45 4C 4C 4F 20 20 20 20 20 00 00 80 03 00 01 0D 50 01 00");
  EXPECT_EQ(saved.substr(20, 108), std::string(108, '\0'));
  EXPECT_EQ(saved.substr(128), HelloDisplay().substr(128));
  EXPECT_EQ(ReadAll(dir / "DV.bak"), HelloDisplay());
  // Back to TIFILES: the same bytes as the original file; the V9T9 version is
  // now the backup.
  Find<QComboBox>("cbTiFilesV9T9")->setCurrentText("TIFILES");
  ASSERT_TRUE(editor.save());
  // Switching back reproduces the original file byte for byte. The backup now holds the V9T9 file
  // written by the previous save.
  EXPECT_EQ(ToHex(ReadAll(dir / "DV")), ToHex(HelloDisplay()));
  EXPECT_EQ(ReadAll(dir / "DV.bak"), saved);
}

// New, then Cancel in the file dialog: no target, so Save asks for a name.
TEST_F(TiFilesEditorTest, NewFileWithoutNameAsksOnSave) {
  // The file opened before has a V9T9 header.
  const std::string v9t9 = Padded("HELLO     " + Hex("00 00 82 03 00 01 10 50 01 00"), 128) + HelloInternal().substr(128);
  const QString old = Write("OLD", v9t9);
  ASSERT_TRUE(editor.openFile(old));
  EXPECT_EQ(Find<QComboBox>("cbTiFilesV9T9")->currentText(), "V9T9");
  prompts.answers = {QMessageBox::Yes};  // INTERNAL
  // newFile first asks for the format. "Yes" picks INTERNAL. It then asks for a file name, and the
  // empty name queue cancels that prompt.
  editor.newFile();
  EXPECT_EQ(prompts.questions.back(), "Create new File: Do you want to use the INTERNAL format?");
  EXPECT_EQ(prompts.fileTitles, std::vector<std::string>{"New File"});
  // The cancelled name leaves no target path, but the empty 4-by-2 grid and the default name are
  // still set up.
  EXPECT_EQ(editor.filePath(), "");
  EXPECT_EQ(Grid()->rowCount(), 4);
  EXPECT_EQ(Grid()->columnCount(), 2);
  EXPECT_EQ(Find<QLineEdit>("EdTiFileName")->text(), "NEWFILE");
  Grid()->item(0, 0)->setText("HELLO");
  Grid()->item(0, 1)->setText("1");
  Grid()->item(1, 0)->setText("HELLO");
  Grid()->item(1, 1)->setText("1");
  // Cancelled again: nothing written, the changes stay.
  EXPECT_FALSE(editor.save());
  EXPECT_EQ(prompts.fileTitles.size(), 2u);
  EXPECT_TRUE(editor.isModified());
  EXPECT_EQ(ReadAll(dir / "OLD"), v9t9);
  const QString target = QString::fromStdString((dir / "NEW").string());
  prompts.fileNames = {target};
  ASSERT_TRUE(editor.save());
  EXPECT_EQ(editor.filePath(), target);
  const std::string saved = ReadAll(dir / "NEW");
  ASSERT_EQ(saved.size(), 384u);
  // The new file gets a TIFILES header even though the file opened before had a V9T9 header.
  EXPECT_EQ(ToHex(saved.substr(0, 16)), "07 54 49 46 49 4C 45 53 00 01 82 03 20 50 01 00");
  EXPECT_EQ(saved.substr(16, 10), "NEWFILE   ");
  const std::string rec = Hex("0F 05 48 45 4C 4C 4F 08 40 01 00 00 00 00 00 00");
  // Both rows hold the same values, so the data sector is the same encoded record twice, then the
  // end marker.
  EXPECT_EQ(saved.substr(128), Padded(rec + rec + Hex("FF"), 256));
  EXPECT_EQ(ReadAll(dir / "OLD"), v9t9);
  // The new file opens again.
  ASSERT_TRUE(editor.openFile(target));
  EXPECT_EQ(Find<QComboBox>("cbTiFilesV9T9")->currentText(), "TIFILES");
  // On reopening, only the two filled rows come back. The two empty rows of the new grid were not
  // written.
  EXPECT_EQ(Grid()->rowCount(), 2);
}

// A PROGRAM file is refused and the file opened before stays the target.
TEST_F(TiFilesEditorTest, ProgramFileRefused) {
  const QString data = Write("DATA", HelloInternal());
  const std::string programBytes =
      Padded(Hex(kSignature) + Hex("00 01 01 00 10 00 00 00"), 128) + Padded("program image", 256);
  const QString program = Write("PROG", programBytes);
  ASSERT_TRUE(editor.openFile(data));
  Grid()->item(0, 0)->setText("CHANGED");
  // Opening another file while edits are pending first asks whether to save. "No" skips the save
  // but keeps the edits in memory.
  prompts.answers = {QMessageBox::No};  // don't save before opening the other file
  // The refused open changes nothing: the target, the type combo and the edited cell all stay as
  // they were.
  EXPECT_FALSE(editor.openFile(program));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], "Error: " + program.toStdString() + " is a program file");
  EXPECT_EQ(editor.filePath(), data);
  EXPECT_EQ(Find<QComboBox>("cbTiFileType")->currentText(), "Internal");
  EXPECT_EQ(Grid()->item(0, 0)->text(), "CHANGED");
  // Save still writes to the earlier data file. The program file is left untouched.
  ASSERT_TRUE(editor.save());
  EXPECT_EQ(ReadAll(dir / "PROG"), programBytes);
  EXPECT_EQ(ReadAll(dir / "DATA").substr(128, 9), Hex("11 07") + "CHANGED");
  // A file without a header is refused the same way.
  const QString text = Write("TEXT", Padded(std::string(60, 'x'), 200));
  EXPECT_FALSE(editor.openFile(text));
  EXPECT_EQ(prompts.messages.back(), "Error: " + text.toStdString() + " has no TIFILES or V9T9 header.");
  EXPECT_EQ(editor.filePath(), data);
}

// Every byte of a DISPLAY record survives the text view, control codes included.
TEST_F(TiFilesEditorTest, DisplayRecordsKeepEveryByte) {
  std::string all;
  // Bytes 0 to 253 fill exactly one 254-byte record. This includes CR, LF and NUL, which a plain
  // text view would otherwise treat as line breaks or end of text.
  for (int b = 0; b < 254; ++b) all += static_cast<char>(b);
  std::string tail = Hex("FE FF 0D 0A 0D 00 41");
  ti::TDataFile f;
  f.RecordLength = 254;
  f.TiName = "BYTES";
  f.Lines = {all, tail, ""};
  std::string bytes, error;
  ti::TFileDescriptor d;
  // The file is built with the library's own writer, so the test compares the editor's save
  // against a known-good encoding.
  ASSERT_TRUE(ti::BuildDataFile(f, bytes, d, error));
  const QString path = Write("BYTES", bytes);
  ASSERT_TRUE(editor.openFile(path));
  // Three blocks for three records show that the CR and LF bytes inside records do not split lines
  // in the memo.
  EXPECT_EQ(Memo()->document()->blockCount(), 3);
  // The name is set again before saving so that the header matches the built file byte for byte.
  Find<QLineEdit>("EdTiFileName")->setText("BYTES");
  ASSERT_TRUE(editor.save());
  EXPECT_EQ(ToHex(ReadAll(dir / "BYTES")), ToHex(bytes));
  // A character outside Latin-1 is refused, not replaced.
  Memo()->setPlainText(QString::fromUtf8("price: \u20AC"));
  EXPECT_FALSE(editor.save());
  EXPECT_EQ(prompts.messages.back(), "Error: A TI file can't hold a character in line 1.");
  EXPECT_EQ(ToHex(ReadAll(dir / "BYTES")), ToHex(bytes));
}

TEST_F(TiFilesEditorTest, NothingToSave) {
  const QString path = Write("DV", HelloDisplay());
  ASSERT_TRUE(editor.openFile(path));
  // Clearing the memo counts as an edit. Save then refuses to write a file with no records, and
  // the modified flag stays set.
  Memo()->clear();
  EXPECT_TRUE(editor.isModified());
  EXPECT_FALSE(editor.save());
  EXPECT_EQ(prompts.messages.back(), "Nothing to save");
  EXPECT_TRUE(editor.isModified());
  EXPECT_EQ(ReadAll(dir / "DV"), HelloDisplay());
}

TEST_F(TiFilesEditorTest, PopupCommands) {
  // An INTERNAL VARIABLE file with a number that reads as text, "ABCDEFGH".
  const std::string file = Padded(Hex(kSignature) + Hex("00 01 82 03 0A 50 01 00"), 128) +
                           Padded(Hex("09 08") + "ABCDEFGH" + Hex("FF"), 256);
  ASSERT_TRUE(editor.openFile(Write("TN", file)));
  // Eight bytes stored as a string are classed as a text-number, a string the editor can also read
  // as a number, and drawn in purple.
  EXPECT_EQ(editor.cellAt(0, 0).Kind, ti::CellKind::kTextNumber);
  EXPECT_EQ(Grid()->item(0, 0)->foreground().color(), QColor(0x80, 0, 0x80));
  QMenu* menu = editor.popupFor(0, 0);
  // The menu offers only the actions that fit the cell's kind. For a text-number, "no radix" is
  // shown and "to radix" is hidden.
  EXPECT_TRUE(menu->findChild<QAction*>("MnConfirmNr")->isVisible());
  EXPECT_TRUE(menu->findChild<QAction*>("MnNoRadix")->isVisible());
  EXPECT_FALSE(menu->findChild<QAction*>("MnToRadix")->isVisible());
  EXPECT_TRUE(menu->findChild<QAction*>("MnAppendCol")->isVisible());
  // Dropping the number reading keeps the text, makes the cell plain text and counts as an edit.
  // "To radix" then appears in the menu.
  Trigger("MnNoRadix", 0, 0);
  EXPECT_EQ(Grid()->item(0, 0)->text(), "ABCDEFGH");
  EXPECT_EQ(editor.cellAt(0, 0).Kind, ti::CellKind::kText);
  EXPECT_TRUE(editor.isModified());
  EXPECT_TRUE(editor.popupFor(0, 0)->findChild<QAction*>("MnToRadix")->isVisible());
  // A new column is labelled with the next letter, so the second column is "B".
  Trigger("MnAppendCol", 0, 0);
  EXPECT_EQ(Grid()->columnCount(), 2);
  EXPECT_EQ(Grid()->horizontalHeaderItem(1)->text(), "B");
  // The new empty row goes above the clicked row and pushes the old record down to row 1. That row
  // gets the background of record 2.
  Trigger("MnInsertLine", 0, 0);
  EXPECT_EQ(Grid()->rowCount(), 2);
  EXPECT_EQ(editor.cellAt(0, 0).Kind, ti::CellKind::kEmpty);
  EXPECT_EQ(Grid()->item(1, 0)->text(), "ABCDEFGH");
  EXPECT_EQ(Grid()->item(1, 0)->background().color(), QColor(0xFF, 0xFF, 0xB5));  // record 2
  // The empty record 1 keeps its place: the file has two records.
  ASSERT_TRUE(editor.save());
  // An empty record in front of the data is still written, which keeps the record numbering.
  EXPECT_EQ(ToHex(ReadAll(dir / "TN").substr(128, 12)), "00 09 08 41 42 43 44 45 46 47 48 FF");
  Trigger("MnDeleteLine", 0, 0);
  EXPECT_EQ(Grid()->rowCount(), 1);
  // Deleting a cell empties it but keeps its place, drawn with a grey background.
  Trigger("MnDeleteCell", 0, 0);
  EXPECT_EQ(editor.cellAt(0, 0).Kind, ti::CellKind::kEmpty);
  EXPECT_EQ(Grid()->item(0, 0)->background().color(), QColor(0xE0, 0xE0, 0xE0));
}

TEST_F(TiFilesEditorTest, Shortcuts) {
  // Entry 1 belongs to button DSK1 and entry 2 to DSK2. Entry 0 is not tied to a button and is
  // where the last folder is saved on close.
  shortcuts[1] = {"GAMES", dir.path().string()};
  editor.show();
  auto* dsk1 = Find<QPushButton>("bbDSK1");
  auto* dsk2 = Find<QPushButton>("bbDSK2");
  EXPECT_EQ(dsk1->text(), "GAMES");
  // A shortcut with no name shows its drive label.
  EXPECT_EQ(dsk2->text(), "DSK2");
  EXPECT_EQ(dsk1->toolTip(), "Right-Mousebutton to set text and path");
  // A shortcut without a path opens "Set Shortcut" on a left click too.
  prompts.shortcutEdits = {{"AVERYLONGNAME", "/tmp/disks"}};
  dsk2->click();
  EXPECT_EQ(prompts.shortcutDialogs, 1);
  EXPECT_EQ(shortcuts[2].name, "AVERYLONGN");
  EXPECT_EQ(shortcuts[2].path, "/tmp/disks");
  EXPECT_EQ(dsk2->text(), "AVERYLONGN");
  // With a path, a left click goes there; closing remembers the folder.
  dsk1->click();
  // The dialog count stays at 1, so a left click on a shortcut that has a path does not open the
  // dialog.
  EXPECT_EQ(prompts.shortcutDialogs, 1);
  editor.done(QDialog::Rejected);
  // The folder reached through DSK1 is saved in entry 0 with a trailing slash.
  EXPECT_EQ(shortcuts[0].name, "LastDir");
  EXPECT_EQ(shortcuts[0].path, dir.path().string() + "/");
}

TEST(ShortcutDialogTest, EditsLabelAndFolder) {
  ShortcutDialog dialog({"DSK1", "/a/b"});
  EXPECT_EQ(dialog.windowTitle(), "Set Shortcut");
  auto* label = dialog.findChild<QLineEdit*>("edLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "DSK1");
  // The label length limit matches the 10 characters kept on shortcut buttons.
  EXPECT_EQ(label->maxLength(), 10);
  label->setText("MYDISK");
  dialog.findChild<QLineEdit*>("edDir")->setText("/c/d");
  EXPECT_EQ(dialog.shortcut().name, "MYDISK");
  EXPECT_EQ(dialog.shortcut().path, "/c/d");
  EXPECT_EQ(dialog.findChild<QPushButton*>("bbOK")->text(), "&Ok");
}

TEST(TiFilesEditorText, ControlCodesShownAsPictures) {
  // The explicit length keeps the leading NUL, which the plain char* constructor would treat as
  // the end of the string.
  const std::string bytes("\x00" "A\x0D\x0A\t\x1F\xE9\xFF", 8);
  const QString shown = TiFilesEditor::toDisplayText(bytes);
  // Control bytes are shown as their picture symbols at U+2400 plus the byte value. Tab stays a
  // real tab, and bytes from 0x80 up map to the Latin-1 character with the same value.
  EXPECT_EQ(shown, QString::fromUtf8("\u2400A\u240D\u240A\t\u241F\u00E9\u00FF"));
  std::string back;
  ASSERT_TRUE(TiFilesEditor::fromDisplayText(shown, back));
  EXPECT_EQ(back, bytes);
  // A character with no single-byte form fails, and the output string is not touched.
  EXPECT_FALSE(TiFilesEditor::fromDisplayText(QString::fromUtf8("\u20AC"), back));
  EXPECT_EQ(back, bytes);  // unchanged on failure
}
