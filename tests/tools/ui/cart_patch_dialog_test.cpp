/*
 * Drives the cartridge patching dialog without a visible user and checks several areas: its
 * layout, cell validation, row handling, the list file, the patch run and the hex preview. Each
 * check finds a widget by its object name. The fixture opens every dialog with a log callback and
 * UI hooks. The hooks record user-facing messages and answer file choosers from a queue, so no
 * real dialog appears. Cells are edited through the grid's item delegate, the same path a
 * committed editor takes, so the dialog's own validation decides what is stored. All files live in
 * a per-test temporary folder, and the list file sits beside a project path there.
 */
#include "tools/ui/cart_patch_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "../../common/test_support.h"

namespace {

// Reads a whole file for comparison. A failed read is reported with the path, but the string is
// still returned, so the check that follows fails too and the test keeps running.
std::string ReadAll(const fs::path& p) {
  std::string s;
  EXPECT_TRUE(ReadFileBytes(p, s)) << p;
  return s;
}

template <typename T>
T* Find(QWidget* w, const char* name) {
  // Looks up a child by type and object name. A missing widget is reported with its name as a
  // non-fatal failure.
  T* found = w->findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name;
  return found;
}

class CartDialogTest : public ::testing::Test {
 protected:
  TempDir dir;
  // User-facing texts the message hook received, in order.
  std::vector<std::string> messages;
  // The (level, text) pairs sent to the dialog's log callback. The tests expect level 1 for a
  // failed list read and level 2 for patch progress.
  std::vector<std::pair<int, std::string>> log;
  std::vector<std::string> choices;  // answers of the file dialogs, in order
  std::vector<std::string> titles;   // titles the file dialogs were opened with

  // Only a path; no project file is ever written. The dialog derives its list file from it:
  // prog.xbp gives prog.cart beside it, as listPath() checks.
  std::string project() const { return (dir / "prog.xbp").string(); }
  fs::path list() const { return dir / "prog.cart"; }

  std::unique_ptr<CartPatchDialog> Open(const CartPatchValues& values, const std::string& project_file) {
    // The dialog owns no files itself; the lambda forwards every log line into the fixture.
    auto d = std::make_unique<CartPatchDialog>(
        values, project_file, [this](int level, const std::string& m) { log.emplace_back(level, m); });
    d->SetUiHooks({[this](const std::string& t) { messages.push_back(t); },
                   [this](const std::string& title, const std::string&) {
                     titles.push_back(title);
                     // With no answer queued, the chooser hook returns an empty string.
                     if (choices.empty()) return std::string();
                     std::string c = choices.front();
                     choices.erase(choices.begin());
                     return c;
                   }});
    // Lets events queued while the dialog was built run before any test looks at it.
    QApplication::processEvents();
    return d;
  }
  // Uses the fixture's project path. Passing "" to the other overload opens the dialog without a
  // project.
  std::unique_ptr<CartPatchDialog> Open(const CartPatchValues& values = {}) { return Open(values, project()); }

  // Types text into a cell through the grid's editor, as an entry does.
  static void Enter(CartPatchDialog& d, int row, int column, const QString& text) {
    auto* grid = d.findChild<QTableWidget*>("sgCart");
    const QModelIndex index = grid->model()->index(row, column);
    auto* delegate = grid->itemDelegate();
    QStyleOptionViewItem option;
    // Builds the same editor a view would and fills it from the model. It then sets the text and
    // commits with setModelData, so the delegate's checks decide the stored value. The editor is
    // deleted here because no view owns it.
    QWidget* editor = delegate->createEditor(grid->viewport(), option, index);
    ASSERT_NE(editor, nullptr);
    delegate->setEditorData(editor, index);
    // The Padding column gets a combo box; the other columns get a line edit.
    if (auto* combo = qobject_cast<QComboBox*>(editor))
      combo->setCurrentText(text);
    else
      qobject_cast<QLineEdit*>(editor)->setText(text);
    delegate->setModelData(editor, grid->model(), index);
    delete editor;
  }
  static QString Cell(CartPatchDialog& d, int row, int column) {
    auto* item = d.findChild<QTableWidget*>("sgCart")->item(row, column);
    return item ? item->text() : QString("<none>");
  }
};

}  // namespace

TEST_F(CartDialogTest, PagesAndControls) {
  auto d = Open();
  EXPECT_EQ(d->windowTitle(), "Cartridge Patching");
  EXPECT_GE(d->minimumWidth(), 707);
  EXPECT_GE(d->minimumHeight(), 400);
  auto* pages = Find<QTabWidget>(d.get(), "ExtendedNotebook1");
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->tabText(0), "Development (XB) ");
  EXPECT_EQ(pages->tabText(1), "Release Cartridge");
  EXPECT_EQ(pages->widget(0)->objectName(), "TabSheetDevelop");
  EXPECT_EQ(pages->widget(1)->objectName(), "TabSheetRelease");
  EXPECT_EQ(Find<QLineEdit>(d.get(), "FileNameEditDev")->text(), "XB29GEMC.BIN");
  EXPECT_EQ(Find<QLineEdit>(d.get(), "FileNameEditRel")->text(), "");
  auto* dev = Find<QSpinBox>(d.get(), "SpinEditDev");
  auto* rel = Find<QSpinBox>(d.get(), "SpinEditRel");
  EXPECT_EQ(dev->minimum(), 2);
  EXPECT_EQ(dev->maximum(), 128);
  // Decision: an unset base shows the page's default, not the minimum 2.
  EXPECT_EQ(dev->value(), 38);
  EXPECT_EQ(rel->value(), 4);
  // The labels show base * 8192 in hex and decimal. 38 * 8192 = 311296 = >4C000, and the release
  // default 4 gives 4 * 8192 = 32768 = >8000.
  EXPECT_EQ(Find<QLabel>(d.get(), "StaticTextBaseDev")->text(), ">4C000 / Dec 311296");
  EXPECT_EQ(Find<QLabel>(d.get(), "StaticTextBaseRel")->text(), ">8000 / Dec 32768");
  rel->setValue(5);
  // The label follows the spin box at once: 5 * 8192 = 40960 = >A000.
  EXPECT_EQ(Find<QLabel>(d.get(), "StaticTextBaseRel")->text(), ">A000 / Dec 40960");
  auto* pad = Find<QCheckBox>(d.get(), "cbRelPad");
  EXPECT_EQ(pad->text(), "Pad 2^x kB");
  EXPECT_EQ(pad->toolTip(), "For physical cartridges the size should be 32,64,128,256,512 or 1024kB");
  EXPECT_FALSE(pad->isChecked());
  EXPECT_EQ(Find<QPushButton>(d.get(), "bbPatch")->text(), "&Patch");
  EXPECT_EQ(Find<QPushButton>(d.get(), "BitBtn1")->text(), "&Close");
  Find<QToolButton>(d.get(), "sbUp");
  Find<QToolButton>(d.get(), "sbDown");
  EXPECT_TRUE(Find<QPlainTextEdit>(d.get(), "MemoHex")->isReadOnly());

  auto* grid = Find<QTableWidget>(d.get(), "sgCart");
  ASSERT_EQ(grid->columnCount(), 11);
  QStringList titles;
  for (int c = 0; c < 11; ++c) titles << grid->horizontalHeaderItem(c)->text();
  EXPECT_EQ(titles.join(";"), "Bank;Number;File;Padding;Offset;Length;>>;Size;Entry;Comment;Sort");
  // Column 10 holds the derived sort key and stays hidden.
  EXPECT_TRUE(grid->isColumnHidden(10));
  // The Padding header is italic and the Bank header is not.
  EXPECT_TRUE(grid->horizontalHeaderItem(3)->font().italic());
  EXPECT_FALSE(grid->horizontalHeaderItem(0)->font().italic());
  EXPECT_EQ(grid->rowCount(), 1);  // a fresh list starts with one empty row
  // The dialog computes Size and Entry, so those cells are read-only, while File stays editable.
  EXPECT_FALSE(grid->item(0, kCartSize)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(grid->item(0, kCartEntry)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(grid->item(0, kCartFile)->flags() & Qt::ItemIsEditable);
  auto* menu = Find<QMenu>(d.get(), "PopupMenuCart");
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), "Insert Line");
  EXPECT_EQ(menu->actions()[1]->text(), "Delete Line");
  EXPECT_TRUE(messages.empty());
}

TEST_F(CartDialogTest, TakesAndGivesBackTheProjectValues) {
  CartPatchValues v;
  v.CartDevPath = "/carts/XB29GEMC.BIN";
  // A 140-character release path comes back cut to 128 characters.
  v.CartRelPath = std::string(140, 'r');
  v.CartDevBase = 40;
  v.CartRelBase = 6;
  v.CartRelPad = true;
  auto d = Open(v);
  EXPECT_EQ(Find<QSpinBox>(d.get(), "SpinEditDev")->value(), 40);
  // 40 * 8192 = 327680 = >50000.
  EXPECT_EQ(Find<QLabel>(d.get(), "StaticTextBaseDev")->text(), ">50000 / Dec 327680");
  EXPECT_TRUE(Find<QCheckBox>(d.get(), "cbRelPad")->isChecked());
  const CartPatchValues back = d->values();
  EXPECT_EQ(back.CartDevPath, v.CartDevPath);
  EXPECT_EQ(back.CartRelPath, std::string(128, 'r'));
  EXPECT_EQ(back.CartDevBase, 40);
  EXPECT_EQ(back.CartRelBase, 6);
  EXPECT_TRUE(back.CartRelPad);
}

TEST_F(CartDialogTest, GridEditingWithPaddingChoices) {
  WriteFileAtomic(dir / "a.bin", std::string(100, 'a'));
  auto d = Open();
  auto* grid = Find<QTableWidget>(d.get(), "sgCart");
  // The Padding editor is an editable pick list.
  QStyleOptionViewItem option;
  QWidget* editor = grid->itemDelegate()->createEditor(grid->viewport(), option, grid->model()->index(0, kCartPadding));
  auto* combo = qobject_cast<QComboBox*>(editor);
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->isEditable());
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  EXPECT_EQ(items.join(","), "none,128,256,512,768,1024,2048");
  delete editor;

  Enter(*d, 0, kCartPadding, "256");
  EXPECT_EQ(Cell(*d, 0, kCartPadding), "256");
  // A text that is neither a number nor a listed choice is refused, and the earlier 256 stays.
  Enter(*d, 0, kCartPadding, "lots");
  EXPECT_EQ(Cell(*d, 0, kCartPadding), "256");
  Enter(*d, 0, kCartPadding, "none");
  EXPECT_EQ(Cell(*d, 0, kCartPadding), "none");
  // A negative offset is refused and the cell stays empty.
  Enter(*d, 0, kCartOffset, "-5");
  EXPECT_EQ(Cell(*d, 0, kCartOffset), "");
  Enter(*d, 0, kCartFile, QString::fromStdString((dir / "a.bin").string()));
  // A file that exists fills Size with its length on disk, here 100 bytes.
  EXPECT_EQ(Cell(*d, 0, kCartSize), "100");
  // A path to a file that does not exist is refused, so the earlier file stays.
  Enter(*d, 0, kCartFile, QString::fromStdString((dir / "gone.bin").string()));
  EXPECT_EQ(Cell(*d, 0, kCartFile), QString::fromStdString((dir / "a.bin").string()));
  // Decision: a bank is a number; "01" is written "1".
  Enter(*d, 0, kCartBank, "01");
  EXPECT_EQ(Cell(*d, 0, kCartBank), "1");
  // The hidden sort key is rebuilt whenever bank or number changes. Bank 1 with number 3 gives
  // "0020003" below.
  EXPECT_EQ(Cell(*d, 0, kCartSort), "0020100");
  Enter(*d, 0, kCartNumber, "3");
  EXPECT_EQ(Cell(*d, 0, kCartSort), "0020003");

  // Enter moves right, and past the last column to a new row.
  auto* cart_grid = static_cast<CartGrid*>(grid);
  grid->setCurrentCell(0, kCartLength);
  // Advance is called directly on the grid; from Length it lands on the >> column beside it.
  cart_grid->Advance();
  EXPECT_EQ(grid->currentColumn(), int(kCartShift));
  grid->setCurrentCell(0, kCartComment);
  cart_grid->Advance();
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(grid->currentColumn(), 0);

  // A new bank sorts the rows at once.
  Enter(*d, 1, kCartBank, "0");
  EXPECT_EQ(Cell(*d, 0, kCartBank), "0");
  EXPECT_EQ(Cell(*d, 1, kCartBank), "1");
  EXPECT_EQ(grid->currentRow(), 0);
}

// Typing an entry and pressing Enter checks it and moves right; the Down key
// below the last row adds a row.
TEST_F(CartDialogTest, EnterMovesOnAndDownAddsRows) {
  auto d = Open();
  auto* grid = Find<QTableWidget>(d.get(), "sgCart");
  d->show();
  grid->setFocus();
  grid->setCurrentCell(0, kCartBank);
  grid->editItem(grid->item(0, kCartBank));
  auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(0, kCartBank)));
  ASSERT_NE(editor, nullptr);
  // The leading space and zero are dropped, so " 02" is stored as "2".
  editor->setText(" 02");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  QApplication::processEvents();
  EXPECT_EQ(Cell(*d, 0, kCartBank), "2");
  EXPECT_EQ(grid->currentRow(), 0);
  EXPECT_EQ(grid->currentColumn(), int(kCartNumber));
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // The key goes to the grid itself, since the editor closed when Return committed it.
  QApplication::sendEvent(grid, &down);
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->currentRow(), 1);
  d->hide();
}

TEST_F(CartDialogTest, RowMenuInsertsAndDeletesLines) {
  auto d = Open();
  auto* grid = Find<QTableWidget>(d.get(), "sgCart");
  auto* menu = Find<QMenu>(d.get(), "PopupMenuCart");
  Enter(*d, 0, kCartComment, "first");
  d->show();
  const QPoint first_row = grid->visualItemRect(grid->item(0, 0)).center();
  // Emitting the signal opens the row menu for the first row without a real right click. The
  // menu's actions then act on that row.
  emit grid->customContextMenuRequested(first_row);
  // Insert Line puts a new row above with bank and number 0, which pushes "first" down to row 1.
  menu->actions()[0]->trigger();
  menu->hide();
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(Cell(*d, 0, kCartBank), "0");
  EXPECT_EQ(Cell(*d, 0, kCartNumber), "0");
  EXPECT_EQ(Cell(*d, 1, kCartComment), "first");
  emit grid->customContextMenuRequested(first_row);
  // Delete Line on row 0 removes the inserted row and leaves "first" alone.
  menu->actions()[1]->trigger();
  menu->hide();
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(Cell(*d, 0, kCartComment), "first");
  d->hide();
}

TEST_F(CartDialogTest, LoadsAndSavesTheListBesideTheProject) {
  WriteFileAtomic(dir / "a b.bin", std::string(10, 'a'));
  const std::string a = (dir / "a b.bin").string();
  // The list is separated by semicolons, ends lines with CRLF and starts with a header row. Fields
  // that contain a space or a semicolon are wrapped in double quotes.
  WriteFileAtomic(list(),
                  "Bank;Number;File;Padding;Offset;Length;>>;Size;Entry;Comment;Sort\r\n"
                  "0;1;\"" + a + "\";none;;;;3;>6000;\"x;y\";0010001\r\n"
                  "1;0;/nowhere/b.bin;;;;;;;;0020000\r\n");
  auto d = Open();
  EXPECT_EQ(d->listPath(), list());
  ASSERT_EQ(d->rows().size(), 2u);
  EXPECT_EQ(Cell(*d, 0, kCartFile), QString::fromStdString(a));
  EXPECT_EQ(Cell(*d, 0, kCartSize), "10");  // the size on disk, not the stored one
  // A file that does not exist shows "missing" instead of a size.
  EXPECT_EQ(Cell(*d, 1, kCartSize), "missing");
  EXPECT_EQ(Cell(*d, 0, kCartComment), "x;y");
  Enter(*d, 1, kCartComment, "say \"hi\"");
  // An entry still open when the dialog closes is kept.
  auto* grid = Find<QTableWidget>(d.get(), "sgCart");
  grid->setCurrentCell(0, kCartOffset);
  grid->editItem(grid->item(0, kCartOffset));
  auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(0, kCartOffset)));
  ASSERT_NE(editor, nullptr);
  editor->setText("4");
  // Closing commits the open offset editor ("4") before the save. The list is then written with
  // fresh sizes, and quotes inside a quoted field are doubled.
  d->done(QDialog::Accepted);
  EXPECT_EQ(ReadAll(list()),
            "Bank;Number;File;Padding;Offset;Length;>>;Size;Entry;Comment;Sort\r\n"
            "0;1;\"" + a + "\";none;4;;;10;>6000;\"x;y\";0010001\r\n"
            "1;0;/nowhere/b.bin;;;;;missing;;\"say \"\"hi\"\"\";0020000\r\n");
}

// A list that cannot be read is reported and never replaced.
TEST_F(CartDialogTest, UnreadableListIsKept) {
  // A directory at the list path makes reading fail.
  fs::create_directory(list());
  auto d = Open();
  EXPECT_EQ(messages, (std::vector<std::string>{"File " + list().string() + " cannot be read."}));
  EXPECT_EQ(log.back().first, 1);
  d->done(QDialog::Accepted);
  // After a failed read the list is not saved on close, and no second message appears.
  EXPECT_TRUE(fs::is_directory(list()));
  EXPECT_EQ(messages.size(), 1u);
}

// Decision: without a project the user is told to save it first, and no
// ".cart" appears in the current folder.
TEST_F(CartDialogTest, NoProjectNoListFile) {
  const fs::path cwd = fs::current_path();
  // Working inside the temp folder makes any relative ".cart" land where the test can see it. The
  // original folder is restored at the end.
  fs::current_path(dir.path());
  {
    auto d = Open({}, "");
    EXPECT_EQ(messages, (std::vector<std::string>{cart_text::kSaveProjectFirst}));
    // listPath() holds no path when there is no project.
    EXPECT_FALSE(d->listPath());
    Enter(*d, 0, kCartComment, "kept nowhere");
    d->done(QDialog::Accepted);
  }
  EXPECT_FALSE(fs::exists(dir / ".cart"));
  // The folder is still empty after closing with an edited row.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  fs::current_path(cwd);
}

TEST_F(CartDialogTest, PatchRunWritesTheImageAndABackup) {
  const std::string image = (dir / "XB29GEMC.BIN").string();
  std::string old(32768, '\0');
  // Gives every byte of the old image a varying value, so any byte the run changes shows up in the
  // checks.
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7);
  WriteFileAtomic(image, old);
  WriteFileAtomic(dir / "p1.bin", std::string(100, '\x11'));
  WriteFileAtomic(dir / "p2.bin", std::string("\xF0\x01", 2));
  CartPatchValues v;
  v.CartDevPath = image;
  // Base 3 puts the first written bank at 3 * 8192 = 24576 in the 32768-byte image.
  v.CartDevBase = 3;
  auto d = Open(v);
  Enter(*d, 0, kCartBank, "0");
  Enter(*d, 0, kCartNumber, "0");
  Enter(*d, 0, kCartFile, QString::fromStdString((dir / "p1.bin").string()));
  // Padding 128 rounds the 100-byte file up to 128 bytes. The next file therefore starts at 24576
  // + 128 = 24704, and its entry is >6000 + >80 = >6080.
  Enter(*d, 0, kCartPadding, "128");
  auto* grid = Find<QTableWidget>(d.get(), "sgCart");
  grid->setCurrentCell(0, kCartComment);
  static_cast<CartGrid*>(grid)->Advance();
  Enter(*d, 1, kCartBank, "00");
  Enter(*d, 1, kCartNumber, "1");
  Enter(*d, 1, kCartFile, QString::fromStdString((dir / "p2.bin").string()));
  // Row 1 gets "x" in the >> column, and the run still succeeds.
  Enter(*d, 1, kCartShift, "x");
  Find<QPushButton>(d.get(), "bbPatch")->click();

  ASSERT_EQ(messages, (std::vector<std::string>{"File " + image + " patched, see log for details."}));
  EXPECT_EQ(Cell(*d, 0, kCartEntry), ">6000");
  EXPECT_EQ(Cell(*d, 1, kCartEntry), ">6080");
  const std::string now = ReadAll(image);
  ASSERT_EQ(now.size(), 32768u);  // banks 3 fits the 4-bank image
  EXPECT_EQ(now.substr(0, 24576), old.substr(0, 24576));
  EXPECT_EQ(now.substr(24576, 100), std::string(100, '\x11'));
  // The 100 file bytes plus 28 zero bytes fill the 128-byte padding.
  EXPECT_EQ(now.substr(24676, 28), std::string(28, '\0'));
  // The second file's two bytes at 24704 are expected as the bytes shown here. The third byte is
  // still the old image's.
  EXPECT_EQ(now.substr(24704, 3), std::string("\x50\x61", 2) + old[24706]);
  // The image as it was before the run is kept as a .bak beside it.
  EXPECT_EQ(ReadAll(image + ".bak"), old);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), std::make_pair(2, "Writing additional banks to cartridge " + image +
                                               " starting with bank 3 as bank 0."));
  EXPECT_EQ(log.back(), std::make_pair(2, "File " + image + " patched."));

  // The release page patches its own image; a missing one is refused.
  Find<QTabWidget>(d.get(), "ExtendedNotebook1")->setCurrentIndex(1);
  // The release page patches the file named on its own page. REL8.BIN does not exist, so nothing
  // is created.
  Find<QLineEdit>(d.get(), "FileNameEditRel")->setText(QString::fromStdString((dir / "REL8.BIN").string()));
  Find<QPushButton>(d.get(), "bbPatch")->click();
  EXPECT_EQ(messages.back(), "File " + (dir / "REL8.BIN").string() + " does not exist.");
  EXPECT_FALSE(fs::exists(dir / "REL8.BIN"));
}

TEST_F(CartDialogTest, HexPreview) {
  const std::string image = (dir / "CART.BIN").string();
  // Base 2 maps to offset 2 * 8192 = 16384, shown as address 4000. The image holds 512 bytes from
  // there.
  std::string bytes(16384 + 512, '\0');
  bytes[16384] = 'A';
  bytes[16385] = 'B';
  bytes[16384 + 256] = '\x01';
  WriteFileAtomic(image, bytes);
  CartPatchValues v;
  v.CartDevPath = image;
  v.CartDevBase = 2;
  auto d = Open(v);
  auto* memo = Find<QPlainTextEdit>(d.get(), "MemoHex");
  auto* group = Find<QGroupBox>(d.get(), "GBHex");
  EXPECT_EQ(group->title(), QString::fromStdString("Hex Preview " + image));
  QStringList lines = memo->toPlainText().split('\n');
  // A page is 8 lines of 32 bytes, 256 bytes in all. Each line ends with an ASCII column that
  // shows "." for bytes that are not printable.
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0],
            "4000 : 41 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "  AB..............................");
  Find<QToolButton>(d.get(), "sbDown")->click();
  // Down moves one page of 256 bytes, to address 4100.
  EXPECT_TRUE(memo->toPlainText().startsWith("4100 : 01 00"));
  Find<QToolButton>(d.get(), "sbDown")->click();  // past the end: stays on the last page
  EXPECT_TRUE(memo->toPlainText().startsWith("4100 : 01 00"));
  Find<QToolButton>(d.get(), "sbUp")->click();
  EXPECT_TRUE(memo->toPlainText().startsWith("4000 : 41 42"));

  // Clicking a row previews its file from the start.
  WriteFileAtomic(dir / "f.bin", "Hi");
  Enter(*d, 0, kCartFile, QString::fromStdString((dir / "f.bin").string()));
  emit Find<QTableWidget>(d.get(), "sgCart")->cellClicked(0, kCartComment);
  EXPECT_EQ(group->title(), QString::fromStdString("Hex Preview " + (dir / "f.bin").string()));
  // The 2-byte file leaves 30 byte columns empty; each is filled with three spaces so the ASCII
  // column stays aligned.
  EXPECT_TRUE(memo->toPlainText().startsWith("0000 : 48 69 " + QString(30 * 3, ' ') + "  Hi"));
  // A missing image shows nothing.
  d->setHexPreview((dir / "gone.bin").string(), 0);
  EXPECT_TRUE(memo->toPlainText().isEmpty());
}

TEST_F(CartDialogTest, ImageNameChecks) {
  auto d = Open();
  auto* dev = Find<QLineEdit>(d.get(), "FileNameEditDev");
  auto* spin = Find<QSpinBox>(d.get(), "SpinEditDev");
  spin->setValue(10);
  dev->setText("/x/xb29gemc.bin");
  emit dev->editingFinished();
  // The default image name in lower case is accepted, and the base goes back to 38 without a
  // message.
  EXPECT_EQ(spin->value(), 38);
  EXPECT_TRUE(messages.empty());
  dev->setText("/x/XB29GEMG.BIN");
  emit dev->editingFinished();
  // A development image ending in G.BIN produces both messages.
  EXPECT_EQ(messages, (std::vector<std::string>{"GROM-File! Use XB29GEMC", "GROM-File! Use xxxxC.BIN or xxxx8.BIN"}));
  messages.clear();
  auto* rel = Find<QLineEdit>(d.get(), "FileNameEditRel");
  rel->setText("/x/gameg.bin");
  emit rel->editingFinished();
  // A release image ending in g produces only the second message.
  EXPECT_EQ(messages, (std::vector<std::string>{"GROM-File! Use xxxxC.BIN or xxxx8.BIN"}));
}

TEST_F(CartDialogTest, FileDialogsChooseFiles) {
  WriteFileAtomic(dir / "pick.bin", std::string(33, 'p'));
  choices = {(dir / "pick.bin").string()};
  auto d = Open();
  // Double-clicking the File cell opens the chooser hook with the title "Select File" and takes
  // the queued answer. Size is updated to 33.
  emit Find<QTableWidget>(d.get(), "sgCart")->cellDoubleClicked(0, kCartFile);
  EXPECT_EQ(titles, (std::vector<std::string>{"Select File"}));
  EXPECT_EQ(Cell(*d, 0, kCartFile), QString::fromStdString((dir / "pick.bin").string()));
  EXPECT_EQ(Cell(*d, 0, kCartSize), "33");
}

TEST_F(CartDialogTest, PatchShowsTheNewBytesAndWholeEntries) {
  const std::string image = (dir / "CART8.BIN").string();
  WriteFileAtomic(image, std::string(32768, '\0'));
  WriteFileAtomic(dir / "part.bin", "AB");
  CartPatchValues v;
  v.CartDevPath = image;
  v.CartDevBase = 2;
  auto d = Open(v);
  auto* memo = Find<QPlainTextEdit>(d.get(), "MemoHex");
  ASSERT_TRUE(memo->toPlainText().startsWith("4000 : 00 00"));
  Enter(*d, 0, kCartBank, "0");
  Enter(*d, 0, kCartFile, QString::fromStdString((dir / "part.bin").string()));
  auto* grid = Find<QTableWidget>(d.get(), "sgCart");
  QFont large = grid->font();
  // The larger font makes ">6000" wider than the Entry column's first width; after the run the
  // column is widened to fit.
  large.setPixelSize(30);  // an address wider than the column's first width
  grid->setFont(large);
  Find<QPushButton>(d.get(), "bbPatch")->click();
  ASSERT_EQ(messages, (std::vector<std::string>{"File " + image + " patched, see log for details."}));
  // The preview of the image shows what the run wrote there, not the bytes before it.
  EXPECT_TRUE(memo->toPlainText().startsWith("4000 : 41 42 00")) << memo->toPlainText().toStdString();
  EXPECT_EQ(Cell(*d, 0, kCartEntry), ">6000");
  EXPECT_GT(grid->columnWidth(kCartEntry), grid->fontMetrics().horizontalAdvance(">6000"));
}
