// The build without the window: the request made from the settings, the two
// steps with their log, the report, a cancelled save, embedded assembler with
// and without a runtime folder, and the post-processing command on a fake
// process runner.
#include <gtest/gtest.h>

#include "../../common/test_support.h"
#include "common/file_util.h"
#include "workbench/integration/sleeper.h"
#include "workbench/model/app_settings.h"
#include "workbench/model/build.h"
#include "workbench/model/build_texts.h"
#include "workbench/model/process_runner.h"
#include "workbench/model/project_settings.h"

namespace fs = std::filesystem;
using namespace build_texts;

namespace {

// Records every log call as a level and message pair. Has needs both to match exactly, so a
// message logged at another level does not count.
struct Lines {
  std::vector<std::pair<int, std::string>> all;
  bool Has(int level, const std::string& msg) const {
    for (const auto& [l, m] : all)
      if (l == level && m == msg) return true;
    return false;
  }
};

struct BuildModel : ::testing::Test {
  TempDir dir;
  Lines lines;
  // CountingLog passes each message on to the recorder. The test of CountingLog shows that it also
  // counts errors and warnings along the way.
  CountingLog log{[this](int level, const std::string& msg) { lines.all.emplace_back(level, msg); }};
  ProjectSettings project;
  AppSettings app;
  int saves = 0;
  bool cancel = false;
  BuildHooks hooks;
  // Every input and output file lies in the temporary folder, so a build writes nothing outside
  // it. The standard library is switched off for these builds.
  BuildModel() {
    project.sxbFile = (dir / "t.sxb").string();
    project.xbTextFile = (dir / "t.xb").string();
    project.programFile = (dir / "t").string();
    project.mergeFile = (dir / "t-M").string();
    project.crossRefFile = (dir / "t.vxr").string();
    project.standardLibrary = false;
    // The lambda reads the project fields when it is called, not when it is made. A test that
    // changes project.programFile between two builds therefore gets the new name on the next
    // build.
    hooks.files = [this] {
      return BuildFiles{project.sxbFile, project.xbTextFile, project.programFile, project.mergeFile,
                        project.crossRefFile};
    };
    // Counts each call and returns false once cancel is set. A false answer is how a test makes
    // the build stop before a step.
    hooks.save = [this] {
      ++saves;
      return !cancel;
    };
  }
  // The source goes to the same path that project.sxbFile names. A failed ASSERT here ends only
  // this helper, not the test that called it.
  void Source(const std::string& text) { ASSERT_TRUE(TryWriteFileAtomic(dir / "t.sxb", text)); }
  BuildReport Build(unsigned steps = kFullBuild) {
    // Each call makes a fresh request from the current project and app. Settings changed between
    // two builds therefore take effect, and the temporary folder serves as the program folder.
    return RunBuild(MakeBuildRequest(steps, project, app, dir.path(), nullptr), log, hooks);
  }
};

}  // namespace

// " 200 " is parsed to 200 but kept as typed in lineStartText. The GOSUB and SUB starts, left
// unset, come out as 20000 and 30000. The packages value ";a.xbpkg;b.xbpkg" gives two entries, the
// empty one before the first ';' is dropped, and each is put under /prog/lib. The assembler files
// are custom.txt and custom.lst in the runtime folder, and header format 1 maps to kV9T9.
TEST_F(BuildModel, RequestFromTheSettings) {
  project.lineStart = " 200 ";
  project.lineIncrement = "5";
  project.debugLines = true;
  project.lowerCaseLink = true;
  project.packages = ";a.xbpkg;b.xbpkg";
  project.memBase = "IV254";
  project.tiBasic = true;
  project.headerFormat = 1;
  project.writeMerge = false;
  app.asmIncludeDir = "/rt";
  BuildRequest rq = MakeBuildRequest(kFullBuild, project, app, "/prog", nullptr);
  EXPECT_EQ(rq.translate.line_start, 200);
  EXPECT_EQ(rq.translate.line_increment, 5);
  EXPECT_EQ(rq.translate.gosub_start, 20000);
  EXPECT_EQ(rq.translate.sub_start, 30000);
  EXPECT_TRUE(rq.translate.debug_lines);
  EXPECT_FALSE(rq.translate.standard_library);
  EXPECT_TRUE(rq.translate.lower_case_link);
  EXPECT_EQ(rq.translate.asm_file, std::optional<std::string>("/rt/custom.txt"));
  EXPECT_EQ(rq.asmListFile, "/rt/custom.lst");
  EXPECT_EQ(rq.translate.packages, (std::vector<std::string>{"/prog/lib/a.xbpkg", "/prog/lib/b.xbpkg"}));
  EXPECT_EQ(rq.lineStartText, " 200 ");
  EXPECT_EQ(rq.tokenize.mem_base, std::optional<std::string>("IV254"));
  EXPECT_TRUE(rq.tokenize.ti_basic);
  EXPECT_EQ(rq.tokenize.header, xbt::HeaderForm::kV9T9);
  EXPECT_FALSE(rq.writeMerge);

  // Without a runtime folder no assembler file is named.
  app.asmIncludeDir = "  ";
  // A folder made only of blanks counts as no folder, so asm_file stays empty.
  EXPECT_FALSE(MakeBuildRequest(kFullBuild, project, app, "/prog", nullptr).translate.asm_file);
}

// Each value fails for its own reason: empty text, an exponent, trailing letters, or a number too
// large. Each throws runtime_error naming the field "Generated GOSUB" with the raw text in quotes.
TEST_F(BuildModel, NumberFieldsMustBeDecimal) {
  for (const char* bad : {"", "1e3", "12x", "99999999999"}) {
    project.gosubStart = bad;
    try {
      MakeBuildRequest(kTranslateStep, project, app, dir.path(), nullptr);
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), std::string("Generated GOSUB: \"") + bad + "\" is an invalid integer");
    }
  }
  // Tokenizing alone does not look at the numbering.
  EXPECT_NO_THROW(MakeBuildRequest(kTokenizeStep, project, app, dir.path(), nullptr));
}

TEST_F(BuildModel, FullBuildWritesTheFilesAndReports) {
  Source("X=1\nPRINT X\n");
  BuildReport r = Build();
  EXPECT_FALSE(r.stopped);
  EXPECT_TRUE(r.translated);
  EXPECT_TRUE(r.tokenized);
  EXPECT_EQ(r.xbText, "100 X=1\n110 PRINT X\n120 END\n");
  EXPECT_FALSE(r.asmFileWritten);
  EXPECT_EQ(r.tokenizeResult, 0);
  EXPECT_EQ(r.errors, 0);
  EXPECT_GT(r.programSize, 0);
  EXPECT_EQ(saves, 2);  // before each step
  EXPECT_TRUE(fs::exists(dir / "t"));
  EXPECT_TRUE(fs::exists(dir / "t-M"));
  EXPECT_TRUE(lines.Has(kLogHeading, kBuildStarted));
  EXPECT_TRUE(lines.Has(kLogHeading, kStep2));
  EXPECT_TRUE(lines.Has(kLogInfo, "Start LineNr: 100, Increment: 10."));
  EXPECT_TRUE(lines.Has(kLogInfo, kPackageNone));
  EXPECT_TRUE(lines.Has(kLogHeading, "Errors:   0"));
  EXPECT_TRUE(lines.Has(kLogHeading, "Warnings: 0"));
}

// Running one step logs no build heading. Only translation runs here, so the program file t is
// never made.
TEST_F(BuildModel, OneStepHasNoHeadings) {
  Source("X=1\n");
  BuildReport r = Build(kTranslateStep);
  EXPECT_TRUE(r.translated);
  EXPECT_FALSE(r.tokenized);
  EXPECT_FALSE(lines.Has(kLogHeading, kBuildStarted));
  EXPECT_FALSE(fs::exists(dir / "t"));
}

TEST_F(BuildModel, CancelledSaveStopsTheBuild) {
  Source("X=1\n");
  cancel = true;
  BuildReport r = Build();
  EXPECT_TRUE(r.stopped);
  EXPECT_FALSE(r.translated);
  EXPECT_FALSE(fs::exists(dir / "t.xb"));
  EXPECT_FALSE(lines.Has(kLogHeading, kStep2));
}

// The first build makes the .xb text that the tokenize-only build needs. Then the program and
// cross-reference names are pointed at the source. Tokenizing still runs, logs an error for each
// clash and an info that the token output was left out, and the source keeps its text.
TEST_F(BuildModel, OutputsNamedAsTheSourceAreLeftOut) {
  Source("X=1\n");
  BuildReport first = Build(kTranslateStep);
  ASSERT_TRUE(first.translated);
  project.programFile = project.sxbFile;
  project.crossRefFile = project.sxbFile;
  BuildReport r = Build(kTokenizeStep);
  EXPECT_TRUE(r.tokenized);
  EXPECT_TRUE(lines.Has(kLogError, kProgramIsSource + project.sxbFile));
  EXPECT_TRUE(lines.Has(kLogError, kOutputIsSource + project.sxbFile));
  EXPECT_TRUE(lines.Has(kLogInfo, kTokenOmitted));
  std::string text;
  ASSERT_TRUE(ReadFileBytes(dir / "t.sxb", text));
  EXPECT_EQ(text, "X=1\n");
}

// One CALL to CLS and an ASM block that defines CLS. The next two tests share this source.
const char* const kAsmProgram =
    "CALL CLS\n"
    "ASM CLS\n"
    "       CLR R0\n"
    "ASMEND\n";

// With a runtime folder the assembler file is written. The showAsm hook gets a report with
// non-empty asmText, routineNames lists CLS once, and the text holds no carriage returns.
TEST_F(BuildModel, EmbeddedAssemblerIsReported) {
  Source(kAsmProgram);
  fs::create_directories(dir / "rt");
  app.asmIncludeDir = (dir / "rt").string();
  bool shown = false;
  hooks.showAsm = [&](const BuildReport& r) { shown = !r.asmText.empty(); };
  BuildReport r = Build();
  EXPECT_TRUE(r.asmFileWritten);
  EXPECT_FALSE(r.asmFileMissing);
  EXPECT_TRUE(shown);
  EXPECT_EQ(r.routineNames, std::vector<std::string>{"CLS"});
  EXPECT_EQ(r.asmText.find('\r'), std::string::npos);
}

// The runtime folder is left unset here, so the ASM block makes the build throw kNoRuntimeFolder.
// Before that, showXb receives a report with asmFileMissing set, and step 2 never starts.
TEST_F(BuildModel, EmbeddedAssemblerWithoutRuntimeFolderEndsTheBuild) {
  Source(kAsmProgram);
  bool xbShown = false;
  hooks.showXb = [&](const BuildReport& r) { xbShown = r.asmFileMissing; };
  try {
    Build();
    // Reached only if Build did not throw.
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(e.what(), std::string(kNoRuntimeFolder));
  }
  EXPECT_TRUE(xbShown);  // the XB text is shown first
  EXPECT_FALSE(lines.Has(kLogHeading, kStep2));
}

namespace {

// Stores every argv it is given and returns the same preset result each time. The fields are in
// this order: started, crashed, exit status, output, error output. The default is a clean run with
// no output.
struct FakeRunner : ProcessRunner {
  std::vector<std::vector<std::string>> calls;
  ProcessResult result{true, false, 0, "", ""};
  ProcessResult Run(const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    return result;
  }
};

// Records the wait asked for instead of sleeping. Tests then run at once and can check the 2000 ms
// pause.
struct CountingSleeper : Sleeper {
  std::vector<std::uint32_t> waits;
  void Sleep(std::uint32_t ms) override { waits.push_back(ms); }
};

struct PostProcessing : ::testing::Test {
  FakeRunner runner;
  CountingSleeper sleeper;
  Lines lines;
  TLogProc log = [this](int level, const std::string& msg) { lines.all.emplace_back(level, msg); };
  PostProcessRequest rq;
  bool approve = true;
  // Returns approve whatever it is asked. Setting approve to false is how a test refuses the
  // command.
  std::function<bool(const std::string&, const std::vector<std::string>&)> confirm =
      [this](const std::string&, const std::vector<std::string>&) { return approve; };
  PostProcessing() {
    rq.active = true;
    // One value holds a space, to show that it stays a single argument after it replaces its
    // placeholder.
    rq.placeholders = {{"%XB%", "/w/my prog"}, {"%XBM%", "/w/m"}};
  }
};

}  // namespace

// The command is split at blanks outside quotes, and the blanks at both ends are dropped. The
// quotes are removed. Placeholders match regardless of case, so %xbm% takes the value of %XBM%,
// even inside the quoted "x %xbm%", which gives "x /w/m". The raw command is echoed between
// arrows, and one 2000 ms wait follows.
TEST_F(PostProcessing, PlaceholdersStayInsideTheirArgument) {
  rq.command = "  cp %XB% \"x %xbm%\" ";
  RunPostProcessing(rq, runner, sleeper, log, confirm);
  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(runner.calls[0], (std::vector<std::string>{"cp", "/w/my prog", "x /w/m"}));
  EXPECT_TRUE(lines.Has(kLogHeading, kExecuting));
  EXPECT_TRUE(lines.Has(kLogInfo, std::string(kArrow) + rq.command + kArrowEnd));
  EXPECT_EQ(sleeper.waits, std::vector<std::uint32_t>{2000});
}

// Each failure kind gives its own warning. A command that did not start names the command, a crash
// gives kCrashed, and a non-zero exit gives kExitStatus followed by the status, here "3.".
TEST_F(PostProcessing, OutcomesAreLogged) {
  rq.command = "tool";
  struct Case {
    ProcessResult result;
    std::string warning;
  } cases[] = {
      {{false, false, 0, "", ""}, std::string(kCannotStart) + "tool"},
      {{true, true, 0, "", ""}, kCrashed},
      {{true, false, 3, "done\n", ""}, std::string(kExitStatus) + "3."},
  };
  for (const Case& c : cases) {
    lines.all.clear();
    sleeper.waits.clear();
    runner.result = c.result;
    RunPostProcessing(rq, runner, sleeper, log, confirm);
    EXPECT_TRUE(lines.Has(kLogWarning, c.warning)) << c.warning;
    // A command that failed is waited for all the same.
    EXPECT_EQ(sleeper.waits, std::vector<std::uint32_t>{2000}) << c.warning;
  }
  // Standard output is logged as info after the arrow, with its newline kept.
  EXPECT_TRUE(lines.Has(kLogInfo, std::string(kArrow) + "done\n"));
  // Output is cut to 255 characters with its arrow.
  lines.all.clear();
  runner.result = {true, false, 0, std::string(400, 'x'), ""};
  RunPostProcessing(rq, runner, sleeper, log, confirm);
  EXPECT_TRUE(lines.Has(kLogInfo, kArrow + std::string(252, 'x')));
}

TEST_F(PostProcessing, FailureShowsTheFirstLinesOfTheErrorOutput) {
  rq.command = "tool";
  std::string errors = "\n  first problem  \r\n\t\n";
  for (int i = 2; i <= 12; ++i) errors += "line " + std::to_string(i) + "\n";
  errors += std::string(300, 'e');
  struct Case {
    ProcessResult result;
    std::string problem;
  } cases[] = {
      {{true, false, 3, "", errors}, std::string(kExitStatus) + "3."},
      {{true, true, 0, "", errors}, kCrashed},
  };
  for (const Case& c : cases) {
    lines.all.clear();
    runner.result = c.result;
    RunPostProcessing(rq, runner, sleeper, log, confirm);
    // The problem, then ten non-blank lines, trimmed, with the arrow.
    using Line = std::pair<int, std::string>;
    std::vector<Line> expected = {{kLogWarning, c.problem}, {kLogWarning, "-> first problem"}};
    for (int i = 2; i <= 10; ++i) expected.emplace_back(kLogWarning, "-> line " + std::to_string(i));
    ASSERT_GE(lines.all.size(), expected.size());
    // Only the last entries are compared, so the heading and echo logged before them do not
    // matter.
    const std::vector<Line> tail(lines.all.end() - expected.size(), lines.all.end());
    EXPECT_EQ(tail, expected) << c.problem;
  }
  // A long line is cut like the output; a command that succeeds shows none
  // of its error output.
  runner.result = {true, false, 1, "", std::string(300, 'e')};
  RunPostProcessing(rq, runner, sleeper, log, confirm);
  EXPECT_EQ(lines.all.back(), (std::make_pair(int(kLogWarning), kArrow + std::string(252, 'e'))));
  lines.all.clear();
  // Exit 0 counts as success, so "note" from the error output must appear in no logged line.
  runner.result = {true, false, 0, "", "note\n"};
  RunPostProcessing(rq, runner, sleeper, log, confirm);
  for (const auto& l : lines.all) EXPECT_EQ(l.second.find("note"), std::string::npos);
}

// An inactive command and a command of blanks both log nothing at all. A refused command is never
// run, logs kNotConfirmed as info, and is not waited for.
TEST_F(PostProcessing, InactiveEmptyOrRefusedRunsNothing) {
  rq.command = "tool";
  rq.active = false;
  RunPostProcessing(rq, runner, sleeper, log, confirm);
  rq.active = true;
  rq.command = "   ";
  RunPostProcessing(rq, runner, sleeper, log, confirm);
  EXPECT_TRUE(lines.all.empty());
  rq.command = "tool";
  approve = false;
  RunPostProcessing(rq, runner, sleeper, log, confirm);
  EXPECT_TRUE(runner.calls.empty());
  EXPECT_TRUE(lines.Has(kLogInfo, kNotConfirmed));
  EXPECT_TRUE(sleeper.waits.empty());
}

// Every message is passed on whatever its level, so all five reach shown. Only kLogError and
// kLogWarning are counted, and ResetCounts sets both counts back to zero.
TEST(CountingLog, CountsErrorsAndWarnings) {
  std::vector<std::string> shown;
  CountingLog log([&](int, const std::string& m) { shown.push_back(m); });
  TLogProc proc = log.Proc();
  proc(kLogError, "e");
  proc(kLogWarning, "w");
  proc(kLogWarning, "w2");
  proc(kLogInfo, "i");
  proc(kLogHeading, "h");
  EXPECT_EQ(log.errors(), 1);
  EXPECT_EQ(log.warnings(), 2);
  EXPECT_EQ(shown.size(), 5u);
  log.ResetCounts();
  EXPECT_EQ(log.errors() + log.warnings(), 0);
}
