/*
 * Dialog that edits a list of files to patch into a cartridge image; it has a development and a
 * release page, each with an image name and a base page, plus a row grid and a hex preview of the
 * image. Cell edits go from CartCellDelegate to commitCell, which hands all rows as CartRow
 * vectors to CartEditCell and writes the result back with setRows, so the grid holds the list
 * while the dialog is open. The list is read from the path CartPatchListPath gives for the project
 * at construction and written back in done, after any open editor is committed. patch runs
 * CartPatchImageFile for the current page and fills the Entry column from its result. The preview
 * shows preview_file_ from preview_offset_, which the base spins, row clicks and arrow buttons
 * move; message boxes and file choosing go through ui_ hooks that SetUiHooks can replace.
 */
#include "tools/ui/cart_patch_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "common/file_util.h"
#include "common/text.h"

namespace {

// Byte-for-byte Latin-1 conversion, so paths and cell texts keep one byte per character.
QString Q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toLatin1().toStdString(); }

// Starting widths by column index; resizeEvent later widens or narrows File and Comment to share
// the free space.
constexpr int kColumnWidths[kCartColumnCount] = {43, 53, 320, 53, 53, 53, 24, 53, 43, 320, 0};
constexpr int kOtherColumnsWidth = 574;  // what File and Comment leave to the rest
// Least width File and Comment get when the grid is narrow.
constexpr int kMinFreeColumn = 60;

bool IsItalicColumn(int c) {
  return c == kCartPadding || c == kCartOffset || c == kCartLength || c == kCartShift || c == kCartComment;
}
// These cells are filled by the code (Size from the file, Entry from a patch run), never typed.
bool IsReadOnlyColumn(int c) { return c == kCartSize || c == kCartEntry; }
Qt::Alignment ColumnAlignment(int c) {
  switch (c) {
    case kCartFile:
    case kCartComment:
    case kCartSort:
      return Qt::AlignLeft | Qt::AlignVCenter;
    case kCartShift:
      return Qt::AlignCenter;
    default:
      return Qt::AlignRight | Qt::AlignVCenter;
  }
}

// Cuts to kCartPathMax characters before converting, as values() and the preview expect.
std::string CutPath(const QString& text) { return S(text.left(kCartPathMax)); }

}  // namespace

// ---------------------------------------------------------------------------
// Grid

void CartGrid::AddRow() {
  // Every cell gets an item, so item(r, c) is non-null for rows added here and setCell can write
  // them.
  const int row = rowCount();
  insertRow(row);
  for (int c = 0; c < columnCount(); ++c) {
    auto* item = new QTableWidgetItem();
    item->setTextAlignment(ColumnAlignment(c));
    if (IsReadOnlyColumn(c)) {
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      item->setBackground(palette().brush(QPalette::Inactive, QPalette::Button));
    }
    setItem(row, c, item);
  }
}

void CartGrid::Advance() {
  // With no current cell the move starts from row 0.
  int row = currentRow() < 0 ? 0 : currentRow();
  int column = currentColumn() + 1;
  while (column < columnCount() && isColumnHidden(column)) ++column;
  // Past the last visible column the cursor wraps to column 0 of the next row.
  if (column >= columnCount()) {
    column = 0;
    ++row;
  }
  // Stepping past the last row appends one, so typing can go on down the list.
  if (row >= rowCount()) AddRow();
  setCurrentCell(row, column);
}

void CartGrid::CommitOpenEditor() {
  // Only an editor that is still open is committed; done relies on this so its typed text is
  // saved.
  if (state() != EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) commitData(editor);
}

QModelIndex CartGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // Down arrow on the last row adds a row first, so the base class has a row to move to.
  if (action == MoveDown && currentRow() == rowCount() - 1) AddRow();
  return QTableWidget::moveCursor(action, modifiers);
}

void CartGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Enter commits the entry and moves on, right then down.
  const bool entered = hint == QAbstractItemDelegate::SubmitModelCache;
  // The Enter hint is passed on as NoHint so that the move is left to Advance below.
  QTableWidget::closeEditor(editor, entered ? QAbstractItemDelegate::NoHint : hint);
  if (entered) Advance();
}

// ---------------------------------------------------------------------------
// Cell editors

QWidget* CartCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  // An editable combo offers the preset padding choices but still takes free text.
  if (index.column() == kCartPadding) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    for (const char* choice : cart_text::kPaddingChoices) combo->addItem(choice);
    return combo;
  }
  return QStyledItemDelegate::createEditor(parent, option, index);
}

void CartCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // The cell's text is shown even when it is none of the preset choices.
    combo->setCurrentText(index.data().toString());
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void CartCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  QString text;
  // Text from combos and line edits is not written into the model here; commit_ runs commitCell,
  // which rewrites every row.
  if (auto* combo = qobject_cast<QComboBox*>(editor))
    text = combo->currentText();
  else if (auto* line = qobject_cast<QLineEdit*>(editor))
    text = line->text();
  else
    return QStyledItemDelegate::setModelData(editor, model, index);
  commit_(index.row(), index.column(), S(text));
}

// ---------------------------------------------------------------------------
// Dialog

CartPatchDialog::CartPatchDialog(const CartPatchValues& values, const std::string& project_file, TLogProc log,
                                 QWidget* parent)
    : QDialog(parent), log_(std::move(log)), list_path_(CartPatchListPath(project_file)) {
  setObjectName("FormCartPatch");
  setWindowTitle(cart_text::kCaption);
  setMinimumSize(707, 400);
  // Default hooks; SetUiHooks can replace either one.
  ui_.message = [this](const std::string& text) { QMessageBox::information(this, "Quorvel", Q(text)); };
  ui_.choose_file = [this](const std::string& title, const std::string& current) {
    // The chooser opens in the folder of the current name; encodeName and decodeName convert
    // between local file names and QString.
    const QString dir = current.empty() ? QString() : QFileInfo(QFile::decodeName(current.c_str())).absolutePath();
    const QString name = QFileDialog::getOpenFileName(this, Q(title), dir);
    // A cancelled chooser gives an empty string, which callers take as no choice.
    return name.isEmpty() ? std::string() : QFile::encodeName(name).toStdString();
  };

  pages_ = new QTabWidget(this);
  pages_->setObjectName("ExtendedNotebook1");
  auto* dev_page = new QWidget(pages_);
  dev_page->setObjectName("TabSheetDevelop");
  auto* rel_page = new QWidget(pages_);
  rel_page->setObjectName("TabSheetRelease");
  // buildPage sets the page member pointers, so it must run before the project values are filled
  // in below.
  buildPage(dev_page, false);
  buildPage(rel_page, true);
  pages_->addTab(dev_page, cart_text::kDevPage);
  pages_->addTab(rel_page, cart_text::kRelPage);

  patch_button_ = new QPushButton(cart_text::kPatch, this);
  patch_button_->setObjectName("bbPatch");
  close_button_ = new QPushButton(cart_text::kClose, this);
  close_button_->setObjectName("BitBtn1");
  connect(patch_button_, &QPushButton::clicked, this, &CartPatchDialog::patch);
  connect(close_button_, &QPushButton::clicked, this, &QDialog::accept);

  // Starts with no rows; loadList fills it.
  grid_ = new CartGrid(0, kCartColumnCount, this);
  grid_->setObjectName("sgCart");
  for (int c = 0; c < kCartColumnCount; ++c) {
    auto* title = new QTableWidgetItem(kCartTitles[c]);
    if (IsItalicColumn(c)) {
      QFont f = title->font();
      f.setItalic(true);
      title->setFont(f);
    }
    grid_->setHorizontalHeaderItem(c, title);
    grid_->setColumnWidth(c, kColumnWidths[c]);
  }
  grid_->setColumnHidden(kCartSort, true);
  grid_->verticalHeader()->setVisible(false);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double-click is not an edit trigger because cellDoubleClicked handles it: a file chooser for
  // File, editItem elsewhere.
  grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::SelectedClicked);
  grid_->setItemDelegate(new CartCellDelegate(
      [this](int row, int column, const std::string& text) { commitCell(row, column, text); }, grid_));
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QTableWidget::cellClicked, this, &CartPatchDialog::cellClicked);
  connect(grid_, &QTableWidget::cellDoubleClicked, this, &CartPatchDialog::cellDoubleClicked);
  connect(grid_, &QWidget::customContextMenuRequested, this, &CartPatchDialog::showRowMenu);

  row_menu_ = new QMenu(this);
  row_menu_->setObjectName("PopupMenuCart");
  QAction* insert = row_menu_->addAction(cart_text::kInsertLine, this, &CartPatchDialog::insertLine);
  insert->setObjectName("MenuItemInsertLine");
  QAction* remove = row_menu_->addAction(cart_text::kDeleteLine, this, &CartPatchDialog::deleteLine);
  remove->setObjectName("MenuItemDeleteLine");

  hex_group_ = new QGroupBox(cart_text::kHexPreview, this);
  hex_group_->setObjectName("GBHex");
  hex_up_button_ = new QToolButton(hex_group_);
  hex_up_button_->setObjectName("sbUp");
  hex_up_button_->setArrowType(Qt::UpArrow);
  hex_down_button_ = new QToolButton(hex_group_);
  hex_down_button_->setObjectName("sbDown");
  hex_down_button_->setArrowType(Qt::DownArrow);
  hex_memo_ = new QPlainTextEdit(hex_group_);
  hex_memo_->setObjectName("MemoHex");
  hex_memo_->setReadOnly(true);
  hex_memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // If Lucida Console does not match as a fixed-pitch font, the system fixed font is used instead.
  QFont mono("Lucida Console");
  mono.setStyleHint(QFont::TypeWriter);
  mono.setFixedPitch(true);
  if (!QFontInfo(mono).fixedPitch()) mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  hex_memo_->setFont(mono);
  connect(hex_up_button_, &QToolButton::clicked, this, &CartPatchDialog::previewUp);
  connect(hex_down_button_, &QToolButton::clicked, this, &CartPatchDialog::previewDown);
  auto* hex_buttons = new QVBoxLayout;
  hex_buttons->addWidget(hex_up_button_);
  hex_buttons->addWidget(hex_down_button_);
  hex_buttons->addStretch();
  auto* hex_layout = new QHBoxLayout(hex_group_);
  hex_layout->addLayout(hex_buttons);
  hex_layout->addWidget(hex_memo_, 1);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(patch_button_);
  buttons->addWidget(close_button_);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(pages_, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addWidget(hex_group_, 1);

  // The values of the project: an unset base is the page's default.
  dev_image_edit_->setText(Q(values.CartDevPath.empty() ? std::string(cart_text::kDevDefaultImage)
                                                          : values.CartDevPath.substr(0, kCartPathMax)));
  // An empty release path stays empty; only development has a default image.
  rel_image_edit_->setText(Q(values.CartRelPath.substr(0, kCartPathMax)));
  dev_base_spin_->setValue(CartBaseOrDefault(values.CartDevBase, kCartDevDefaultBase));
  rel_base_spin_->setValue(CartBaseOrDefault(values.CartRelBase, kCartRelDefaultBase));
  rel_pad_check_->setChecked(values.CartRelPad);
  // Called directly because setValue may not emit when the value equals the default set in
  // buildPage; development runs last, so the preview starts on the development image.
  relBaseChanged();
  devBaseChanged();

  loadList();
  // Deferred to the event loop so the box comes after construction; list_path_ is empty when the
  // project has no file yet.
  if (!list_path_) QTimer::singleShot(0, this, [this] { message(cart_text::kSaveProjectFirst); });
}

void CartPatchDialog::buildPage(QWidget* page, bool release) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(release ? "FileNameEditRel" : "FileNameEditDev");
  auto* browse = new QToolButton(page);
  browse->setText("...");
  auto* spin = new QSpinBox(page);
  spin->setObjectName(release ? "SpinEditRel" : "SpinEditDev");
  spin->setRange(kCartBaseMin, kCartBaseMax);
  // Default shown until the constructor sets the project's value.
  spin->setValue(release ? kCartRelDefaultBase : kCartDevDefaultBase);
  auto* base = new QLabel(cart_text::kBaseUnknown, page);
  base->setObjectName(release ? "StaticTextBaseRel" : "StaticTextBaseDev");
  auto* layout = new QGridLayout(page);
  layout->addWidget(new QLabel(cart_text::kCartridge, page), 0, 0);
  layout->addWidget(edit, 0, 1, 1, 2);
  layout->addWidget(browse, 0, 3);
  layout->addWidget(new QLabel(cart_text::kBasePage, page), 1, 0);
  layout->addWidget(spin, 1, 1);
  layout->addWidget(base, 1, 2);
  layout->setColumnStretch(2, 1);
  if (release) {
    rel_pad_check_ = new QCheckBox(cart_text::kRelPad, page);
    rel_pad_check_->setObjectName("cbRelPad");
    rel_pad_check_->setToolTip(cart_text::kRelPadHint);
    layout->addWidget(rel_pad_check_, 2, 1, 1, 2);
    rel_image_edit_ = edit;
    rel_image_button_ = browse;
    rel_base_spin_ = spin;
    rel_base_text_ = base;
  } else {
    dev_image_edit_ = edit;
    dev_image_button_ = browse;
    dev_base_spin_ = spin;
    dev_base_text_ = base;
  }
  // The image's checks run when a name has been entered or chosen, not at
  // every keystroke.
  auto changed = release ? &CartPatchDialog::relImageChanged : &CartPatchDialog::devImageChanged;
  connect(edit, &QLineEdit::editingFinished, this, changed);
  // The chooser starts from the typed name; setText does not emit editingFinished, so the checks
  // are called directly afterwards.
  connect(browse, &QToolButton::clicked, this, [this, edit, changed] {
    const std::string name = ui_.choose_file(cart_text::kCartridge, S(edit->text()));
    if (name.empty()) return;
    edit->setText(Q(name));
    (this->*changed)();
  });
  // Each spin change updates the base label and moves the preview to that page.
  connect(spin, &QSpinBox::valueChanged, this,
          release ? &CartPatchDialog::relBaseChanged : &CartPatchDialog::devBaseChanged);
}

void CartPatchDialog::SetUiHooks(UiHooks hooks) {
  // Only hooks that are set replace the defaults.
  if (hooks.message) ui_.message = std::move(hooks.message);
  if (hooks.choose_file) ui_.choose_file = std::move(hooks.choose_file);
}

void CartPatchDialog::message(const std::string& text) { ui_.message(text); }

CartPatchValues CartPatchDialog::values() const {
  CartPatchValues v;
  v.CartDevPath = CutPath(dev_image_edit_->text());
  v.CartRelPath = CutPath(rel_image_edit_->text());
  v.CartDevBase = dev_base_spin_->value();
  v.CartRelBase = rel_base_spin_->value();
  v.CartRelPad = rel_pad_check_->isChecked();
  return v;
}

std::vector<CartRow> CartPatchDialog::rows() const {
  // Cells without an item stay empty strings.
  std::vector<CartRow> rows(static_cast<size_t>(grid_->rowCount()));
  for (int r = 0; r < grid_->rowCount(); ++r)
    for (int c = 0; c < kCartColumnCount; ++c)
      if (const QTableWidgetItem* item = grid_->item(r, c)) rows[r][c] = S(item->text());
  return rows;
}

// The grid is first made exactly as long as rows, with AddRow giving new rows their items, then
// every cell is overwritten.
void CartPatchDialog::setRows(const std::vector<CartRow>& rows) {
  while (grid_->rowCount() > static_cast<int>(rows.size())) grid_->removeRow(grid_->rowCount() - 1);
  while (grid_->rowCount() < static_cast<int>(rows.size())) grid_->AddRow();
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < kCartColumnCount; ++c) setCell(static_cast<int>(r), c, rows[r][c]);
}

void CartPatchDialog::setCell(int row, int column, const std::string& text) {
  // Nothing is written to a cell that has no item.
  if (QTableWidgetItem* item = grid_->item(row, column)) item->setText(Q(text));
}

void CartPatchDialog::commitCell(int row, int column, const std::string& text) {
  std::vector<CartRow> all = rows();
  if (row < 0 || row >= static_cast<int>(all.size())) return;
  // CartEditCell may move the edited row; it returns the row's new index, which the cursor
  // follows.
  const size_t now = CartEditCell(all, static_cast<size_t>(row), column, text);
  setRows(all);
  grid_->setCurrentCell(static_cast<int>(now), column);
}

void CartPatchDialog::loadList() {
  std::vector<CartRow> rows;
  std::error_code ec;
  // A missing list file gives an empty list and no message.
  if (list_path_ && fs::exists(*list_path_, ec)) {
    std::string text;
    if (ReadFileBytes(*list_path_, text)) {
      rows = CartListFromText(text);
    } else {
      // Makes saveList leave the file alone, so an unreadable list is not replaced by the grid's
      // contents.
      list_unreadable_ = true;
      const std::string msg = "File " + list_path_->string() + " cannot be read.";
      CartPatchLog(log_, kLogWarning, msg);
      QTimer::singleShot(0, this, [this, msg] { message(msg); });
    }
  }
  // Size is worked out again from each file, not taken from the list text.
  for (CartRow& r : rows) r[kCartSize] = CartFileSizeText(r[kCartFile]);
  setRows(rows);
  // One row is always there to type into.
  if (rows.empty()) grid_->AddRow();
}

void CartPatchDialog::saveList() {
  if (!list_path_ || list_unreadable_) return;
  std::vector<CartRow> keep;
  for (const CartRow& r : rows())
    if (std::any_of(r.begin(), r.end(), [](const std::string& cell) { return !TrimCtl(cell).empty(); }))
      keep.push_back(r);
  std::string error;
  // A failed write is both logged and shown.
  if (!TryWriteFileAtomic(*list_path_, CartListToText(keep), &error)) {
    CartPatchLog(log_, kLogWarning, error);
    message(error);
  }
}

void CartPatchDialog::done(int result) {
  // done runs for Close and for Escape alike; the open editor is committed first so saveList
  // writes its text.
  grid_->CommitOpenEditor();
  saveList();
  QDialog::done(result);
}

void CartPatchDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Example: a grid 1000 wide gives (1000 - 574) / 2 = 213 for File and Comment; one 600 wide
  // gives 13, raised to 60.
  const int free = std::max(kMinFreeColumn, (grid_->width() - kOtherColumnsWidth) / 2);
  grid_->setColumnWidth(kCartFile, free);
  grid_->setColumnWidth(kCartComment, free);
}

void CartPatchDialog::patch() {
  // Page index 1 is the release page.
  const bool release = pages_->currentIndex() == 1;
  const std::string image = S((release ? rel_image_edit_ : dev_image_edit_)->text());
  const int base = (release ? rel_base_spin_ : dev_base_spin_)->value();
  const CartPatchOutcome out = CartPatchImageFile(image, rows(), base, rel_pad_check_->isChecked(), log_);
  if (out.ok) {
    // out.entries are matched to rows by index.
    for (size_t r = 0; r < out.entries.size(); ++r) setCell(static_cast<int>(r), kCartEntry, out.entries[r]);
    // The addresses are the run's result: never cut them to "...".
    const int width = grid_->columnWidth(kCartEntry);
    // The column is fitted to its contents and then given its old width back if that was wider, so
    // it only grows.
    grid_->resizeColumnToContents(kCartEntry);
    if (grid_->columnWidth(kCartEntry) < width) grid_->setColumnWidth(kCartEntry, width);
    showHexPreview();  // the previewed image may just have been rewritten
  }
  // The outcome's message is shown on success and on failure.
  message(out.message);
}

void CartPatchDialog::imageChanged(QLineEdit* edit, QSpinBox* base, bool development) {
  // Name checks use the upper-cased name, so they ignore case; the preview below uses the name as
  // typed.
  const std::string name = UpperAscii(S(edit->text()));
  if (development) {
    // On the development page, a name containing XB29GEMC resets the base to the development
    // default, which also runs devBaseChanged.
    if (name.find("XB29GEMC") != std::string::npos) base->setValue(kCartDevDefaultBase);
    if (name.find("XB29GEMG") != std::string::npos) message(cart_text::kGromDev);
  }
  // This check runs for both pages.
  if (name.find("G.BIN") != std::string::npos) message(cart_text::kGromAny);
  setHexPreview(S(edit->text()), base->value());
}

void CartPatchDialog::devImageChanged() { imageChanged(dev_image_edit_, dev_base_spin_, true); }
void CartPatchDialog::relImageChanged() { imageChanged(rel_image_edit_, rel_base_spin_, false); }

void CartPatchDialog::devBaseChanged() {
  dev_base_text_->setText(Q(CartBaseText(dev_base_spin_->value())));
  setHexPreview(S(dev_image_edit_->text()), dev_base_spin_->value());
}

void CartPatchDialog::relBaseChanged() {
  rel_base_text_->setText(Q(CartBaseText(rel_base_spin_->value())));
  setHexPreview(S(rel_image_edit_->text()), rel_base_spin_->value());
}

void CartPatchDialog::setHexPreview(const std::string& file, int page) {
  preview_file_ = file.substr(0, kCartPathMax);
  // The preview starts at the first byte of the chosen base page.
  preview_offset_ = page * kCartBankSize;
  showHexPreview();
}

void CartPatchDialog::showHexPreview() {
  // The memo is cleared and the title set before reading, so a failed read leaves an empty memo
  // under the new title.
  hex_memo_->clear();
  hex_group_->setTitle(Q(cart_text::kHexPreview + preview_file_));
  std::string bytes;
  if (!CartReadPreview(preview_file_, preview_offset_, bytes)) return;
  std::string text;
  // Lines are joined with newlines, with none at the end.
  for (const std::string& line : CartHexLines(bytes, preview_offset_)) text += (text.empty() ? "" : "\n") + line;
  hex_memo_->setPlainText(Q(text));
}

void CartPatchDialog::previewDown() {
  preview_offset_ += kCartPreviewBytes;
  showHexPreview();
}

void CartPatchDialog::previewUp() {
  // Going up stops at offset 0 instead of going below it.
  preview_offset_ = preview_offset_ > kCartPreviewBytes ? preview_offset_ - kCartPreviewBytes : 0;
  showHexPreview();
}

// A click in any column previews that row's file from its start, unless its size text says the
// file is missing.
void CartPatchDialog::cellClicked(int row, int /*column*/) {
  const QTableWidgetItem* item = grid_->item(row, kCartFile);
  if (!item) return;
  const std::string file = S(item->text());
  if (CartFileSizeText(file) == cart_text::kMissing) return;
  preview_file_ = file.substr(0, kCartPathMax);
  preview_offset_ = 0;
  showHexPreview();
}

void CartPatchDialog::cellDoubleClicked(int row, int column) {
  if (column != kCartFile) {
    // Other columns open an editor only when editable, so Size and Entry stay read-only.
    if (QTableWidgetItem* item = grid_->item(row, column); item && (item->flags() & Qt::ItemIsEditable))
      grid_->editItem(item);
    return;
  }
  // The File column opens a chooser starting from the row's current file.
  const std::string name = ui_.choose_file(cart_text::kSelectFile, S(grid_->item(row, column)->text()));
  if (name.empty()) return;
  // Written directly with setCell, not through commitCell and CartEditCell; the size is refreshed
  // along with it.
  setCell(row, kCartFile, name);
  setCell(row, kCartSize, CartFileSizeText(name));
}

void CartPatchDialog::showRowMenu(const QPoint& pos) {
  // rowAt gives -1 below the last row; insertLine then appends and deleteLine does nothing.
  popup_row_ = grid_->rowAt(pos.y());
  row_menu_->popup(grid_->viewport()->mapToGlobal(pos));
}

void CartPatchDialog::insertLine() {
  std::vector<CartRow> all = rows();
  // A row index past the end is clamped so the new row goes last.
  const size_t at = popup_row_ < 0 ? all.size() : std::min(all.size(), static_cast<size_t>(popup_row_));
  CartRow row;
  // A new line starts with Bank and Number at "0" and every other cell empty.
  row[kCartBank] = "0";
  row[kCartNumber] = "0";
  all.insert(all.begin() + static_cast<std::ptrdiff_t>(at), row);
  setRows(all);
}

void CartPatchDialog::deleteLine() {
  // The row is removed straight from the grid, without commitCell.
  if (popup_row_ >= 0 && popup_row_ < grid_->rowCount()) grid_->removeRow(popup_row_);
}
