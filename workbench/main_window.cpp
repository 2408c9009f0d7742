#include "workbench/main_window.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "common/file_names.h"
#include "common/file_util.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "language/charset_files.h"
#include "workbench/forms.h"
#include "workbench/integration/integration_script.h"
#include "workbench/integration_wiring.h"
#include "workbench/model/project_rules.h"
#include "workbench/texts.h"

int32_t ErrorCount = 0;
int32_t WarningCount = 0;
int32_t ProgramSize = 0;
std::array<TDataDisk, 5> DataDisks;
TCartPatchSettings CartPatchSettings;

namespace {

QString Q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toLatin1().toStdString(); }

// A file name that Qt decoded (dialogs, dropped files, the command line)
// back to the bytes the file system uses.
std::string FromQtFileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// Back to the program's folder after a file dialog may have moved away.
void EnterFolder(const fs::path& folder) {
  std::error_code ec;
  fs::current_path(folder, ec);
}

std::string Cut(const std::string& s, size_t max) { return s.size() > max ? s.substr(0, max) : s; }

// The name of the secret store entry that holds the AI key.
constexpr char kSecretName[] = "Gemini/API-Key";

const char* const kLevelNames[] = {"Error", "Warning", "Information", "Verbose", "Very Verbose",
                                   "Unbelievable Verbose"};

// A line edit with a "..." button that picks a file name.
QWidget* FileEdit(QLineEdit* edit, QWidget* parent, bool folder = false) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(edit, 1);
  auto* b = new QPushButton("...");
  b->setFixedWidth(30);
  l->addWidget(b);
  QObject::connect(b, &QPushButton::clicked, edit, [edit, folder] {
    QString start = QFile::decodeName(QByteArray::fromStdString(S(edit->text())));
    QString name = folder ? QFileDialog::getExistingDirectory(edit, QString(), start)
                          : QFileDialog::getSaveFileName(edit, QString(), start, QString(), nullptr,
                                                         QFileDialog::DontConfirmOverwrite);
    if (!name.isEmpty()) edit->setText(Q(FromQtFileName(name)));
  });
  return w;
}

}  // namespace

TForm1::TForm1(Options options) : options_(std::move(options)) {
  setAcceptDrops(true);
  BuildUi();
  BuildMenus();
  SetUpIntegration();
  FormCreate();
}

TForm1::~TForm1() = default;

// ---------------------------------------------------------------- UI ----

void TForm1::BuildUi() {
  setWindowTitle(texts::kCaption);
  PageControl1 = new QTabWidget(this);
  setCentralWidget(PageControl1);

  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  // SXB: the source editor, Latin-1 (8-bit), gutter with marks and lines.
  TabSheet1 = new QWidget;
  auto* l1 = new QVBoxLayout(TabSheet1);
  l1->setContentsMargins(0, 0, 0, 0);
  SynEdit1 = new QsciScintilla;
  SynEdit1->setUtf8(false);
  SynEdit1->setFont(fixed);
  SynEdit1->setMarginsFont(fixed);
  SynEdit1->setMarginType(0, QsciScintilla::NumberMargin);
  SynEdit1->setMarginWidth(0, "00000");
  SynEdit1->setMarginLineNumbers(0, true);
  SynEdit1->setMarginType(1, QsciScintilla::SymbolMargin);
  SynEdit1->setMarginWidth(1, 16);
  SynEdit1->setMarginSensitivity(1, true);
  SynEdit1->setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
  SynEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* editorMenu = new QMenu(this);
  // The assistant fills this item in.
  QAction* gemini = editorMenu->addAction("Gemini Assistant");
  gemini->setEnabled(false);
  AllMenuItems.push_back(gemini);
  connect(SynEdit1, &QWidget::customContextMenuRequested, this,
          [this, editorMenu](const QPoint& p) { editorMenu->popup(SynEdit1->mapToGlobal(p)); });
  l1->addWidget(SynEdit1);
  PageControl1->addTab(TabSheet1, texts::kPageSxb);

  // XB: the text of the last conversion, read-only until double-clicked.
  TabSheet2 = new QWidget;
  auto* l2 = new QVBoxLayout(TabSheet2);
  l2->setContentsMargins(0, 0, 0, 0);
  xb = new QPlainTextEdit;
  xb->setReadOnly(true);
  xb->setFont(fixed);
  xb->setLineWrapMode(QPlainTextEdit::NoWrap);
  xb->viewport()->installEventFilter(this);
  l2->addWidget(xb);
  PageControl1->addTab(TabSheet2, texts::kPageXb);

  // Assembler: hidden until a conversion writes embedded assembler.
  TabSheet7 = new QWidget;
  auto* l7 = new QVBoxLayout(TabSheet7);
  auto* routines = new QGroupBox("Routines");
  auto* rl = new QHBoxLayout(routines);
  rl->addWidget(new QLabel("Defined"));
  sgAsmProcs = new QTableWidget(2, 16);
  sgAsmProcs->horizontalHeader()->setVisible(false);
  sgAsmProcs->verticalHeader()->setVisible(false);
  sgAsmProcs->verticalHeader()->setDefaultSectionSize(22);
  sgAsmProcs->horizontalHeader()->setDefaultSectionSize(64);
  sgAsmProcs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sgAsmProcs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sgAsmProcs->setFixedHeight(2 * 22 + 2 * sgAsmProcs->frameWidth());
  rl->addWidget(sgAsmProcs, 1);
  bbAsmHide = new QPushButton("Hide Tab");
  connect(bbAsmHide, &QPushButton::clicked, this, &TForm1::bbAsmHideClick);
  rl->addWidget(bbAsmHide);
  l7->addWidget(routines);
  MemoAsm = new QPlainTextEdit;
  MemoAsm->setReadOnly(true);
  MemoAsm->setFont(fixed);
  MemoAsm->setStyleSheet("QPlainTextEdit { color: rgb(0,255,0); background: black; }");
  l7->addWidget(MemoAsm, 1);
  PageControl1->addTab(TabSheet7, texts::kPageAsm);
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheet7), false);

  // Log with its pop-up menu and the Integration buttons under it.
  TabSheet3 = new QWidget;
  auto* l3 = new QVBoxLayout(TabSheet3);
  l3->setContentsMargins(0, 0, 0, 0);
  Log = new QPlainTextEdit;
  Log->setReadOnly(true);
  Log->setFont(fixed);
  Log->setLineWrapMode(QPlainTextEdit::NoWrap);
  Log->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* logMenu = new QMenu(this);
  MenuItemLogSave = logMenu->addAction("Save Log");
  MenuItemLogClear = logMenu->addAction("Clear Log");
  connect(MenuItemLogSave, &QAction::triggered, this, [this] { RunCommand([this] { MenuItemLogSaveClick(); }); });
  connect(MenuItemLogClear, &QAction::triggered, this, [this] { RunCommand([this] { MenuItemLogClearClick(); }); });
  connect(Log, &QWidget::customContextMenuRequested, this,
          [this, logMenu](const QPoint& p) { logMenu->popup(Log->mapToGlobal(p)); });
  l3->addWidget(Log, 1);
  PanelInt = new QWidget;
  auto* pl = new QHBoxLayout(PanelInt);
  BbIntLoad = new QPushButton("&Load");
  BbIntRun = new QPushButton("&Run");
  BbIntCompile = new QPushButton("&Compile");
  for (auto* b : {BbIntLoad, BbIntRun, BbIntCompile}) {
    b->setFixedWidth(128);
    b->setEnabled(false);  // bound by the emulator integration
    pl->addWidget(b);
  }
  PanelInt->setVisible(false);
  l3->addWidget(PanelInt);
  PageControl1->addTab(TabSheet3, texts::kPageLog);

  // Char and Variables: filled by the pattern editor and the variables page.
  TabSheet5 = new QWidget;
  PageControl1->addTab(TabSheet5, texts::kPageChar);
  TabSheet6 = new QWidget;
  PageControl1->addTab(TabSheet6, texts::kPageVars);

  TabSheet4 = BuildProjectPage();
  PageControl1->addTab(TabSheet4, texts::kPageProject);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
    if (PageControl1->widget(i) == TabSheet4) TabSheet4Show();
  });

  // Status bar with its five panels and the memory gauge.
  StatusBar1 = statusBar();
  StatusBar1->setToolTip(texts::kNoBuildYet);
  const char* panelTexts[] = {"Status", "Line", "Error: 0", "Warning: 0", "<>"};
  const int panelWidths[] = {40, 100, 67, 80, 100};
  for (int i = 0; i < 5; ++i) {
    auto* p = new QLabel(panelTexts[i]);
    p->setMinimumWidth(panelWidths[i]);
    p->setFrameStyle(QFrame::Panel | (i == 0 ? QFrame::Raised : QFrame::Sunken));
    StatusBar1->addWidget(p);
    StatusPanels[static_cast<size_t>(i)] = p;
  }
  StatusBar1->installEventFilter(this);
}

QWidget* TForm1::BuildProjectPage() {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);

  auto* files = new QGroupBox("Files ");
  auto* fg = new QGridLayout(files);
  int row = 0;
  auto addFile = [&](const char* caption, QLineEdit* edit, QCheckBox* box, bool browse) {
    fg->addWidget(new QLabel(caption), row, 0);
    fg->addWidget(browse ? FileEdit(edit, files) : edit, row, 1);
    if (box) fg->addWidget(box, row, 2);
    ++row;
  };
  EdFileSXB = new QLineEdit;
  EdFileSXB->setReadOnly(true);
  EdFileSXB->setToolTip("Use File / Open to change primary file.");
  addFile("Structured XB ", EdFileSXB, nullptr, false);
  EdFileXBtxt = new QLineEdit;
  EdFileXBtxt->setToolTip("PC Text File of your Extended Basic Program.");
  addFile("Extended Basic Text", EdFileXBtxt, nullptr, true);
  EdFileXB = new QLineEdit;
  EdFileXB->setToolTip("Machine-readable Extended Basic Program to store in a FIAD Disk or transfer to the TI.");
  cbtkn = new QCheckBox("Write on Build");
  cbtkn->setChecked(true);
  addFile("Extended Basic Token", EdFileXB, cbtkn, true);
  EdFileXBM = new QLineEdit;
  EdFileXBM->setToolTip("MERGE file for an outside XB compiler.");
  cbMrg = new QCheckBox("Write on Build");
  cbMrg->setChecked(true);
  addFile("Extended Basic Merge", EdFileXBM, cbMrg, true);
  EdFileVXR = new QLineEdit;
  addFile("Variable X-Ref", EdFileVXR, nullptr, true);
  EdFileCSet = new QLineEdit;
  addFile("Char Definitions", EdFileCSet, nullptr, true);
  EdFilePrj = new QLineEdit;
  EdFilePrj->setReadOnly(true);
  EdFilePrj->setToolTip("Project File associated with the SXB-Program");
  addFile("Quorvel Project", EdFilePrj, nullptr, false);
  fg->setColumnStretch(1, 1);
  connect(EdFileXB, &QLineEdit::textChanged, this, &TForm1::EdFileXBChange);
  connect(EdFileXBM, &QLineEdit::textChanged, this, &TForm1::EdFileXBMChange);
  lay->addWidget(files);

  auto* params = new QGroupBox("Parameters ");
  auto* pf = new QFormLayout(params);
  auto digits = [this](int n, const char* value) {
    auto* e = new QLineEdit(value);
    e->setMaxLength(n);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString(" *[0-9]{0,%1} *").arg(n)), e));
    e->setFixedWidth(80);
    return e;
  };
  MaskEdit1 = digits(5, "100");
  pf->addRow("Start Line Number", MaskEdit1);
  MaskEdit2 = digits(4, "10");
  pf->addRow("Increment", MaskEdit2);
  MaskEdit3 = digits(5, "20000");
  pf->addRow("Generated GOSUB", MaskEdit3);
  MaskEdit4 = digits(5, "30000");
  pf->addRow("SUB Routines", MaskEdit4);
  cbMemBase = new QComboBox;
  cbMemBase->addItems({"auto", "IV254", "Files(3)", "Files(2)", "Files(1)", "Files(0)"});
  pf->addRow("Memory Base", cbMemBase);
  cbFormat = new QComboBox;
  cbFormat->addItems({"TIFILES", "V9T9"});
  pf->addRow("File Header", cbFormat);
  cbTiBas = new QCheckBox;
  pf->addRow("TI BASIC", cbTiBas);
  cbDebug = new QCheckBox(" include debug lines");
  cbDebug->setChecked(true);
  pf->addRow("Options", cbDebug);
  cbAORG = new QComboBox;
  cbAORG->addItems({"Relocatable ASM Code", "AORG >B000", "AORG >C000", "AORG >D000"});
  cbAORG->setToolTip("Only set a static AORG for debugging (not saved)");
  pf->addRow("", cbAORG);
  TrackBarVerbose = new QSlider(Qt::Horizontal);
  TrackBarVerbose->setRange(0, 5);
  TrackBarVerbose->setTickPosition(QSlider::TicksAbove);
  TrackBarVerbose->setPageStep(1);
  TrackBarVerbose->setValue(2);
  TrackBarVerbose->setFixedWidth(150);
  TrackBarVerbose->setToolTip("Verbose");
  connect(TrackBarVerbose, &QSlider::valueChanged, this, &TForm1::TrackBarVerboseChange);
  pf->addRow("Log-File Verbosity", TrackBarVerbose);
  lay->addWidget(params);

  auto* libs = new QGroupBox("Libraries ");
  auto* ll = new QVBoxLayout(libs);
  clbLib = new QListWidget;
  clbLib->setFlow(QListView::LeftToRight);
  clbLib->setWrapping(true);
  clbLib->setResizeMode(QListView::Adjust);
  clbLib->setMinimumHeight(60);
  clbLib->installEventFilter(this);
  ll->addWidget(clbLib);
  auto* lf = new QFormLayout;
  EdFileLib = new QLineEdit;
  EdFileLib->setToolTip("Use your own Library with SUB routines");
  lf->addRow("User Library", FileEdit(EdFileLib, libs));
  ll->addLayout(lf);
  cbStandardLib = new QCheckBox("Standard Library");
  cbStandardLib->setChecked(true);
  ll->addWidget(cbStandardLib);
  cbLcLink = new QCheckBox("Lowercase LINK");
  cbLcLink->setToolTip("Uses lowercase in CALL LINK for compiling with an assembler library from an Extension Package");
  ll->addWidget(cbLcLink);
  lay->addWidget(libs);

  GroupBoxIntegration = new QGroupBox("Integration ");
  auto* ig = new QGridLayout(GroupBoxIntegration);
  MemoIntLoad = new QPlainTextEdit;
  MemoIntRun = new QPlainTextEdit;
  MemoIntCompile = new QPlainTextEdit;
  CBIntAutoLoad = new QCheckBox("Auto-Load");
  CBIntAutoRun = new QCheckBox("Auto-Run");
  CBIntAutoCompile = new QCheckBox("Auto-Compile");
  int col = 0;
  for (auto* m : {MemoIntLoad, MemoIntRun, MemoIntCompile}) {
    m->setFixedHeight(110);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    ig->addWidget(m, 0, col++);
  }
  col = 0;
  for (auto* b : {CBIntAutoLoad, CBIntAutoRun, CBIntAutoCompile}) ig->addWidget(b, 1, col++);
  GroupBoxIntegration->setVisible(false);
  lay->addWidget(GroupBoxIntegration);

  auto* post = new QGroupBox("Post-Processing");
  auto* ph = new QHBoxLayout(post);
  ph->addWidget(new QLabel("Command"));
  EdCommand = new QLineEdit;
  EdCommand->setToolTip("Enter a command to be executed after the build process has been completed successfully.");
  ph->addWidget(EdCommand, 1);
  cbCommand = new QCheckBox("Active ");
  ph->addWidget(cbCommand);
  lay->addWidget(post);
  lay->addStretch();

  scroll->setWidget(page);
  return scroll;
}

void TForm1::BuildMenus() {
  auto later = [this](QMenu* m, const char* caption, QKeySequence key = {}) {
    // Items whose commands come with their own modules stay disabled until then.
    QAction* a = m->addAction(caption);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setEnabled(false);
    AllMenuItems.push_back(a);
    return a;
  };
  auto cmd = [this](QMenu* m, const char* caption, std::function<void()> fn, QKeySequence key = {}) {
    QAction* a = m->addAction(caption);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, fn] { RunCommand(fn); });
    AllMenuItems.push_back(a);
    return a;
  };

  QMenu* file = menuBar()->addMenu("File");
  MenuNew = cmd(file, "New", [this] { MenuNewClick(); }, QKeySequence("Ctrl+N"));
  MenuOpen = cmd(file, "Open", [this] { MenuOpenClick(); }, QKeySequence("Ctrl+O"));
  QMenu* recent = file->addMenu("Open Recent");
  for (int i = 0; i < 4; ++i) {
    MnRecent[static_cast<size_t>(i)] = cmd(recent, "", [this, i] { MnRecentClick(i); });
    MnRecent[static_cast<size_t>(i)]->setObjectName(QString("Recent%1").arg(i + 1));
  }
  MenuImport = later(file, "Import");
  MenuSave = cmd(file, "Save", [this] { MenuSaveClick(); }, QKeySequence("Ctrl+S"));
  MnSaveAs = cmd(file, "Save as", [this] { MnSaveAsClick(); });
  MenuExit = cmd(file, "Exit", [this] { MenuExitClick(); }, QKeySequence("Ctrl+E"));

  QMenu* edit = menuBar()->addMenu("Edit");
  later(edit, "Find", QKeySequence("Ctrl+F"));
  later(edit, "Find Next", QKeySequence("F3"));
  later(edit, "Replace", QKeySequence("Ctrl+R"));
  later(edit, "Replace Identifier");
  edit->addSeparator();
  later(edit, "Highlight");
  later(edit, "&Uppercase Beautifier", QKeySequence("Ctrl+U"));
  later(edit, "Toggle Comment", QKeySequence("Ctrl+T"));
  later(edit, "Undo");
  edit->addSeparator();
  MenuPref = cmd(edit, "Preferences", [this] { MenuPrefClick(); });
  MnSpecial = later(edit, "Special Function");
  MnSpecial->setVisible(false);

  QMenu* util = menuBar()->addMenu("Util");
  later(util, "Hex to BIN$");
  later(util, "Edit TIFILES");
  later(util, "Cart patching");

  QMenu* exp = menuBar()->addMenu("Export");
  MenuBuild = cmd(exp, "Build Project", [this] { MenuBuildClick(); }, QKeySequence("Ctrl+B"));
  MenuSXBtoXB = cmd(exp, "SXB to XB", [this] { MenuSXBtoXBClick(); });
  MenuTokenize = cmd(exp, "Tokenize", [this] { MenuTokenizeClick(); });
  MenuTIdBit = later(exp, "TIdBit");
  later(exp, "Source as HTML ");

  // "Help" on the right of the menu bar.
  auto* helpBar = new QMenuBar(menuBar());
  QMenu* help = helpBar->addMenu("Help");
  menuBar()->setCornerWidget(helpBar, Qt::TopRightCorner);
  MenuHelpManual = cmd(help, "Manual", [this] { MenuHelpManualClick(); });
  MenuHelpWebsite = cmd(help, "Website", [this] { MenuHelpWebsiteClick(); });
  MenuHelpAbout = cmd(help, "About Quorvel", [this] { MenuHelpAboutClick(); });
}

void TForm1::RunCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

void TForm1::ShowError(const std::string& msg) { QMessageBox::critical(this, texts::kError, Q(msg)); }

void TForm1::ApplyFontSize() {
  for (QWidget* w : {static_cast<QWidget*>(Log), static_cast<QWidget*>(SynEdit1), static_cast<QWidget*>(xb)}) {
    QFont f = w->font();
    f.setPointSize(EditorFontSize);
    w->setFont(f);
  }
  SynEdit1->setMarginsFont(SynEdit1->font());
}

// ------------------------------------------------------ start-up ----

void TForm1::FormCreate() {
  using namespace texts;
  // A relative file name on the command line means the folder the program
  // was started in, which step 12 leaves.
  std::error_code startEc;
  const fs::path startDir = fs::current_path(startEc);
  // 1. The application settings store beside the program.
  settings = std::make_unique<IniFile>(fs::path(options_.programPath).replace_extension(".ini"));
  IniFile& ini = *settings;
  // 2. Font size; 0 or less means the default.
  EditorFontSize = ini.ReadInteger(kSecFont, "Size", kDefaultFontSize);
  if (EditorFontSize <= 0) EditorFontSize = kDefaultFontSize;
  ApplyFontSize();
  // 3.
  LastPatchLine.clear();
  // 4. Window position and size.
  int left = ini.ReadInteger(kSecWindow, "Left", 1);
  int top = ini.ReadInteger(kSecWindow, "Top", 1);
  int height = ini.ReadInteger(kSecWindow, "Height", 640);
  int width = ini.ReadInteger(kSecWindow, "Width", 800);
  move(left, top);
  resize(width, height);
  // 5.-7.
  AsmPath = ini.ReadString(kSecAssembler, "Path");
  AsmIncludeDir = ini.ReadString(kSecAssembler, "Include");
  AsmListing = ini.ReadBool(kSecAssembler, "List", false);
  AsmTimeout = ini.ReadInteger(kSecAssembler, "TimeOut", 30);
  FiadDir = ini.ReadString(kSecEnvironment, "FIAD");
  FileNameConvention = ini.ReadInteger(kSecIntegration, "FileConv", 1);
  // 8. The AI service.
  GeminiURL = ini.ReadString(kSecGemini, "URL", kDefaultGeminiUrl);
  ReadGeminiKey();
  GeminiModel = ini.ReadString(kSecGemini, "Model");
  // 9. Folder shortcuts; a path whose folder is gone is emptied.
  for (size_t i = 0; i < DataDisks.size(); ++i) {
    std::string n = std::to_string(i);
    DataDisks[i].Name = Cut(ini.ReadString(kSecDataDsk, "DSK" + n, "DSK" + n), kDataDiskNameMax);
    std::string path = Cut(ini.ReadString(kSecDataDsk, "Path" + n), kDataDiskPathMax);
    size_t slash = path.find_last_of("/\\");
    std::error_code ec;
    if (slash == std::string::npos || !fs::is_directory(FromWindowsName(path.substr(0, slash + 1)), ec)) path.clear();
    DataDisks[i].Path = path;
  }
  // 10. Recent files.
  RecentFiles.clear();
  for (int i = 1; i <= 4; ++i) RecentFiles << Q(ini.ReadString(kSecRecent, "File" + std::to_string(i)));
  AddRecentFile("");
  // 11. The XB highlighter comes with its own module.
  // 12. Package list from the folder "lib" beside the program; then the
  // program's folder becomes the current directory.
  clbLib->clear();
  std::error_code ec;
  fs::path libDir = ProgramFolder() / "lib";
  std::vector<std::string> packages;
  if (fs::is_directory(libDir, ec)) {
    for (const auto& e : fs::directory_iterator(libDir, ec)) {
      if (e.is_regular_file(ec) && EndsWithNoCase(e.path().filename().string(), ".xbpkg"))
        packages.push_back(e.path().filename().string());
    }
  }
  else
    pendingWarnings_.push_back(texts::kLibFolderMissing + libDir.string() + texts::kNotFoundDot);
  std::sort(packages.begin(), packages.end());
  for (const auto& p : packages) {
    auto* item = new QListWidgetItem(Q(p), clbLib);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  EnterFolder(ProgramFolder());
  // 13.
  SxbFileName.clear();
  Log->clear();
  WarningCount = 0;
  ErrorCount = 0;
  SynEdit1->clear();
  SynEdit1->setModified(false);
  for (const auto& w : pendingWarnings_) LogMessage(kLogWarning, w);
  pendingWarnings_.clear();
  // 14.
  CharSets.InitCharSets();
  VarsLoaded = false;
  JumpHistory.clear();
  // 15. The memory gauge: frame and bar on the status bar.
  int sw = StatusBar1->width();
  Memstat1 = new QFrame(StatusBar1);
  Memstat1->setObjectName("MemStatus");
  Memstat2 = new QFrame(StatusBar1);
  Memstat2->setObjectName("MemStatus2");
  Memstat1->setGeometry((sw * 5) / 6 - 20, 4, sw / 6, 24);
  Memstat2->setGeometry((sw * 5) / 6 - 20, 4, 40, 24);
  Memstat1->setStyleSheet("QFrame#MemStatus { background: palette(window); border: 1px solid rgb(128,128,128); }");
  Memstat2->setStyleSheet("QFrame#MemStatus2 { background: rgb(0,128,0); border: 1px solid rgb(128,128,128); }");
  Memstat1->show();
  Memstat2->show();
  // 16. The SXB file named on the command line.
  std::string arg = options_.arguments.isEmpty() ? std::string() : FromQtFileName(options_.arguments.front());
  if (!arg.empty() && fs::path(arg).is_relative() && !startEc) arg = (startDir / arg).lexically_normal().string();
  std::error_code ec2;
  if (!arg.empty() && fs::is_regular_file(arg, ec2)) {
    LoadProject(arg);
  } else {
    SxbFileName.clear();
  }
  // 17. The pattern editor starts with its own module.
}

void TForm1::ReadGeminiKey() {
  std::string stored = settings->ReadString(texts::kSecGemini, "API-Key");
  GeminiKey = ReadGeminiKeyFromStore(stored);
}

std::string TForm1::ReadGeminiKeyFromStore(const std::string& stored) {
  if (stored.empty()) return {};
  if (stored.rfind(kSecretRefPrefix, 0) != 0) {
    // An older plain key: used unchanged, stored encrypted at the next write.
    return stored;
  }
  std::optional<std::string> v;
  std::string err;
  if (options_.secrets) v = options_.secrets->Read(stored.substr(sizeof(kSecretRefPrefix) - 1), &err);
  if (!v) {
    // The reference stays in the file until a new key is stored, so a key
    // that cannot be reached in this run is not lost for the next one.
    keyUnreachable_ = true;
    pendingWarnings_.push_back(options_.secrets ? texts::kKeyStoreReadFailed : texts::kKeyStoreMissing);
    return {};
  }
  return *v;
}

void TForm1::WriteGeminiKey() {
  IniFile& ini = *settings;
  std::string stored = ini.ReadString(texts::kSecGemini, "API-Key");
  if (GeminiKey.empty() && keyUnreachable_) return;
  if (GeminiKey.empty()) {
    if (options_.secrets && stored.rfind(kSecretRefPrefix, 0) == 0) options_.secrets->Write(kSecretName, "", nullptr);
    ini.WriteString(texts::kSecGemini, "API-Key", "");
    return;
  }
  std::string err;
  if (options_.secrets && options_.secrets->Write(kSecretName, GeminiKey, &err)) {
    ini.WriteString(texts::kSecGemini, "API-Key", std::string(kSecretRefPrefix) + kSecretName);
    keyUnreachable_ = false;
    return;
  }
  // No secret store: the key is kept for this run only and never written in
  // the clear; the file keeps what it held.
  LogMessage(kLogWarning, texts::kKeyStoreMissing);
}

void TForm1::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!shownOnce_) {
    shownOnce_ = true;
    FormShow();
  }
}

void TForm1::FormShow() {
  using namespace texts;
  IniFile& ini = *settings;
  if (TFormPrefs* p = FormPrefs) {
    p->SetTargetKind(ini.ReadInteger(kSecIntegration, "Target", 0));
    p->SetTargetId(ini.ReadString(kSecIntegration, "TargetID", "TIWndClass"));
    p->SetDelayText(ini.ReadString(kSecIntegration, "Delay", "20"));
    int device = ini.ReadInteger(kSecIntegration, "Device", 3);
    p->SetDeviceIndex(device);
    if (p->DeviceIndex() < 0) p->SetDeviceText(ini.ReadString(kSecIntegration, kKeyDeviceText));
    p->SetXbToClipboard(ini.ReadBool(kSecIntegration, "XBCopy", false));
    p->SetMem32k(ini.ReadBool(kSecEnvironment, "Mem32k", true));
    p->SetFiadDir(ini.ReadString(kSecEnvironment, "FIAD"));
    IntDevice = Cut(p->DeviceText(), 8);
    GroupBoxIntegration->setVisible(p->TargetKind() != 0);
  }
  // The pattern editor selects its "Auxiliary" set with its own module.
  PageControl1->setCurrentWidget(TabSheet1);
  UpdateGauge();
}

void TForm1::MenuPrefClick() {
  using namespace texts;
  TFormPrefs* p = FormPrefs;
  if (!p) return;
  p->SetProgramDir(ProgramFolder());
  p->SetAsmPath(AsmPath);
  p->SetAsmIncludeDir(AsmIncludeDir);
  p->SetAsmListing(AsmListing);
  p->SetAsmTimeout(AsmTimeout);
  p->SetFiadDir(FiadDir);
  p->SetGeminiKey(GeminiKey);
  p->SetGeminiUrl(GeminiURL);
  p->SetFileNameConvention(FileNameConvention);
  p->SetEditorFontSize(EditorFontSize);
  p->SetPatchSender(PreferencesPatchSender());
  bool ok = p->exec() == QDialog::Accepted;
  EnterFolder(ProgramFolder());
  // Cancel puts the dialog's controls back and stores nothing.
  if (!ok) return;
  EditorFontSize = p->EditorFontSize();
  ApplyFontSize();
  // The module takes the values first: a settings file that cannot be
  // written (its error box follows) still leaves them in use for this run.
  GeminiKey = p->GeminiKey();
  IntDevice = Cut(p->DeviceText(), 8);
  AsmPath = p->AsmPath();
  AsmIncludeDir = p->AsmIncludeDir();
  AsmListing = p->AsmListing();
  FileNameConvention = p->FileNameConvention();
  AsmTimeout = p->AsmTimeout();
  FiadDir = p->FiadDir();
  GeminiURL = p->GeminiUrl();
  GroupBoxIntegration->setVisible(p->TargetKind() != 0);
  IniFile& ini = *settings;
  {
    ini.Reload();  // keys another running workbench wrote meanwhile stay
    IniFile::Batch batch(ini);  // one write of the settings file
    ini.WriteInteger(kSecFont, "Size", EditorFontSize);
    ini.WriteInteger(kSecIntegration, "Target", p->TargetKind());
    ini.WriteString(kSecIntegration, "TargetID", p->TargetId());
    ini.WriteString(kSecIntegration, "Delay", p->DelayText());
    ini.WriteInteger(kSecIntegration, "Device", p->DeviceIndex());
    ini.WriteString(kSecIntegration, kKeyDeviceText, p->DeviceText());
    ini.WriteBool(kSecIntegration, "XBCopy", p->XbToClipboard());
    ini.WriteInteger(kSecIntegration, "FileConv", p->FileNameConvention());
    ini.WriteBool(kSecEnvironment, "Mem32k", p->Mem32k());
    ini.WriteString(kSecEnvironment, "FIAD", p->FiadDir());
    ini.WriteString(kSecAssembler, "Path", p->AsmPath());
    ini.WriteString(kSecAssembler, "Include", p->AsmIncludeDir());
    ini.WriteBool(kSecAssembler, "List", p->AsmListing());
    ini.WriteInteger(kSecAssembler, "TimeOut", p->AsmTimeout());
    ini.WriteString(kSecGemini, "URL", p->GeminiUrl());
    WriteGeminiKey();
    batch.Commit();
  }
  UpdateGauge();
}

// ------------------------------------------------------ shut-down ----

void TForm1::closeEvent(QCloseEvent* e) {
  // A script runs in nested event loops on this thread: the window stays.
  if (IntegrationBusy()) {
    e->ignore();
    return;
  }
  // A failure while saving keeps the window open with its text; the program
  // then counts as unsaved, so the next close asks Save, Discard or Cancel
  // instead of failing the same way again.
  bool ok = false;
  bool failed = true;
  RunCommand([&] {
    ok = FormClose();
    failed = false;
  });
  if (failed) saveFailed_ = true;
  if (ok) {
    e->accept();
  } else {
    e->ignore();
  }
}

bool TForm1::FormClose() {
  using namespace texts;
  // Unsaved edits are never lost: Save, Discard or Cancel.
  bool discarded = false;
  if (!ConfirmUnsavedEdits(&discarded)) return false;
  if (!discarded && !EditorText().empty() && !SaveProject()) return false;
  // The settings file failing (a read-only program folder) is shown, but
  // never keeps the window from closing: the program is saved already.
  try {
    WriteShutdownSettings();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  return true;
}

void TForm1::WriteShutdownSettings() {
  using namespace texts;
  IniFile& ini = *settings;
  // Written over the file as it is now: settings that another running
  // workbench stored since this one started are kept.
  ini.Reload();
  IniFile::Batch batch(ini);  // one write of the settings file
  ini.WriteInteger(kSecWindow, "Left", x());
  ini.WriteInteger(kSecWindow, "Top", y());
  ini.WriteInteger(kSecWindow, "Height", height());
  ini.WriteInteger(kSecWindow, "Width", width());
  for (size_t i = 0; i < DataDisks.size(); ++i) {
    std::string n = std::to_string(i);
    ini.WriteString(kSecDataDsk, "DSK" + n, DataDisks[i].Name);
    ini.WriteString(kSecDataDsk, "Path" + n, DataDisks[i].Path);
  }
  for (int i = 0; i < 4; ++i)
    ini.WriteString(kSecRecent, "File" + std::to_string(i + 1), i < RecentFiles.size() ? S(RecentFiles[i]) : "");
  ini.WriteString(kSecGemini, "URL", GeminiURL);
  WriteGeminiKey();
  ini.WriteString(kSecGemini, "Model", GeminiModel);
  batch.Commit();
}

void TForm1::MenuExitClick() { close(); }

// ------------------------------------------------------------ log ----

void TForm1::LogMessage(int32_t level, const std::string& msg) {
  std::string copy = msg;
  if (level <= TrackBarVerbose->value()) Log->appendPlainText(Q(copy));
  if (level == kLogError) ++ErrorCount;
  if (level == kLogWarning) ++WarningCount;
}

void TForm1::TrackBarVerboseChange() {
  int v = TrackBarVerbose->value();
  if (v >= 0 && v <= 5) TrackBarVerbose->setToolTip(kLevelNames[v]);
}

void TForm1::MenuItemLogSaveClick() {
  std::string name = SxbFileName.empty() ? ".log" : ChangeExtension(SxbFileName, ".log");
  if (!SxbFileName.empty() && SameFile(name, SxbFileName)) throw FileError(texts::kNotTheSource + name);
  std::string text;
  for (QTextBlock b = Log->document()->begin(); b.isValid(); b = b.next()) {
    if (Log->document()->isEmpty()) break;
    text += S(b.text()) + "\n";
  }
  WriteFileAtomic(name, text);
  QMessageBox::information(this, texts::kCaption, Q(texts::kLogfile + name + texts::kWritten));
}

void TForm1::MenuItemLogClearClick() {
  Log->clear();
  WarningCount = 0;
  ErrorCount = 0;
}

void TForm1::StatusBar1Resize() { UpdateGauge(); }

void TForm1::UpdateGauge() {
  if (!Memstat1 || !settings) return;
  int base = settings->ReadBool(texts::kSecEnvironment, "Mem32k", true) ? kFreeMemory32K : kFreeMemoryConsole;
  GaugeFigures g = ComputeGauge(width(), ProgramSize, base);
  // 24 pixels high from the top 4, but never below the status bar's edge.
  int h = std::clamp(StatusBar1->height() - 6, 4, 24);
  Memstat1->setGeometry(g.left, 4, g.width, h);
  Memstat2->setGeometry(g.left, 4, g.barWidth, h);
  const char* fill = g.colour == GaugeFigures::kGreen    ? "rgb(0,128,0)"
                     : g.colour == GaugeFigures::kYellow ? "rgb(255,255,0)"
                                                         : "rgb(255,0,0)";
  Memstat2->setStyleSheet(QString("QFrame#MemStatus2 { background: %1; border: 1px solid rgb(128,128,128); }").arg(fill));
  Memstat2->setProperty("fill", fill);
  Memstat1->setToolTip(Q(g.hint));
  Memstat2->setToolTip(Q(g.hint));
  Memstat1->raise();
  Memstat2->raise();
  StatusPanels[2]->setText(Q(texts::kErrors + std::to_string(ErrorCount)));
  StatusPanels[3]->setText(Q(texts::kWarnings + std::to_string(WarningCount)));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StatusBar1 && event->type() == QEvent::Resize) {
    RunCommand([this] { StatusBar1Resize(); });
  } else if (watched == xb->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    xbDblClick();
  } else if (watched == clbLib && event->type() == QEvent::Resize) {
    clbLibResize();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::xbDblClick() { xb->setReadOnly(false); }

void TForm1::clbLibResize() {
  int cols = clbLib->width() / 250;
  if (cols < 1) cols = 1;
  clbLib->setGridSize(QSize(clbLib->viewport()->width() / cols, clbLib->fontMetrics().height() + 6));
}

// ------------------------------------------------------ help menu ----

void TForm1::MenuHelpManualClick() {
  LogMessage(kLogInfo, texts::kOpeningManual);
  fs::path manual = fs::path(options_.programPath).replace_extension(".pdf");
  std::error_code ec;
  if (fs::is_regular_file(manual, ec)) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(Q(manual.string())));
  } else {
    LogMessage(kLogError, texts::kManual + manual.string() + texts::kNotFoundDot);
  }
}

void TForm1::MenuHelpWebsiteClick() {
  LogMessage(kLogInfo, texts::kCallingWebsite);
  if (!QDesktopServices::openUrl(QUrl(texts::kWebsiteUrl))) LogMessage(kLogInfo, texts::kFailed);
}

void TForm1::MenuHelpAboutClick() {
  if (FormAbout) FormAbout->exec();
}

// ------------------------------------------------------- editor ----

// The editor's bytes. QScintilla's text() and setText() end at the first
// NUL byte, which would cut a file holding one at the next save; the bytes
// are therefore moved with their length.
std::string TForm1::EditorText() const {
  const int len = SynEdit1->length();
  if (len <= 0) return {};
  QByteArray b = SynEdit1->bytes(0, len);  // with a terminating NUL
  return std::string(b.constData(), static_cast<size_t>(len));
}

void TForm1::SetEditorText(const std::string& text) {
  SynEdit1->clear();
  if (!text.empty())
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
  SynEdit1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  SynEdit1->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
  SynEdit1->setModified(false);
  saveFailed_ = false;
}

// The raw text: toPlainText() would turn the byte 0xA0 (no-break space in
// Latin-1) into a blank; only the line breaks are mapped back.
std::string TForm1::XbText() const {
  QString t = xb->document()->toRawText();
  t.replace(QChar::ParagraphSeparator, u'\n');
  t.replace(QChar::LineSeparator, u'\n');
  return S(t);
}

// ------------------------------------------------- project page ----

void TForm1::NameCheck(QLineEdit* edit) {
  std::string hint = TiFileNameProblem(S(edit->text()), FileNameConvention);
  QPalette pal = edit->palette();
  pal.setColor(QPalette::Text, hint.empty() ? Qt::black : Qt::red);
  edit->setPalette(pal);
  edit->setToolTip(Q(hint));
  edit->setProperty("nameWrong", !hint.empty());
}

void TForm1::EdFileXBChange() { NameCheck(EdFileXB); }
void TForm1::EdFileXBMChange() { NameCheck(EdFileXBM); }
void TForm1::TabSheet4Show() {
  EdFileXBChange();
  EdFileXBMChange();
}

void TForm1::ClearProjectFields() {
  for (QLineEdit* e : {EdFileSXB, EdFilePrj, EdFileXBtxt, EdFileXB, EdFileXBM, EdFileVXR, EdFileCSet, EdFileLib,
                       EdCommand})
    e->clear();
  cbFormat->setCurrentIndex(0);
}

std::string TForm1::ResolveName(const std::string& name) const {
  if (name.empty()) return name;
  std::error_code ec;
  if (fs::exists(name, ec)) return name;
  if (auto found = FindFileNoCase(name)) return found->string();
  return name;
}

void TForm1::CheckProgramName() {
  if (ProgramNameIsSource(S(EdFileXB->text()), SxbFileName))
    LogMessage(kLogError, texts::kProgramIsSource + S(EdFileXB->text()));
}

// ------------------------------------------------------ commands ----

bool TForm1::ConfirmUnsavedEdits(bool* discarded) {
  if (discarded) *discarded = false;
  if (!SynEdit1->isModified() && !saveFailed_) return true;
  if (SxbFileName.empty() && TrimCtl(EditorText()).empty()) return true;
  auto answer = QMessageBox::question(this, texts::kCaption, texts::kUnsavedText,
                                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                      QMessageBox::Save);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Discard) {
    if (discarded) *discarded = true;
    return true;
  }
  return SaveProject();
}

void TForm1::MenuNewClick() {
  if (!ConfirmUnsavedEdits()) return;
  DoNew();
}

void TForm1::DoNew() {
  SxbFileName.clear();
  setWindowTitle(texts::kCaptionNew);
  ClearProjectFields();
  SynEdit1->clear();
  SynEdit1->setModified(false);
  saveFailed_ = false;
  xb->clear();
  Log->clear();
  for (auto* m : {MemoIntLoad, MemoIntRun, MemoIntCompile}) m->clear();
  CharSets.InitCharSets();
  WarningCount = 0;
  ErrorCount = 0;
  MaskEdit1->setText("100");
  MaskEdit2->setText("10");
  TrackBarVerbose->setValue(2);
  CustomAsmEmbedded = false;
}

bool TForm1::LoadProject(const std::string& fileName) {
  using namespace texts;
  std::error_code ec;
  if (fileName.empty() || !fs::is_regular_file(fileName, ec)) {
    QMessageBox::critical(this, kError, Q(kFile + fileName + kNotFoundDot));
    return false;
  }
  std::string text;
  if (!ReadFileBytes(fileName, text)) throw FileError("Cannot read " + fileName);
  DoNew();
  SxbFileName = fileName;
  AddRecentFile(fileName);
  SetEditorText(text);
  setWindowTitle(Q(kCaptionPrefix + fileName));
  EdFileSXB->setText(Q(fileName));
  EdFilePrj->setText(Q(ChangeExtension(fileName, ".xbp")));
  project = std::make_unique<IniFile>(S(EdFilePrj->text()));
  ReadProjectKeys();
  // The XB page shows the XB text file of the last conversion, so that the
  // next save writes that file back unchanged instead of emptying it.
  std::string xbText;
  if (ReadFileBytes(ResolveName(S(EdFileXBtxt->text())), xbText) && !SameFile(S(EdFileXBtxt->text()), fileName)) {
    xb->setPlainText(Q(WithLineFeeds(xbText)));
    xb->setReadOnly(true);
  }
  std::string cset = ResolveName(S(EdFileCSet->text()));
  bool loaded = false;
  charSetUnread_.clear();
  try {
    CharSets.InitCharSets();
    loaded = LoadCharSetFile(CharSets, cset);
  } catch (const std::exception& e) {
    // A file that exists but cannot be read whole is never overwritten with
    // the part that was read.
    charSetUnread_ = cset;
    LogMessage(kLogWarning, e.what());
  }
  if (!loaded) LogMessage(kLogInfo, kCharsetFile + S(EdFileCSet->text()) + kNotLoaded);
  LogMessage(kLogHeading, kFile + SxbFileName + kLoaded);
  CheckProgramName();
  VarsLoaded = false;
  UpdateGauge();
  return true;
}

void TForm1::ReadProjectKeys() {
  IniFile& p = *project;
  DerivedNames d = DeriveNames(SxbFileName, FiadDir);
  EdFileXBtxt->setText(Q(p.ReadString("Files", "XBtxt", d.xbText)));
  EdFileXB->setText(Q(p.ReadString("Files", "XB", d.program)));
  EdFileXBM->setText(Q(p.ReadString("Files", "Merge", d.merge)));
  EdFileVXR->setText(Q(p.ReadString("Files", "VXRef", d.crossRef)));
  EdFileCSet->setText(Q(p.ReadString("Files", "CharSet", d.charSet)));
  cbtkn->setChecked(p.ReadBool("Build", "Token", true));
  cbMrg->setChecked(p.ReadBool("Build", "Merge", true));
  ProgramSize = p.ReadInteger("Build", "Size", 0);
  MaskEdit1->setText(Q(p.ReadString("Param", "LineStart", "100")));
  MaskEdit2->setText(Q(p.ReadString("Param", "LineInc", "10")));
  MaskEdit3->setText(Q(p.ReadString("Param", "LineGOSUB", "20000")));
  MaskEdit4->setText(Q(p.ReadString("Param", "LineSUB", "30000")));
  cbMemBase->setCurrentIndex(cbMemBase->findText(Q(p.ReadString("Param", "MemBase", "auto")), Qt::MatchExactly));
  cbTiBas->setChecked(p.ReadBool("Param", "TiBas", false));
  cbDebug->setChecked(p.ReadBool("Param", "Debug", true));
  GeminiMode = p.ReadInteger("Param", "GeminiMode", 1);
  TrackBarVerbose->setValue(std::clamp(p.ReadInteger("Param", "Verbose", 3), 0, 5));
  int format = p.ReadInteger("Param", "Format", 0);
  cbFormat->setCurrentIndex(format >= 0 && format < cbFormat->count() ? format : -1);
  EdFileLib->setText(Q(p.ReadString("Lib", "User")));
  cbStandardLib->setChecked(p.ReadBool("Lib", "Standard", true));
  cbLcLink->setChecked(p.ReadBool("Lib", "LCLink", false));
  std::string libs = p.ReadString("Lib", "Libs");
  for (int i = 0; i < clbLib->count(); ++i) {
    QListWidgetItem* it = clbLib->item(i);
    it->setCheckState(LibsValueHas(libs, S(it->text())) ? Qt::Checked : Qt::Unchecked);
  }
  EdCommand->setText(Q(p.ReadString("PostProc", "Command")));
  cbCommand->setChecked(p.ReadBool("PostProc", "Active", false));
  std::vector<std::string> lines;
  bool autoBox = false;
  LoadIntegrationScript(p, "IntLoad", lines, autoBox);
  SetMemoLines(MemoIntLoad, lines);
  CBIntAutoLoad->setChecked(autoBox);
  LoadIntegrationScript(p, "IntRun", lines, autoBox);
  SetMemoLines(MemoIntRun, lines);
  CBIntAutoRun->setChecked(autoBox);
  LoadIntegrationScript(p, "IntCompile", lines, autoBox);
  SetMemoLines(MemoIntCompile, lines);
  CBIntAutoCompile->setChecked(autoBox);
  CartPatchSettings.CartDevPath = Cut(p.ReadString("CartPatch", "CartDevPath"), 128);
  CartPatchSettings.CartRelPath = Cut(p.ReadString("CartPatch", "CartRelPath"), 128);
  CartPatchSettings.CartDevBase = p.ReadInteger("CartPatch", "CartDevBase", -1);
  CartPatchSettings.CartRelBase = p.ReadInteger("CartPatch", "CartRelBase", -1);
  CartPatchSettings.CartRelPad = p.ReadBool("CartPatch", "CartRelPad", false);
}

void TForm1::WriteProjectKeys() {
  IniFile& p = *project;
  p.Reload();  // keys written to the file since it was opened stay
  IniFile::Batch batch(p);  // one write of the project file
  std::vector<std::string> ticked;
  for (int i = 0; i < clbLib->count(); ++i)
    if (clbLib->item(i)->checkState() == Qt::Checked) ticked.push_back(S(clbLib->item(i)->text()));
  std::string libs = BuildLibsValue(ticked);
  p.WriteString("Files", "XBtxt", S(EdFileXBtxt->text()));
  p.WriteString("Files", "XB", S(EdFileXB->text()));
  p.WriteString("Files", "SXB", S(EdFileSXB->text()));
  p.WriteString("Files", "Merge", S(EdFileXBM->text()));
  p.WriteString("Files", "VXRef", S(EdFileVXR->text()));
  p.WriteString("Files", "CharSet", S(EdFileCSet->text()));
  p.WriteBool("Build", "Token", cbtkn->isChecked());
  p.WriteBool("Build", "Merge", cbMrg->isChecked());
  p.WriteInteger("Build", "Size", ProgramSize);
  p.WriteString("Param", "LineStart", S(MaskEdit1->text()));
  p.WriteString("Param", "LineInc", S(MaskEdit2->text()));
  p.WriteString("Param", "LineGOSUB", S(MaskEdit3->text()));
  p.WriteString("Param", "LineSUB", S(MaskEdit4->text()));
  p.WriteString("Param", "MemBase", S(cbMemBase->currentText()));
  p.WriteBool("Param", "TiBas", cbTiBas->isChecked());
  p.WriteInteger("Param", "Verbose", TrackBarVerbose->value());
  p.WriteInteger("Param", "Format", cbFormat->currentIndex());
  p.WriteBool("Param", "Debug", cbDebug->isChecked());
  p.WriteInteger("Param", "GeminiMode", GeminiMode);
  p.WriteString("Lib", "User", S(EdFileLib->text()));
  p.WriteBool("Lib", "Standard", cbStandardLib->isChecked());
  p.WriteBool("Lib", "LCLink", cbLcLink->isChecked());
  p.WriteString("Lib", "Libs", libs);
  p.WriteString("PostProc", "Command", S(EdCommand->text()));
  p.WriteBool("PostProc", "Active", cbCommand->isChecked());
  FillDefaultScripts(true);
  SaveIntegrationScript(p, "IntLoad", MemoLines(MemoIntLoad), CBIntAutoLoad->isChecked());
  SaveIntegrationScript(p, "IntRun", MemoLines(MemoIntRun), CBIntAutoRun->isChecked());
  SaveIntegrationScript(p, "IntCompile", MemoLines(MemoIntCompile), CBIntAutoCompile->isChecked());
  // Unset patch values are removed, so clearing them is saved too.
  const TCartPatchSettings& c = CartPatchSettings;
  if (!c.CartDevPath.empty()) p.WriteString("CartPatch", "CartDevPath", c.CartDevPath);
  else p.DeleteKey("CartPatch", "CartDevPath");
  if (!c.CartRelPath.empty()) p.WriteString("CartPatch", "CartRelPath", c.CartRelPath);
  else p.DeleteKey("CartPatch", "CartRelPath");
  if (c.CartDevBase != -1) p.WriteInteger("CartPatch", "CartDevBase", c.CartDevBase);
  else p.DeleteKey("CartPatch", "CartDevBase");
  if (c.CartRelBase != -1) {
    p.WriteInteger("CartPatch", "CartRelBase", c.CartRelBase);
    p.WriteBool("CartPatch", "CartRelPad", c.CartRelPad);
  } else {
    p.DeleteKey("CartPatch", "CartRelBase");
    p.DeleteKey("CartPatch", "CartRelPad");
  }
  batch.Commit();
}

void TForm1::FillDefaultScripts(bool onlyEmpty) {
  for (auto* memo : {MemoIntLoad, MemoIntRun, MemoIntCompile}) {
    if (!onlyEmpty) memo->clear();
    FillDefaultScript(memo);
  }
}

void TForm1::TakeNewName(const std::string& name) {
  SxbFileName = name;
  setWindowTitle(Q(texts::kCaptionPrefix + name));
  DerivedNames d = DeriveNames(name, FiadDir);
  EdFileSXB->setText(Q(name));
  EdFilePrj->setText(Q(d.project));
  project = std::make_unique<IniFile>(d.project);
  EdFileXBtxt->setText(Q(d.xbText));
  EdFileVXR->setText(Q(d.crossRef));
  EdFileCSet->setText(Q(d.charSet));
  EdFileXB->setText(Q(d.program));
  EdFileXBM->setText(Q(d.merge));
}

std::string TForm1::AskSaveFileName() {
  QFileDialog dlg(this, texts::kSaveNewFile, QString(), texts::kSaveFilter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return FromQtFileName(dlg.selectedFiles().front());
}

std::string TForm1::AskOpenFileName() {
  QFileDialog dlg(this, texts::kOpenExisting, QString(), texts::kOpenFilter);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setDefaultSuffix("sxb");
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return FromQtFileName(dlg.selectedFiles().front());
}

bool TForm1::SaveProject() {
  using namespace texts;
  if (SxbFileName.empty()) {
    if (TrimCtl(EditorText()).empty()) return true;  // nothing to save
    std::string chosen = AskSaveFileName();
    EnterFolder(ProgramFolder());
    const std::string name = chosen.empty() ? chosen : SaveNameWithExtension(chosen);
    // The dialog asked before replacing the name it was given; the name with
    // ".sxb" appended may be another program, which is never replaced unasked.
    std::error_code ec;
    if (!name.empty() && name != chosen && fs::exists(name, ec) &&
        QMessageBox::question(this, kSaveNewFile, Q(kReplaceQ1 + name + kReplaceQ2),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      chosen.clear();
    if (chosen.empty()) {
      QMessageBox::warning(this, kWarning, kSaveCancelled);
      return false;
    }
    TakeNewName(name);
    CheckProgramName();
  }
  // No file of the program may overwrite its SXB source.
  const std::string xbTxt = S(EdFileXBtxt->text());
  const std::string cset = S(EdFileCSet->text());
  for (const std::string& other : {xbTxt, cset, ChangeExtension(SxbFileName, ".xbp")}) {
    if (!other.empty() && SameFile(other, SxbFileName)) throw FileError(kNotTheSource + other);
  }
  WriteFileAtomic(SxbFileName, EditorText());
  if (!xbTxt.empty()) WriteFileAtomic(xbTxt, XbText());
  if (!cset.empty()) {
    if (!charSetUnread_.empty() && SameFile(cset, charSetUnread_)) {
      LogMessage(kLogWarning, kCharsetNotOverwritten1 + cset + kCharsetNotOverwritten2);
    } else {
      SaveCharSetFile(CharSets, cset);
    }
  }
  if (!project) project = std::make_unique<IniFile>(ChangeExtension(SxbFileName, ".xbp"));
  WriteProjectKeys();
  SynEdit1->setModified(false);
  saveFailed_ = false;
  AddRecentFile(SxbFileName);
  return true;
}

void TForm1::AddRecentFile(const std::string& fileName) {
  if (!fileName.empty()) {
    QString n = Q(fileName);
    RecentFiles.removeAll(n);
    RecentFiles.prepend(n);
  }
  while (RecentFiles.size() > 4) RecentFiles.removeAt(4);
  while (RecentFiles.size() < 4) RecentFiles.append(QString());
  // "&" would mark a shortcut letter in a menu caption.
  for (int i = 0; i < 4; ++i)
    MnRecent[static_cast<size_t>(i)]->setText(QString(RecentFiles[i]).replace("&", "&&"));
}

void TForm1::MenuOpenClick() {
  std::string name = AskOpenFileName();
  EnterFolder(ProgramFolder());
  if (name.empty()) return;
  if (UpperAscii(fs::path(name).extension().string()) == ".XBP") {
    IniFile prj(name);
    name = ResolveName(prj.ReadString("Files", "SXB", ChangeExtension(name, ".SXB")));
  }
  std::error_code ec;
  if (fs::is_regular_file(name, ec) && !ConfirmUnsavedEdits()) return;
  LoadProject(name);
  AddRecentFile(name);
  PageControl1->setCurrentWidget(TabSheet1);
}

void TForm1::MnRecentClick(int index) {
  if (index < 0 || index >= RecentFiles.size()) return;
  std::string name = S(RecentFiles[index]);
  std::error_code ec;
  if (!name.empty() && fs::is_regular_file(name, ec) && !ConfirmUnsavedEdits()) return;
  LoadProject(name);
}

void TForm1::MenuSaveClick() { SaveProject(); }

void TForm1::MnSaveAsClick() {
  // What naming the program changes; put back when no new name is taken or
  // the save under it fails, so the program keeps its own files.
  const std::string remembered = SxbFileName;
  const QString title = windowTitle();
  QLineEdit* const fields[] = {EdFileSXB, EdFilePrj, EdFileXBtxt, EdFileVXR, EdFileCSet, EdFileXB, EdFileXBM};
  QStringList texts;
  for (QLineEdit* e : fields) texts << e->text();
  std::unique_ptr<IniFile> oldProject = std::move(project);
  auto restore = [&] {
    SxbFileName = remembered;
    setWindowTitle(title);
    for (size_t i = 0; i < std::size(fields); ++i) fields[i]->setText(texts[static_cast<int>(i)]);
    project = std::move(oldProject);
  };
  SxbFileName.clear();
  bool ok = false;
  try {
    ok = SaveProject();
  } catch (...) {
    restore();
    throw;
  }
  if (ok && !SxbFileName.empty()) {
    for (auto* m : {MemoIntLoad, MemoIntRun, MemoIntCompile}) m->clear();
    FillDefaultScripts(false);
  } else {
    restore();
  }
}

void TForm1::FormDropFiles(const std::string& fileName) {
  auto answer = QMessageBox::question(this, texts::kDropFile, Q(texts::kLoadFileQ1 + fileName + texts::kLoadFileQ2),
                                      QMessageBox::Yes | QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  if (SynEdit1->isModified()) {
    if (!ConfirmUnsavedEdits()) return;
  } else if (!SaveProject()) {
    return;
  }
  LoadProject(fileName);
}

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e) {
  const auto urls = e->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  e->acceptProposedAction();
  std::string name = FromQtFileName(urls.front().toLocalFile());
  RunCommand([this, name] { FormDropFiles(name); });
}
