/*
 * Edits character patterns: a pixel grid painted with the mouse, a hex definition line, a table of
 * the current character set, a small preview, an animation of its frames, and loading and dumping
 * font and charset files. Edits first land in PatternModel, and syncNow then carries them both
 * ways. In hex edit mode the typed line goes into the grid; otherwise the grid's hex goes into the
 * line. In both cases the shown blocks are stored into the CharSetStore and the table rows are
 * refreshed. A timer starts syncNow about one second after the last edit, unless sync is paused
 * (pauseCount_, which nests), a table cell is being edited, or the page is hidden. Any switch of
 * character, set or grouping syncs first so the old character keeps what was drawn.
 * updatingControls_ keeps programmatic control changes from feeding back into the model.
 */
#include "tools/ui/char_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>

#include "language/charset_files.h"

namespace {

// Each byte becomes one Latin-1 character, so together with the overload below the bytes of
// patterns and captions pass through Qt unchanged.
QString L1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
// toLatin1 turns characters outside Latin-1 into '?', so only text typed as Latin-1 survives the
// round trip.
std::string L1(const QString& s) { return s.toLatin1().toStdString(); }
// QFile::encodeName gives the local 8-bit file-name encoding, so a dialog's file name reaches
// std::filesystem as the bytes the system uses.
std::filesystem::path FilePath(const QString& name) { return std::filesystem::path(QFile::encodeName(name).toStdString()); }

// QColor(QRgb) ignores the alpha byte, so these values become opaque colours.
constexpr QRgb kCellOutline = 0x808080;
constexpr QRgb kBlockFrame = 0xFF0000;
constexpr QRgb kPreviewFill = 0x0000FF;
constexpr QRgb kHexEditColor = 0xFFFF00;
constexpr QRgb kCurrentRow = 0xFF0000;
constexpr QRgb kGroupRow = 0xFFFF00;
// Milliseconds between hex syncs; restartHexTimer restarts the count on every edit.
constexpr int kHexInterval = 1000;
// Pixel side of the animation label; each frame is scaled to this square.
constexpr int kAnimationSide = 85;

// Tab index equals the set index handed to SetCharTable.
const char* const kSetCaptions[] = {"XB", "XB256", "Auxiliary"};
// Replaces the first tab's short caption each time the table is rebuilt.
constexpr const char* kFirstSetCaption = "Extended Basic";

}  // namespace

// The background box lists all 16 entries from index 0, so its index 0 (transparent, drawn white)
// is the one that lets a background picture show. The foreground box starts at entry 1, so its
// index i is palette entry i+1.
const TiColor TiColorPalette[16] = {
    {"  1 Transparent", 0xFFFFFF}, {"  2 Black", 0x000000},      {"  3 Medium Green", 0x21C842},
    {"  4 Light Green", 0x5EDC78}, {"  5 Blue", 0x5455ED},       {"  6 Light Blue", 0x7D76FC},
    {"  7 Dark Red", 0xD4524D},    {"  8 Cyan", 0x42EBF5},       {"  9 Red", 0xFC5554},
    {"10 Light Red", 0xFF7978},    {"11 Dark Yellow", 0xD4C154}, {"12 Light Yellow", 0xE6CE80},
    {"13 Dark Green", 0x21B03B},   {"14 Magenta", 0xC95BBA},     {"15 Gray", 0xCCCCCC},
    {"16 White", 0xFFFFFF},
};

// ---- the grid image ----------------------------------------------------------

PixelGridView::PixelGridView(CharPage& page) : QWidget(nullptr), page_(page) {
  setObjectName("CharEd");
  // The grid never takes the focus, so a click on it leaves the hex line focused; gridPressed
  // moves the focus away itself.
  setFocusPolicy(Qt::NoFocus);
}

void PixelGridView::setCellSize(int size) {
  // The widget is fixed to whole cells, e.g. GridMaxX 15 and size 20 give 320 px wide; the scroll
  // area shows the rest when the page is smaller.
  cellSize_ = size;
  const PatternModel& m = page_.model_;
  setFixedSize((m.GridMaxX() + 1) * size, (m.GridMaxY() + 1) * size);
  update();
}

void PixelGridView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const PatternModel& m = page_.model_;
  for (int y = 0; y <= m.GridMaxY(); ++y)
    for (int x = 0; x <= m.GridMaxX(); ++x) page_.drawCell(p, x, y, cellSize_);
  // Frames every 8x8 block in red: (GridMaxX-7)/8 gives the last block index, e.g. GridMaxX 15
  // gives blocks 0 and 1, GridMaxX 7 only block 0. side-1 keeps each frame inside its block.
  if (page_.gridButton->isChecked()) {
    p.setPen(QColor(kBlockFrame));
    p.setBrush(Qt::NoBrush);
    const int side = 8 * cellSize_;
    for (int bx = 0; bx <= (m.GridMaxX() - 7) / 8; ++bx)
      for (int by = 0; by <= (m.GridMaxY() - 7) / 8; ++by) p.drawRect(bx * side, by * side, side - 1, side - 1);
  }
}

namespace {
// Grid pixel under a widget coordinate; left of or above the widget gives -1.
int CellOf(int pos, int size) { return pos < 0 ? -1 : pos / size; }
}  // namespace

void PixelGridView::mousePressEvent(QMouseEvent* event) {
  // Middle and extra buttons become Other; the model decides what they paint.
  auto button = event->button() == Qt::LeftButton    ? PatternModel::PaintButton::Left
                : event->button() == Qt::RightButton ? PatternModel::PaintButton::Right
                                                     : PatternModel::PaintButton::Other;
  QPoint pos = event->position().toPoint();
  page_.gridPressed(CellOf(pos.x(), cellSize_), CellOf(pos.y(), cellSize_), button);
}

void PixelGridView::mouseMoveEvent(QMouseEvent* event) {
  QPoint pos = event->position().toPoint();
  // Without mouse tracking Qt sends moves only while a button is held; gridMoved still ignores
  // moves outside a stroke.
  page_.gridMoved(CellOf(pos.x(), cellSize_), CellOf(pos.y(), cellSize_));
}

// Any button's release ends the stroke; the stored data follows with the next timer sync.
void PixelGridView::mouseReleaseEvent(QMouseEvent*) { page_.gridReleased(); }

// ---- the character table's cells ---------------------------------------------

// Paints the table's cells (glyphs, the current character red, its group
// yellow, group heads bold) and validates edited patterns.
class CharTableDelegate : public QStyledItemDelegate {
 public:
  // Parented to the page, so Qt deletes it with the page.
  explicit CharTableDelegate(CharPage& page) : QStyledItemDelegate(&page), page_(page) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const PatternModel& m = page_.model_;
    const CharSetStore& store = page_.store_;
    const int set = m.CurCharTable();
    // Table rows are 0-based, model rows 1-based.
    const int code = PatternModel::CodeOfRow(set, index.row() + 1);
    const TCharDef& def = store.Entry(set, code);
    // First is the group head of the current character; a negative value means no group, so no row
    // is painted yellow.
    const int first = store.Entry(set, m.CurCharCode()).First;
    QColor back = option.palette.color(QPalette::Base);
    if (code == m.CurCharCode())
      back = QColor(kCurrentRow);
    else if (first >= 0 && def.First == first)
      back = QColor(kGroupRow);
    QFont font = option.font;
    font.setBold(false);
    // Only sprite-like modes (kGroupSprite and above) mark groups; the head row itself (First
    // equals its code) takes the menu colour, replacing the red or yellow.
    if (index.column() == 0 && def.Mode >= kGroupSprite) {
      font.setBold(true);
      if (def.First == code) back = QApplication::palette("QMenu").color(QPalette::Window);
    }
    p->save();
    p->fillRect(option.rect, back);
    if (index.column() == 1) {
      // The bitmap holds one grayscale byte per pixel in rows of kWidth bytes; a code covers 8
      // rows and a set 8 columns, e.g. code 65 of set 1 starts at 65*8*kWidth + 8.
      const uint8_t* bits = store.Bitmap().Data() + static_cast<size_t>(code) * 8 * CharSetBitmap::kWidth + set * 8;
      QImage glyph(bits, 8, 8, CharSetBitmap::kWidth, QImage::Format_Grayscale8);
      // A square glyph two pixels smaller than the cell, centred across and one pixel from the
      // top.
      const int side = std::min(option.rect.width(), option.rect.height()) - 2;
      QRect target(option.rect.left() + (option.rect.width() - side) / 2, option.rect.top() + 1, side, side);
      p->drawImage(target, glyph);
    } else {
      p->setFont(font);
      p->setPen(Qt::black);
      p->drawText(option.rect.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    }
    p->restore();
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Stores the drawn pattern and stops the hex timer before the editor can show the table's
    // text.
    page_.editingStarted();
    return QStyledItemDelegate::createEditor(parent, option, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Only line editors are handled; anything else leaves the model untouched.
    if (!line) return;
    QString text = line->text();
    // validateEntry may rewrite text; the cell gets the rewritten form, and the store already
    // holds it.
    page_.validateEntry(index.row() + 1, text);
    model->setData(index, text);
  }

 private:
  CharPage& page_;
};

// ---- the page ------------------------------------------------------------------

CharPage::CharPage(CharSetStore& store, TLogProc log, QWidget* parent)
    : QWidget(parent), store_(store), log_(std::move(log)), model_(store, log_) {
  setObjectName("TabSheet5");
  // The widgets must exist before the table, controls and drawing below use them.
  buildUi();
  // Set by hand because the colour boxes are filled before colorChanged is connected; these match
  // their index 0 entries.
  fgColor_ = QColor(TiColorPalette[1].rgb);
  bgColor_ = QColor(TiColorPalette[0].rgb);
  rebuildTable();
  syncControls();
  resizeEditor();
  redraw();
}

// hexLine is destroyed after this body runs; removing the filter keeps its focus events from
// reaching a half-destroyed page.
CharPage::~CharPage() { hexLine->removeEventFilter(this); }

void CharPage::buildUi() {
  auto* root = new QHBoxLayout(this);

  // Left: the grid and its controls.
  auto* left = new QVBoxLayout;
  // Stretch 1 gives the grid side all spare width; the table keeps a fixed width.
  root->addLayout(left, 1);
  grid = new PixelGridView(*this);
  gridArea = new QScrollArea;
  gridArea->setWidget(grid);
  gridArea->setAlignment(Qt::AlignCenter);
  gridArea->setFrameShape(QFrame::NoFrame);
  left->addWidget(gridArea, 1);

  auto* controls = new QHBoxLayout;
  left->addLayout(controls);
  // "&&" shows one ampersand; a single one would mark a mnemonic.
  groupingBox = new QGroupBox("Size && Grouping ");
  groupingBox->setObjectName("rgCharSize");
  auto* groupingLayout = new QVBoxLayout(groupingBox);
  groupingButtons = new QButtonGroup(this);
  // Button id i is the mode passed to SetMode and checked back by syncControls.
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(kGroupingCaptions[static_cast<size_t>(i)]);
    radio->setObjectName(QString("rgCharSize%1").arg(i));
    groupingButtons->addButton(radio, i);
    groupingLayout->addWidget(radio);
  }
  colsBox = new QComboBox;
  colsBox->setObjectName("cbCol");
  // Index i means i+1 columns (1 to 16), and the rows box below means i+1 rows (1 to 8); the index
  // goes unchanged to SetColIndex or SetRowIndex.
  colsBox->addItem("1 Column");
  for (int i = 2; i <= 16; ++i) colsBox->addItem(QString("%1 Columns").arg(i));
  rowsBox = new QComboBox;
  rowsBox->setObjectName("cbRow");
  rowsBox->addItem("1 Row");
  for (int i = 2; i <= 8; ++i) rowsBox->addItem(QString("%1 Rows").arg(i));
  groupingLayout->addWidget(colsBox);
  groupingLayout->addWidget(rowsBox);
  controls->addWidget(groupingBox);

  auto* buttons = new QGridLayout;
  controls->addLayout(buttons);
  gridButton = new QToolButton;
  gridButton->setObjectName("tbGrid");
  gridButton->setText("Char Grid");
  gridButton->setCheckable(true);
  // Block frames are on at start.
  gridButton->setChecked(true);
  eraseButton = new QPushButton("Erase");
  eraseButton->setObjectName("BtnErase");
  buttons->addWidget(gridButton, 0, 0, 1, 2);
  buttons->addWidget(eraseButton, 0, 2, 1, 2);
  // Captures the layout by reference, so it is only used within this function.
  auto tool = [&](QToolButton*& b, const char* name, const QString& text, const QString& hint, int row, int col) {
    b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    if (!hint.isEmpty()) b->setToolTip(hint);
    buttons->addWidget(b, row, col);
  };
  tool(upButton, "sbUp", QString(QChar(0x2191)), {}, 1, 1);
  tool(leftButton, "sbLeft", QString(QChar(0x2190)), {}, 2, 0);
  tool(rightButton, "sbRight", QString(QChar(0x2192)), {}, 2, 2);
  tool(downButton, "sbDown", QString(QChar(0x2193)), {}, 3, 1);
  tool(flipVButton, "sbMirrorV", QString(QChar(0x21C5)), "Flip vertical", 1, 3);
  tool(flipHButton, "sbMirrorH", QString(QChar(0x21C6)), "Flip horizontal", 2, 3);
  tool(rotLeftButton, "sbRotLeft", QString(QChar(0x21BA)), "Rotate left", 3, 3);
  tool(rotRightButton, "sbRotRight", QString(QChar(0x21BB)), "Rotate right", 3, 2);
  tool(invertButton, "sbInvert", QString(QChar(0x25D0)), "Invert picture", 3, 0);

  auto* pictures = new QVBoxLayout;
  controls->addLayout(pictures);
  preview = new QLabel;
  preview->setObjectName("ImPreview");
  pictures->addWidget(preview, 0, Qt::AlignLeft | Qt::AlignTop);
  animationBox = new QGroupBox("Animation ");
  animationBox->setObjectName("gbAnimation");
  auto* aniLayout = new QGridLayout(animationBox);
  animationImage = new QLabel;
  animationImage->setObjectName("ImageAni");
  animationImage->setFixedSize(kAnimationSide, kAnimationSide);
  playButton = new QToolButton;
  playButton->setObjectName("sbPlay");
  playButton->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  speedSlider = new QSlider(Qt::Horizontal);
  speedSlider->setObjectName("TrackBarAni");
  // 100 to 1000 ms in steps of 50; the start value 500 matches the timer interval and the label
  // below.
  speedSlider->setRange(100, 1000);
  speedSlider->setSingleStep(50);
  speedSlider->setPageStep(50);
  speedSlider->setValue(500);
  speedLabel = new QLabel("500 ms");
  speedLabel->setObjectName("lbAniSpeed");
  aniLayout->addWidget(animationImage, 0, 0, 3, 1);
  aniLayout->addWidget(playButton, 0, 1);
  aniLayout->addWidget(speedSlider, 1, 1);
  aniLayout->addWidget(speedLabel, 2, 1);
  // Stays hidden until applyAnimationRule shows it for a mode with animation.
  animationBox->hide();
  pictures->addWidget(animationBox);
  pictures->addStretch(1);
  controls->addStretch(1);

  hexBox = new QGroupBox("Hex Definition ");
  hexBox->setObjectName("GroupBox3");
  auto* hexLayout = new QHBoxLayout(hexBox);
  hexLine = new QLineEdit;
  hexLine->setObjectName("hexstr");
  // Focus in and out of the line switch hex edit mode in eventFilter.
  hexLine->installEventFilter(this);
  copyButton = new QToolButton;
  copyButton->setObjectName("sbCopy");
  copyButton->setToolTip("Copy");
  copyButton->setIcon(QIcon::fromTheme("edit-copy"));
  // Themes without the icon get a text button instead.
  if (copyButton->icon().isNull()) copyButton->setText("Copy");
  pasteButton = new QToolButton;
  pasteButton->setObjectName("sbPaste");
  pasteButton->setToolTip("Paste");
  pasteButton->setIcon(QIcon::fromTheme("edit-paste"));
  if (pasteButton->icon().isNull()) pasteButton->setText("Paste");
  hexLayout->addWidget(hexLine, 1);
  hexLayout->addWidget(copyButton);
  hexLayout->addWidget(pasteButton);
  left->addWidget(hexBox);

  auto* colours = new QHBoxLayout;
  left->addLayout(colours);
  // from is 1 for the foreground box, which leaves out transparent; each item carries its QColor
  // as data for colorChanged.
  auto swatches = [](QComboBox* box, int from) {
    for (int i = from; i < 16; ++i) {
      QPixmap swatch(16, 16);
      swatch.fill(QColor(TiColorPalette[i].rgb));
      box->addItem(QIcon(swatch), TiColorPalette[i].name, QColor(TiColorPalette[i].rgb));
    }
  };
  fgBox = new QComboBox;
  fgBox->setObjectName("ColorBoxFG");
  swatches(fgBox, 1);
  // 15 and 16 match the item counts, so the lists open without scrolling.
  fgBox->setMaxVisibleItems(15);
  bgBox = new QComboBox;
  bgBox->setObjectName("ColorBoxBG");
  swatches(bgBox, 0);
  bgBox->setMaxVisibleItems(16);
  bgImageButton = new QPushButton("Background Image");
  bgImageButton->setObjectName("bbBgImage");
  colours->addWidget(fgBox);
  colours->addWidget(bgBox);
  colours->addWidget(bgImageButton);
  colours->addStretch(1);

  // Right: the set tabs and the character table.
  auto* right = new QVBoxLayout;
  root->addLayout(right);
  setTabs = new QTabBar;
  setTabs->setObjectName("TabControl1");
  for (const char* caption : kSetCaptions) setTabs->addTab(caption);
  // Set before currentChanged is connected, so setTabChanged does not run here.
  setTabs->setCurrentIndex(2);
  table = new QTableWidget(0, 3);
  table->setObjectName("ctab");
  table->setHorizontalHeaderLabels({"#", " ", "Pattern"});
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(21);
  table->setColumnWidth(0, 60);
  table->setColumnWidth(1, 32);
  table->setColumnWidth(2, 180);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  // Any key starts editing, but only the pattern column has the editable flag set in rebuildTable.
  table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  table->setItemDelegate(new CharTableDelegate(*this));
  // Sum of the three column widths plus 24 px.
  table->setFixedWidth(60 + 32 + 180 + 24);
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  tableMenu = new QMenu(this);
  tableMenu->setObjectName("PopupMenuChar");
  right->addWidget(setTabs);
  right->addWidget(table, 1);

  hexTimer = new QTimer(this);
  hexTimer->setObjectName("TimerHex");
  // Not single-shot: once started the timer repeats every interval until stopped.
  hexTimer->setInterval(kHexInterval);
  animationTimer = new QTimer(this);
  animationTimer->setObjectName("TimerAnimation");
  animationTimer->setInterval(500);

  // Wiring.
  connect(hexTimer, &QTimer::timeout, this, [this] { syncNow(); });
  connect(animationTimer, &QTimer::timeout, this, [this] { animationTick(); });
  connect(groupingButtons, &QButtonGroup::idClicked, this, [this](int id) {
    // idClicked comes from user clicks; changing the mode also stops the animation.
    if (!updatingControls_) groupingChanged([this, id] { return model_.SetMode(id); }, true);
  });
  connect(colsBox, &QComboBox::currentIndexChanged, this, [this](int i) {
    // -1 arrives when a box is emptied; row and column counts keep the animation running.
    if (!updatingControls_ && i >= 0) groupingChanged([this, i] { return model_.SetColIndex(i); }, false);
  });
  connect(rowsBox, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!updatingControls_ && i >= 0) groupingChanged([this, i] { return model_.SetRowIndex(i); }, false);
  });
  connect(gridButton, &QToolButton::toggled, this, [this] { redraw(); });
  connect(eraseButton, &QPushButton::clicked, this, [this] {
    if (askYesNo("Erase", "Erase current pattern?")) {
      model_.Erase();
      redraw();
    }
  });
  // Pointer-to-member wiring for the four shifts, which take no argument.
  auto edit = [this](QToolButton* b, void (PatternModel::*op)()) {
    connect(b, &QToolButton::clicked, this, [this, op] {
      (model_.*op)();
      redraw();
    });
  };
  edit(upButton, &PatternModel::ShiftUp);
  edit(downButton, &PatternModel::ShiftDown);
  edit(leftButton, &PatternModel::ShiftLeft);
  edit(rightButton, &PatternModel::ShiftRight);
  auto transform = [this](QToolButton* b, int op) {
    connect(b, &QToolButton::clicked, this, [this, op] {
      model_.TransformPattern(op);
      redraw();
    });
  };
  transform(flipVButton, PatternModel::kFlipVertical);
  transform(flipHButton, PatternModel::kFlipHorizontal);
  transform(rotLeftButton, PatternModel::kRotateLeft);
  transform(rotRightButton, PatternModel::kRotateRight);
  transform(invertButton, PatternModel::kInvert);
  // Typing makes the line the source again, also when it kept the focus
  // while the editing was ended elsewhere (a set tab, a reset): typed text is
  // never overwritten from the grid.
  connect(hexLine, &QLineEdit::textEdited, this, [this] {
    if (!hexEditMode_) setHexEditMode(true);
    restartHexTimer();
  });
  connect(copyButton, &QToolButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(hexLine->text()); });
  connect(pasteButton, &QToolButton::clicked, this, [this] {
    // setText does not emit textEdited, so hex edit mode is set here to make the next sync read
    // the pasted text into the grid.
    hexLine->setText(QGuiApplication::clipboard()->text());
    hexEditMode_ = true;
    restartHexTimer();
  });
  connect(fgBox, &QComboBox::currentIndexChanged, this, [this] { colorChanged(); });
  connect(bgBox, &QComboBox::currentIndexChanged, this, [this] { colorChanged(); });
  connect(bgImageButton, &QPushButton::clicked, this, [this] { backgroundImageClicked(); });
  connect(playButton, &QToolButton::clicked, this, [this] { playClicked(); });
  connect(speedSlider, &QSlider::valueChanged, this, [this](int v) {
    // Takes effect at once, also while the animation runs.
    animationTimer->setInterval(v);
    speedLabel->setText(QString("%1 ms").arg(v));
  });
  connect(setTabs, &QTabBar::currentChanged, this, [this](int i) { setTabChanged(i); });
  connect(table, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
    // Programmatic moves (rebuildTable, syncControls) and moves within a row are ignored; the
    // drawing is stored to the old character first.
    if (!updatingControls_ && row >= 0 && row != previousRow) selectCode(row + 1, true);
  });
  // The delegate's closeEditor marks the end of a cell edit, which lets the timer run again.
  connect(table->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { editingFinished(); });
  connect(table, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { tableMenu->popup(table->viewport()->mapToGlobal(pos)); });
  QAction* loadFontAction = tableMenu->addAction("Load Font");
  loadFontAction->setObjectName("MnLoadFont");
  connect(loadFontAction, &QAction::triggered, this, [this] { loadFont(); });
  QAction* loadCharsetAction = tableMenu->addAction("Load Charset");
  loadCharsetAction->setObjectName("MnLoadCharset");
  connect(loadCharsetAction, &QAction::triggered, this, [this] { loadCharset(); });
  QAction* dumpFontAction = tableMenu->addAction("Dump Font");
  dumpFontAction->setObjectName("MnDumpFont");
  connect(dumpFontAction, &QAction::triggered, this, [this] { dumpFont(); });
  QAction* dumpCharsetAction = tableMenu->addAction("Dump Charset");
  dumpCharsetAction->setObjectName("MnDumpCharset");
  connect(dumpCharsetAction, &QAction::triggered, this, [this] { dumpCharset(); });
}

// Turns std::exception from a handler into an error box; other exceptions pass through.
void CharPage::guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    showError(QString::fromLocal8Bit(e.what()));
  }
}

// ---- grid and preview ------------------------------------------------------------

void CharPage::resizeEditor() {
  // The cell size follows the page width and the grid's column count.
  grid->setCellSize(PatternModel::CellSize(width(), model_.GridMaxX()));
}

void CharPage::drawCell(QPainter& p, int x, int y, int size) const {
  const bool on = model_.Pixel(x, y);
  QRect cell(x * size, y * size, size, size);
  // The gray fill shows as a one-pixel outline around the inner rectangle.
  p.fillRect(cell, QColor(kCellOutline));
  QRect inside = cell.adjusted(1, 1, -1, -1);
  p.fillRect(inside, pixelColor(on));
  // The picture shows only on pixels that are off and only with the transparent background chosen.
  if (!on && bgBox->currentIndex() == 0 && !backgroundImage_.isNull()) {
    // The part of the picture that falls on this cell when it is stretched
    // over the whole shown area.
    const double w = static_cast<double>(backgroundImage_.width()) / (model_.GridMaxX() + 1);
    const double h = static_cast<double>(backgroundImage_.height()) / (model_.GridMaxY() + 1);
    const int x1 = static_cast<int>(std::nearbyint(x * w)), y1 = static_cast<int>(std::nearbyint(y * h));
    const int x2 = static_cast<int>(std::nearbyint((x + 1) * w - 2));
    const int y2 = static_cast<int>(std::nearbyint((y + 1) * h - 2));
    p.drawImage(inside, backgroundImage_, QRect(x1, y1, std::max(1, x2 - x1), std::max(1, y2 - y1)));
  }
}

// Each grid pixel is a 2x2 square at (2x+1, 2y+1) inside a black frame; an 8x8 grid gives a 19x19
// image. animationTick cuts its frames from this image, so the offset of 1 must stay.
void CharPage::renderPreview() {
  const int mx = model_.GridMaxX(), my = model_.GridMaxY();
  previewImage_ = QImage(mx * 2 + 5, my * 2 + 5, QImage::Format_RGB32);
  previewImage_.fill(QColor(kPreviewFill));
  QPainter p(&previewImage_);
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, mx * 2 + 3, my * 2 + 3);
  for (int y = 0; y <= my; ++y)
    for (int x = 0; x <= mx; ++x) p.fillRect(2 * x + 1, 2 * y + 1, 2, 2, pixelColor(model_.Pixel(x, y)));
  p.end();
  preview->setFixedSize(previewImage_.size());
  preview->setPixmap(QPixmap::fromImage(previewImage_));
}

void CharPage::redraw() {
  // The grid repaints later; the preview is rebuilt at once, so animationTick reads the current
  // state.
  grid->update();
  renderPreview();
}

void CharPage::gridPressed(int x, int y, PatternModel::PaintButton button) {
  guarded([&] {
    // Typed hex is read before painting so it is not lost. The focus moves to the colour box
    // because the grid takes none: the line loses it, and clicking the line again gives a FocusIn
    // that turns edit mode back on.
    if (hexEditMode_) {
      syncNow();
      setHexEditMode(false);
      fgBox->setFocus();
    }
    model_.PaintStart(x, y, button);
    redraw();
    restartHexTimer();
  });
}

void CharPage::gridMoved(int x, int y) {
  // A negative PaintMode means no stroke is running.
  if (model_.PaintMode() < 0) return;
  // PaintMove reports whether a pixel changed; the timer is restarted on every move, so the sync
  // waits for the stroke to rest.
  if (model_.PaintMove(x, y)) redraw();
  restartHexTimer();
}

void CharPage::gridReleased() { model_.PaintEnd(); }

// ---- the synchronisation -----------------------------------------------------------

bool CharPage::syncAllowed() const { return pauseCount_ == 0 && !cellEditing_ && isVisible(); }

void CharPage::restartHexTimer() {
  // When not allowed the timer stays stopped until resumeSync, showEvent or editingFinished starts
  // it.
  if (syncAllowed()) hexTimer->start(kHexInterval);
}

void CharPage::pauseSync() {
  // Pauses nest; sync only runs again when the last one is resumed.
  ++pauseCount_;
  hexTimer->stop();
}

void CharPage::resumeSync() {
  // Never goes below zero, so an extra resume does no harm.
  if (pauseCount_ > 0) --pauseCount_;
  restartHexTimer();
}

void CharPage::setHexEditMode(bool on) {
  hexEditMode_ = on;
  QPalette pal = hexLine->palette();
  // Yellow marks that the line, not the grid, is the source.
  pal.setColor(QPalette::Base, on ? QColor(kHexEditColor) : QColor(Qt::white));
  hexLine->setPalette(pal);
}

void CharPage::syncNow() {
  guarded([&] {
    if (hexEditMode_) {
      // ParseHexLine normalises the typed text for the current mode. When the result differs, the
      // line is replaced and the selection or cursor is clamped to the new length, e.g. a cursor
      // at 20 in a line cut to 16 moves to 16. setText does not emit textEdited, so this
      // replacement does not restart the timer.
      const std::string hex = PatternModel::ParseHexLine(L1(hexLine->text()), model_.Mode());
      const QString shown = L1(hex);
      if (hexLine->text() != shown) {
        const int cursor = hexLine->cursorPosition();
        const int start = hexLine->selectionStart();
        const int length = hexLine->selectedText().size();
        hexLine->setText(shown);
        if (start >= 0)
          hexLine->setSelection(std::min<int>(start, shown.size()), length);
        else
          hexLine->setCursorPosition(std::min<int>(cursor, shown.size()));
      }
      model_.HexLineToGrid(hex);
      redraw();
    } else if (model_.HexLineVisible()) {
      const QString shown = L1(model_.GridHex());
      if (hexLine->text() != shown) hexLine->setText(shown);
    }
    // Both paths store the shown blocks and refresh the rows of the codes this returns.
    updateTableRows(model_.StoreShownBlocks());
  });
}

void CharPage::readHexLineOnce() {
  // A no-op outside edit mode, so focus-out, tab change and hide may all call it.
  if (!hexEditMode_) return;
  syncNow();
  setHexEditMode(false);
}

void CharPage::updateTableRows(const std::vector<int>& codes) {
  const int set = model_.CurCharTable();
  for (int code : codes) {
    const int row = PatternModel::RowOfCode(set, code);
    // Codes not in the current set's table are skipped.
    if (row < 1 || row > table->rowCount()) continue;
    QTableWidgetItem* item = table->item(row - 1, 2);
    const QString pattern = L1(store_.Entry(set, code).Pattern);
    if (item && item->text() != pattern) item->setText(pattern);
  }
  // The glyph column is painted from the bitmap, not from an item, so it needs a repaint of its
  // own.
  table->viewport()->update();
}

bool CharPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == hexLine && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // A context menu or a message box does not end the editing.
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
      if (event->type() == QEvent::FocusIn)
        setHexEditMode(true);
      else
        readHexLineOnce();
    }
  }
  // The event goes on to the line as usual.
  return QWidget::eventFilter(watched, event);
}

void CharPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The width may have changed while hidden, and hideEvent stopped the timer.
  resizeEditor();
  restartHexTimer();
}

void CharPage::hideEvent(QHideEvent* event) {
  // What was edited reaches the character sets before the page goes away.
  if (!event->spontaneous()) {
    readHexLineOnce();
    // Checks pause and cell editing by hand: isVisible, the third part of syncAllowed, may already
    // be false while hiding.
    if (pauseCount_ == 0 && !cellEditing_) syncNow();
  }
  hexTimer->stop();
  QWidget::hideEvent(event);
}

void CharPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  resizeEditor();
  redraw();
}

// ---- set tabs, table and grouping ---------------------------------------------------

void CharPage::setTabChanged(int index) {
  guarded([&] {
    readHexLineOnce();
    if (pauseCount_ == 0 && !cellEditing_) syncNow();  // the old set keeps what was drawn
    hexTimer->stop();
    setHexEditMode(false);
    model_.SetCharTable(index);
    rebuildTable();
    redraw();
    restartHexTimer();
    // Only a visible page takes the focus, so a hidden one does not steal it.
    if (isVisible()) table->setFocus();
  });
}

// Called after the store changed outside the grid (a font import, a reset); the line is not read,
// so typed text cannot overwrite the new data.
void CharPage::reloadFromStore() {
  setHexEditMode(false);
  model_.SetCharTable(model_.CurCharTable());
  rebuildTable();
  redraw();
}

void CharPage::rebuildTable() {
  // Keeps setCurrentCell below from calling selectCode.
  updatingControls_ = true;
  const int set = model_.CurCharTable();
  const int rows = PatternModel::TableRowCount(set);
  table->clearContents();
  table->setRowCount(rows);
  for (int row = 1; row <= rows; ++row) {
    const int code = PatternModel::CodeOfRow(set, row);
    auto* codeItem = new QTableWidgetItem(L1(PatternModel::CodeCaption(code)));
    // Code and glyph cells are not editable; the glyph item is a placeholder painted by the
    // delegate.
    codeItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto* glyphItem = new QTableWidgetItem(" ");
    glyphItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto* patternItem = new QTableWidgetItem(L1(store_.Entry(set, code).Pattern));
    patternItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    table->setItem(row - 1, 0, codeItem);
    table->setItem(row - 1, 1, glyphItem);
    table->setItem(row - 1, 2, patternItem);
  }
  setTabs->setTabText(0, kFirstSetCaption);
  const int current = PatternModel::RowOfCode(set, model_.CurCharCode());
  // A current character not in this set leaves no row selected.
  if (current >= 1) table->setCurrentCell(current - 1, 0);
  updatingControls_ = false;
}

void CharPage::selectCode(int row, bool storeFirst) {
  guarded([&] {
    // Skipped while paused; selectCode itself does not check cell editing.
    if (storeFirst && pauseCount_ == 0) syncNow();  // what was drawn goes to the old character
    const int oldMode = model_.Mode();
    // Row 0 and below are clamped to row 1.
    model_.SelectCode(PatternModel::CodeOfRow(model_.CurCharTable(), std::max(row, 1)));
    if (model_.Mode() != oldMode) setAnimationRunning(false);
    syncControls();
    resizeEditor();
    redraw();
    table->viewport()->update();
  });
}

void CharPage::groupingChanged(const std::function<bool()>& change, bool stopAnimation) {
  guarded([&] {
    if (pauseCount_ == 0) syncNow();
    // The bool the change returns is not used here.
    change();
    syncControls();
    resizeEditor();
    redraw();
    table->viewport()->update();
    if (stopAnimation) setAnimationRunning(false);
  });
}

void CharPage::syncControls() {
  // Stops the setChecked, setCurrentIndex and setCurrentCell calls below from running their
  // handlers.
  updatingControls_ = true;
  const int mode = model_.Mode();
  if (QAbstractButton* b = groupingButtons->button(mode)) b->setChecked(true);
  colsBox->setCurrentIndex(model_.ColIndex());
  rowsBox->setCurrentIndex(model_.RowIndex());
  // Column and row counts only apply from kGroupRowCol on.
  colsBox->setEnabled(mode >= kGroupRowCol);
  rowsBox->setEnabled(mode >= kGroupRowCol);
  hexBox->setVisible(model_.HexLineVisible());
  applyAnimationRule();
  const int row = PatternModel::RowOfCode(model_.CurCharTable(), model_.CurCharCode());
  // Keeps the column the user was in, or column 0 when none is current.
  if (row >= 1 && table->currentRow() != row - 1) table->setCurrentCell(row - 1, table->currentColumn() < 0 ? 0 : table->currentColumn());
  updatingControls_ = false;
}

void CharPage::applyAnimationRule() {
  const bool visible = model_.AnimationVisible();
  animationBox->setVisible(visible);
  // An animation cannot keep running once its box is hidden.
  if (!visible) setAnimationRunning(false);
}

void CharPage::editingStarted() {
  // What was drawn is stored before the table's text can replace it.
  if (pauseCount_ == 0) syncNow();
  // Makes syncAllowed false until editingFinished, so the timer cannot store the grid while the
  // cell is open.
  cellEditing_ = true;
  hexTimer->stop();
}

void CharPage::editingFinished() {
  cellEditing_ = false;
  restartHexTimer();
  // Reads a line left in edit mode and moves the focus off it, as gridPressed does.
  if (hexEditMode_) {
    syncNow();
    setHexEditMode(false);
    fgBox->setFocus();
  }
}

// text is both input and output; the normalised pattern goes to the store and back into the grid
// through LoadBlocksIntoGrid. Exceptions end in guarded's error box.
void CharPage::validateEntry(int row, QString& text) {
  guarded([&] {
    const int set = model_.CurCharTable();
    const int code = PatternModel::CodeOfRow(set, row);
    const std::string pattern = PatternModel::ValidatePatternEntry(L1(text), code);
    text = L1(pattern);
    store_.SetPattern(set, code, pattern);
    model_.LoadBlocksIntoGrid();
    redraw();
    table->viewport()->update();
  });
}

// ---- colours, picture, animation ------------------------------------------------------

void CharPage::colorChanged() {
  // Reads the QColor each item carries, not the item text.
  fgColor_ = fgBox->currentData().value<QColor>();
  bgColor_ = bgBox->currentData().value<QColor>();
  redraw();
}

void CharPage::backgroundImageClicked() {
  // The button toggles: with a picture loaded, a click removes it.
  if (!backgroundImage_.isNull()) {
    backgroundImage_ = QImage();
    redraw();
    return;
  }
  std::optional<QString> name = chooseImageFile();
  if (!name) {
    showInfo("Image", "Image loading aborted");
    return;
  }
  // QImage is null when the file is missing or of an unknown format.
  QImage picture(*name);
  if (picture.isNull()) {
    showError(QString("Image can't be read: %1").arg(*name));
    return;
  }
  backgroundImage_ = picture;
  redraw();
}

void CharPage::setAnimationRunning(bool on) {
  if (on) {
    animationTimer->start();
  } else {
    animationTimer->stop();
  }
  // The icon shows what the next click does.
  playButton->setIcon(style()->standardIcon(on ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
}

void CharPage::playClicked() { setAnimationRunning(!animationTimer->isActive()); }

void CharPage::animationTick() {
  // A frame is a square as tall as the preview's pixel area, e.g. 16 grid rows give 32 px. Frames
  // lie side by side from x=1, so frame 2 starts at 65. NextAnimationFrame picks the next index
  // from the grid size.
  const int side = 2 * (model_.GridMaxY() + 1);
  QRect frame(animationFrame_ * side + 1, 1, side, side);
  animationImage->setPixmap(QPixmap::fromImage(previewImage_.copy(frame).scaled(
      kAnimationSide, kAnimationSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  animationFrame_ = PatternModel::NextAnimationFrame(animationFrame_, model_.GridMaxX(), model_.GridMaxY());
}

// ---- font and character-set files --------------------------------------------------------

void CharPage::fontCommand(bool load, int firstCode) {
  guarded([&] {
    // Storing first means a dump holds what is shown and an import is not overwritten by an old
    // drawing.
    syncNow();  // what was drawn is in the character sets before the file is read or written
    // Held for the rest of the lambda, so no sync runs while the file dialogs are open.
    CharSyncPause pause(*this);
    const int set = model_.CurCharTable();
    std::string error;
    // Forwards every message to the page log and keeps the last error-level one for the error box.
    TLogProc log = [&](int level, const std::string& msg) {
      if (level == kLogError) error = msg;
      if (log_) log_(level, msg);
    };
    if (load) {
      std::optional<QString> name = chooseOpenFile("Any File (*)");
      // A cancelled dialog leaves ok true, so no error is shown.
      bool ok = true;
      try {
        if (name) ok = ImportFontFile(store_, set, firstCode, FilePath(*name), log);
      } catch (...) {
        // The store may be half-filled, so the table and grid are reloaded before guarded reports
        // the exception.
        reloadFromStore();
        throw;
      }
      reloadFromStore();
      if (!ok) showError(L1(error));
    } else {
      // Code 32 selects the font captions; other first codes get the charset captions.
      const bool font = firstCode == 32;
      std::optional<QString> name = chooseSaveFile(font ? "Create binary font file" : "Create binary charset file");
      // Cancelling a save returns quietly, without a message.
      if (!name) return;
      if (ExportFontFile(store_, set, firstCode, FilePath(*name), log))
        showInfo("Information", font ? "Font " + *name + " written." : "Charset " + *name + " written.");
      else
        showError(L1(error));
    }
  });
}

void CharPage::charSetsReset() {
  guarded([&] {
    // Cleared first so no old hex text remains; row 1 is then chosen without storing, so the
    // drawing does not overwrite the reset sets.
    hexLine->clear();
    reloadFromStore();
    selectCode(1, false);
  });
}

// ---- dialog hooks ----------------------------------------------------------------------------

std::optional<QString> CharPage::chooseOpenFile(const QString& filter) {
  // fileFolder_ gives the starting folder when set; an empty name means the user cancelled.
  QString name = QFileDialog::getOpenFileName(this, QString(), fileFolder_ ? fileFolder_() : QString(), filter);
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<QString> CharPage::chooseSaveFile(const QString& title) {
  QString name = QFileDialog::getSaveFileName(this, title, fileFolder_ ? fileFolder_() : QString());
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<QString> CharPage::chooseImageFile() {
  QStringList patterns;
  // Builds one pattern per format Qt can read, e.g. "*.png *.jpg".
  for (const QByteArray& format : QImageReader::supportedImageFormats()) patterns << "*." + QString::fromLatin1(format);
  QString name = QFileDialog::getOpenFileName(this, QString(), fileFolder_ ? fileFolder_() : QString(),
                                              QString("Pictures (%1);;Any File (*)").arg(patterns.join(' ')));
  if (name.isEmpty()) return std::nullopt;
  return name;
}

bool CharPage::askYesNo(const QString& caption, const QString& text) {
  // Closing the box counts as No.
  return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void CharPage::showInfo(const QString& caption, const QString& text) {
  QMessageBox::information(this, caption, text, QMessageBox::Ok);
}

void CharPage::showError(const QString& text) { QMessageBox::critical(this, "Error", text); }
