/*
 * Tests the assembler step of the workbench. It covers ChangeFileExt, the command lines
 * BuildAssemblerCommand builds and RunAssemblerStep really passes, splicing of a ".inc" file and
 * an origin directive into the source, the TIFILES header check, and upkeep of the INCLUDE entry
 * in the zelk ".ini" file. RunAssemblerStep reports only through AssemblerHooks: log with a level,
 * show_error and refresh_log. Recorder captures these and IndexOf locates entries so tests can
 * check their order. The external program is a small shell script that records its arguments,
 * except in the last test, which uses a real zelk build when present.
 */
#include "workbench/assembler_run/assembler_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/file_util.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "tests/common/test_support.h"

namespace {

using Logged = std::vector<std::pair<int, std::string>>;

// A failed read is reported and yields an empty string, so the caller's comparison fails too.
std::string Read(const fs::path& p) {
  std::string s;
  EXPECT_TRUE(ReadFileBytes(p, s)) << p;
  return s;
}

void Write(const fs::path& p, const std::string& data) { WriteFileAtomic(p, data); }

// A stand-in assembler: records each argument on a line of "<program>.args",
// prints a line on standard output and one on standard error, and exits with
// the given status (or sleeps when asked to).
fs::path MakeStandIn(const fs::path& dir, const std::string& name, int status, bool sleep = false) {
  fs::path p = dir / name;
  std::string script =
      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
      "echo \"out line\"\necho \"err line\" >&2\n";
  if (sleep) script += "exec sleep 10\n";
  script += "exit " + std::to_string(status) + "\n";
  Write(p, script);
  fs::permissions(p, fs::perms::owner_all);
  return p;
}

// One entry per line, so the file shows exactly where each argument began and ended.
std::vector<std::string> RecordedArgs(const fs::path& program) { return SplitLines(Read(program.string() + ".args")); }

// Captures everything RunAssemblerStep reports, in the order it arrives.
struct Recorder {
  Logged log;
  std::vector<std::string> boxes;
  int refreshes = 0;
  AssemblerHooks Hooks() {
    AssemblerHooks h;
    h.log = [this](int level, const std::string& msg) { log.emplace_back(level, msg); };
    h.show_error = [this](const std::string& text) { boxes.push_back(text); };
    h.refresh_log = [this] { ++refreshes; };
    return h;
  }
};

// Returns the index of the first entry with exactly this level and message, or npos when there is
// none.
size_t IndexOf(const Logged& log, int level, const std::string& msg) {
  for (size_t i = 0; i < log.size(); ++i)
    if (log[i].first == level && log[i].second == msg) return i;
  return std::string::npos;
}

// Only the last extension of the file name is replaced, a dot in a folder name does not count, and
// an empty path yields the extension alone.
TEST(ChangeFileExt, ReplacesOrAppends) {
  EXPECT_EQ(ChangeFileExt("/a/prog.txt", ".inc"), "/a/prog.inc");
  EXPECT_EQ(ChangeFileExt("/a.b/prog", ".inc"), "/a.b/prog.inc");
  EXPECT_EQ(ChangeFileExt("/a/prog.x.txt", ".obj"), "/a/prog.x.obj");
  EXPECT_EQ(ChangeFileExt("asm/zelk", ".ini"), "asm/zelk.ini");
  EXPECT_EQ(ChangeFileExt("", ".ini"), ".ini");
}

// The command lines for both assemblers, with listing on and off, below and
// from verbosity 4; each is also run against a stand-in that records what it
// really received.
TEST(AssemblerCommand, CommandLinesReachTheProgramAsArguments) {
  TempDir dir;
  fs::create_directories(dir / "xdt");
  const std::string zelk = MakeStandIn(dir.path(), "zelk", 0).string();
  const std::string xas = MakeStandIn(dir / "xdt", "xas99.py", 0).string();
  const std::string src = (dir / "my prog.txt").string();  // a blank stays inside one argument
  const std::string inc = "/rt dir";
  const std::string base = (dir / "my prog").string();
  struct Case {
    bool xas99;
    bool listing;
    int verbosity;
    std::vector<std::string> args;
    std::string display;  // after the program path
  };
  const std::vector<Case> cases = {
      {false, false, 0, {"-I", src, "-R", "-V"}, " -I \"" + src + "\" -R -V"},
      {false, false, 2, {"-I", src, "-R", "-V"}, " -I \"" + src + "\" -R -V"},
      {false, true, 3, {"-I", src, "-R", "-V", "-L", "-S"}, " -I \"" + src + "\" -R -V -L -S"},
      {false, false, 4, {"-I", src, "-R", "-V", "-P"}, " -I \"" + src + "\" -R -V -P"},
      {false, true, 5, {"-I", src, "-R", "-V", "-L", "-S", "-P"}, " -I \"" + src + "\" -R -V -L -S -P"},
      {true,
       false,
       0,
       {"-I", inc, "-R", "-s", "--quiet-unused-syms", src, "-o", base + ".obj"},
       " -I \"/rt dir\" -R -s  --quiet-unused-syms  " + src + " -o " + base + ".obj"},
      {true,
       true,
       3,
       {"-I", inc, "-R", "-s", "-L", base + ".lst", "--quiet-unused-syms", src, "-o", base + ".obj"},
       " -I \"/rt dir\" -R -s  -L " + base + ".lst --quiet-unused-syms  " + src + " -o " + base + ".obj"},
      {true,
       false,
       4,
       {"-I", inc, "-R", "-s", src, "-o", base + ".obj"},
       " -I \"/rt dir\" -R -s  " + src + " -o " + base + ".obj"},
      {true,
       true,
       5,
       {"-I", inc, "-R", "-s", "-L", base + ".lst", src, "-o", base + ".obj"},
       " -I \"/rt dir\" -R -s  -L " + base + ".lst " + src + " -o " + base + ".obj"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.xas99 ? "xas99 " : "zelk ") + std::to_string(c.listing) + " " + std::to_string(c.verbosity));
    // Each case starts from the same one-line source.
    Write(src, "       END\n");
    AssemblerSettings s;
    s.asm_path = c.xas99 ? xas : zelk;
    s.include_dir = inc;
    s.listing = c.listing;
    s.verbosity = c.verbosity;
    AssemblerCommand cmd = BuildAssemblerCommand(s, src);
    EXPECT_EQ(cmd.program, s.asm_path);
    EXPECT_EQ(cmd.args, c.args);
    EXPECT_EQ(cmd.display, s.asm_path + c.display);
    Recorder run;
    // ASSERT, because the argument file read next exists only after the script has run.
    ASSERT_TRUE(RunAssemblerStep(src, s, run.Hooks()));
    EXPECT_EQ(RecordedArgs(s.asm_path), c.args);
    // The display form is logged at level 3, three blanks in.
    EXPECT_NE(IndexOf(run.log, 3, "   " + s.asm_path + c.display), std::string::npos);
  }
}

TEST(AssemblerStep, SuccessLogsOutputVerboseAndGoesOn) {
  TempDir dir;
  AssemblerSettings s;
  s.asm_path = MakeStandIn(dir.path(), "zelk", 0).string();
  const std::string src = (dir / "prog.txt").string();
  Write(src, "       END\n");
  Recorder run;
  EXPECT_TRUE(RunAssemblerStep(src, s, run.Hooks()));
  // On success, the start and completion lines are logged at level 3, and program output follows
  // later at level 5.
  size_t start = IndexOf(run.log, 3, "Starting Assembler.");
  size_t done = IndexOf(run.log, 3, "Assembler successfully completed.");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(done, std::string::npos);
  EXPECT_LT(start, done);
  // Standard output and standard error arrive joined, logged after the result.
  EXPECT_GT(IndexOf(run.log, 5, "   out line"), done);
  EXPECT_GT(IndexOf(run.log, 5, "   err line"), done);
  // The TIFILES check runs on every success and announces itself at level 5.
  EXPECT_NE(IndexOf(run.log, 5, "Check Assembly file " + src + " for TIFILES header."), std::string::npos);
  EXPECT_TRUE(run.boxes.empty());
  // refresh_log is called once per run.
  EXPECT_EQ(run.refreshes, 1);
}

TEST(AssemblerStep, NonZeroStatusLogsErrorShowsBoxAndStops) {
  TempDir dir;
  AssemblerSettings s;
  s.asm_path = MakeStandIn(dir.path(), "zelk", 1).string();
  const std::string src = (dir / "prog.txt").string();
  Write(src, "       END\n");
  Recorder run;
  EXPECT_FALSE(RunAssemblerStep(src, s, run.Hooks()));
  // A non-zero exit is logged at level 1 with the exit code. The program output then follows at
  // level 3 rather than 5, and one fixed message goes to show_error.
  size_t err = IndexOf(run.log, 1, "ERROR: Assembler completed with error 1");
  ASSERT_NE(err, std::string::npos);
  EXPECT_GT(IndexOf(run.log, 3, "   out line"), err);
  EXPECT_NE(IndexOf(run.log, 3, "   err line"), std::string::npos);
  EXPECT_EQ(run.boxes, std::vector<std::string>{"Assembler error! Check LST file."});

  // Exit code 3 shows that the reported number is the program's own, not a fixed value.
  s.asm_path = MakeStandIn(dir.path(), "zelk", 3).string();
  Recorder run3;
  EXPECT_FALSE(RunAssemblerStep(src, s, run3.Hooks()));
  EXPECT_NE(IndexOf(run3.log, 1, "ERROR: Assembler completed with error 3"), std::string::npos);
}

TEST(AssemblerStep, TimeoutStopsTheAssemblerAndTheScript) {
  TempDir dir;
  AssemblerSettings s;
  s.asm_path = MakeStandIn(dir.path(), "zelk", 0, /*sleep=*/true).string();
  s.timeout_seconds = 1;
  const std::string src = (dir / "prog.txt").string();
  Write(src, "       END\n");
  Recorder run;
  auto t0 = std::chrono::steady_clock::now();
  // The timeout is 1 s against a 10 s sleep. Finishing well under 8 s proves the process was
  // stopped and not waited for.
  EXPECT_FALSE(RunAssemblerStep(src, s, run.Hooks()));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(8));
  const std::string msg = "ERROR: Assembler did not end within 1 seconds and was stopped.";
  EXPECT_NE(IndexOf(run.log, 1, msg), std::string::npos);
  // Output printed before the program was stopped is still logged.
  EXPECT_NE(IndexOf(run.log, 3, "   out line"), std::string::npos);
  // The message shown is the same text as the level-1 log line.
  EXPECT_EQ(run.boxes, std::vector<std::string>{msg});
}

TEST(AssemblerStep, MissingProgramOrSourceIsAnError) {
  TempDir dir;
  const std::string src = (dir / "prog.txt").string();
  AssemblerSettings s;
  s.asm_path = (dir / "no-such-zelk").string();
  Recorder run;
  Write(src, "       END\n");
  // A program that cannot be started raises AssemblerStartError rather than returning false.
  EXPECT_THROW(RunAssemblerStep(src, s, run.Hooks()), AssemblerStartError);
  s.asm_path = MakeStandIn(dir.path(), "zelk", 0).string();
  // A missing source raises FileError before the program is started: no argument file appears.
  EXPECT_THROW(RunAssemblerStep((dir / "missing.txt").string(), s, run.Hooks()), FileError);
  EXPECT_FALSE(fs::exists(s.asm_path + ".args"));
}

TEST(InsertIncludeFile, SplicesAfterTheFirstEndccOnly) {
  TempDir dir;
  const std::string src = (dir / "prog.txt").string();
  // Only a line that is exactly "ENDCC" counts as the marker, case-sensitive and without trailing
  // blanks. The splice goes after the first such line only.
  Write(src, "* head\r\nENDCC \r\nendcc\r\nENDCC\r\n       B *R11\r\nENDCC\r\n       END\r\n");
  Write(dir / "prog.inc", "INC1   DATA 1\nINC2   DATA 2\n");
  InsertIncludeFile(src);
  // "ENDCC " and "endcc" are not the marker; the file keeps its CR LF ends.
  EXPECT_EQ(Read(src),
            "* head\r\nENDCC \r\nendcc\r\nENDCC\r\nINC1   DATA 1\r\nINC2   DATA 2\r\n"
            "       B *R11\r\nENDCC\r\n       END\r\n");
  // Only the two files remain: no backup or temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(InsertIncludeFile, MissingSourceLeavesEverythingAlone) {
  TempDir dir;
  Write(dir / "prog.inc", "X\n");
  // With no source there is nothing to splice into: FileError is raised and no source file is
  // created.
  EXPECT_THROW(InsertIncludeFile((dir / "prog.txt").string()), FileError);
  EXPECT_FALSE(fs::exists(dir / "prog.txt"));
}

TEST(AssemblerStep, SourceWithoutIncIsAssembledUnchanged) {
  TempDir dir;
  AssemblerSettings s;
  s.asm_path = MakeStandIn(dir.path(), "zelk", 0).string();
  const std::string src = (dir / "prog.txt").string();
  const std::string text = "* x\nENDCC\n       END";  // no final line end
  Write(src, text);
  Recorder run;
  // Without a ".inc" file the source is left byte for byte, including its missing final line end,
  // and no "Include " line is logged.
  EXPECT_TRUE(RunAssemblerStep(src, s, run.Hooks()));
  EXPECT_EQ(Read(src), text);
  for (const auto& [level, msg] : run.log) EXPECT_EQ(msg.find("Include "), std::string::npos) << msg;
}

TEST(AssemblerStep, IncludeAndOriginAreLoggedAndApplied) {
  TempDir dir;
  AssemblerSettings s;
  s.asm_path = MakeStandIn(dir.path(), "zelk", 0).string();
  s.origin = "AORG >B000";
  const std::string src = (dir / "prog.txt").string();
  Write(src, "* compiled\nENDCC\n       END\n");
  Write(dir / "prog.inc", "CUSTOM B *R11\n");
  Recorder run;
  EXPECT_TRUE(RunAssemblerStep(src, s, run.Hooks()));
  // The directive is indented by seven blanks and written with the source's LF ends, and the
  // included line follows ENDCC.
  EXPECT_EQ(Read(src), "* compiled\n       AORG >B000\nENDCC\nCUSTOM B *R11\n       END\n");
  const std::string inc = (dir / "prog.inc").string();
  // The include is logged first, then the origin start and the origin done lines, in that order.
  size_t a = IndexOf(run.log, 3, "Include " + inc + " in assembler source");
  size_t b = IndexOf(run.log, 3, "Inserting AORG directive.");
  size_t c = IndexOf(run.log, 3, "AORG >B000 inserted.");
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(c, std::string::npos);
}

TEST(InsertOriginDirective, EmptySourceGetsTheDirectiveAsItsOnlyLine) {
  TempDir dir;
  const std::string src = (dir / "prog.txt").string();
  Write(src, "");
  InsertOriginDirective(src, "AORG >D000");
  // An empty source gives nothing to copy line ends from, so the single directive line ends in CR
  // LF.
  EXPECT_EQ(Read(src), "       AORG >D000\r\n");
}

TEST(CheckTifilesHeader, ReportsOnlyARealHeader) {
  TempDir dir;
  const std::string with = (dir / "a.txt").string();
  const std::string without = (dir / "b.txt").string();
  const std::string shorter = (dir / "c.txt").string();
  // A TIFILES header starts with the byte 07 and the letters "TIFILES".
  Write(with, std::string("\x07TIFILES\x00\x01", 10));
  Write(without, "* TIFILES header is only named here\n");
  Write(shorter, std::string("\x07TIFILE", 7));
  // Only a file that begins with byte 07 followed by "TIFILES" counts. Mentioning the word, or a
  // file cut one letter short, does not.
  for (const auto& [name, found] : {std::pair{with, true}, {without, false}, {shorter, false}}) {
    Logged log;
    CheckTifilesHeader(name, [&](int l, const std::string& m) { log.emplace_back(l, m); });
    EXPECT_EQ(IndexOf(log, 3, "Found TIFILES-Header in Assembly ... remove header.") != std::string::npos, found)
        << name;
  }
}

// The INCLUDE list is kept entry by entry: only a whole entry equal to the
// previous folder is removed.
TEST(UpdatedIncludeValue, Table) {
  struct Case {
    const char* value;
    const char* prev;
    const char* expect;
  };
  // Entries equal to the previous folder, compared without regard to case, are dropped, and the
  // first ";;" becomes ";". Then ";" is added unless the value already ends with one, followed by
  // the new folder. For example, "/a;;/b;;/c" with an empty previous folder gives
  // "/a;/b;;/c;/new". "/old" alone empties the list and gives ";/new".
  const Case cases[] = {
      {"", "", ";/new"},                                  // empty list
      {"", "/old", ";/new"},                              // folder absent from an empty list
      {"/a;/old", "/old", "/a;/new"},                     // folder present, last
      {"/old;/a", "/old", "/a;/new"},                     // folder first
      {"/a;/old;/b", "/OLD", "/a;/b;/new"},               // middle, compared without regard to case
      {"/a;/b", "/old", "/a;/b;/new"},                    // folder absent
      {"/a;/old/sub;/b", "/old", "/a;/old/sub;/b;/new"},  // only whole entries count
      {"/a;;/b", "/old", "/a;/b;/new"},                   // ";;" once to ";"
      {"/a;;/b;;/c", "", "/a;/b;;/c;/new"},
      {"/a;", "/old", "/a;/new"},  // already ends with ";"
      {"/old", "/old", ";/new"},
  };
  for (const auto& c : cases) EXPECT_EQ(UpdatedIncludeValue(c.value, c.prev, "/new"), c.expect) << c.value;
}

class IncludeUpkeep : public ::testing::Test {
 protected:
  // new has runtime1.txt in lower case while the checks ask for RUNTIME1.TXT; empty has no runtime
  // file. The ".ini" uses CR LF ends.
  void SetUp() override {
    fs::create_directories(dir_ / "asm");
    fs::create_directories(dir_ / "old");
    fs::create_directories(dir_ / "new");
    fs::create_directories(dir_ / "empty");
    zelk_ = (dir_ / "asm" / "zelk").string();
    ini_ = (dir_ / "asm" / "zelk.ini").string();
    old_ = (dir_ / "old").string();
    new_ = (dir_ / "new").string();
    Write(dir_ / "new" / "runtime1.txt", "");  // found without regard to case
    Write(ini_, "[CONFIG]\r\nEXTENSIONS=.txt\r\nINCLUDE=/a;" + old_ + "\r\n");
  }
  TempDir dir_;
  std::string zelk_, ini_, old_, new_;
};

TEST_F(IncludeUpkeep, ChangedFolderReplacesTheOldEntry) {
  // Blanks around the new folder are trimmed. Only the INCLUDE value changes; other keys and the
  // CR LF ends stay.
  IncludeUpdateResult r = UpdateAssemblerInclude(zelk_, "  " + new_ + " ", old_);
  EXPECT_EQ(r.kind, IncludeUpdateResult::kUpdated);
  EXPECT_EQ(r.message, "Success: Include path updated.");
  EXPECT_EQ(Read(ini_), "[CONFIG]\r\nEXTENSIONS=.txt\r\nINCLUDE=/a;" + new_ + "\r\n");
}

TEST_F(IncludeUpkeep, UnchangedFolderWritesNothing) {
  Write(ini_, "[CONFIG]\r\nINCLUDE=/a\r\n");
  // After trimming, the previous folder equals the new one, so nothing is written, even though
  // INCLUDE does not list it.
  IncludeUpdateResult r = UpdateAssemblerInclude(zelk_, new_, " " + new_);
  EXPECT_EQ(r.kind, IncludeUpdateResult::kNothing);
  EXPECT_EQ(Read(ini_), "[CONFIG]\r\nINCLUDE=/a\r\n");
}

TEST_F(IncludeUpkeep, FolderWithoutRuntimeIsRefused) {
  // A folder without RUNTIME1.TXT is refused and the ".ini" is left as it was.
  IncludeUpdateResult r = UpdateAssemblerInclude(zelk_, (dir_ / "empty").string(), old_);
  EXPECT_EQ(r.kind, IncludeUpdateResult::kError);
  EXPECT_EQ(r.message, "Error: Include-File not found: " + (dir_ / "empty").string() + "/RUNTIME1.TXT");
  EXPECT_EQ(Read(ini_), "[CONFIG]\r\nEXTENSIONS=.txt\r\nINCLUDE=/a;" + old_ + "\r\n");
}

TEST_F(IncludeUpkeep, MissingSettingsFileIsReportedEvenForAnUnchangedFolder) {
  // The ".ini" path is ChangeFileExt of the program path, so an empty program gives ".ini". Its
  // absence is reported even when the folder is unchanged.
  IncludeUpdateResult r = UpdateAssemblerInclude("", old_, old_);
  EXPECT_EQ(r.kind, IncludeUpdateResult::kError);
  EXPECT_EQ(r.message, "Error: Assembler INI-File not found: .ini");
  r = UpdateAssemblerInclude((dir_ / "asm" / "other").string(), new_, old_);
  EXPECT_EQ(r.message, "Error: Assembler INI-File not found: " + (dir_ / "asm" / "other.ini").string());
}

// For xas99 the folder must still hold RUNTIME1.TXT, even when unchanged, but no ".ini" is needed
// or written. That is why a path in a folder that does not exist is enough here.
TEST_F(IncludeUpkeep, Xas99OnlyChecksTheRuntimeFolder) {
  const std::string xas = (dir_ / "xdt" / "XAS99.PY").string();
  EXPECT_EQ(UpdateAssemblerInclude(xas, new_, old_).kind, IncludeUpdateResult::kNothing);
  IncludeUpdateResult r = UpdateAssemblerInclude(xas, old_, old_);
  EXPECT_EQ(r.kind, IncludeUpdateResult::kError);
  EXPECT_EQ(r.message, "Error: Include-File not found: " + old_ + "/RUNTIME1.TXT");
  EXPECT_EQ(Read(ini_), "[CONFIG]\r\nEXTENSIONS=.txt\r\nINCLUDE=/a;" + old_ + "\r\n");
}

// A real zelk run from the program folder (skipped when zelk is not built):
// the compiled source names a routine that only the ".inc" file defines.
TEST(AssemblerStep, RealZelkAssemblesTheSplicedSource) {
  // QUORVEL_DIST_DIR comes from the build. The test is skipped rather than failed when zelk has
  // not been built there.
  const fs::path zelk = fs::path(QUORVEL_DIST_DIR) / "asm" / "zelk";
  if (!fs::exists(zelk)) GTEST_SKIP() << "zelk not built";
  TempDir dir;
  const std::string src = (dir / "prog.txt").string();
  Write(src,
        "* Compiled program\r\n"
        "       DEF  RUN\r\n"
        "RUN    LWPI >8300\r\n"
        "       BL   @CUSTOM\r\n"
        "       B    @ENDCC\r\n"
        "ENDCC\r\n"
        "       END\r\n");
  Write(dir / "prog.inc", "CUSTOM MOV  R1,R2\r\n       B    *R11\r\n");
  AssemblerSettings s;
  s.asm_path = zelk.string();
  s.listing = true;
  Recorder run;
  // With listing on, zelk writes prog.obj and prog.lst beside the source. The listing naming
  // CUSTOM shows the spliced routine was assembled.
  EXPECT_TRUE(RunAssemblerStep(src, s, run.Hooks()));
  EXPECT_NE(IndexOf(run.log, 3, "Assembler successfully completed."), std::string::npos);
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_TRUE(fs::exists(dir / "prog.obj"));
  EXPECT_NE(Read(dir / "prog.lst").find("CUSTOM"), std::string::npos);

  // Without the splice the routine is undefined and zelk fails.
  Write(src, "       DEF  RUN\r\nRUN    BL   @CUSTOM\r\nENDCC\r\n       END\r\n");
  // Removing prog.inc leaves CUSTOM undefined, so zelk exits with 1 and the usual error line and
  // message follow.
  fs::remove(dir / "prog.inc");
  Recorder bad;
  EXPECT_FALSE(RunAssemblerStep(src, s, bad.Hooks()));
  EXPECT_NE(IndexOf(bad.log, 1, "ERROR: Assembler completed with error 1"), std::string::npos);
  EXPECT_EQ(bad.boxes, std::vector<std::string>{"Assembler error! Check LST file."});
}

}  // namespace
