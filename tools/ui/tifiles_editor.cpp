/*
 * Edits TI data files stored with a TIFILES or V9T9 header. A folder tree and four shortcut
 * buttons pick a file; loadFile parses it with ti::ParseDataFile, and showFile fills the header
 * controls and either the text view (DISPLAY files) or the grid (INTERNAL files). Each grid cell
 * keeps its kind, its bytes and its original bytes in item roles; cellAt and setCell convert
 * between items and ti::TCell, and edits and popup commands change cells through ti:: functions.
 * save collects the controls into a TDataFile, builds it with ti::BuildDataFile and writes it with
 * ti::WriteDataFile. The flag updating_ keeps fills done by code from counting as edits; modified_
 * makes savePrompt ask before opening a file, creating a new one or closing. Messages and
 * questions go through prompts_.
 */
#include "tools/ui/tifiles_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <filesystem>

#include "common/file_util.h"

namespace {

// Texts of the dialog.
const char* const kCaption = "TIFILES Editor";
const char* const kVariable = "Variable";
const char* const kFixed = "Fixed";
const char* const kDisplay = "Display";
const char* const kInternal = "Internal";
const char* const kTiFiles = "TIFILES";
const char* const kV9T9 = "V9T9";
const char* const kNewFileTitle = "New File";
const char* const kNewFileQuestionTitle = "Create new File";
const char* const kNewFileQuestion = "Do you want to use the INTERNAL format?";
const char* const kChangedTitle = "File changed";
const char* const kChangedQuestion = "Do you want to save your changes?";
const char* const kShortcutHint = "Right-Mousebutton to set text and path";
// The name stored in shortcut 0 by done, the entry that remembers the last folder.
const char* const kLastDir = "LastDir";

// Item roles of the grid cells: the cell's kind, its bytes and the stored
// bytes of a number that was not edited.
constexpr int kKindRole = Qt::UserRole;
constexpr int kBytesRole = Qt::UserRole + 1;
// The bytes are kept in these roles rather than read back from the item's text, which shows
// control pictures in place of control bytes.
constexpr int kOriginalRole = Qt::UserRole + 2;

// The first control picture (U+2400, "NUL"); C0 control codes are shown as
// the pictures U+2400..U+241F so that no record is split or cut in a view.
constexpr char16_t kControlPictures = 0x2400;

// The QString is encoded with the local 8-bit file-name encoding before it becomes a path.
std::filesystem::path ToFsPath(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

// Spreadsheet letters, counting from 1 in base 26 with no zero digit: column 0 gives n=1 and "A";
// column 25 gives "Z"; column 26 gives n=27, which prepends 'A'+(26%26)='A', then n=(27-1)/26=1
// prepends 'A', giving "AA".
QString ColumnTitle(int column) {
  QString title;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) title.prepend(QChar('A' + (n - 1) % 26));
  return title;
}

// Upper-cases what is typed, as TI names are written.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Input is never refused; only its case changes. The length is limited by setMaxLength on the
  // edit.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

}  // namespace

void TiFilesEditorPrompts::showMessage(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QString::fromLatin1(kCaption), text);
}

QMessageBox::StandardButton TiFilesEditorPrompts::ask(QWidget* parent, const QString& title, const QString& text,
                                                      QMessageBox::StandardButtons buttons) {
  return QMessageBox::question(parent, title, text, buttons);
}

QString TiFilesEditorPrompts::askSaveFileName(QWidget* parent, const QString& title, const QString& folder) {
  return QFileDialog::getSaveFileName(parent, title, folder);
}

// The shortcut passed in is changed only when the dialog is accepted; otherwise it is left as it
// was and false is returned.
bool TiFilesEditorPrompts::editShortcut(QWidget* parent, DataDiskShortcut& shortcut) {
  ShortcutDialog dialog(shortcut, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  shortcut = dialog.shortcut();
  return true;
}

ShortcutDialog::ShortcutDialog(const DataDiskShortcut& shortcut, QWidget* parent) : QDialog(parent) {
  setObjectName("FormDSKx");
  setWindowTitle("Set Shortcut");
  labelEdit_ = new QLineEdit(QString::fromStdString(shortcut.name));
  labelEdit_->setObjectName("edLabel");
  labelEdit_->setMaxLength(static_cast<int>(kShortcutNameMax));
  labelEdit_->setPlaceholderText("DSKx");
  folderEdit_ = new QLineEdit(QString::fromStdString(shortcut.path));
  folderEdit_->setObjectName("edDir");
  auto* browse = new QPushButton("...");
  connect(browse, &QPushButton::clicked, this, [this] {
    QString dir = QFileDialog::getExistingDirectory(this, QString(), folderEdit_->text());
    // The folder is replaced only when a directory was chosen, and it is shown with native
    // separators.
    if (!dir.isEmpty()) folderEdit_->setText(QDir::toNativeSeparators(dir));
  });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folderEdit_);
  folderRow->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow("Button Label", labelEdit_);
  form->addRow("Directory", folderRow);
  auto* ok = new QPushButton("&Ok");
  ok->setObjectName("bbOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("bbCancel");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

DataDiskShortcut ShortcutDialog::shortcut() const {
  // The name is cut to kShortcutNameMax characters; the folder is returned as typed.
  return {labelEdit_->text().left(static_cast<int>(kShortcutNameMax)).toStdString(), folderEdit_->text().toStdString()};
}

// When no prompts object is given, defaultPrompts_ serves. buildUi must run before setFontSize,
// which uses memo_ and grid_.
TiFilesEditor::TiFilesEditor(DataDiskShortcuts& shortcuts, int fontSize, QWidget* parent,
                             TiFilesEditorPrompts* prompts)
    : QDialog(parent), shortcuts_(shortcuts), prompts_(prompts ? prompts : &defaultPrompts_) {
  buildUi();
  setFontSize(fontSize);
}

TiFilesEditor::~TiFilesEditor() = default;

void TiFilesEditor::buildUi() {
  setObjectName("FormTiFiles");
  setWindowTitle(QString::fromLatin1(kCaption));

  // Folder tree and shortcut buttons.
  fsModel_ = new QFileSystemModel(this);
  fsModel_->setReadOnly(true);
  fsModel_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
  // The model starts watching from the file-system root, so goToFolder can reach any folder.
  fsModel_->setRootPath(QDir::rootPath());
  tree_ = new QTreeView;
  tree_->setObjectName("DirTreeView");
  tree_->setModel(fsModel_);
  // Only the name column stays visible; size, type and date are hidden.
  for (int c = 1; c < fsModel_->columnCount(); ++c) tree_->hideColumn(c);
  tree_->setHeaderHidden(true);
  connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    // Clicking a folder only selects it; clicking a file goes through openFile, which may first
    // ask to save.
    if (!fsModel_->isDir(index)) openFile(fsModel_->filePath(index));
  });
  auto* shortcutRow = new QHBoxLayout;
  // Button i shows shortcut i+1. Entry 0 of shortcuts_ has no button because it holds the last
  // folder. A left click goes to the folder, and a right click edits the shortcut.
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString("DSK%1").arg(i + 1));
    b->setObjectName(QString("bbDSK%1").arg(i + 1));
    b->setToolTip(kShortcutHint);
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QPushButton::clicked, this, [this, i] { shortcutClicked(i + 1); });
    connect(b, &QPushButton::customContextMenuRequested, this, [this, i] { editShortcut(i + 1); });
    shortcutButtons_[static_cast<size_t>(i)] = b;
    shortcutRow->addWidget(b);
  }
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addLayout(shortcutRow);
  leftLayout->addWidget(tree_);

  // Header controls.
  organisationBox_ = new QComboBox;
  organisationBox_->setObjectName("cbTiFilesOrg");
  organisationBox_->addItems({kFixed, kVariable});
  organisationBox_->setCurrentText(kVariable);
  typeBox_ = new QComboBox;
  typeBox_->setObjectName("cbTiFileType");
  typeBox_->addItems({kDisplay, kInternal});
  // The type box starts empty and disabled. Only showFile and newFile set it, so the user cannot
  // turn a DISPLAY file into an INTERNAL one or the other way round.
  typeBox_->setCurrentIndex(-1);
  typeBox_->setEnabled(false);
  recordLengthBox_ = new QComboBox;
  recordLengthBox_->setObjectName("cbRecLen");
  recordLengthBox_->setEditable(true);
  recordLengthBox_->addItems({"32", "64", "80", "128"});
  recordLengthBox_->setCurrentText("80");
  recordLengthBox_->lineEdit()->setMaxLength(3);
  // The box only limits typing to up to three digits (0 to 999); whether a length is allowed is
  // decided by ti::BuildDataFile when saving.
  recordLengthBox_->setValidator(new QIntValidator(0, 999, recordLengthBox_));
  protectedCheck_ = new QCheckBox("Protected");
  protectedCheck_->setObjectName("cbProtected");
  // Only the text view is made read-only; the grid stays editable.
  connect(protectedCheck_, &QCheckBox::toggled, this, [this](bool on) { memo_->setReadOnly(on); });
  tiNameEdit_ = new QLineEdit;
  tiNameEdit_->setObjectName("EdTiFileName");
  tiNameEdit_->setMaxLength(static_cast<int>(ti::kTiNameSize));
  tiNameEdit_->setToolTip("Internal Name");
  tiNameEdit_->setValidator(new UpperCaseValidator(tiNameEdit_));
  auto readOnlyEdit = [](const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
  };
  sectorsEdit_ = readOnlyEdit("EdNumSec");
  recordsPerSectorEdit_ = readOnlyEdit("EdRecSec");
  eofEdit_ = readOnlyEdit("EdEOF");
  headerFormBox_ = new QComboBox;
  headerFormBox_->setObjectName("cbTiFilesV9T9");
  headerFormBox_->addItems({kTiFiles, kV9T9});
  // No header form is chosen until a file is loaded or created, or save sets TIFILES.
  headerFormBox_->setCurrentIndex(-1);
  fiadPathEdit_ = new QLineEdit;
  fiadPathEdit_->setObjectName("edTiFileNameWin");
  auto* browse = new QPushButton("...");
  connect(browse, &QPushButton::clicked, this, [this] {
    // The save dialog starts in the folder of the path typed so far, and a chosen path replaces
    // it.
    QString chosen = prompts_->askSaveFileName(this, kNewFileTitle, QFileInfo(fiadPathEdit_->text().trimmed()).path());
    if (!chosen.isEmpty()) fiadPathEdit_->setText(QDir::toNativeSeparators(chosen));
  });
  auto* typeRow = new QHBoxLayout;
  typeRow->addWidget(organisationBox_);
  typeRow->addWidget(typeBox_);
  typeRow->addWidget(recordLengthBox_);
  typeRow->addWidget(protectedCheck_);
  typeRow->addWidget(headerFormBox_);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(fiadPathEdit_);
  pathRow->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow(typeRow);
  form->addRow("TI Name", tiNameEdit_);
  form->addRow("Number of Sectors", sectorsEdit_);
  form->addRow("#Records/Sector", recordsPerSectorEdit_);
  form->addRow("EOF Offset", eofEdit_);
  form->addRow("FIAD File", pathRow);

  auto* toolBar = new QToolBar;
  toolBar->setToolTip("This icon bar is here for your future enjoyment...");
  toolBar->addAction("Find");

  // Records: the text view for DISPLAY files, the grid for INTERNAL ones.
  memo_ = new QPlainTextEdit;
  memo_->setObjectName("MemoTiFile");
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    // Text set by showFile runs with updating_ set, so only user edits mark the file as modified.
    if (!updating_) modified_ = true;
  });
  grid_ = new QTableWidget(0, 1);
  grid_->setObjectName("sgTiFile");
  grid_->horizontalHeader()->setDefaultSectionSize(90);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // itemChanged also fires when code sets an item; setCell raises updating_ so that cellEdited
  // ignores those calls.
  connect(grid_, &QTableWidget::itemChanged, this, &TiFilesEditor::cellEdited);
  connect(grid_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QModelIndex index = grid_->indexAt(pos);
    // popupFor must run before exec, because it records the cell the actions work on and shows
    // only the commands that fit that cell; right clicks outside any cell open no menu.
    if (index.isValid()) popupFor(index.row(), index.column())->exec(grid_->viewport()->mapToGlobal(pos));
  });
  grid_->hide();
  setColumnTitles();

  popup_ = new QMenu(this);
  popup_->setObjectName("PopupStrGrid");
  auto addAction = [this](const char* name, const char* text, auto slot) {
    QAction* a = popup_->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  toggleAction_ = addAction("MnToggleNumStr", "Toggle Number/Strring", [this] { changeCell(ti::ToggleNumStr); });
  confirmAction_ = addAction("MnConfirmNr", "Confirm Number", [this] { changeCell(ti::ConfirmNumber); });
  noRadixAction_ = addAction("MnNoRadix", "No Radix Number", [this] { changeCell(ti::NoRadix); });
  toRadixAction_ = addAction("MnToRadix", "Interpret as Radix", [this] { changeCell(ti::ToRadix); });
  // These three stay hidden until popupFor shows them for a cell that allows them.
  confirmAction_->setVisible(false);
  noRadixAction_->setVisible(false);
  toRadixAction_->setVisible(false);
  addAction("MnDeleteCell", "Delete Cell", [this] { changeCell(ti::DeleteCell); });
  addAction("MnInsertLine", "Insert Line", [this] {
    // The check lets popupRow_ equal rowCount. The new row gets empty cells, and recolour is
    // needed because every row below it changes from odd to even or back.
    if (popupRow_ < 0 || popupRow_ > grid_->rowCount()) return;
    grid_->insertRow(popupRow_);
    fillEmptyCells();
    recolour();
    modified_ = true;
  });
  addAction("MnDeleteLine", "Delete Line", [this] {
    if (popupRow_ < 0 || popupRow_ >= grid_->rowCount()) return;
    grid_->removeRow(popupRow_);
    recolour();
    modified_ = true;
  });
  // The action is shown only on the last column; the new column is filled with empty cells and
  // given its letter title.
  appendColumnAction_ = addAction("MnAppendCol", "Append Column", [this] {
    grid_->setColumnCount(grid_->columnCount() + 1);
    fillEmptyCells();
    setColumnTitles();
  });

  auto* newButton = new QPushButton("New");
  newButton->setObjectName("bbNew");
  auto* saveButton = new QPushButton("Save");
  saveButton->setObjectName("bbSave");
  auto* exitButton = new QPushButton("Exit");
  exitButton->setObjectName("bbExit");
  // None of these buttons becomes the default when it takes the focus, so Enter does not press
  // New, Save or Exit.
  newButton->setAutoDefault(false);
  saveButton->setAutoDefault(false);
  exitButton->setAutoDefault(false);
  connect(newButton, &QPushButton::clicked, this, &TiFilesEditor::newFile);
  connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
  // reject goes through done, which asks to save changes first.
  connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(newButton);
  buttons->addWidget(saveButton);
  buttons->addStretch();
  buttons->addWidget(exitButton);

  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addLayout(form);
  rightLayout->addWidget(toolBar);
  rightLayout->addWidget(memo_, 1);
  rightLayout->addWidget(grid_, 1);
  auto* splitter = new QSplitter;
  splitter->addWidget(left);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);
  resize(900, 600);
  updateShortcutCaptions();
}

// A size of zero or less keeps the system's fixed-font size and the default row height; for
// example, 10 points gives rows 10*2+4 = 24 pixels high.
void TiFilesEditor::setFontSize(int points) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (points > 0) font.setPointSize(points);
  memo_->setFont(font);
  grid_->setFont(font);
  if (points > 0) grid_->verticalHeader()->setDefaultSectionSize(points * 2 + 4);
}

QString TiFilesEditor::toDisplayText(const std::string& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  // Each byte becomes one character. Bytes 0x00 to 0x1F, except tab, become control pictures (0x0D
  // shows as U+240D), and every other byte becomes the Latin-1 character with the same code, so a
  // record keeps its length and stays on one line.
  for (unsigned char b : bytes) text += b < 0x20 && b != '\t' ? QChar(kControlPictures + b) : QChar(b);
  return text;
}

// The reverse of toDisplayText. Control pictures give back bytes 0x00 to 0x1F, and characters up
// to U+00FF give their own code. Any other character, such as U+20AC, makes the call return false
// and leaves bytes untouched.
bool TiFilesEditor::fromDisplayText(const QString& text, std::string& bytes) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u >= kControlPictures && u < kControlPictures + 0x20) out += static_cast<char>(u - kControlPictures);
    else if (u <= 0xFF) out += static_cast<char>(u);
    else return false;
  }
  bytes = std::move(out);
  return true;
}

// An empty path means the file has not been given a name yet, and save will ask for one.
QString TiFilesEditor::filePath() const { return fiadPathEdit_->text().trimmed(); }

void TiFilesEditor::message(const QString& text) { prompts_->showMessage(this, text); }

void TiFilesEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The file shown counts as unchanged each time the dialog is shown, and the tree opens at the
  // last folder kept in shortcut 0.
  modified_ = false;
  updateShortcutCaptions();
  goToFolder(QString::fromStdString(shortcuts_[0].path));
}

void TiFilesEditor::done(int result) {
  const QString folder = selectedTreePath();
  // The folder is saved with a trailing "/" before the save question, so it is kept even when the
  // close is stopped.
  if (!folder.isEmpty()) shortcuts_[0] = {kLastDir, QDir(folder).absolutePath().toStdString() + "/"};
  if (!savePrompt()) return;  // a save that failed keeps the dialog open with the edits
  QDialog::done(result);
}

// An empty path, or one the model does not know, leaves the tree as it is.
void TiFilesEditor::goToFolder(const QString& path) {
  if (path.isEmpty()) return;
  QModelIndex index = fsModel_->index(QDir::fromNativeSeparators(path));
  if (!index.isValid()) return;
  tree_->setCurrentIndex(index);
  tree_->expand(index);
  tree_->scrollTo(index);
}

// The folder of the item selected in the tree (a file's folder).
QString TiFilesEditor::selectedTreePath() const {
  QModelIndex index = tree_->currentIndex();
  if (!index.isValid()) return {};
  const QString path = fsModel_->filePath(index);
  // A file gives its folder, and a folder gives itself.
  return fsModel_->isDir(index) ? path : QFileInfo(path).path();
}

void TiFilesEditor::updateShortcutCaptions() {
  // Entry i drives button i-1, so shortcuts_ must not hold more entries than the buttons plus one;
  // an entry with no name shows "DSK" and its number.
  for (size_t i = 1; i < shortcuts_.size(); ++i) {
    const std::string& name = shortcuts_[i].name;
    shortcutButtons_[i - 1]->setText(name.empty() ? QString("DSK%1").arg(i) : QString::fromStdString(name));
  }
}

void TiFilesEditor::shortcutClicked(int index) {
  const std::string& path = shortcuts_[static_cast<size_t>(index)].path;
  // Index runs from 1 to 4. A shortcut with no path opens its editor instead of a folder.
  if (path.empty()) editShortcut(index);
  else goToFolder(QString::fromStdString(path));
}

void TiFilesEditor::editShortcut(int index) {
  // The dialog works on a copy, so the stored shortcut changes only when the dialog is accepted.
  DataDiskShortcut s = shortcuts_[static_cast<size_t>(index)];
  if (!prompts_->editShortcut(this, s)) return;
  s.name = QString::fromStdString(s.name).left(static_cast<int>(kShortcutNameMax)).toStdString();
  shortcuts_[static_cast<size_t>(index)] = s;
  updateShortcutCaptions();
}

bool TiFilesEditor::openFile(const QString& path) {
  // Choosing No drops the edits. A Yes whose save fails, or whose file name is cancelled, keeps
  // the current file open.
  if (!savePrompt()) return false;
  return loadFile(path);
}

bool TiFilesEditor::loadFile(const QString& path) {
  const std::filesystem::path fsPath = ToFsPath(path);
  std::error_code ec;
  // A path that does not exist is refused without a message; read and parse errors are reported.
  if (!std::filesystem::exists(fsPath, ec)) return false;
  std::string bytes;
  if (!ReadFileBytes(fsPath, bytes)) {
    message("Error: Can't read " + path);
    return false;
  }
  // Parsed into a model of its own: a refused file changes nothing here.
  ti::TDataFile file;
  std::string error;
  if (!ti::ParseDataFile(bytes, path.toStdString(), file, error)) {
    message(QString::fromStdString(error));
    return false;
  }
  showFile(file);
  fiadPathEdit_->setText(QDir::toNativeSeparators(path));
  // The new path and the cleared flag are set only after showFile, so a refused file leaves both
  // as they were.
  modified_ = false;
  return true;
}

void TiFilesEditor::setHeaderFields(const ti::TFileDescriptor& desc) {
  sectorsEdit_->setText(QString::number(desc.Sectors));
  recordsPerSectorEdit_->setText(QString::number(desc.RecordsPerSector));
  eofEdit_->setText(QString::number(desc.EofOffset));
}

void TiFilesEditor::showInternal(bool internal) {
  grid_->setVisible(internal);
  memo_->setVisible(!internal);
}

void TiFilesEditor::showFile(const ti::TDataFile& file) {
  // Everything filled in here runs with updating_ set, so neither cellEdited nor the text view's
  // handler counts it as an edit.
  updating_ = true;
  headerFormBox_->setCurrentText(file.V9T9 ? kV9T9 : kTiFiles);
  tiNameEdit_->setText(QString::fromLatin1(file.TiName.data(), static_cast<qsizetype>(file.TiName.size())));
  recordLengthBox_->setCurrentText(QString::number(file.RecordLength));
  setHeaderFields(file.Header);
  organisationBox_->setCurrentText(file.Variable ? kVariable : kFixed);
  protectedCheck_->setChecked(file.Protected);
  typeBox_->setCurrentText(file.Internal ? kInternal : kDisplay);
  showInternal(file.Internal);
  grid_->clearContents();
  grid_->setRowCount(0);
  if (file.Internal) {
    size_t columns = 1;
    // The grid is as wide as the longest record and at least one column wide. For example, records
    // of 2, 5 and 3 cells give 5 columns, and the shorter records are padded with empty cells by
    // fillEmptyCells.
    for (const ti::TRecordRow& row : file.Rows) columns = std::max(columns, row.size());
    grid_->setColumnCount(static_cast<int>(columns));
    grid_->setRowCount(static_cast<int>(file.Rows.size()));
    for (size_t r = 0; r < file.Rows.size(); ++r)
      for (size_t c = 0; c < file.Rows[r].size(); ++c) setCell(static_cast<int>(r), static_cast<int>(c), file.Rows[r][c]);
    fillEmptyCells();
    setColumnTitles();
    grid_->resizeColumnsToContents();
  } else {
    QStringList lines;
    for (const std::string& line : file.Lines) lines << toDisplayText(line);
    // Each record becomes one line, and so one block of the document; collectFile reads the blocks
    // back as records.
    memo_->setPlainText(lines.join('\n'));
  }
  updating_ = false;
}

ti::TCell TiFilesEditor::cellAt(int row, int column) const {
  const QTableWidgetItem* item = grid_->item(row, column);
  // A cell with no item reads as a default-constructed TCell.
  if (!item) return {};
  ti::TCell cell;
  cell.Kind = static_cast<ti::CellKind>(item->data(kKindRole).toInt());
  cell.Text = item->data(kBytesRole).toByteArray().toStdString();
  cell.Original = item->data(kOriginalRole).toByteArray().toStdString();
  return cell;
}

namespace {

// Empty cells are grey on light grey. Every other kind takes its text colour from a five-entry
// table indexed by the kind's number, so such kinds must have numbers from 0 to 4.
void Colour(QTableWidgetItem* item, ti::CellKind kind, int row) {
  if (kind == ti::CellKind::kEmpty) {
    item->setForeground(QColor(0x80, 0x80, 0x80));
    item->setBackground(QColor(0xE0, 0xE0, 0xE0));
    return;
  }
  static const QColor text[] = {Qt::black, Qt::black, QColor(0, 0, 0xFF), QColor(0xFF, 0, 0), QColor(0x80, 0, 0x80)};
  item->setForeground(text[static_cast<int>(kind)]);
  // Records 1, 3, 5, ... (rows 0, 2, 4, ...) white, the others pale yellow.
  item->setBackground(row % 2 == 0 ? QColor(Qt::white) : QColor(0xFF, 0xFF, 0xB5));
}

}  // namespace

void TiFilesEditor::setCell(int row, int column, const ti::TCell& cell) {
  // The old flag is restored rather than cleared, so a call made inside showFile or recolour
  // leaves updating_ set for the rest of that work.
  const bool was = updating_;
  updating_ = true;
  QTableWidgetItem* item = grid_->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid_->setItem(row, column, item);
  }
  item->setText(toDisplayText(cell.Text));
  item->setData(kKindRole, static_cast<int>(cell.Kind));
  item->setData(kBytesRole, QByteArray::fromStdString(cell.Text));
  item->setData(kOriginalRole, QByteArray::fromStdString(cell.Original));
  Colour(item, cell.Kind, row);
  updating_ = was;
}

// Only positions without an item get one, holding a default TCell; cells that already exist are
// kept.
void TiFilesEditor::fillEmptyCells() {
  for (int r = 0; r < grid_->rowCount(); ++r)
    for (int c = 0; c < grid_->columnCount(); ++c)
      if (!grid_->item(r, c)) setCell(r, c, {});
}

// The background depends on whether the row number is odd or even, so every item is painted again
// after rows are inserted or removed.
void TiFilesEditor::recolour() {
  const bool was = updating_;
  updating_ = true;
  for (int r = 0; r < grid_->rowCount(); ++r)
    for (int c = 0; c < grid_->columnCount(); ++c)
      if (QTableWidgetItem* item = grid_->item(r, c)) Colour(item, cellAt(r, c).Kind, r);
  updating_ = was;
}

void TiFilesEditor::setColumnTitles() {
  QStringList titles;
  for (int c = 0; c < grid_->columnCount(); ++c) titles << ColumnTitle(c);
  grid_->setHorizontalHeaderLabels(titles);
}

// The cell as stored before the edit is read from the roles. A character that no byte can hold
// gives a message with the 1-based row and puts the old cell back. Typing the same bytes again
// changes nothing and does not mark the file as modified. Otherwise ti::EditCell works out the new
// cell from the typed bytes.
void TiFilesEditor::cellEdited(QTableWidgetItem* item) {
  if (updating_) return;
  const int row = item->row(), column = item->column();
  ti::TCell cell = cellAt(row, column);
  std::string typed;
  if (!fromDisplayText(item->text(), typed)) {
    message("Error: A TI file can't hold the character typed in line " + QString::number(row + 1) + ".");
    setCell(row, column, cell);
    return;
  }
  if (typed == cell.Text) return;
  ti::EditCell(cell, typed);
  setCell(row, column, cell);
  modified_ = true;
}

// The row and column are kept for the actions, which run after the menu closes; each command is
// shown only when its ti:: check allows it for this cell.
QMenu* TiFilesEditor::popupFor(int row, int column) {
  popupRow_ = row;
  popupColumn_ = column;
  const ti::TCell cell = cellAt(row, column);
  noRadixAction_->setVisible(ti::CanNoRadix(cell));
  toRadixAction_->setVisible(ti::CanToRadix(cell));
  confirmAction_->setVisible(ti::CanConfirmNumber(cell));
  appendColumnAction_->setVisible(column == grid_->columnCount() - 1);
  return popup_;
}

void TiFilesEditor::changeCell(void (*command)(ti::TCell&)) {
  // The remembered position is checked against the grid's current size before it is used.
  if (popupRow_ < 0 || popupRow_ >= grid_->rowCount() || popupColumn_ < 0 || popupColumn_ >= grid_->columnCount())
    return;
  ti::TCell cell = cellAt(popupRow_, popupColumn_);
  const ti::TCell before = cell;
  command(cell);
  // A command that leaves the cell equal to what it was neither redraws it nor marks the file as
  // modified.
  if (cell == before) return;
  setCell(popupRow_, popupColumn_, cell);
  modified_ = true;
}

bool TiFilesEditor::collectFile(ti::TDataFile& file) {
  // V9T9 is written only when it is chosen; an empty header form is written as TIFILES.
  file.V9T9 = headerFormBox_->currentText() == kV9T9;
  file.TiName = tiNameEdit_->text().trimmed().toLatin1().toStdString();
  file.Internal = typeBox_->currentText() == kInternal;
  file.Variable = organisationBox_->currentText() == kVariable;
  file.Protected = protectedCheck_->isChecked();
  bool ok = false;
  file.RecordLength = recordLengthBox_->currentText().trimmed().toInt(&ok);
  // Text that is not a number gives length 0.
  if (!ok) file.RecordLength = 0;  // refused by the encoders with the allowed range
  if (file.Internal) {
    // Every record gets one cell per grid column, empty cells included.
    file.Rows.assign(static_cast<size_t>(grid_->rowCount()), {});
    for (int r = 0; r < grid_->rowCount(); ++r)
      for (int c = 0; c < grid_->columnCount(); ++c) file.Rows[static_cast<size_t>(r)].push_back(cellAt(r, c));
    return true;
  }
  const QTextDocument* doc = memo_->document();
  // An empty view has one empty block and no lines.
  if (doc->blockCount() == 1 && doc->firstBlock().text().isEmpty()) return true;
  int number = 1;
  for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next(), ++number) {
    std::string line;
    // The first line that holds a character no byte can represent stops the collection, with its
    // 1-based number in the message.
    if (!fromDisplayText(block.text(), line)) {
      message("Error: A TI file can't hold a character in line " + QString::number(number) + ".");
      return false;
    }
    file.Lines.push_back(std::move(line));
  }
  return true;
}

bool TiFilesEditor::save() {
  ti::TDataFile file;
  // The file is built before any name is asked for, so a file refused by the encoder asks no
  // questions. A cancelled name returns false and leaves the edits marked as unsaved.
  if (!collectFile(file)) return false;
  std::string bytes, error;
  ti::TFileDescriptor desc;
  if (!ti::BuildDataFile(file, bytes, desc, error)) {
    message(QString::fromStdString(error));
    return false;
  }
  QString path = filePath();
  if (path.isEmpty()) {
    path = prompts_->askSaveFileName(this, kNewFileTitle, selectedTreePath());
    if (path.isEmpty()) return false;
  }
  if (!ti::WriteDataFile(ToFsPath(path), bytes, error)) {
    message(QString::fromStdString(error));
    return false;
  }
  // The sector, record and EOF fields show the descriptor that was built, and a header form that
  // was still empty is shown as TIFILES, the form collectFile wrote.
  setHeaderFields(desc);
  fiadPathEdit_->setText(QDir::toNativeSeparators(path));
  if (headerFormBox_->currentIndex() < 0) headerFormBox_->setCurrentText(kTiFiles);
  modified_ = false;
  return true;
}

void TiFilesEditor::newFile() {
  if (!savePrompt()) return;
  const auto answer = prompts_->ask(this, kNewFileQuestionTitle, kNewFileQuestion,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Yes creates an INTERNAL file and No a DISPLAY one; Cancel, or closing the question, leaves
  // everything as it was.
  if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
  updating_ = true;
  const bool internal = answer == QMessageBox::Yes;
  typeBox_->setCurrentText(internal ? kInternal : kDisplay);
  showInternal(internal);
  grid_->clearContents();
  // An INTERNAL file starts as four records of two empty cells each; a DISPLAY file has no grid
  // rows.
  grid_->setRowCount(internal ? 4 : 0);
  grid_->setColumnCount(internal ? 2 : 1);
  fillEmptyCells();
  setColumnTitles();
  tiNameEdit_->setText("NEWFILE");
  organisationBox_->setCurrentText(kVariable);
  recordLengthBox_->setCurrentText("80");
  headerFormBox_->setCurrentText(kTiFiles);
  protectedCheck_->setChecked(false);
  // The new file has no name until one is chosen: Save asks for it.
  fiadPathEdit_->clear();
  updating_ = false;
  // The name is asked for at once; cancelling leaves the path empty, so Save will ask again.
  const QString chosen = prompts_->askSaveFileName(this, kNewFileTitle, selectedTreePath());
  if (!chosen.isEmpty()) fiadPathEdit_->setText(QDir::toNativeSeparators(chosen));
}

// Returns true when there are no changes or the user chooses No, which drops them. After Yes it
// returns the result of save, so it returns false only when saving fails or no file name is
// chosen.
bool TiFilesEditor::savePrompt() {
  if (!modified_) return true;
  if (prompts_->ask(this, kChangedTitle, kChangedQuestion, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    return save();
  return true;
}
