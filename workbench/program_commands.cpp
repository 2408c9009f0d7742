// The File menu's commands and the program's files: New, Open, Open Recent,
// Import, Save, Save as, a dropped file; loading and saving the SXB file with
// its project file, XB text file and character sets.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "common/file_names.h"
#include "common/file_util.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "language/charset_files.h"
#include "language/xb_import.h"
#include "tools/cart_patch.h"
#include "tools/ui/char_page.h"
#include "tools/ui/import_label_dialog.h"
#include "workbench/main_window.h"
#include "workbench/model/build_texts.h"
#include "workbench/model/project_rules.h"
#include "workbench/model/project_settings.h"
#include "workbench/pages/log_page.h"
#include "workbench/pages/project_page.h"
#include "workbench/pages/sxb_editor_page.h"
#include "workbench/pages/variables_page.h"
#include "workbench/pages/xb_page.h"
#include "workbench/texts.h"
#include "workbench/widgets/qt_text.h"

namespace {

void EnterFolder(const fs::path& folder) {
  std::error_code ec;
  fs::current_path(folder, ec);
}

// True when the store holds nothing but the patterns every program starts with.
bool OnlyStartingPatterns(const CharSetStore& store) {
  static const CharSetStore initial;
  for (int set = 0; set < kCharSetCount; ++set)
    for (int code = 0; code < kCharCodeCount; ++code)
      if (!(store.Entry(set, code) == initial.Entry(set, code))) return false;
  return true;
}

// A name written in a project file: as given, else found without regard to case.
std::string ResolveName(const std::string& name) {
  if (name.empty()) return name;
  std::error_code ec;
  if (fs::exists(name, ec)) return name;
  if (auto found = FindFileNoCase(name)) return found->string();
  return name;
}

}  // namespace

bool MainWindow::confirmUnsavedEdits(bool* discarded) {
  if (discarded) *discarded = false;
  charPage_->syncNow();  // a pattern drawn a moment ago counts too
  if (!sxbPage_->isModified() && !saveFailed_ && !workspace_.charSetsChanged()) return true;
  if (workspace_.sxbFile.empty() && TrimCtl(sxbPage_->text()).empty()) return true;
  auto answer =
      QMessageBox::question(this, texts::kCaption, texts::kUnsavedText,
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Discard) {
    if (discarded) *discarded = true;
    return true;
  }
  return saveProgram();
}

void MainWindow::newProgram() {
  CharSyncPause pause(*charPage_);
  if (!confirmUnsavedEdits()) return;
  clearProgram();
  rebuildCompletion();
}

void MainWindow::clearProgram() {
  // Accepted short names go into their own project's file first.
  variablesPage_->clear();
  workspace_.sxbFile.clear();
  setWindowTitle(texts::kCaptionNew);
  projectPage_->clearForNew();
  sxbPage_->clear();
  sxbPage_->setModified(false);
  saveFailed_ = false;
  xbPage_->clear();
  logPage_->clear();
  workspace_.charSets.InitCharSets();
  charPage_->charSetsReset();
  workspace_.markCharSetsSaved();
  workspace_.log.ResetCounts();
  workspace_.customAsmEmbedded = false;
  sxbPage_->clearJumpHistory();
}

bool MainWindow::loadProgram(const std::string& fileName) {
  using namespace texts;
  std::error_code ec;
  if (fileName.empty() || !fs::is_regular_file(fileName, ec)) {
    QMessageBox::critical(this, kError, ShownName(kFile + fileName + kNotFoundDot));
    return false;
  }
  std::string text;
  if (!ReadFileBytes(fileName, text)) throw FileError("Cannot read " + fileName);
  // The pattern editor stores nothing while the character sets change under it.
  CharSyncPause pause(*charPage_);
  clearProgram();
  Workspace& ws = workspace_;
  ws.sxbFile = fileName;
  addRecentFile(fileName);
  sxbPage_->setText(text);
  saveFailed_ = false;
  setWindowTitle(ShownName(kCaptionPrefix + fileName));
  const std::string projectFile = ChangeExtension(fileName, ".xbp");
  ws.project = std::make_unique<IniFile>(projectFile);
  const ProjectSettings p = LoadProjectSettings(*ws.project, fileName, settings_.fiadDir);
  projectPage_->showFileNames(fileName, projectFile, p.xbTextFile, p.crossRefFile, p.charSetFile, p.programFile,
                              p.mergeFile);
  projectPage_->showSettings(p);
  ws.programSize = p.programSize;
  ws.geminiMode = p.geminiMode;
  ws.cartPatch = p.cartPatch;
  // The XB page shows the XB text file of the last conversion, so that the
  // next save writes that file back unchanged instead of emptying it.
  std::string xbText;
  if (ReadFileBytes(ResolveName(p.xbTextFile), xbText) && !SameFile(p.xbTextFile, fileName))
    xbPage_->showText(WithLineFeeds(xbText));
  const std::string cset = ResolveName(p.charSetFile);
  bool loaded = false;
  ws.charSetUnread.clear();
  try {
    ws.charSets.InitCharSets();
    loaded = LoadCharSetFile(ws.charSets, cset);
  } catch (const std::exception& e) {
    // A file that exists but cannot be read whole is never overwritten with
    // the part that was read.
    ws.charSetUnread = cset;
    logMessage(kLogWarning, e.what());
  }
  charPage_->charSetsReset();
  ws.markCharSetsSaved();
  if (!loaded) logMessage(kLogInfo, kCharsetFile + p.charSetFile + kNotLoaded);
  logMessage(kLogHeading, kFile + ws.sxbFile + kLoaded);
  checkProgramName();
  ws.varsLoaded = false;
  updateGauge();
  // The loaded program's labels and packages join the word completion; an
  // unreadable library shows its error but never stops the load.
  runCommand([this] { rebuildCompletion(); });
  return true;
}

void MainWindow::takeNewName(const std::string& name) {
  workspace_.sxbFile = name;
  setWindowTitle(ShownName(texts::kCaptionPrefix + name));
  const DerivedNames d = DeriveNames(name, settings_.fiadDir);
  projectPage_->showFileNames(name, d.project, d.xbText, d.crossRef, d.charSet, d.program, d.merge);
  workspace_.project = std::make_unique<IniFile>(d.project);
}

QString MainWindow::dialogFolder() const {
  // Beside the current program; for a new one where the examples are, never
  // the program folder the window runs in.
  // (During "Save as" the page still shows the name the program had.)
  const std::string current = workspace_.sxbFile.empty() ? projectPage_->sxbFile() : workspace_.sxbFile;
  std::error_code ec;
  if (!current.empty()) return ShownName(fs::absolute(current, ec).parent_path().string());
  const QString examples = QDir::home().filePath("Quorvel");
  return QDir(examples).exists() ? examples : QDir::homePath();
}

std::string MainWindow::askSaveFileName() {
  QFileDialog dlg(this, texts::kSaveNewFile, dialogFolder(), texts::kSaveFilter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return FileName(dlg.selectedFiles().front());
}

std::string MainWindow::askOpenFileName() {
  QFileDialog dlg(this, texts::kOpenExisting, dialogFolder(), texts::kOpenFilter);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setDefaultSuffix("sxb");
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return FileName(dlg.selectedFiles().front());
}

bool MainWindow::saveProgram() {
  using namespace texts;
  Workspace& ws = workspace_;
  // A pattern drawn less than a second ago is in the character sets before they are written.
  charPage_->syncNow();
  CharSyncPause pause(*charPage_);
  if (ws.sxbFile.empty()) {
    if (TrimCtl(sxbPage_->text()).empty()) return true;  // nothing to save
    std::string chosen = askSaveFileName();
    EnterFolder(programFolder());
    const std::string name = chosen.empty() ? chosen : SaveNameWithExtension(chosen);
    // The dialog asked before replacing the name it was given; the name with
    // ".sxb" appended may be another program, which is never replaced unasked.
    std::error_code ec;
    if (!name.empty() && name != chosen && fs::exists(name, ec) &&
        QMessageBox::question(this, kSaveNewFile, ShownName(kReplaceQ1 + name + kReplaceQ2),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      chosen.clear();
    if (chosen.empty()) {
      QMessageBox::warning(this, kWarning, kSaveCancelled);
      return false;
    }
    takeNewName(name);
    checkProgramName();
  }
  // No file of the program may overwrite its SXB source.
  const std::string xbTxt = projectPage_->xbTextFile();
  const std::string cset = projectPage_->charSetFile();
  for (const std::string& other : {xbTxt, cset, ChangeExtension(ws.sxbFile, ".xbp")}) {
    if (!other.empty() && SameFile(other, ws.sxbFile)) throw FileError(kNotTheSource + other);
  }
  WriteFileAtomic(ws.sxbFile, sxbPage_->text());
  if (!xbTxt.empty()) WriteFileAtomic(xbTxt, xbPage_->text());
  // A program without character definitions of its own gets no file of them;
  // a file it has already is kept up to date.
  std::error_code csetEc;
  if (!cset.empty() && (!OnlyStartingPatterns(ws.charSets) || fs::exists(cset, csetEc))) {
    if (!ws.charSetUnread.empty() && SameFile(cset, ws.charSetUnread)) {
      logMessage(kLogWarning, kCharsetNotOverwritten1 + cset + kCharsetNotOverwritten2);
    } else {
      SaveCharSetFile(ws.charSets, cset);
    }
  }
  if (!ws.project) ws.project = std::make_unique<IniFile>(ChangeExtension(ws.sxbFile, ".xbp"));
  projectPage_->fillEmptyScripts();
  saveProjectFile();
  sxbPage_->setModified(false);
  ws.markCharSetsSaved();
  saveFailed_ = false;
  addRecentFile(ws.sxbFile);
  return true;
}

void MainWindow::saveProjectFile() {
  ProjectSettings p = projectPage_->settings();
  p.programSize = workspace_.programSize;
  p.geminiMode = workspace_.geminiMode;
  p.cartPatch = workspace_.cartPatch;
  SaveProjectSettings(*workspace_.project, p);
}

void MainWindow::addRecentFile(const std::string& fileName) {
  AddRecentFile(settings_, fileName);
  showRecentFiles();
}

void MainWindow::showRecentFiles() {
  settings_.recentFiles.resize(kRecentFileCount);
  const Command recent[] = {Command::kRecent1, Command::kRecent2, Command::kRecent3, Command::kRecent4};
  // "&" would mark a shortcut letter in a menu caption.
  for (size_t i = 0; i < kRecentFileCount; ++i) {
    QAction* a = commands_->action(recent[i]);
    a->setText(ShownName(settings_.recentFiles[i]).replace("&", "&&"));
    a->setVisible(!settings_.recentFiles[i].empty());
  }
}

void MainWindow::openProgram() {
  std::string name = askOpenFileName();
  EnterFolder(programFolder());
  if (name.empty()) return;
  if (UpperAscii(fs::path(name).extension().string()) == ".XBP") {
    IniFile prj(name);
    name = ResolveName(LoadProjectSettings(prj, ChangeExtension(name, ".SXB"), "").sxbFile);
  }
  std::error_code ec;
  if (fs::is_regular_file(name, ec) && !confirmUnsavedEdits()) return;
  loadProgram(name);
  addRecentFile(name);
  showPage(sxbPage_);
}

void MainWindow::openRecent(int index) {
  if (index < 0 || index >= static_cast<int>(settings_.recentFiles.size())) return;
  const std::string name = settings_.recentFiles[static_cast<size_t>(index)];
  std::error_code ec;
  if (!name.empty() && fs::is_regular_file(name, ec) && !confirmUnsavedEdits()) return;
  loadProgram(name);
}

void MainWindow::saveProgramAs() {
  // What naming the program changes; put back when no new name is taken or
  // the save under it fails, so the program keeps its own files.
  Workspace& ws = workspace_;
  const std::string remembered = ws.sxbFile;
  const QString title = windowTitle();
  const ProjectSettings fields = projectPage_->settings();
  const std::string projectFile = projectPage_->projectFile();
  std::unique_ptr<IniFile> oldProject = std::move(ws.project);
  auto restore = [&] {
    ws.sxbFile = remembered;
    setWindowTitle(title);
    projectPage_->showFileNames(fields.sxbFile, projectFile, fields.xbTextFile, fields.crossRefFile, fields.charSetFile,
                                fields.programFile, fields.mergeFile);
    ws.project = std::move(oldProject);
  };
  ws.sxbFile.clear();
  bool ok = false;
  try {
    ok = saveProgram();
  } catch (...) {
    restore();
    throw;
  }
  if (!ok || ws.sxbFile.empty()) {
    restore();
    return;
  }
  projectPage_->replaceScriptsByDefaults();
  // The project file under the new name holds these scripts at once: opened
  // again before any other save, it must not load or run the old program.
  saveProjectFile();
  // The short names and the cartridge list were entered for this program:
  // under its new name it keeps them.
  std::vector<std::pair<std::string, std::string>> entered{
      {fields.crossRefFile, projectPage_->settings().crossRefFile}};
  const auto oldCart = CartPatchListPath(projectFile);
  const auto newCart = CartPatchListPath(projectPage_->projectFile());
  if (oldCart && newCart) entered.emplace_back(oldCart->string(), newCart->string());
  for (const auto& [from, to] : entered) {
    std::string error;
    if (!CarryOverUserFile(from, to, &error)) logMessage(kLogWarning, error);
  }
}

void MainWindow::dropFile(const std::string& fileName) {
  auto answer =
      QMessageBox::question(this, texts::kDropFile, ShownName(texts::kLoadFileQ1 + fileName + texts::kLoadFileQ2),
                            QMessageBox::Yes | QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  if (sxbPage_->isModified()) {
    if (!confirmUnsavedEdits()) return;
  } else if (!saveProgram()) {
    return;
  }
  loadProgram(fileName);
}

void MainWindow::importXb() {
  // An import never loses the program in the editor: a cancelled save of an
  // unnamed program stops it.
  if (!saveProgram()) return;
  const auto lines =
      RunXbImport(this, logProc(), [this](QWidget* parent) { return AskXbImportFile(parent, dialogFolder()); });
  EnterFolder(programFolder());
  if (!lines) return;
  clearProgram();
  sxbPage_->setText(xbimport::JoinEditorLines(xbimport::TransferToSxb(*lines, logProc())));
  // Never saved yet: New or Exit ask before the import is dropped.
  sxbPage_->setModified(true);
  showPage(sxbPage_);
  rebuildCompletion();
}

void MainWindow::checkProgramName() {
  const std::string program = projectPage_->programFile();
  if (ProgramNameIsSource(program, workspace_.sxbFile)) logMessage(kLogError, build_texts::kProgramIsSource + program);
}
