/*
 * Runs the build without the window. RunBuild drives Translate (SXB to XB, plus any embedded
 * assembler) and then Tokenize (XB to the PROGRAM, MERGE and cross-reference files). Both ask the
 * window through BuildHooks to save and to name the files, and both fill one BuildReport and count
 * into one CountingLog, whose error count decides whether a full build tokenizes. MakeBuildRequest
 * collects the request from the project and application settings beforehand, and ParseNumbering
 * turns the typed numbering into integers or throws. RunPostProcessing is called on its own: it
 * splits the command, asks confirm, runs it and logs how it ended.
 */
#include "workbench/model/build.h"

#include <stdexcept>

#include "common/command_line.h"
#include "common/file_util.h"
#include "common/text.h"
#include "language/tokenizer.h"
#include "workbench/integration/sleeper.h"
#include "workbench/model/app_settings.h"
#include "workbench/model/build_rules.h"
#include "workbench/model/build_texts.h"
#include "workbench/model/process_runner.h"
#include "workbench/model/project_rules.h"
#include "workbench/model/project_settings.h"

namespace {

using namespace build_texts;

// A file that cannot be read throws FileError, which RunBuild passes on to its caller.
std::string ReadWholeFile(const std::string& name) {
  std::string text;
  if (!ReadFileBytes(name, text)) throw FileError("Cannot open file " + name);
  return text;
}

// True when output is the SXB source, either by the program-name rule of ProgramNameIsSource or as
// the same file on disk; an empty name on either side never matches, so a cleared output stays
// cleared.
bool IsSourceFile(const std::string& output, const std::string& sxbFile) {
  return !output.empty() && !sxbFile.empty() && (ProgramNameIsSource(output, sxbFile) || SameFile(output, sxbFile));
}

// SXB to XB. False when the save was cancelled.
bool Translate(const BuildRequest& rq, CountingLog& log, const BuildHooks& hooks, BuildReport& report) {
  // The save comes first, so the translator reads what the editor holds; a cancelled save or a
  // program without an SXB name makes RunBuild mark the report stopped.
  if (!hooks.save() || hooks.files().sxbFile.empty()) return false;
  // The names are taken again after the save and used for the rest of the step.
  const BuildFiles files = hooks.files();
  const SxbOptions& o = rq.translate;
  const std::string packages = JoinPackages(o.packages);
  log(kLogHeading, kSave + files.sxbFile + kAndConvertTo + files.xbTextFile + ".");
  log(kLogInfo, kStartLineNr + rq.lineStartText + kIncrement + rq.lineIncrementText + ".");
  log(kLogInfo, packages.empty() ? std::string(kPackageNone) : kPackageFile + packages + ".");
  // A library name of only blanks or control characters counts as none; a named file that cannot
  // be found only changes the log line from info to warning, and translation goes on.
  if (!TrimCtl(o.library_file).empty()) {
    if (FindFileNoCase(o.library_file)) log(kLogInfo, kLibraryFile + o.library_file + ".");
    else
      log(kLogWarning, kLibraryMissing1 + o.library_file + kLibraryMissing2);
  }
  log(kLogVerbose, "");

  // The translator logs through the counting log, so its errors decide later whether a full build
  // tokenizes.
  const SxbResult result = TranslateSxb(rq.env, files.sxbFile, files.xbTextFile, o, log.Proc());
  report.translated = true;
  report.asmFileWritten = result.asm_file_written;
  report.asmFileMissing = result.asm_file_missing;
  // The XB text is read back from disk and shown before the assembler result is checked, so the XB
  // page updates even when the runtime-folder check below throws.
  report.xbText = WithLineFeeds(ReadWholeFile(files.xbTextFile));
  if (hooks.showXb) hooks.showXb(report);
  // Without a compiler runtime folder no assembler file is named, so the
  // translator never writes one elsewhere (such as the file-system root).
  if (result.asm_file_missing && !o.asm_file) throw std::runtime_error(kNoRuntimeFolder);
  // Without embedded assembler the report has no assembler text or routine names.
  if (!result.asm_file_written) return true;
  // The paths are the ones MakeBuildRequest set from the runtime folder; the routine names are the
  // lines of the .lst file.
  report.asmText = WithLineFeeds(ReadWholeFile(*o.asm_file));
  report.routineNames = SplitLines(ReadWholeFile(rq.asmListFile));
  if (hooks.showAsm) hooks.showAsm(report);
  return true;
}

// XB to the PROGRAM, MERGE and cross-reference files. False when the save
// was cancelled.
bool Tokenize(const BuildRequest& rq, CountingLog& log, const BuildHooks& hooks, BuildReport& report) {
  // Logged before the save, with the name the XB file has then.
  log(kLogInfo, kSave + hooks.files().xbTextFile + kAndTokenize);
  if (!hooks.save()) return false;
  const BuildFiles files = hooks.files();
  // An output switched off in the project becomes an empty name and is logged as omitted below.
  std::string programFile = rq.writeProgram ? files.programFile : std::string();
  std::string mergeFile = rq.writeMerge ? files.mergeFile : std::string();
  std::string vxrFile = files.crossRefFile;
  // No output of the tokenizer may overwrite the SXB source.
  if (IsSourceFile(programFile, files.sxbFile)) {
    log(kLogError, kProgramIsSource + programFile);
    programFile.clear();
  }
  // Pointers let one loop clear either name in place.
  for (std::string* other : {&mergeFile, &vxrFile}) {
    if (IsSourceFile(*other, files.sxbFile)) {
      log(kLogError, kOutputIsSource + *other);
      other->clear();
    }
  }
  log(kLogInfo, programFile.empty() ? std::string(kTokenOmitted) : kTokenFile + programFile + ".");
  log(kLogInfo, mergeFile.empty() ? std::string(kMergeOmitted) : kMergeFile + mergeFile + ".");
  log(kLogInfo, "");
  xbt::Tokenizer tokenizer(log.Proc());
  report.tokenizeResult = tokenizer.TokenizeFile(files.xbTextFile, programFile, mergeFile, vxrFile, rq.tokenize);
  report.tokenized = true;
  // The tokenizer's size is narrowed to int32_t for the report.
  report.programSize = static_cast<int32_t>(tokenizer.ProgramSize());
  return true;
}

}  // namespace

// The text is trimmed first, and an empty field is an error rather than zero; for example field
// "Increment" with text "1O" throws the message Increment: "1O" is an invalid integer.
int32_t ParseNumberField(const char* field, const std::string& text) {
  std::string trimmed = TrimCtl(text);
  int value = 0;
  if (trimmed.empty() || !ParseInt32(trimmed, value))
    throw std::runtime_error(field + (kNotANumber1 + trimmed + kNotANumber2));
  return value;
}

// The fields are parsed in order and the first bad one throws, so the later ones are not checked.
Numbering ParseNumbering(const ProjectSettings& p) {
  Numbering n;
  n.lineStart = ParseNumberField(kFieldLineStart, p.lineStart);
  n.lineIncrement = ParseNumberField(kFieldIncrement, p.lineIncrement);
  n.gosubStart = ParseNumberField(kFieldGosub, p.gosubStart);
  n.subStart = ParseNumberField(kFieldSub, p.subStart);
  return n;
}

BuildRequest MakeBuildRequest(unsigned steps, const ProjectSettings& p, const AppSettings& app,
                              const std::filesystem::path& programDir, const CharSetStore* charSets) {
  BuildRequest rq;
  rq.steps = steps;
  rq.env.program_dir = programDir;
  rq.env.char_sets = charSets;
  SxbOptions& o = rq.translate;
  // Only a translation parses the numbering, so a Tokenize-only request is never stopped by a bad
  // number field.
  if (steps & kTranslateStep) {
    const Numbering n = ParseNumbering(p);
    o.line_start = n.lineStart;
    o.line_increment = n.lineIncrement;
    o.gosub_start = n.gosubStart;
    o.sub_start = n.subStart;
  }
  o.debug_lines = p.debugLines;
  o.standard_library = p.standardLibrary;
  o.lower_case_link = p.lowerCaseLink;
  // With a blank runtime folder, asm_file and asmListFile stay unset, and Translate throws
  // kNoRuntimeFolder if the program holds embedded assembler; a folder "rt" gives rt/custom.txt
  // and rt/custom.lst.
  if (!TrimCtl(app.asmIncludeDir).empty()) {
    o.asm_file = (std::filesystem::path(app.asmIncludeDir) / kCustomTxt).string();
    rq.asmListFile = (std::filesystem::path(app.asmIncludeDir) / kCustomLst).string();
  }
  // Each package name N is looked for as programDir/lib/N.
  for (const std::string& name : LibsValueNames(p.packages)) o.packages.push_back((programDir / "lib" / name).string());
  o.library_file = p.userLibrary;
  rq.lineStartText = p.lineStart;
  rq.lineIncrementText = p.lineIncrement;
  rq.tokenize.mem_base = p.memBase;
  rq.tokenize.ti_basic = p.tiBasic;
  // A header format of 1 chooses kV9T9; any other value chooses kTifiles.
  rq.tokenize.header = p.headerFormat == 1 ? xbt::HeaderForm::kV9T9 : xbt::HeaderForm::kTifiles;
  rq.writeProgram = p.writeProgram;
  rq.writeMerge = p.writeMerge;
  return rq;
}

BuildReport RunBuild(const BuildRequest& rq, CountingLog& log, const BuildHooks& hooks) {
  BuildReport report;
  // Steps are BuildStep bits (1 translate, 2 tokenize); only with both set is the build "full",
  // with headings, the summary and the error gate.
  const bool full = (rq.steps & kFullBuild) == kFullBuild;
  if (full) {
    log(kLogHeading, kBuildStarted);
    log(kLogHeading, kStep1);
    log(kLogVerbose, "");
  }
  // A Translate that returns false stops the build before tokenizing; without the translate bit,
  // tokenizing runs alone.
  if ((rq.steps & kTranslateStep) && !Translate(rq, log, hooks, report)) {
    report.stopped = true;
  } else if (rq.steps & kTokenizeStep) {
    if (full) {
      log(kLogVerbose, "");
      log(kLogHeading, kStep2);
      log(kLogVerbose, "");
    }
    // XB text the translator could not make right is not tokenized: the files
    // of the last good build stay (the XB page shows the new text).
    const bool skip = full && log.errors() > 0;
    // The gate holds only in a full build: a Tokenize-only request tokenizes whatever errors the
    // log has counted.
    if (skip) log(kLogHeading, kTokenizeSkipped);
    if (!skip && !Tokenize(rq, log, hooks, report)) report.stopped = true;
    else if (full) {
      log(kLogHeading, "");
      log(kLogHeading, kErrorsSummary + std::to_string(log.errors()));
      log(kLogHeading, kWarningsSummary + std::to_string(log.warnings()));
    }
  }
  // The counts are copied even when the build stopped.
  report.errors = log.errors();
  report.warnings = log.warnings();
  return report;
}

// The post-processing command's output in the log: its lines are cut to
// this length, and of a failing command's error output this many lines show.
constexpr size_t kLogLineMax = 255;
constexpr int kErrorLinesShown = 10;

// A blank or inactive command returns before anything is logged.
void RunPostProcessing(const PostProcessRequest& rq, ProcessRunner& runner, Sleeper& sleeper, const TLogProc& log,
                       const std::function<bool(const std::string&, const std::vector<std::string>&)>& confirm) {
  const std::string command = TrimCtl(rq.command);
  if (command.empty() || !rq.active) return;
  log(kLogHeading, "");
  log(kLogHeading, kExecuting);
  log(kLogInfo, kArrow + rq.command + kArrowEnd);
  std::vector<std::string> argv = SplitCommandLine(command);
  for (std::string& a : argv) a = ReplacePlaceholders(a, rq.placeholders);
  // This echo replaces the placeholders in the whole text and is only logged; argv is what runs.
  log(kLogVerbose, kArrow + ReplacePlaceholders(command, rq.placeholders) + kArrowEnd);
  // If splitting yields no program, nothing runs and there is no wait.
  if (argv.empty()) return;
  // A refused command is logged and returns without the two-second wait.
  if (!confirm(command, argv)) {
    log(kLogInfo, kNotConfirmed);
    return;
  }
  const ProcessResult r = runner.Run(argv);
  std::string problem;
  // At most one problem is reported, checked in this order: not started, crashed, non-zero exit.
  if (!r.started) problem = kCannotStart + argv[0];
  else if (r.crashed)
    problem = kCrashed;
  else if (r.exitCode != 0)
    problem = kExitStatus + std::to_string(r.exitCode) + ".";
  // The whole standard output goes into one log entry, cut to kLogLineMax characters including the
  // arrow.
  if (!r.output.empty()) {
    std::string line = kArrow + r.output;
    if (line.size() > kLogLineMax) line.resize(kLogLineMax);
    log(kLogInfo, line);
  }
  if (!problem.empty()) {
    log(kLogWarning, problem);
    // The first lines the command wrote to its error output say why.
    int shown = 0;
    // Blank error lines are skipped and not counted; shown++ == kErrorLinesShown breaks on the
    // eleventh non-blank line, so at most ten appear.
    for (const std::string& raw : SplitLines(r.errors)) {
      std::string line = TrimCtl(raw);
      if (line.empty()) continue;
      if (shown++ == kErrorLinesShown) break;
      line = kArrow + line;
      if (line.size() > kLogLineMax) line.resize(kLogLineMax);
      log(kLogWarning, line);
    }
  }
  // The wait follows every command that was run, failed or not.
  sleeper.Sleep(2000);
}
