/*
 * Shows a variable cross-reference table read from a file and writes short-name edits back to it.
 * setSource supplies a function that gives the file name, and optionally an outside loaded flag.
 * pageShown reads the file only while that flag is clear; pageLeft and clear write back through
 * flushEdits when dirty_ is set. Only the short-name column is editable, and each commit goes
 * through ShortNameDelegate to takeShortName, which checks it against all rows. cells() and
 * selectCell share a flat index with a title row of kColumns entries in front.
 */
#include "workbench/pages/variables_page.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "common/file_util.h"
#include "common/text.h"
#include "workbench/widgets/qt_text.h"

namespace {

constexpr int kColumns = 4;
// Column 0 holds the row number; column 2 is the only editable one.
const char* const kTitles[kColumns] = {"", "Variable", "Shortname", "Cross-Reference Line Numbers"};

bool FileExists(const std::string& name) {
  std::error_code ec;
  // An empty name fails without touching the filesystem, and the error_code overload keeps a bad
  // path from throwing.
  return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

}  // namespace

// Edits of the short-name column pass through the page's check; a refused
// entry leaves the cell as it was.
class ShortNameDelegate : public QStyledItemDelegate {
 public:
  // Parented to the page, which deletes it.
  ShortNameDelegate(VariablesPage* page) : QStyledItemDelegate(page), page_(page) {}
  // Replaces the default write to the model: takeShortName sets the item itself, and only for an
  // accepted entry.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (auto* e = qobject_cast<QLineEdit*>(editor)) page_->takeShortName(index.row(), e->text());
  }

 private:
  VariablesPage* page_;
};

VariablesPage::VariablesPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet6");
  auto* layout = new QVBoxLayout(this);
  grid_ = new QTableWidget(0, kColumns);
  grid_->setObjectName("SGvar");
  QStringList titles;
  for (const char* t : kTitles) titles << t;
  grid_->setHorizontalHeaderLabels(titles);
  grid_->verticalHeader()->hide();
  // AnyKeyPressed lets typing start an edit, but fill() leaves only column 2 editable.
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  grid_->setItemDelegateForColumn(2, new ShortNameDelegate(this));
  grid_->horizontalHeader()->setMinimumSectionSize(5);
  grid_->horizontalHeader()->setSectionsClickable(true);
  grid_->setColumnWidth(0, 40);
  grid_->setColumnWidth(1, 240);
  grid_->setColumnWidth(2, 130);
  // A click on a title sorts by its column, the next click the other way.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    QHeaderView* h = grid_->horizontalHeader();
    // A second click on the same column while it is ascending flips it to descending; any other
    // click sorts ascending. For example, three clicks on Variable give ascending, descending,
    // ascending.
    const Qt::SortOrder order = h->sortIndicatorSection() == column && h->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    h->setSortIndicator(column, order);
    grid_->sortItems(column, order);
  });
  layout->addWidget(grid_);
  auto* options = new QGroupBox("Options");
  options->setObjectName("GBvar");
  auto* optionsLayout = new QHBoxLayout(options);
  auto* preScan = new QPushButton("PreScan List");
  preScan->setObjectName("BnPreScan");
  preScan->setToolTip("Copies the list of variables to the clipboard for PreScan !@P- to the Clipboard");
  optionsLayout->addWidget(preScan);
  optionsLayout->addStretch();
  connect(preScan, &QPushButton::clicked, this, [this] { copyPreScanList(); });
  layout->addWidget(options);
  // Until setSource gives an outside flag, the page uses its own.
  loaded_ = &ownLoaded_;
}

void VariablesPage::setSource(std::function<std::string()> vxrFile, bool* loaded) {
  vxrFile_ = std::move(vxrFile);
  // A null flag falls back to ownLoaded_, so loaded_ is never null.
  loaded_ = loaded ? loaded : &ownLoaded_;
}

void VariablesPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous events come from the window system; only shows and hides that Qt sends itself
  // count as entering or leaving the page.
  if (!e->spontaneous()) pageShown();
}

void VariablesPage::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (!e->spontaneous()) pageLeft();
}

void VariablesPage::pageShown() {
  // Loads once; whoever owns *loaded_ must clear it to make the page read the file again.
  if (*loaded_) return;
  const std::string file = vxrFile_ ? TrimCtl(vxrFile_()) : std::string();
  // An empty name is silent. A named file that does not exist gives a warning, and a failed read
  // gives an error box; neither sets loaded, so the next show tries again.
  if (FileExists(file)) {
    std::string text;
    if (ReadFileBytes(file, text)) {
      fill(ReadVarRows(text));
      sourceFile_ = file;
      dirty_ = false;
      *loaded_ = true;
    } else {
      QMessageBox::critical(this, "Error", ShownName("Cannot read " + file));
    }
  } else if (!file.empty()) {
    QMessageBox::warning(this, "Warning", ShownName("File " + file + " not found."));
  }
  // The clash check runs on each show that gets this far, over whatever rows the grid holds, with
  // one box per clash.
  for (const std::string& clash : ShortNameClashes(rows())) QMessageBox::critical(this, "Error", Q(clash));
  // *loaded_ can only be true here if this call read the file, because the function returned at
  // the top otherwise.
  if (*loaded_) emit variablesRead();
}

void VariablesPage::pageLeft() {
  // Nothing is written when the configured file no longer matches the one the rows came from; the
  // edits then stay pending.
  if (!dirty_ || sourceFile_.empty()) return;
  const std::string file = vxrFile_ ? TrimCtl(vxrFile_()) : std::string();
  if (FileExists(file) && SameFile(file, sourceFile_)) flushEdits();
}

bool VariablesPage::flushEdits() {
  if (!dirty_ || sourceFile_.empty()) return true;
  std::string error;
  // On failure dirty_ stays set, so a later pageLeft or clear tries again.
  if (!TryWriteFileAtomic(sourceFile_, VarRowsText(rows()), &error)) {
    QMessageBox::critical(this, "Error", ShownName(error));
    return false;
  }
  dirty_ = false;
  return true;
}

void VariablesPage::clear() {
  // Pending edits are written first. The result is not checked, and the grid is emptied either
  // way.
  flushEdits();
  grid_->setRowCount(0);
  sourceFile_.clear();
  dirty_ = false;
}

void VariablesPage::fill(const std::vector<VarRow>& rows) {
  // Setting the count to 0 first deletes the old items, so no stale item is left in rows the new
  // count keeps.
  grid_->setRowCount(0);
  grid_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const VarRow& v = rows[static_cast<size_t>(r)];
    // Column 0 is the 1-based position in read order, and it moves with its row when the grid is
    // sorted.
    const QString texts[kColumns] = {QString::number(r + 1), Q(v.longName), Q(v.shortName), Q(v.refs)};
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      if (c != 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grid_->setItem(r, c, item);
    }
  }
  // Section -1 hides the sort indicator, so the next title click sorts ascending.
  grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  grid_->resizeColumnToContents(3);
}

std::vector<VarRow> VariablesPage::rows() const {
  std::vector<VarRow> out;
  // Missing items read as empty strings. Column 0 is left out, and rows come in their current
  // display order.
  auto text = [this](int r, int c) {
    const QTableWidgetItem* item = grid_->item(r, c);
    return item ? S(item->text()) : std::string();
  };
  for (int r = 0; r < grid_->rowCount(); ++r) out.push_back({text(r, 1), text(r, 2), text(r, 3)});
  return out;
}

std::vector<std::string> VariablesPage::cells() const {
  // Starts with the four titles, so row r, column c has index (r + 1) * kColumns + c.
  std::vector<std::string> out(kTitles, kTitles + kColumns);
  for (int r = 0; r < grid_->rowCount(); ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const QTableWidgetItem* item = grid_->item(r, c);
      out.push_back(item ? S(item->text()) : std::string());
    }
  }
  return out;
}

void VariablesPage::selectCell(int index) {
  // Reverses cells(): index 9 gives row 9 / 4 - 1 = 1 and column 9 % 4 = 1, while indices 0 to 3
  // give row -1, a title.
  const int row = index / kColumns - 1;
  if (row < 0) {
    // A title: no cell of the grid holds it.
    grid_->clearSelection();
    grid_->scrollToTop();
    return;
  }
  grid_->setCurrentCell(row, index % kColumns);
}

void VariablesPage::takeShortName(int row, const QString& typed) {
  const ShortNameEntry e = CheckShortNameEntry(rows(), static_cast<size_t>(row), S(typed));
  if (!e.accepted) {
    // Shown once the editor has closed: a box opened while it commits would
    // take its focus and commit it a second time.
    const QString message = Q(e.message);
    QTimer::singleShot(0, this, [this, message] { QMessageBox::critical(this, "Error", message); });
    return;
  }
  QTableWidgetItem* item = grid_->item(row, 2);
  if (!item) return;
  // An unchanged value leaves dirty_ alone, so committing the same name again writes nothing.
  if (S(item->text()) == e.value) return;
  item->setText(Q(e.value));
  dirty_ = true;
}

void VariablesPage::copyPreScanList() {
  const QString list = Q(PreScanList(rows()));
  QApplication::clipboard()->setText(list);
  QMessageBox box(QMessageBox::NoIcon, "Copied to Clipboard:", list, QMessageBox::Ok, this);
  // exec() is modal, so the list stays shown until OK is pressed.
  box.exec();
}
