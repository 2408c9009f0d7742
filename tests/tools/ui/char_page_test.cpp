// The "Char" page on the offscreen platform: painting with the mouse, the
// table, the hex line and its synchronisation, colours, picture, animation,
// font files, and screenshots whose pixels are checked.
#include "tools/ui/char_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../../common/test_support.h"

namespace fs = std::filesystem;

namespace {

// The page with its dialogs answered by the test.
class TestCharPage : public CharPage {
 public:
  using CharPage::CharPage;
  std::deque<std::optional<QString>> files;  // answers of the file choosers, in order
  bool answerYes = true;
  // The caption and text of each information box.
  std::vector<std::pair<QString, QString>> infos;
  std::vector<QString> errors;
  std::function<void()> duringDialog;  // runs inside every file chooser

 protected:
  // Every chooser first runs duringDialog, then pops the next answer. An empty queue or a queued
  // nullopt returns nullopt, which the image test expects to end in "Image loading aborted".
  std::optional<QString> next() {
    if (duringDialog) duringDialog();
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
  }
  std::optional<QString> chooseOpenFile(const QString&) override { return next(); }
  std::optional<QString> chooseSaveFile(const QString&) override { return next(); }
  std::optional<QString> chooseImageFile() override { return next(); }
  // Every yes/no question gets answerYes, so erase can be tested both ways.
  bool askYesNo(const QString&, const QString&) override { return answerYes; }
  void showInfo(const QString& caption, const QString& text) override { infos.emplace_back(caption, text); }
  void showError(const QString& text) override { errors.push_back(text); }
};

// Sends a synthetic mouse event straight to the widget. button is the one that changed and buttons
// those still held, so a drag move carries NoButton with the held set.
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos) {
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The focus event is sent directly, so the reason, such as PopupFocusReason, can be chosen without
// a real focus change.
void SendFocus(QWidget* w, QEvent::Type type, Qt::FocusReason reason = Qt::TabFocusReason) {
  QFocusEvent e(type, reason);
  QApplication::sendEvent(w, &e);
}

// Sends one key press per character, with the character as text and no key code, which is enough
// for a line edit to insert it.
void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

// Pumps events in slices of up to 20 ms until done() holds or ms have passed. It is used to wait
// for the real one-second hex timer.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Drops alpha so pixels compare against plain 0xRRGGBB values.
QRgb Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

fs::path ScreenshotDir() {
  // Test programs run from <build>/tests; screenshots go to <build>/screenshots.
  fs::path dir = fs::path(QCoreApplication::applicationDirPath().toStdString()).parent_path() / "screenshots";
  fs::create_directories(dir);
  return dir;
}

class CharPageTest : public ::testing::Test {
 protected:
  // The page is 1000 by 900 and shown, so layout and timers run. Several tests rely on the cell
  // size of 25 that this width gives.
  void SetUp() override {
    page = std::make_unique<TestCharPage>(store, [this](int level, const std::string& msg) {
      log.emplace_back(level, msg);
    });
    page->resize(1000, 900);
    page->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override { page.reset(); }

  PatternModel& m() { return page->model(); }
  // Width in widget pixels of one grid cell; it changes with the page width.
  int size() const { return page->grid->cellSize(); }
  // Centre of pixel cell (x, y) in grid coordinates. With size 25, cell(3, 2) is (87, 62).
  QPoint cell(int x, int y) const { return QPoint(x * size() + size() / 2, y * size() + size() / 2); }
  QImage gridShot() { return page->grid->grab().toImage(); }
  QRgb cellColor(const QImage& img, int x, int y) { return Rgb(img, x * size() + size() / 2, y * size() + size() / 2); }
  void click(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonPress, b, b, at);
    SendMouse(w, QEvent::MouseButtonRelease, b, Qt::NoButton, at);
  }
  void chooseCode(int code) {
    // RowOfCode gives a 1-based row of the current set's table, hence row - 1. A code not in the
    // table fails here.
    int row = PatternModel::RowOfCode(m().CurCharTable(), code);
    ASSERT_GE(row, 1);
    page->table->setCurrentCell(row - 1, 0);
  }
  // Clicks the grouping radio button with that id. The group boxes and the grid follow the checked
  // mode.
  void chooseMode(int mode) { page->groupingButtons->button(mode)->click(); }
  void saveShot(QWidget* w, const std::string& name) {
    fs::path file = ScreenshotDir() / name;
    EXPECT_TRUE(w->grab().save(QString::fromStdString(file.string())));
    EXPECT_TRUE(fs::exists(file));
  }
  // Stored pattern text of a code; set 0 is the "Extended Basic" tab and set 2 the "Auxiliary"
  // tab.
  std::string pattern(int set, int code) const { return store.Entry(set, code).Pattern; }

  CharSetStore store;
  std::vector<std::pair<int, std::string>> log;
  std::unique_ptr<TestCharPage> page;
};

TEST_F(CharPageTest, StartsOnTheAuxiliarySetWithAnEmptyCharacterGrid) {
  EXPECT_EQ(page->setTabs->currentIndex(), 2);
  EXPECT_EQ(page->setTabs->tabText(0), "Extended Basic");
  EXPECT_EQ(page->setTabs->tabText(2), "Auxiliary");
  EXPECT_EQ(page->table->rowCount(), 256);
  EXPECT_EQ(page->table->columnWidth(0), 60);
  EXPECT_EQ(page->table->columnWidth(1), 32);
  EXPECT_EQ(page->table->columnWidth(2), 180);
  EXPECT_TRUE(page->groupingButtons->button(0)->isChecked());
  EXPECT_EQ(page->groupingBox->title(), "Size && Grouping ");
  // The column and row boxes stay disabled in mode 0.
  EXPECT_FALSE(page->colsBox->isEnabled());
  EXPECT_FALSE(page->rowsBox->isEnabled());
  EXPECT_EQ(page->colsBox->count(), 16);
  EXPECT_EQ(page->colsBox->itemText(15), "16 Columns");
  EXPECT_EQ(page->rowsBox->itemText(0), "1 Row");
  EXPECT_TRUE(page->gridButton->isChecked());
  EXPECT_TRUE(page->hexBox->isVisible());
  EXPECT_FALSE(page->animationBox->isVisible());
  EXPECT_EQ(page->fgBox->currentText(), "  2 Black");
  EXPECT_EQ(page->bgBox->currentText(), "  1 Transparent");
  EXPECT_EQ(page->fgBox->count(), 15);
  EXPECT_EQ(page->bgBox->count(), 16);
  EXPECT_EQ(page->bgBox->itemText(15), "16 White");
  // The hex timer runs from the start with a one-second interval.
  EXPECT_TRUE(page->hexTimer->isActive());
  EXPECT_EQ(page->hexTimer->interval(), 1000);
  EXPECT_FALSE(page->animationTimer->isActive());
  EXPECT_EQ(page->speedLabel->text(), "500 ms");

  // Window 1000 wide: 8 x 8 cells of 25 pixels, white with grey outlines,
  // framed red; the preview 19 x 19, blue, framed black, white dots.
  ASSERT_EQ(size(), 25);
  EXPECT_EQ(page->grid->size(), QSize(200, 200));
  QImage g = gridShot();
  EXPECT_EQ(cellColor(g, 3, 3), 0xFFFFFFu);
  // x = 25 is the first pixel column of cell 1, where the grey outline is drawn.
  EXPECT_EQ(Rgb(g, 25, 40), 0x808080u);  // outline between cells
  EXPECT_EQ(Rgb(g, 0, 100), 0xFF0000u);  // block frame
  EXPECT_EQ(Rgb(g, 199, 100), 0xFF0000u);
  EXPECT_EQ(Rgb(g, 100, 199), 0xFF0000u);
  const QImage& pv = page->previewImage();
  EXPECT_EQ(pv.size(), QSize(19, 19));
  EXPECT_EQ(Rgb(pv, 0, 0), 0x000000u);
  EXPECT_EQ(Rgb(pv, 1, 1), 0xFFFFFFu);
  EXPECT_EQ(Rgb(pv, 18, 18), 0x0000FFu);
  saveShot(page.get(), "char-startup.png");
  QImage whole = page->grab().toImage();
  QPoint at = page->grid->mapTo(page.get(), QPoint(0, 100));
  // The red frame also shows in a grab of the whole page, at the grid's left edge mapped into page
  // coordinates.
  EXPECT_EQ(Rgb(whole, at.x(), at.y()), 0xFF0000u);

  // Without the char grid there is no red.
  page->gridButton->click();
  g = gridShot();
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x) ASSERT_NE(Rgb(g, x, y), 0xFF0000u) << x << "," << y;
}

TEST_F(CharPageTest, MousePaintingAndTheSynchronisation) {
  QWidget* g = page->grid;
  SendMouse(g, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, cell(3, 2));
  SendMouse(g, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, cell(4, 2));
  SendMouse(g, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, cell(5, 2));
  // Past the right edge: the edge pixel, nothing hidden.
  SendMouse(g, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(5000, cell(0, 2).y()));
  SendMouse(g, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, cell(5, 2));
  for (int x = 0; x < 8; ++x) EXPECT_EQ(m().Pixel(x, 2), (x >= 3 && x <= 5) || x == 7) << x;
  for (int x = 8; x < PatternModel::kGridW; ++x) ASSERT_FALSE(m().Pixel(x, 2));
  // PaintMode -1 after the release means no stroke is active.
  EXPECT_EQ(m().PaintMode(), -1);
  EXPECT_TRUE(page->hexTimer->isActive());
  // Each edit restarts the one-second timer, so more than half of it remains.
  EXPECT_GT(page->hexTimer->remainingTime(), 500);
  QImage shot = gridShot();
  EXPECT_EQ(cellColor(shot, 4, 2), 0x000000u);
  EXPECT_EQ(cellColor(shot, 6, 2), 0xFFFFFFu);
  EXPECT_EQ(Rgb(page->previewImage(), 2 * 4 + 1, 2 * 2 + 1), 0x000000u);

  // The real timer stores the grid about a second later.
  EXPECT_EQ(pattern(2, 0), "");
  // Row 2 has pixels 3, 4, 5 and 7 set: 00011101 = 0x1D, the third byte of the pattern.
  ASSERT_TRUE(WaitUntil([&] { return pattern(2, 0) == "00001D0000000000"; }, 2500));
  EXPECT_EQ(page->hexLine->text(), "00001D0000000000");
  EXPECT_EQ(page->table->item(0, 2)->text(), "00001D0000000000");

  // The right button's press toggles (sets a clear pixel), its drag clears.
  SendMouse(g, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, cell(0, 0));
  EXPECT_TRUE(m().Pixel(0, 0));
  SendMouse(g, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, cell(3, 2));
  SendMouse(g, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, cell(4, 2));
  SendMouse(g, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, cell(4, 2));
  page->syncNow();
  // The drag cleared pixels 3 and 4 of row 2, leaving 00000101 = 05. The press set (0, 0), so the
  // first byte is 80.
  EXPECT_EQ(pattern(2, 0), "8000050000000000");
  // Moving without a button held paints nothing.
  SendMouse(g, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, cell(6, 6));
  EXPECT_FALSE(m().Pixel(6, 6));
}

TEST_F(CharPageTest, HexLineEditingIsReadBeforeAnythingIsWrittenBack) {
  QLineEdit* hex = page->hexLine;
  SendFocus(hex, QEvent::FocusIn);
  EXPECT_TRUE(page->hexEditMode());
  // Focus on the hex line switches on edit mode and makes its base yellow.
  EXPECT_EQ(hex->palette().color(QPalette::Base).rgb() & 0xFFFFFF, 0xFFFF00u);
  Type(hex, "DATA 00FF00FF");
  EXPECT_EQ(hex->text(), "DATA 00FF00FF");
  EXPECT_GT(page->hexTimer->remainingTime(), 500);  // restarted by the typing
  page->syncNow();
  // The DATA prefix is dropped and the value is padded with zeros to 16 digits. The line then
  // shows the stored form.
  EXPECT_EQ(hex->text(), "00FF00FF00000000");
  EXPECT_EQ(m().PixelRowToHex(0, 1), "FF");
  EXPECT_EQ(pattern(2, 0), "00FF00FF00000000");

  // Typed and left at once: the text is read, not overwritten by the grid.
  hex->clear();
  Type(hex, "ff");
  // Leaving the line reads it at once, before the grid could be written back over it.
  SendFocus(hex, QEvent::FocusOut);
  EXPECT_FALSE(page->hexEditMode());
  EXPECT_EQ(hex->palette().color(QPalette::Base).rgb() & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pattern(2, 0), "FF00000000000000");
  EXPECT_EQ(hex->text(), "FF00000000000000");
  page->syncNow();
  EXPECT_EQ(pattern(2, 0), "FF00000000000000");

  // A set tab read the line first; typing afterwards, with the focus still
  // there, makes the line the source again.
  SendFocus(hex, QEvent::FocusIn);
  hex->clear();
  Type(hex, "0f");
  // Changing the tab reads the line into set 2 first and ends edit mode, although focus stays on
  // the line.
  page->setTabs->setCurrentIndex(1);
  EXPECT_EQ(pattern(2, 0), "0F00000000000000");
  EXPECT_FALSE(page->hexEditMode());
  hex->clear();
  // Typing alone turns edit mode back on, so the next run stores "8" into set 1, the tab now
  // shown.
  Type(hex, "8");
  EXPECT_TRUE(page->hexEditMode());
  page->syncNow();
  EXPECT_EQ(pattern(1, 0), "8000000000000000");
  // Set 2 still holds the value read before the switch.
  page->setTabs->setCurrentIndex(2);
  EXPECT_EQ(pattern(2, 0), "0F00000000000000");

  // A popup (context menu) does not end the editing.
  SendFocus(hex, QEvent::FocusIn);
  // A focus loss for a popup leaves edit mode on.
  SendFocus(hex, QEvent::FocusOut, Qt::PopupFocusReason);
  EXPECT_TRUE(page->hexEditMode());
  // The real timer reads typed text, and keeps it.
  hex->clear();
  Type(hex, "1");
  ASSERT_TRUE(WaitUntil([&] { return pattern(2, 0) == "1000000000000000"; }, 2500));
  EXPECT_EQ(hex->text(), "1000000000000000");
  // Clicking the grid reads the line once and ends the editing.
  hex->setText("80");
  // The click first reads "80" into the grid, then sets (7, 7).
  click(page->grid, cell(7, 7));
  EXPECT_FALSE(page->hexEditMode());
  EXPECT_TRUE(m().Pixel(0, 0));
  EXPECT_TRUE(m().Pixel(7, 7));
  EXPECT_EQ(pattern(2, 0), "8000000000000000");  // the click itself is stored at the next run
  page->syncNow();
  // 01 in the last byte is pixel (7, 7).
  EXPECT_EQ(pattern(2, 0), "8000000000000001");
}

TEST_F(CharPageTest, PasteAndCopy) {
  QGuiApplication::clipboard()->setText("CALL CHAR(65,\"0102030405060708\")");
  // The pasted clipboard text is expected to end up in the hex line as the bare 16 digits, with
  // edit mode on.
  page->pasteButton->click();
  EXPECT_TRUE(page->hexEditMode());
  page->syncNow();
  EXPECT_EQ(page->hexLine->text(), "0102030405060708");
  EXPECT_EQ(m().PixelRowToHex(0, 0), "01");
  EXPECT_EQ(pattern(2, 0), "0102030405060708");
  // Ends edit mode before the copy, so the copy reads the stored pattern.
  SendFocus(page->hexLine, QEvent::FocusOut);
  QGuiApplication::clipboard()->clear();
  page->copyButton->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "0102030405060708");

  // In sprite mode a 16-digit paste fills the top left and clears the rest.
  chooseCode(64);
  // Code 64 starts the group 64..67 in sprite mode; 66 is given all ones to show the paste clears
  // it.
  store.SetPattern(2, 66, "FFFFFFFFFFFFFFFF");
  chooseMode(1);
  // The top right quarter, with x from 8, comes from code 66.
  EXPECT_EQ(m().PixelRowToHex(8, 0), "FF");
  QGuiApplication::clipboard()->setText("DATA 1818181818181818");
  page->pasteButton->click();
  page->syncNow();
  // The line shows all four patterns of the sprite, 64 digits.
  EXPECT_EQ(page->hexLine->text().size(), 64);
  EXPECT_EQ(pattern(2, 64), "1818181818181818");
  EXPECT_EQ(pattern(2, 65), "");
  // 66 is set to zeros, while 65 and 67, empty before, stay empty.
  EXPECT_EQ(pattern(2, 66), "0000000000000000");
  EXPECT_EQ(pattern(2, 67), "");
}

TEST_F(CharPageTest, TableRowsSelectionAndValidation) {
  page->setTabs->setCurrentIndex(0);
  EXPECT_EQ(page->setTabs->tabText(0), "Extended Basic");
  // The Extended Basic set lists codes 32 to 159, 128 rows; row 0 is code 32 and row 33 is code
  // 65.
  ASSERT_EQ(page->table->rowCount(), 128);
  EXPECT_EQ(page->table->item(0, 0)->text(), "32");
  EXPECT_EQ(page->table->item(1, 0)->text(), "33: !");
  EXPECT_EQ(page->table->item(33, 0)->text(), "65: A");
  EXPECT_EQ(page->table->item(33, 2)->text(), "003844447C444444");
  EXPECT_EQ(page->table->item(127, 0)->text(), "159");
  EXPECT_FALSE(page->table->item(0, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(page->table->item(0, 2)->flags() & Qt::ItemIsEditable);

  chooseCode(65);
  EXPECT_EQ(m().CurCharCode(), 65);
  EXPECT_TRUE(m().Pixel(2, 1));
  EXPECT_FALSE(m().Pixel(1, 1));

  // Validation through the table's delegate, as an edited cell commits.
  auto commit = [&](int row, const QString& text) {
    QLineEdit editor;
    editor.setText(text);
    page->table->itemDelegate()->setModelData(&editor, page->table->model(), page->table->model()->index(row - 1, 2));
  };
  commit(34, "ff");
  EXPECT_EQ(page->table->item(33, 2)->text(), "FF00000000000000");
  EXPECT_EQ(pattern(0, 65), "FF00000000000000");
  EXPECT_EQ(m().PixelRowToHex(0, 0), "FF");  // the grid follows
  // The set's bitmap follows too, with code 65 starting at y = 65 * 8.
  EXPECT_EQ(store.Bitmap().Pixel(0, 65 * 8), CharSetBitmap::kInk);
  commit(34, "");
  // An empty text gives 65 its default pattern back; for code 32 it leaves the entry empty.
  EXPECT_EQ(pattern(0, 65), "003844447C444444");
  commit(1, "");
  EXPECT_EQ(pattern(0, 32), "");
  // Spaces are dropped and the non-hex "zz" adds nothing, so "12 34 zz" becomes 1234 padded with
  // zeros.
  commit(34, "12 34 zz");
  EXPECT_EQ(pattern(0, 65), "1234000000000000");

  // Editing a cell stops the synchronisation until the editing ends.
  page->table->setCurrentCell(33, 2);
  page->table->editItem(page->table->item(33, 2));
  // The timer is off while the cell editor is open, and it is running again once Return commits.
  EXPECT_FALSE(page->hexTimer->isActive());
  auto* editor = page->table->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("0F");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  QCoreApplication::processEvents();
  EXPECT_EQ(pattern(0, 65), "0F00000000000000");
  EXPECT_TRUE(page->hexTimer->isActive());
}

TEST_F(CharPageTest, AGroupIsBroughtBackFromAnyMember) {
  chooseCode(100);
  chooseMode(2);
  EXPECT_TRUE(page->colsBox->isEnabled());
  EXPECT_FALSE(page->hexBox->isVisible());
  page->colsBox->setCurrentIndex(2);
  page->rowsBox->setCurrentIndex(1);
  // Every member entry records the grouping: mode 2, first code 100, 3 by 2. Code 105 is the last
  // of 100..105.
  EXPECT_EQ(store.Entry(2, 105), (TCharDef{"", 2, 100, 3, 2}));
  chooseCode(10);
  chooseMode(0);
  // Choosing member 104 reloads the whole group from its first code 100, with mode and sizes.
  chooseCode(104);
  EXPECT_EQ(m().CurCharCode(), 100);
  EXPECT_TRUE(page->groupingButtons->button(2)->isChecked());
  EXPECT_EQ(page->colsBox->currentIndex(), 2);
  EXPECT_EQ(page->rowsBox->currentIndex(), 1);
  // 3 * 8 - 1 and 2 * 8 - 1 are the last pixel indices of a 24 by 16 grid.
  EXPECT_EQ(m().GridMaxX(), 23);
  EXPECT_EQ(m().GridMaxY(), 15);
  EXPECT_EQ(page->grid->size(), QSize(24 * size(), 16 * size()));
  EXPECT_FALSE(page->animationBox->isVisible());  // 3 x 2
}

TEST_F(CharPageTest, AGroupPastCode255IsRefused) {
  chooseCode(253);
  // A sprite from 253 would need codes 253 to 256. The page stays in mode 0, logs at level 1, and
  // 254 keeps mode -1.
  chooseMode(1);
  EXPECT_TRUE(page->groupingButtons->button(0)->isChecked());
  EXPECT_EQ(m().GridMaxX(), 7);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), (std::pair<int, std::string>{1, kMsgGroupPast255}));
  EXPECT_EQ(store.Entry(2, 254).Mode, -1);
}

TEST_F(CharPageTest, ButtonsChangeTheGridAndTheNextRunStoresIt) {
  m().SetPixel(0, 0, true);
  // Each button changes the model grid directly; the single pixel at (0, 0) is followed through
  // every step.
  page->rotRightButton->click();
  EXPECT_TRUE(m().Pixel(7, 0));
  page->flipVButton->click();
  EXPECT_TRUE(m().Pixel(7, 7));
  page->flipHButton->click();
  EXPECT_TRUE(m().Pixel(0, 7));
  page->rotLeftButton->click();
  EXPECT_TRUE(m().Pixel(7, 7));
  page->upButton->click();
  EXPECT_TRUE(m().Pixel(7, 6));
  page->leftButton->click();
  EXPECT_TRUE(m().Pixel(6, 6));
  page->downButton->click();
  page->rightButton->click();
  EXPECT_TRUE(m().Pixel(7, 7));
  page->invertButton->click();
  EXPECT_FALSE(m().Pixel(7, 7));
  EXPECT_TRUE(m().Pixel(0, 0));
  // Nothing reaches the store before the next run.
  EXPECT_EQ(pattern(2, 0), "");
  page->syncNow();
  // After the invert only (7, 7) is clear, the lowest bit of the last byte: FE.
  EXPECT_EQ(pattern(2, 0), "FFFFFFFFFFFFFFFE");
  // With "no" answered, erase changes nothing.
  page->answerYes = false;
  page->eraseButton->click();
  EXPECT_TRUE(m().Pixel(0, 0));
  page->answerYes = true;
  page->eraseButton->click();
  EXPECT_FALSE(m().Pixel(0, 0));
}

TEST_F(CharPageTest, ColourBoxesAndBackgroundPicture) {
  m().SetPixel(1, 1, true);
  page->fgBox->setCurrentIndex(page->fgBox->findText("  9 Red"));
  page->bgBox->setCurrentIndex(page->bgBox->findText("  5 Blue"));
  EXPECT_EQ(page->foreground().rgb() & 0xFFFFFF, 0xFC5554u);
  EXPECT_EQ(page->background().rgb() & 0xFFFFFF, 0x5455EDu);
  QImage g = gridShot();
  EXPECT_EQ(cellColor(g, 1, 1), 0xFC5554u);
  EXPECT_EQ(cellColor(g, 2, 1), 0x5455EDu);
  EXPECT_EQ(Rgb(page->previewImage(), 3, 3), 0xFC5554u);
  EXPECT_EQ(Rgb(page->previewImage(), 5, 3), 0x5455EDu);

  // A picture shows through clear pixels while "1 Transparent" is chosen.
  TempDir dir;
  QImage green(16, 16, QImage::Format_RGB32);
  green.fill(QColor(0x00, 0x80, 0x00));
  QString file = QString::fromStdString((dir / "bg.png").string());
  ASSERT_TRUE(green.save(file));
  page->files = {file};
  // The image chooser takes the queued file name.
  page->bgImageButton->click();
  EXPECT_TRUE(page->backgroundImageLoaded());
  g = gridShot();
  EXPECT_EQ(cellColor(g, 2, 1), 0x5455EDu);  // not while "5 Blue" is chosen
  page->bgBox->setCurrentIndex(0);
  g = gridShot();
  // With entry 0 chosen, clear pixels show the picture's green, while set pixels keep the
  // foreground.
  EXPECT_EQ(cellColor(g, 2, 1), 0x008000u);
  EXPECT_EQ(cellColor(g, 1, 1), 0xFC5554u);
  EXPECT_EQ(Rgb(g, 2 * size(), 1 * size() + 5), 0x808080u);  // outlines stay
  saveShot(page->grid, "char-background-picture.png");
  // A second click removes the picture without asking for a file.
  page->bgImageButton->click();  // a second click removes it
  EXPECT_FALSE(page->backgroundImageLoaded());
  EXPECT_EQ(cellColor(gridShot(), 2, 1), 0xFFFFFFu);
  page->files = {std::nullopt};
  // A cancelled chooser only shows an information box.
  page->bgImageButton->click();
  ASSERT_EQ(page->infos.size(), 1u);
  EXPECT_EQ(page->infos[0], (std::pair<QString, QString>{"Image", "Image loading aborted"}));
  // A file that is no picture: a message, nothing loaded.
  std::ofstream(dir / "no.png") << "not a picture";
  page->files = {QString::fromStdString((dir / "no.png").string())};
  // Loading a file that is not a picture reports one error and leaves no picture loaded.
  page->bgImageButton->click();
  EXPECT_FALSE(page->backgroundImageLoaded());
  EXPECT_EQ(page->errors.size(), 1u);
}

TEST_F(CharPageTest, Animation) {
  chooseCode(20);
  chooseMode(3);
  // Index 3 of the column box is 4 columns.
  page->colsBox->setCurrentIndex(3);  // 4 x 1
  EXPECT_TRUE(page->animationBox->isVisible());
  // Only frame 0 gets a pixel, so its frame differs from the next.
  click(page->grid, cell(0, 0));  // frame 0 only
  page->syncNow();
  page->playButton->click();
  EXPECT_TRUE(page->animationTimer->isActive());
  // Ticks are called directly instead of waiting for the timer.
  page->animationTick();
  QImage f0 = page->animationImage->pixmap().toImage();
  page->animationTick();
  QImage f1 = page->animationImage->pixmap().toImage();
  EXPECT_EQ(f0.size(), QSize(85, 85));
  EXPECT_NE(f0, f1);
  page->animationTick();
  page->animationTick();
  // Four frames cycle, so the fifth tick shows frame 0 again.
  page->animationTick();  // four frames: back to frame 0
  EXPECT_EQ(page->animationImage->pixmap().toImage(), f0);
  page->speedSlider->setValue(700);
  EXPECT_EQ(page->speedLabel->text(), "700 ms");
  // The slider sets both the label and the timer interval.
  EXPECT_EQ(page->animationTimer->interval(), 700);
  // 3 x 2 hides the animation and stops it.
  page->rowsBox->setCurrentIndex(1);
  page->colsBox->setCurrentIndex(2);
  EXPECT_FALSE(page->animationBox->isVisible());
  EXPECT_FALSE(page->animationTimer->isActive());
  // A mode change stops it too.
  page->colsBox->setCurrentIndex(3);
  page->playButton->click();
  EXPECT_TRUE(page->animationTimer->isActive());
  chooseMode(2);
  EXPECT_FALSE(page->animationTimer->isActive());
}

TEST_F(CharPageTest, FontFilesKeepTheSynchronisationStoppedAndReloadTheGrid) {
  TempDir dir;
  page->setTabs->setCurrentIndex(1);
  chooseCode(65);
  // This edit of 65 is still pending, because the timer has not stored it yet.
  click(page->grid, cell(0, 0));  // a pending edit of 65
  bool timerSeen = false;
  // Records whether the hex timer was running while any file chooser was open.
  page->duringDialog = [&] { timerSeen = timerSeen || page->hexTimer->isActive(); };
  // Load Font: records from code 32 on; the one for 65 is all ones.
  std::string font(34 * 8, '\0');
  // Record i of the file is code 32 + i, so bytes 33 * 8 to 33 * 8 + 7 belong to code 65.
  for (int i = 0; i < 8; ++i) font[33 * 8 + i] = '\xFF';
  std::ofstream(dir / "font.bin", std::ios::binary) << font;
  page->files = {QString::fromStdString((dir / "font.bin").string())};
  page->loadFont();
  EXPECT_FALSE(timerSeen);
  EXPECT_TRUE(page->hexTimer->isActive());
  EXPECT_EQ(pattern(1, 65), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(page->table->item(65, 2)->text(), "FFFFFFFFFFFFFFFF");
  // Loading sets aside the pending edit and reloads the grid from the store. A run afterwards
  // keeps the loaded pattern.
  EXPECT_TRUE(m().Pixel(7, 7));  // the grid shows the loaded character
  page->syncNow();
  EXPECT_EQ(pattern(1, 65), "FFFFFFFFFFFFFFFF");
  EXPECT_TRUE(page->errors.empty());

  // A file that cannot be read: the error is shown, the store unchanged.
  page->files = {QString::fromStdString((dir / "missing.bin").string())};
  page->loadCharset();
  ASSERT_EQ(page->errors.size(), 1u);
  EXPECT_NE(page->errors[0].indexOf("missing.bin"), -1);
  EXPECT_EQ(pattern(1, 65), "FFFFFFFFFFFFFFFF");

  // Dump Font and Dump Charset of the shown set.
  QString fontOut = QString::fromStdString((dir / "out.fnt").string());
  page->files = {fontOut};
  page->dumpFont();
  // 768 bytes hold 96 codes of 8 bytes.
  EXPECT_EQ(fs::file_size(dir / "out.fnt"), 768u);
  ASSERT_EQ(page->infos.size(), 1u);
  EXPECT_EQ(page->infos[0], (std::pair<QString, QString>{"Information", "Font " + fontOut + " written."}));
  QString setOut = QString::fromStdString((dir / "out.set").string());
  page->files = {setOut};
  page->dumpCharset();
  // A charset dump holds 256 codes of 8 bytes each.
  EXPECT_EQ(fs::file_size(dir / "out.set"), 256u * 8);
  EXPECT_EQ(page->infos.back(), (std::pair<QString, QString>{"Information", "Charset " + setOut + " written."}));
  // Cancelled dialogs do nothing.
  page->files = {std::nullopt};
  page->dumpFont();
  EXPECT_EQ(page->infos.size(), 2u);
  // No chooser ever saw the timer running.
  EXPECT_FALSE(timerSeen);
}

TEST_F(CharPageTest, ResetAfterNewProjectStoresNothingOfTheOldGrid) {
  click(page->grid, cell(0, 0));
  page->hexLine->setText("80");
  // pauseSync stops the timer; charSetsReset after InitCharSets clears the grid and the hex line.
  // resumeSync therefore finds nothing of the old edit to store.
  page->pauseSync();
  EXPECT_FALSE(page->hexTimer->isActive());
  store.InitCharSets();
  page->charSetsReset();
  page->resumeSync();
  EXPECT_TRUE(page->hexTimer->isActive());
  EXPECT_TRUE(page->hexLine->text().isEmpty());
  EXPECT_FALSE(m().Pixel(0, 0));
  page->syncNow();
  EXPECT_EQ(pattern(2, 0), "");
  EXPECT_EQ(page->table->currentRow(), 0);
}

TEST_F(CharPageTest, HidingThePageStoresTheGrid) {
  click(page->grid, cell(1, 0));
  page->hide();
  // Hiding stores the pending pixel (1, 0) at once, 0x40 in the first byte, and stops the timer.
  EXPECT_EQ(pattern(2, 0), "4000000000000000");
  EXPECT_FALSE(page->hexTimer->isActive());
  page->show();
  EXPECT_TRUE(page->hexTimer->isActive());
}

TEST_F(CharPageTest, TheCellSizeFollowsThePageWidth) {
  chooseCode(0);
  chooseMode(3);
  // 16 by 1 from code 0 makes a grid of 128 by 8 pixels.
  page->colsBox->setCurrentIndex(15);  // 16 x 1 from code 0
  page->resize(1100, 900);
  // At width 1100 cells are 6 pixels, so the grid is 768 by 48.
  EXPECT_EQ(size(), 6);
  EXPECT_EQ(page->grid->size(), QSize(128 * 6, 8 * 6));
  // As narrow as the page gets: smaller cells, and painting still hits its
  // pixel.
  page->resize(200, 900);
  // The cell size comes from the page width and the last pixel index, 127.
  EXPECT_EQ(size(), PatternModel::CellSize(page->width(), 127));
  EXPECT_LT(size(), 6);
  // With the smaller cells, cell(9, 0) still maps to pixel 9.
  click(page->grid, cell(9, 0));
  EXPECT_TRUE(m().Pixel(9, 0));
  page->resize(1000, 900);
  EXPECT_EQ(size(), 5);  // 700 / 128
}

TEST_F(CharPageTest, ScreenshotOfACharacter) {
  page->setTabs->setCurrentIndex(0);
  chooseCode(65);
  page->syncNow();
  EXPECT_EQ(page->hexLine->text(), "003844447C444444");
  QImage g = gridShot();
  // 0x38 = 00111000, so in row 1 pixel 2 is set and pixel 1 is clear.
  EXPECT_EQ(cellColor(g, 2, 1), 0x000000u);  // "A": 38 in row 1
  EXPECT_EQ(cellColor(g, 1, 1), 0xFFFFFFu);
  EXPECT_EQ(Rgb(page->previewImage(), 2 * 2 + 1, 2 * 1 + 1), 0x000000u);
  saveShot(page.get(), "char-character.png");
  // The table row of 65 is red; its pattern cell is painted so.
  QImage t = page->table->viewport()->grab().toImage();
  // Row 33 of this set is code 65.
  QRect r = page->table->visualRect(page->table->model()->index(33, 2));
  ASSERT_TRUE(r.isValid());
  // Samples 3 pixels in from the cell's right edge, away from the text.
  EXPECT_EQ(Rgb(t, r.right() - 3, r.center().y()), 0xFF0000u);
  QRect other = page->table->visualRect(page->table->model()->index(32, 2));
  EXPECT_NE(Rgb(t, other.right() - 3, other.center().y()), 0xFF0000u);
  // The glyph cell shows the letter: a black pixel on white.
  QRect glyph = page->table->visualRect(page->table->model()->index(33, 1));
  bool black = false, white = false;
  for (int y = glyph.top(); y <= glyph.bottom(); ++y)
    for (int x = glyph.left(); x <= glyph.right(); ++x) {
      black = black || Rgb(t, x, y) == 0x000000u;
      white = white || Rgb(t, x, y) == 0xFFFFFFu;
    }
  EXPECT_TRUE(black && white);
}

TEST_F(CharPageTest, ScreenshotOfASprite) {
  chooseCode(64);
  chooseMode(1);
  click(page->grid, cell(8, 0));
  click(page->grid, cell(15, 15));
  page->syncNow();
  const QString hex = page->hexLine->text();
  ASSERT_EQ(hex.size(), 64);
  // Code 66's pattern starts at digit 32, after 64 and 65; (8, 0) is its top left bit.
  EXPECT_EQ(hex.mid(32, 2), "80");
  // (15, 15) is the last bit of code 67.
  EXPECT_EQ(hex.right(2), "01");
  EXPECT_EQ(pattern(2, 66), "8000000000000000");
  EXPECT_EQ(pattern(2, 67), "0000000000000001");
  EXPECT_EQ(page->grid->size(), QSize(16 * size(), 16 * size()));
  QImage g = gridShot();
  EXPECT_EQ(cellColor(g, 8, 0), 0x000000u);
  EXPECT_EQ(cellColor(g, 15, 15), 0x000000u);
  EXPECT_EQ(cellColor(g, 7, 0), 0xFFFFFFu);
  // Four red frames: the lines at 0, 8 and 16 cells.
  const int side = 8 * size();
  // The frame lines lie on both sides of each 8-cell border.
  EXPECT_EQ(Rgb(g, side - 1, side / 2), 0xFF0000u);
  EXPECT_EQ(Rgb(g, side, side / 2), 0xFF0000u);
  EXPECT_EQ(Rgb(g, side / 2, side), 0xFF0000u);
  EXPECT_EQ(Rgb(g, 2 * side - 1, 3 * side / 2), 0xFF0000u);
  // 16 * 2 + 3 = 35 for a 16-pixel sprite.
  EXPECT_EQ(page->previewImage().size(), QSize(35, 35));
  EXPECT_EQ(Rgb(page->previewImage(), 2 * 8 + 1, 1), 0x000000u);
  saveShot(page.get(), "char-sprite.png");
}

TEST_F(CharPageTest, ScreenshotOfAThreeByTwoGroup) {
  chooseCode(100);
  chooseMode(2);
  page->colsBox->setCurrentIndex(2);
  page->rowsBox->setCurrentIndex(1);
  // Pixel (16, 8) lies in block column 2, row 1, so 100 + 1 * 3 + 2 = 105.
  m().SetPixel(16, 8, true);  // block (2,1): code 105
  page->syncNow();
  EXPECT_EQ(pattern(2, 105), "8000000000000000");
  // Choosing member 102 reloads the group from 100.
  chooseCode(102);
  EXPECT_EQ(m().CurCharCode(), 100);
  QImage g = gridShot();
  EXPECT_EQ(cellColor(g, 16, 8), 0x000000u);
  const int side = 8 * size();
  EXPECT_EQ(Rgb(g, 3 * side - 1, side + 3), 0xFF0000u);
  EXPECT_EQ(Rgb(g, 2 * side, 2 * side - 1), 0xFF0000u);
  saveShot(page.get(), "char-group-3x2.png");
  // The table: 100 red, 101..105 yellow, 106 neither; 100's code cell has
  // the menu colour.
  QImage t = page->table->viewport()->grab().toImage();
  auto at = [&](int code, int col) {
    // In the Auxiliary set the table row equals the code. Each row is scrolled into view before
    // the grab, so its rectangle is on screen.
    page->table->scrollToItem(page->table->item(code, col));
    t = page->table->viewport()->grab().toImage();
    QRect r = page->table->visualRect(page->table->model()->index(code, col));
    return Rgb(t, r.right() - 3, r.center().y());
  };
  EXPECT_EQ(at(100, 2), 0xFF0000u);
  for (int code = 101; code <= 105; ++code) EXPECT_EQ(at(code, 2), 0xFFFF00u) << code;
  EXPECT_NE(at(106, 2), 0xFFFF00u);
  // The menu colour is read from the palette the application uses for QMenu.
  QRgb menu = QApplication::palette("QMenu").color(QPalette::Window).rgb() & 0xFFFFFF;
  EXPECT_EQ(at(100, 0), menu);
  EXPECT_EQ(at(101, 0), 0xFFFF00u);
}

}  // namespace
