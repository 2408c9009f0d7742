// The Export menu of the main window: "SXB to XB" (the SXB translator into
// the XB text file), "Tokenize" (the XB tokenizer into the PROGRAM, MERGE and
// cross-reference files) and "Build Project" (both with a summary, then the
// project's post-processing command, the clipboard copy and the automatic
// Integration action).
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include "common/command_line.h"
#include "common/file_util.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "language/sxb_translator.h"
#include "language/sxb_translator_texts.h"
#include "language/tokenizer.h"
#include "workbench/build_rules.h"
#include "workbench/build_texts.h"
#include "workbench/forms.h"
#include "workbench/integration/waiter.h"
#include "workbench/main_window.h"
#include "workbench/project_rules.h"
#include "workbench/texts.h"

namespace {

QString Q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toLatin1().toStdString(); }

// Child-process names and arguments go to the system as file-system bytes.
QString FileSystemName(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }

std::string ReadWholeFile(const std::string& name) {
  std::string text;
  if (!ReadFileBytes(name, text)) throw FileError("Cannot open file " + name);
  return text;
}

std::string Hex(const QByteArray& b) { return b.toHex().toStdString(); }

// The system's long time format without the time zone.
std::string LongTime() {
  QLocale loc = QLocale::system();
  QString fmt = loc.timeFormat(QLocale::LongFormat);
  fmt.remove(QLatin1Char('t'));
  return S(loc.toString(QTime::currentTime(), fmt.trimmed()));
}

std::string ShortDate() { return S(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)); }

bool IsSourceFile(const std::string& output, const std::string& sxbFile) {
  return !output.empty() && !sxbFile.empty() && (ProgramNameIsSource(output, sxbFile) || SameFile(output, sxbFile));
}

}  // namespace

// A number field of the Project page: its text without blanks as a decimal
// integer; anything else ends the command with the conversion error.
int32_t TForm1::ProjectNumber(const QLineEdit* edit) const {
  std::string text = S(edit->text());
  std::string trimmed = TrimCtl(text);
  int value = 0;
  if (trimmed.empty() || !ParseInt32(trimmed, value))
    throw std::runtime_error(build_texts::kNotANumber1 + trimmed + build_texts::kNotANumber2);
  return value;
}

void TForm1::MenuSXBtoXBClick() {
  using namespace build_texts;
  const int32_t start = ProjectNumber(MaskEdit1);
  const int32_t step = ProjectNumber(MaskEdit2);
  const int32_t gosub = ProjectNumber(MaskEdit3);
  const int32_t sub = ProjectNumber(MaskEdit4);
  if (!SaveProject() || SxbFileName.empty()) return;

  const std::string xbFile = S(EdFileXBtxt->text());
  // Without a compiler runtime folder no embedded-assembler file is named, so
  // the translator never writes one elsewhere (such as the file-system root).
  const bool haveRuntime = !TrimCtl(AsmIncludeDir).empty();
  const std::string asmFile = haveRuntime ? (fs::path(AsmIncludeDir) / kCustomTxt).string() : std::string();
  std::string packages;
  for (int i = 0; i < clbLib->count(); ++i) {
    const QListWidgetItem* it = clbLib->item(i);
    if (it->checkState() == Qt::Checked) packages += (ProgramFolder() / "lib" / S(it->text())).string() + ";";
  }
  const std::string library = S(EdFileLib->text());
  const std::string options =
      TranslatorOptions(cbDebug->isChecked(), cbStandardLib->isChecked(), cbLcLink->isChecked(), asmFile);

  LogMessage(kLogHeading, kSave + SxbFileName + kAndConvertTo + xbFile + ".");
  LogMessage(kLogInfo, kStartLineNr + S(MaskEdit1->text()) + kIncrement + S(MaskEdit2->text()) + ".");
  LogMessage(kLogInfo, packages.empty() ? std::string(kPackageNone) : kPackageFile + packages + ".");
  if (!TrimCtl(library).empty()) {
    if (FindFileNoCase(library)) LogMessage(kLogInfo, kLibraryFile + library + ".");
    else LogMessage(kLogWarning, kLibraryMissing1 + library + kLibraryMissing2);
  }
  LogMessage(kLogVerbose, "");

  bool asmWithoutFile = false;
  TLogProc log = [this, &asmWithoutFile](int level, const std::string& msg) {
    if (level == kLogError && msg == sxb_text::kNoAsmFile) asmWithoutFile = true;
    LogMessage(level, msg);
  };
  SxbTranslatorEnv env;
  env.program_dir = ProgramFolder();
  env.char_sets = &CharSets;
  const int32_t result = ConvertSxbToXb(env, SxbFileName, xbFile, start, step, gosub, sub, log, packages,
                                        library, options);

  xb->setPlainText(Q(WithLineFeeds(ReadWholeFile(xbFile))));
  xb->setReadOnly(true);
  if (asmWithoutFile && !haveRuntime) throw std::runtime_error(kNoRuntimeFolder);

  if (result != 1) return;
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheet7), true);
  CustomAsmEmbedded = true;
  MemoAsm->setPlainText(Q(WithLineFeeds(ReadWholeFile(asmFile))));
  const std::vector<std::string> names =
      SplitLines(ReadWholeFile((fs::path(AsmIncludeDir) / kCustomLst).string()));
  sgAsmProcs->clearContents();
  // The grid shows the first 32 names; the patch line takes them all.
  for (size_t i = 0; i < names.size() && i < 32; ++i)
    sgAsmProcs->setItem(static_cast<int>(i / 16), static_cast<int>(i % 16), new QTableWidgetItem(Q(names[i])));
  // Asks when the line differs from the one offered last and keeps it.
  OfferCompilerPatch(CompilerPatchLine(names));
}

void TForm1::MenuTokenizeClick() {
  using namespace build_texts;
  const std::string xbFile = S(EdFileXBtxt->text());
  LogMessage(kLogInfo, kSave + xbFile + kAndTokenize);
  if (!SaveProject()) return;
  std::string programFile = cbtkn->isChecked() ? S(EdFileXB->text()) : std::string();
  std::string mergeFile = cbMrg->isChecked() ? S(EdFileXBM->text()) : std::string();
  std::string vxrFile = S(EdFileVXR->text());
  // No output of the tokenizer may overwrite the SXB source.
  if (IsSourceFile(programFile, SxbFileName)) {
    LogMessage(kLogError, texts::kProgramIsSource + programFile);
    programFile.clear();
  }
  for (std::string* other : {&mergeFile, &vxrFile}) {
    if (IsSourceFile(*other, SxbFileName)) {
      LogMessage(kLogError, kOutputIsSource + *other);
      other->clear();
    }
  }
  LogMessage(kLogInfo, programFile.empty() ? std::string(kTokenOmitted) : kTokenFile + programFile + ".");
  LogMessage(kLogInfo, mergeFile.empty() ? std::string(kMergeOmitted) : kMergeFile + mergeFile + ".");
  const std::string options =
      TokenizerOptions(S(cbMemBase->currentText()), cbTiBas->isChecked(), cbFormat->currentIndex() == 1);
  VarsLoaded = false;
  LogMessage(kLogInfo, "");
  xbt::Tokenizer tokenizer(LogProc());
  tokenizer.TokenizeFile(xbFile, programFile, mergeFile, vxrFile, options);
  ProgramSize = static_cast<int32_t>(tokenizer.ProgramSize());
}

void TForm1::MenuBuildClick() {
  using namespace build_texts;
  Log->clear();
  ErrorCount = 0;
  WarningCount = 0;
  LogMessage(kLogHeading, kBuildStarted);
  LogMessage(kLogHeading, kStep1);
  LogMessage(kLogVerbose, "");
  MenuSXBtoXBClick();
  // A save dialog cancelled (or nothing to save) ends the build.
  if (SxbFileName.empty()) return;
  LogMessage(kLogVerbose, "");
  LogMessage(kLogHeading, kStep2);
  LogMessage(kLogVerbose, "");
  // XB text the translator could not make right is not tokenized: the files
  // of the last good build stay (the XB page shows the new text).
  if (ErrorCount > 0)
    LogMessage(kLogHeading, kTokenizeSkipped);
  else
    MenuTokenizeClick();
  LogMessage(kLogHeading, "");
  LogMessage(kLogHeading, kErrorsSummary + std::to_string(ErrorCount));
  LogMessage(kLogHeading, kWarningsSummary + std::to_string(WarningCount));
  PageControl1->setCurrentWidget(TabSheet3);
  const bool target = FormPrefs && FormPrefs->TargetKind() > 0;
  if (ErrorCount == 0 && target) {
    PanelInt->setVisible(true);
    BbIntLoad->setFocus();
  } else {
    PanelInt->setVisible(false);
  }
  StatusBar1->setToolTip(Q(kBuildTime + ShortDate() + " " + LongTime()));
  UpdateGauge();
  if (project) {
    project->Reload();
    project->WriteInteger("Build", "Size", ProgramSize);
  }
  if (ErrorCount + WarningCount > 0) {
    QMessageBox box(QMessageBox::Critical, kAttention,
                    Q(kAttentionErrors + std::to_string(ErrorCount) + kAttentionWarnings +
                      std::to_string(WarningCount) + "."),
                    QMessageBox::Ok, this);
    box.exec();
  }
  if (ErrorCount != 0) return;
  RunPostProcessing();
  if (FormPrefs && FormPrefs->XbToClipboard()) {
    QApplication::clipboard()->setText(Q(XbText()));
    LogMessage(kLogVerbose, kXbCopied);
  }
  if (target) RunAutoIntegrationAction();
}

void TForm1::bbAsmHideClick() { PageControl1->setTabVisible(PageControl1->indexOf(TabSheet7), false); }

// The project's post-processing command. The text is split into the program
// and its arguments first; the placeholders are then replaced inside each
// argument in one pass, so a file name with blanks or quotes stays one
// argument and never becomes part of a command. No shell is involved.
void TForm1::RunPostProcessing() {
  using namespace build_texts;
  const std::string raw = S(EdCommand->text());
  const std::string command = TrimCtl(raw);
  if (command.empty() || !cbCommand->isChecked()) return;
  LogMessage(kLogHeading, "");
  LogMessage(kLogHeading, kExecuting);
  LogMessage(kLogInfo, kArrow + raw + kArrowEnd);
  const std::vector<std::pair<std::string, std::string>> placeholders = {
      {"%SXB%", S(EdFileSXB->text())}, {"%XBT%", S(EdFileXBtxt->text())}, {"%XB%", S(EdFileXB->text())},
      {"%XBM%", S(EdFileXBM->text())}, {"%XBP%", S(EdFilePrj->text())},   {"%TIME%", LongTime()},
      {"%DATE%", ShortDate()}};
  std::vector<std::string> argv = SplitCommandLine(command);
  for (std::string& a : argv) a = ReplacePlaceholders(a, placeholders);
  LogMessage(kLogVerbose, kArrow + ReplacePlaceholders(command, placeholders) + kArrowEnd);
  if (argv.empty()) return;
  if (!ConfirmPostProcessing(command, argv)) {
    LogMessage(kLogInfo, kNotConfirmed);
    return;
  }
  QProcess process;
  process.setProgram(FileSystemName(argv[0]));
  QStringList args;
  for (size_t i = 1; i < argv.size(); ++i) args << FileSystemName(argv[i]);
  process.setArguments(args);
  process.setStandardErrorFile(QProcess::nullDevice());
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  std::string output;
  std::string problem;
  if (!process.waitForStarted(-1)) {
    problem = kCannotStart + argv[0];
  } else {
    process.waitForFinished(-1);
    output = process.readAllStandardOutput().toStdString();
    if (process.exitStatus() != QProcess::NormalExit) problem = kCrashed;
    else if (process.exitCode() != 0) problem = kExitStatus + std::to_string(process.exitCode()) + ".";
  }
  if (!output.empty()) {
    std::string line = kArrow + output;
    if (line.size() > 255) line.resize(255);
    LogMessage(kLogInfo, line);
  }
  if (!problem.empty()) LogMessage(kLogWarning, problem);
  Waiter().Sleep(2000);
}

// A project file may come from someone else, so its command runs only after
// the user has seen and approved it. The approval is kept in the application
// settings as a hash of the project path and the command, so a changed
// command (or another project) asks again.
bool TForm1::ConfirmPostProcessing(const std::string& command, const std::vector<std::string>& argv) {
  using namespace build_texts;
  std::error_code ec;
  fs::path prj = fs::absolute(fs::path(S(EdFilePrj->text())), ec).lexically_normal();
  const std::string prjName = prj.string();
  const std::string key =
      Hex(QCryptographicHash::hash(QByteArray::fromStdString(prjName), QCryptographicHash::Sha256));
  const std::string value = Hex(QCryptographicHash::hash(
      QByteArray::fromStdString(prjName + '\n' + command), QCryptographicHash::Sha256));
  settings->Reload();  // the file as it is now, also for the write below
  if (settings->ReadString(kSecApproved, key) == value) return true;
  std::string text = kConfirmText + command + kConfirmProgram + argv[0];
  for (size_t i = 1; i < argv.size(); ++i) text += kConfirmArgument + argv[i];
  text += kConfirmQuestion;
  QMessageBox box(QMessageBox::Question, kConfirmCaption, Q(text), QMessageBox::Yes | QMessageBox::No, this);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::No);
  if (box.exec() != QMessageBox::Yes) return false;
  settings->WriteString(kSecApproved, key, value);
  return true;
}
