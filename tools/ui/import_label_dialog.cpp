/*
 * Shows an imported XB listing beside a table of its labels and applies the renames the user
 * types. The constructor fills the read-only text from the converted lines and gives the table one
 * row per label: column 0 holds the label as found, column 1 the new name. "Apply Changes" and
 * "&Ok" both go through applyChanges, which commits any open cell editor, reads the rows, passes
 * them with lines_ to xbimport::ApplyLabelRenames, then refills the table and the text.
 * RunXbImport chooses the file, converts it, runs the dialog and returns lines() only after OK.
 */
#include "tools/ui/import_label_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// One byte becomes one character and back through Latin-1; for example, byte 0xE9 becomes U+00E9
// and returns as 0xE9.
QString Q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toLatin1().toStdString(); }

// Column 0 is made read-only in the constructor; readRows and applyChanges index both columns by
// these names.
enum Column { kCurrentColumn = 0, kNewColumn = 1 };

// Modal results as the log reports them.
constexpr int kModalOk = 1;
constexpr int kModalCancel = 2;

// Nothing is logged when no log procedure is set; otherwise the message is kLogModalResult
// followed by the number in decimal.
void LogModalResult(const TLogProc& log, int result) {
  if (log) log(kLogUnbelievable, xbimport::kLogModalResult + std::to_string(result));
}

}  // namespace

// Only while a cell editor is open: its text is committed into the item, so that readRows sees a
// name still being typed instead of the item's text before the edit.
void ImportLabelTable::CommitOpenEditor() {
  if (state() != EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) commitData(editor);
}

ImportLabelDialog::ImportLabelDialog(const xbimport::XbImportResult& converted, TLogProc log, QWidget* parent)
    : QDialog(parent), log_(std::move(log)), lines_(converted.lines) {
  using namespace import_text;
  setObjectName("FormImport");
  setWindowTitle(kCaption);
  resize(1000, 744);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName("xbtext");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QPalette pal = text_->palette();
  pal.setColor(QPalette::Base, QColor(192, 192, 192));  // silver
  text_->setPalette(pal);
  QFont fixed("Monospace");
  fixed.setStyleHint(QFont::TypeWriter);
  text_->setFont(fixed);

  auto* group = new QGroupBox(kGroup, this);
  group->setObjectName("labelGroup");
  // The row count is taken from converted.labels, and row i shows labels[i].
  table_ = new ImportLabelTable(static_cast<int>(converted.labels.size()), 2, group);
  table_->setObjectName("ValueListEditor1");
  table_->setHorizontalHeaderLabels({kCurrent, kNewLabel});
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table_->verticalHeader()->hide();
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int row = 0; row < table_->rowCount(); ++row) {
    // The label as written in the text is the row's key and is not edited.
    auto* key = new QTableWidgetItem(Q(converted.labels[static_cast<size_t>(row)]));
    key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    table_->setItem(row, kCurrentColumn, key);
    // Every row gets an item in both columns, so readRows and applyChanges can call item(row,
    // ...)->text() without meeting a null item.
    table_->setItem(row, kNewColumn, new QTableWidgetItem(QString()));
  }
  message_ = new QLabel(group);
  message_->setObjectName("refusalMessage");
  message_->setWordWrap(true);
  message_->setStyleSheet("color: red");
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(table_);
  groupLayout->addWidget(message_);

  apply_ = new QPushButton(kApply, this);
  apply_->setObjectName("BitBtnApply");
  apply_->setToolTip(kApplyHint);
  // Enter applies the renames without closing, because OK and Cancel do not become the default
  // button when they take the focus.
  apply_->setDefault(true);
  ok_ = new QPushButton(kOk, this);
  ok_->setObjectName("BitBtnOK");
  ok_->setAutoDefault(false);
  cancel_ = new QPushButton(kCancel, this);
  cancel_->setObjectName("BitBtnCancel");
  cancel_->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply_);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* right = new QVBoxLayout;
  right->addWidget(group, 1);
  right->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  // The text gets three parts of the width and the label group with its buttons gets two.
  layout->addWidget(text_, 3);
  layout->addLayout(right, 2);

  connect(apply_, &QPushButton::clicked, this, &ImportLabelDialog::applyChanges);
  connect(ok_, &QPushButton::clicked, this, &ImportLabelDialog::okClicked);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Row is -1 when there is no current cell, and then nothing is selected in the text.
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (row >= 0) showDefinition(row);
  });
  showLines();
}

// The result of QDialog::exec is returned unchanged; only Accepted is logged as 1, and every other
// result as 2.
int ImportLabelDialog::exec() {
  const int result = QDialog::exec();
  LogModalResult(log_, result == Accepted ? kModalOk : kModalCancel);
  return result;
}

void ImportLabelDialog::showLines() { text_->setPlainText(Q(xbimport::JoinEditorLines(lines_))); }

std::vector<xbimport::LabelRow> ImportLabelDialog::readRows() const {
  std::vector<xbimport::LabelRow> rows;
  for (int row = 0; row < table_->rowCount(); ++row)
    rows.push_back({S(table_->item(row, kCurrentColumn)->text()), S(table_->item(row, kNewColumn)->text())});
  return rows;
}

// The table is refilled from rows after the call, by index, so rows must still hold one entry per
// table row. The refusal text is shown only when ApplyLabelRenames reports that not every rename
// was applied, and it is cleared after a run that applies all of them.
bool ImportLabelDialog::applyChanges() {
  table_->CommitOpenEditor();
  std::vector<xbimport::LabelRow> rows = readRows();
  std::string refusal;
  const bool all = xbimport::ApplyLabelRenames(lines_, rows, log_, &refusal);
  for (int row = 0; row < table_->rowCount(); ++row) {
    table_->item(row, kCurrentColumn)->setText(Q(rows[static_cast<size_t>(row)].current));
    table_->item(row, kNewColumn)->setText(Q(rows[static_cast<size_t>(row)].new_label));
  }
  showLines();
  message_->setText(all ? QString() : Q(refusal));
  return all;
}

void ImportLabelDialog::okClicked() {
  // A refused name keeps the dialog open, with the message under the table.
  if (applyChanges()) accept();
}

// Selects the line that defines the row's label and gives the text the
// focus, so that the selection shows where the label stands.
void ImportLabelDialog::showDefinition(int row) {
  // The line index found is used as the block number of the text view; a negative index means the
  // label has no definition line, and the selection is left as it was.
  const int line = xbimport::FindLabelDefinition(lines_, S(table_->item(row, kCurrentColumn)->text()));
  if (line < 0) return;
  const QTextBlock block = text_->document()->findBlockByNumber(line);
  QTextCursor cursor(block);
  // The cursor is anchored at the start of the block and moved to its end, so the whole line is
  // selected.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  text_->setTextCursor(cursor);
  text_->centerCursor();
  text_->setFocus();
}

std::string AskXbImportFile(QWidget* parent, const QString& folder) {
  QFileDialog dlg(parent, import_text::kOpenTitle, folder, import_text::kOpenFilter);
  dlg.setObjectName("OpenDialogImport");
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  // An empty string means the dialog was cancelled or no file was selected.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  // The path is converted to the local 8-bit file-name encoding.
  return QFile::encodeName(dlg.selectedFiles().front()).toStdString();
}

std::optional<std::vector<std::string>> RunXbImport(QWidget* parent, const TLogProc& log,
                                                    const std::function<std::string(QWidget*)>& chooseFile) {
  const std::string file = chooseFile(parent);
  // With no file there is no dialog, so the cancel is logged here; after a dialog, exec does the
  // logging.
  if (file.empty()) {
    LogModalResult(log, kModalCancel);
    return std::nullopt;
  }
  ImportLabelDialog dialog(xbimport::ImportXbFile(file, log), log, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.lines();
}

// The dialog's meta-object code is compiled with this file, so that a
// program using the dialog links this file alone of the library.
#include "moc_import_label_dialog.cpp"
