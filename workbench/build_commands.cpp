// The Export menu: "SXB to XB", "Tokenize" and "Build Project" run the build
// of the model with the window's saving and pages; a build without errors
// then runs the project's post-processing command, copies the XB text to the
// clipboard and starts the automatic Integration action. "TIdBit" runs the
// label translator in place of the SXB translator.
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>
#include <QMessageBox>
#include <QStatusBar>

#include "common/file_util.h"
#include "common/ini_file.h"
#include "language/label_translator.h"
#include "tools/ui/char_page.h"
#include "workbench/main_window.h"
#include "workbench/model/build.h"
#include "workbench/model/build_rules.h"
#include "workbench/model/build_texts.h"
#include "workbench/model/project_rules.h"
#include "workbench/model/project_settings.h"
#include "workbench/pages/assembler_page.h"
#include "workbench/pages/log_page.h"
#include "workbench/pages/project_page.h"
#include "workbench/pages/variables_page.h"
#include "workbench/pages/xb_page.h"
#include "workbench/qt_process_runner.h"
#include "workbench/widgets/qt_text.h"

namespace {

std::string Hex(const QByteArray& b) { return b.toHex().toStdString(); }

// The system's long time format without the time zone.
std::string LongTime() {
  QLocale loc = QLocale::system();
  QString fmt = loc.timeFormat(QLocale::LongFormat);
  fmt.remove(QLatin1Char('t'));
  return S(loc.toString(QTime::currentTime(), fmt.trimmed()));
}

std::string ShortDate() { return S(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)); }

}  // namespace

// The steps with the window's saving and pages; the report's flags of what
// ran (kTranslateStep, kTokenizeStep), or 0 when a save was cancelled.
unsigned MainWindow::runBuildSteps(unsigned steps) {
  // The build reads the character sets: the pattern drawn last is in them.
  charPage_->syncNow();
  CharSyncPause pause(*charPage_);
  const ProjectSettings p = projectPage_->settings();
  const BuildRequest rq = MakeBuildRequest(steps, p, settings_, programFolder(), &workspace_.charSets);
  // Short names accepted on the Variables page reach this run's tokenizer.
  if (steps & kTokenizeStep) variablesPage_->flushEdits();
  BuildHooks hooks;
  hooks.files = [this] {
    const ProjectSettings now = projectPage_->settings();
    return BuildFiles{workspace_.sxbFile, now.xbTextFile, now.programFile, now.mergeFile, now.crossRefFile};
  };
  hooks.save = [this] { return saveProgram(); };
  hooks.showXb = [this](const BuildReport& r) { showTranslation(r); };
  hooks.showAsm = [this](const BuildReport& r) { showAssembler(r); };
  const BuildReport report = RunBuild(rq, workspace_.log, hooks);
  if (report.tokenized) {
    workspace_.varsLoaded = false;
    workspace_.programSize = report.programSize;
  }
  return report.stopped ? 0 : steps;
}

void MainWindow::showTranslation(const BuildReport& report) { xbPage_->showText(report.xbText); }

void MainWindow::showAssembler(const BuildReport& report) {
  setAssemblerPageVisible(true);
  workspace_.customAsmEmbedded = true;
  assemblerPage_->showAssembler(report.asmText, report.routineNames);
  // Asks when the line differs from the one offered last and keeps it; the
  // line takes all names.
  offerCompilerPatch(CompilerPatchLine(report.routineNames));
}

void MainWindow::translateToXb() { runBuildSteps(kTranslateStep); }

void MainWindow::tokenize() { runBuildSteps(kTokenizeStep); }

void MainWindow::buildProject() {
  using namespace build_texts;
  logPage_->clear();
  workspace_.log.ResetCounts();
  // A save dialog cancelled (or nothing to save) ends the build.
  if (runBuildSteps(kFullBuild) == 0) return;
  const int errors = workspace_.log.errors();
  const int warnings = workspace_.log.warnings();
  showPage(logPage_);
  const bool target = settings_.targetKind > 0;
  logPage_->showIntegrationButtons(errors == 0 && target);
  if (errors == 0 && target) logPage_->focusLoadButton();
  statusBar()->setToolTip(Q(kBuildTime + ShortDate() + " " + LongTime()));
  updateGauge();
  if (workspace_.project) SaveProgramSize(*workspace_.project, workspace_.programSize);
  if (errors + warnings > 0) {
    QMessageBox box(QMessageBox::Critical, kAttention,
                    Q(kAttentionErrors + std::to_string(errors) + kAttentionWarnings + std::to_string(warnings) + "."),
                    QMessageBox::Ok, this);
    box.exec();
  }
  if (errors != 0) return;
  runPostProcessing();
  if (settings_.xbToClipboard) {
    QApplication::clipboard()->setText(Q(xbPage_->text()));
    logMessage(kLogVerbose, kXbCopied);
  }
  if (target) runAutoIntegrationAction();
}

void MainWindow::translateTIdBit() {
  using namespace build_texts;
  const ProjectSettings p = projectPage_->settings();
  const int32_t start = ParseNumberField(kFieldLineStart, p.lineStart);
  const int32_t step = ParseNumberField(kFieldIncrement, p.lineIncrement);
  logPage_->clear();  // the counters go on
  // A cancelled save, or nothing to save, ends the command.
  if (!saveProgram() || workspace_.sxbFile.empty()) return;
  const std::string xbFile = projectPage_->xbTextFile();
  logMessage(kLogInfo, kSave + workspace_.sxbFile + kAndConvertTo + xbFile + ".");
  logMessage(kLogInfo, kTIdBitLevels);
  tidbit::ResolveLabelsFile(workspace_.sxbFile, xbFile, start, step, logProc(), tidbit::kAnyOptions);
  std::string xbText;
  if (!ReadFileBytes(xbFile, xbText)) throw FileError("Cannot open file " + xbFile);
  xbPage_->showText(WithLineFeeds(xbText));
}

void MainWindow::runPostProcessing() {
  const ProjectSettings p = projectPage_->settings();
  PostProcessRequest rq;
  rq.command = p.command;
  rq.active = p.commandActive;
  rq.placeholders = {{"%SXB%", p.sxbFile},
                     {"%XBT%", p.xbTextFile},
                     {"%XB%", p.programFile},
                     {"%XBM%", p.mergeFile},
                     {"%XBP%", projectPage_->projectFile()},
                     {"%TIME%", LongTime()},
                     {"%DATE%", ShortDate()}};
  QtProcessRunner runner;
  RunPostProcessing(rq, runner, integrationSleeper(), logProc(),
                    [this](const std::string& command, const std::vector<std::string>& argv) {
                      return confirmPostProcessing(command, argv);
                    });
}

// A project file may come from someone else, so its command runs only after
// the user has seen and approved it. The approval is kept in the application
// settings as a hash of the project path and the command, so a changed
// command (or another project) asks again.
bool MainWindow::confirmPostProcessing(const std::string& command, const std::vector<std::string>& argv) {
  using namespace build_texts;
  std::error_code ec;
  fs::path prj = fs::absolute(fs::path(projectPage_->projectFile()), ec).lexically_normal();
  const std::string prjName = prj.string();
  const std::string key = Hex(QCryptographicHash::hash(QByteArray::fromStdString(prjName), QCryptographicHash::Sha256));
  const std::string value =
      Hex(QCryptographicHash::hash(QByteArray::fromStdString(prjName + '\n' + command), QCryptographicHash::Sha256));
  IniFile& ini = *settingsFile_;
  ini.Reload();  // the file as it is now, also for the write below
  if (ini.ReadString(kSecApproved, key) == value) return true;
  std::string text = kConfirmText + command + kConfirmProgram + argv[0];
  for (size_t i = 1; i < argv.size(); ++i) text += kConfirmArgument + argv[i];
  text += kConfirmQuestion;
  QMessageBox box(QMessageBox::Question, kConfirmCaption, Q(text), QMessageBox::Yes | QMessageBox::No, this);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::No);
  if (box.exec() != QMessageBox::Yes) return false;
  ini.WriteString(kSecApproved, key, value);
  return true;
}
