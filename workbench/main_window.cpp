#include "workbench/main_window.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "common/file_names.h"
#include "common/file_util.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "tools/ui/char_page.h"
#include "workbench/about_dialog.h"
#include "workbench/assistant_parts.h"
#include "workbench/edit_commands.h"
#include "workbench/editor/completion.h"
#include "workbench/integration_parts.h"
#include "workbench/model/project_rules.h"
#include "workbench/pages/assembler_page.h"
#include "workbench/pages/log_page.h"
#include "workbench/pages/project_page.h"
#include "workbench/pages/sxb_editor_page.h"
#include "workbench/pages/variables_page.h"
#include "workbench/pages/xb_page.h"
#include "workbench/preferences/preferences_dialog.h"
#include "workbench/texts.h"
#include "workbench/widgets/qt_text.h"

namespace {

// Alt with a printable key: a menu's mnemonic, never text for the editor.
// Ctrl+Alt is left alone (AltGr on some keyboards).
bool IsAltText(const QKeyEvent* k) {
  const Qt::KeyboardModifiers m = k->modifiers();
  return (m & Qt::AltModifier) && !(m & Qt::ControlModifier) && !k->text().isEmpty() && k->text().front().isPrint();
}

// The first local file a drag carries, or nothing.
QString DroppedFile(const QMimeData* data) {
  const auto urls = data->urls();
  return urls.isEmpty() || !urls.front().isLocalFile() ? QString() : urls.front().toLocalFile();
}

// Back to the program's folder after a file dialog may have moved away.
void EnterFolder(const fs::path& folder) {
  std::error_code ec;
  fs::current_path(folder, ec);
}

}  // namespace

MainWindow::MainWindow(Options options)
    : options_(std::move(options)),
      keys_(std::make_unique<GeminiKeyStore>(options_.secrets,
                                             [this](const std::string& w) { logMessage(kLogWarning, w); })) {
  setAcceptDrops(true);
  workspace_.log.SetDisplay([this](int level, const std::string& msg) {
    if (level <= projectPage_->verbosity()) logPage_->append(msg);
  });
  createPages();
  createStatusBar();
  commands_ = new Commands(this, [this](const std::function<void()>& f) { runCommand(f); });
  commands_->createMenus(menuBar(), {{CommandPlace::kEditorPopup, sxbPage_->contextMenu()},
                                     {CommandPlace::kLogPopup, logPage_->contextMenu()}});
  bindCommands();
  setUpTools();
  edit_ = new EditCommands(*this);
  setUpIntegration();
  // Alt+letter opens the menus, and a file dropped on the editor is opened.
  sxbPage_->editor()->installEventFilter(this);
  sxbPage_->editor()->viewport()->installEventFilter(this);
  // The title marks unsaved changes with "*".
  connect(sxbPage_->editor(), &QsciScintilla::modificationChanged, this, [this](bool modified) {
    QString title = windowTitle();
    if (title.startsWith('*')) title.remove(0, 1);
    setWindowTitle(modified ? "*" + title : title);
  });
  startUp();
}

MainWindow::~MainWindow() {
  // The pattern editor works on the workspace's character sets, which go
  // before the window's children: it goes first. No page is shown while the
  // window goes (a page that asks something when shown would wait forever).
  hide();
  delete charPage_;
}

// ------------------------------------------------------------- frame ----

void MainWindow::createPages() {
  setWindowTitle(texts::kCaption);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  setCentralWidget(pages_);
  sxbPage_ = new SxbEditorPage;
  xbPage_ = new XbPage;
  assemblerPage_ = new AssemblerPage;
  logPage_ = new LogPage;
  charPage_ = new CharPage(workspace_.charSets, logProc());
  charPage_->setFileFolder([this] { return dialogFolder(); });
  variablesPage_ = new VariablesPage;
  projectPage_ = new ProjectPage;
  pages_->addTab(sxbPage_, texts::kPageSxb);
  pages_->addTab(xbPage_, texts::kPageXb);
  pages_->addTab(assemblerPage_, texts::kPageAsm);
  pages_->addTab(logPage_, texts::kPageLog);
  pages_->addTab(charPage_, texts::kPageChar);
  pages_->addTab(variablesPage_, texts::kPageVars);
  pages_->addTab(projectPage_, texts::kPageProject);
  // Hidden until a conversion writes embedded assembler.
  setAssemblerPageVisible(false);
  connect(assemblerPage_, &AssemblerPage::hideRequested, this, [this] { setAssemblerPageVisible(false); });
  projectPage_->setDefaultScripts([this](IntegrationAction a) { return defaultScript(a); });
  // Ticks changed in the package list, and the variables the Variables page
  // shows, reach the word completion.
  connect(projectPage_, &ProjectPage::packageListLeft, this, [this] { runCommand([this] { rebuildCompletion(); }); });
  connect(variablesPage_, &VariablesPage::variablesRead, this, [this] { runCommand([this] { rebuildCompletion(); }); });
}

void MainWindow::createStatusBar() {
  // Five panels and the memory gauge (a frame and its bar) over them.
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setToolTip(texts::kNoBuildYet);
  const char* panelTexts[] = {"Status", "Line", "Error: 0", "Warning: 0", "<>"};
  const int panelWidths[] = {40, 100, 67, 80, 100};
  const char* panelNames[] = {"statusPanel", "linePanel", "errorPanel", "warningPanel", "modePanel"};
  for (int i = 0; i < 5; ++i) {
    auto* p = new QLabel(panelTexts[i]);
    p->setObjectName(panelNames[i]);
    p->setMinimumWidth(panelWidths[i]);
    p->setFrameStyle(QFrame::Panel | (i == 0 ? QFrame::Raised : QFrame::Sunken));
    bar->addWidget(p);
    statusPanels_.push_back(p);
  }
  bar->installEventFilter(this);
  connect(sxbPage_, &SxbEditorPage::caretStatusChanged, this, [this](const QString& caret, const QString& selection) {
    statusPanels_[1]->setText(caret);
    statusPanels_[4]->setText(selection);
  });
}

void MainWindow::bindCommands() {
  Commands& c = *commands_;
  c.bind(Command::kNew, [this] { newProgram(); });
  c.bind(Command::kOpen, [this] { openProgram(); });
  const Command recent[] = {Command::kRecent1, Command::kRecent2, Command::kRecent3, Command::kRecent4};
  for (int i = 0; i < 4; ++i) c.bind(recent[i], [this, i] { openRecent(i); });
  c.bind(Command::kSave, [this] { saveProgram(); });
  c.bind(Command::kSaveAs, [this] { saveProgramAs(); });
  c.bind(Command::kImport, [this] { importXb(); });
  c.bind(Command::kExit, [this] { close(); });
  c.bind(Command::kPreferences, [this] { showPreferences(); });
  c.bind(Command::kBuild, [this] { buildProject(); });
  c.bind(Command::kSxbToXb, [this] { translateToXb(); });
  c.bind(Command::kTokenize, [this] { tokenize(); });
  c.bind(Command::kTIdBit, [this] { translateTIdBit(); });
  c.bind(Command::kGeminiAssistant, [this] { showAssistant(); });
  c.bind(Command::kManual, [this] { showManual(); });
  c.bind(Command::kWebsite, [this] { showWebsite(); });
  c.bind(Command::kAbout, [this] { showAbout(); });
  c.bind(Command::kSaveLog, [this] { saveLog(); });
  c.bind(Command::kClearLog, [this] { clearLog(); });
}

void MainWindow::showPage(QWidget* page) { pages_->setCurrentWidget(page); }

void MainWindow::setAssemblerPageVisible(bool visible) {
  pages_->setTabVisible(pages_->indexOf(assemblerPage_), visible);
}

void MainWindow::runCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    showError(e.what());
  }
}

void MainWindow::showError(const std::string& msg) { QMessageBox::critical(this, texts::kError, Q(msg)); }

void MainWindow::applyFontSize() {
  sxbPage_->setFontSize(settings_.fontSize);
  xbPage_->setFontSize(settings_.fontSize);
  logPage_->setFontSize(settings_.fontSize);
}

// ----------------------------------------------------------- start-up ----

void MainWindow::startUp() {
  // A relative file name on the command line means the folder the program
  // was started in, which the window leaves for the program's folder.
  std::error_code startEc;
  const fs::path startDir = fs::current_path(startEc);
  settingsFile_ = std::make_unique<IniFile>(fs::path(options_.programPath).replace_extension(".ini"));
  settings_ = LoadAppSettings(*settingsFile_);
  std::string warning;
  settings_.geminiKey = keys_->Read(*settingsFile_, &warning);
  if (!warning.empty()) pendingWarnings_.push_back(warning);
  applyFontSize();
  move(settings_.left, settings_.top);
  resize(settings_.width, settings_.height);
  showRecentFiles();
  projectPage_->setPackages(findPackages());
  projectPage_->setFileNameConvention(settings_.fileNameConvention);
  EnterFolder(programFolder());
  // Ctrl+Space offers the base words and libraries from the start on; the
  // log starts empty all the same (New reports a missing library).
  runCommand([this] { rebuildCompletion(); });
  workspace_.sxbFile.clear();
  logPage_->clear();
  workspace_.log.ResetCounts();
  sxbPage_->clear();
  sxbPage_->setModified(false);
  for (const auto& w : pendingWarnings_) logMessage(kLogWarning, w);
  pendingWarnings_.clear();
  workspace_.charSets.InitCharSets();
  charPage_->charSetsReset();
  workspace_.varsLoaded = false;
  // The memory gauge on the status bar.
  QStatusBar* bar = statusBar();
  const int sw = bar->width();
  gaugeFrame_ = new QFrame(bar);
  gaugeFrame_->setObjectName("MemStatus");
  gaugeBar_ = new QFrame(bar);
  gaugeBar_->setObjectName("MemStatus2");
  gaugeFrame_->setGeometry((sw * 5) / 6 - 20, 4, sw / 6, 24);
  gaugeBar_->setGeometry((sw * 5) / 6 - 20, 4, 40, 24);
  gaugeFrame_->setStyleSheet("QFrame#MemStatus { background: palette(window); border: 1px solid rgb(128,128,128); }");
  gaugeBar_->setStyleSheet("QFrame#MemStatus2 { background: rgb(0,128,0); border: 1px solid rgb(128,128,128); }");
  gaugeFrame_->show();
  gaugeBar_->show();
  // The SXB file named on the command line.
  std::string arg = options_.arguments.isEmpty() ? std::string() : FileName(options_.arguments.front());
  if (!arg.empty() && fs::path(arg).is_relative() && !startEc) arg = (startDir / arg).lexically_normal().string();
  std::error_code ec;
  if (!arg.empty() && fs::is_regular_file(arg, ec)) loadProgram(arg);
}

// The packages in the folder "lib" beside the program, sorted.
std::vector<std::string> MainWindow::findPackages() {
  std::error_code ec;
  const fs::path libDir = programFolder() / "lib";
  std::vector<std::string> packages;
  if (fs::is_directory(libDir, ec)) {
    for (const auto& e : fs::directory_iterator(libDir, ec)) {
      if (e.is_regular_file(ec) && EndsWithNoCase(e.path().filename().string(), ".xbpkg"))
        packages.push_back(e.path().filename().string());
    }
  } else {
    pendingWarnings_.push_back(texts::kLibFolderMissing + libDir.string() + texts::kNotFoundDot);
  }
  std::sort(packages.begin(), packages.end());
  return packages;
}

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!shownOnce_) {
    shownOnce_ = true;
    firstShow();
  }
}

void MainWindow::firstShow() {
  projectPage_->showIntegration(settings_.targetKind != 0);
  showPage(sxbPage_);
  updateGauge();
}

PreferencesDialog& MainWindow::preferencesDialog() {
  if (!preferences_) {
    preferences_ = new PreferencesDialog(this);
    preferences_->SetPatchSender(preferencesPatchSender());
  }
  return *preferences_;
}

void MainWindow::showPreferences() {
  PreferencesDialog& dialog = preferencesDialog();
  dialog.SetProgramDir(programFolder());
  dialog.ShowSettings(settings_);
  const bool ok = dialog.exec() == QDialog::Accepted;
  EnterFolder(programFolder());
  // Cancel puts the dialog's controls back and stores nothing.
  if (!ok) return;
  // The window takes the values first: a settings file that cannot be
  // written (its error box follows) still leaves them in use for this run.
  dialog.StoreSettings(settings_);
  applyFontSize();
  projectPage_->setFileNameConvention(settings_.fileNameConvention);
  projectPage_->showIntegration(settings_.targetKind != 0);
  SavePreferences(*settingsFile_, settings_, *keys_);
  updateGauge();
}

// ---------------------------------------------------------- shut-down ----

void MainWindow::closeEvent(QCloseEvent* e) {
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
  runCommand([&] {
    ok = closeProgram();
    failed = false;
  });
  if (failed) saveFailed_ = true;
  if (ok) e->accept();
  else
    e->ignore();
}

bool MainWindow::closeProgram() {
  // Unsaved edits are never lost: Save, Discard or Cancel.
  bool discarded = false;
  if (!confirmUnsavedEdits(&discarded)) return false;
  if (!discarded && !sxbPage_->text().empty() && !saveProgram()) return false;
  // The settings file failing (a read-only program folder) is shown, but
  // never keeps the window from closing: the program is saved already.
  try {
    writeSession();
  } catch (const std::exception& e) {
    showError(e.what());
  }
  return true;
}

void MainWindow::writeSession() {
  settings_.left = x();
  settings_.top = y();
  settings_.height = height();
  settings_.width = width();
  SaveSession(*settingsFile_, settings_, *keys_);
  // The AI key is stored in the background; a store still running gets a
  // short while to end, so the file can refer to the key, but never holds
  // the closing window up for longer. One that ends later is dropped: the
  // file keeps what it held.
  if (!keys_->busy()) return;
  QEventLoop wait;
  QTimer poll;
  QElapsedTimer clock;
  clock.start();
  connect(&poll, &QTimer::timeout, &wait, [&] {
    if (!keys_->busy() || clock.hasExpired(options_.keyStoreCloseWaitMs)) wait.quit();
  });
  poll.start(10);
  wait.exec(QEventLoop::ExcludeUserInputEvents);
}

// ------------------------------------------------------------- editor ----

void MainWindow::rebuildCompletion() {
  const ProjectSettings p = projectPage_->settings();
  CompletionSources src;
  for (const VarRow& row : variablesPage_->rows()) src.variableNames.push_back(row.longName);
  src.userLibrary = p.userLibrary;
  src.programFolder = programFolder();
  src.tickedPackages = LibsValueNames(p.packages);
  src.standardLibrary = p.standardLibrary;
  src.sxbFile = p.sxbFile;
  sxbPage_->setCompletionEntries(BuildCompletionList(src, logProc()).entries());
}

// ---------------------------------------------------------------- log ----

void MainWindow::logMessage(int level, const std::string& msg) { workspace_.log(level, msg); }

void MainWindow::saveLog() {
  const std::string& sxb = workspace_.sxbFile;
  std::string name;
  if (sxb.empty()) {
    // No program to name the log after: the user names it.
    name = FileName(QFileDialog::getSaveFileName(this, texts::kCaption, dialogFolder()));
    EnterFolder(programFolder());
    if (name.empty()) return;
  } else {
    name = ChangeExtension(sxb, ".log");
  }
  if (!sxb.empty() && SameFile(name, sxb)) throw FileError(texts::kNotTheSource + name);
  WriteFileAtomic(name, logPage_->text());
  QMessageBox::information(this, texts::kCaption, Q(texts::kLogfile + name + texts::kWritten));
}

void MainWindow::clearLog() {
  logPage_->clear();
  workspace_.log.ResetCounts();
}

void MainWindow::updateGauge() {
  if (!gaugeFrame_ || !settingsFile_) return;
  const int base = settings_.mem32k ? kFreeMemory32K : kFreeMemoryConsole;
  GaugeFigures g = ComputeGauge(width(), workspace_.programSize, base);
  // 24 pixels high from the top 4, but never below the status bar's edge.
  const int h = std::clamp(statusBar()->height() - 6, 4, 24);
  gaugeFrame_->setGeometry(g.left, 4, g.width, h);
  gaugeBar_->setGeometry(g.left, 4, g.barWidth, h);
  const char* fill = g.colour == GaugeFigures::kGreen    ? "rgb(0,128,0)"
                     : g.colour == GaugeFigures::kYellow ? "rgb(255,255,0)"
                                                         : "rgb(255,0,0)";
  gaugeBar_->setStyleSheet(
      QString("QFrame#MemStatus2 { background: %1; border: 1px solid rgb(128,128,128); }").arg(fill));
  gaugeBar_->setProperty("fill", fill);
  gaugeFrame_->setToolTip(Q(g.hint));
  gaugeBar_->setToolTip(Q(g.hint));
  gaugeFrame_->raise();
  gaugeBar_->raise();
  statusPanels_[2]->setText(Q(texts::kErrors + std::to_string(workspace_.log.errors())));
  statusPanels_[3]->setText(Q(texts::kWarnings + std::to_string(workspace_.log.warnings())));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == statusBar() && event->type() == QEvent::Resize) runCommand([this] { updateGauge(); });
  if (watched == sxbPage_->editor()) {
    const QEvent::Type t = event->type();
    if ((t == QEvent::ShortcutOverride || t == QEvent::KeyPress) && IsAltText(static_cast<QKeyEvent*>(event))) {
      // Not taken as an editor key: the menu bar's mnemonic may have it.
      event->ignore();
      return true;
    }
  }
  if (watched == sxbPage_->editor()->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
        if (DroppedFile(static_cast<QDropEvent*>(event)->mimeData()).isEmpty()) break;
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        return true;
      case QEvent::Drop:
        if (DroppedFile(static_cast<QDropEvent*>(event)->mimeData()).isEmpty()) break;
        dropEvent(static_cast<QDropEvent*>(event));
        return true;
      default: break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --------------------------------------------------------------- help ----

void MainWindow::showManual() {
  logMessage(kLogInfo, texts::kOpeningManual);
  fs::path manual = fs::path(options_.programPath).replace_extension(".pdf");
  std::error_code ec;
  // Without a manual the README of the program folder stands in.
  if (!fs::is_regular_file(manual, ec) && fs::is_regular_file(programFolder() / "README.md", ec))
    manual = programFolder() / "README.md";
  if (fs::is_regular_file(manual, ec)) {
    // Without a program to show it the command would otherwise do nothing.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(ShownName(manual.string()))))
      logMessage(kLogError, texts::kManual + manual.string() + texts::kCannotOpen);
  } else {
    logMessage(kLogError, texts::kManual + manual.string() + texts::kNotFoundDot);
  }
}

void MainWindow::showWebsite() {
  logMessage(kLogInfo, texts::kCallingWebsite);
  if (!QDesktopServices::openUrl(QUrl(texts::kWebsiteUrl))) logMessage(kLogInfo, texts::kFailed);
}

void MainWindow::showAbout() {
  if (!about_) about_ = new AboutDialog(this);
  about_->exec();
}

// -------------------------------------------------------- drag & drop ----

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
  const QString file = DroppedFile(e->mimeData());
  if (file.isEmpty()) return;
  e->acceptProposedAction();
  // The drop ends at once; its questions (load? save the changes?) come
  // after, so the program the file came from is not kept waiting.
  std::string name = FileName(file);
  QTimer::singleShot(0, this, [this, name] { runCommand([this, name] { dropFile(name); }); });
}
