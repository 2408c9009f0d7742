/*
 * Tests IntegrationRunner and the script helpers around it using the fakes from fake_link.h. One
 * Recording is shared by FakeLink, VirtualClock and FakeFiles, so every activation, key, sleep and
 * clipboard paste lands in one ordered list. Virtual time advances only through recorded sleeps,
 * which means a file state written as a function of time decides exactly how a wait ends. The
 * fixture targets Classic99, whose class FakeLink knows by default, and tests switch targetKind to
 * kTargetNone to make the window search fail. Free tests cover the default load, run and compile
 * scripts and saving and loading scripts in a project file.
 */
#include "workbench/integration/integration_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../common/test_support.h"
#include "common/ini_file.h"
#include "fake_link.h"
#include "workbench/integration/integration_texts.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
namespace txt = integration_texts;

namespace {

// Members are built in declaration order: rec must exist before the fakes that keep a reference to
// it, and the fakes must exist before the runner that uses them.
struct IntegrationScript : ::testing::Test {
  Recording rec;
  FakeLink link{rec};
  VirtualClock clock{rec};
  FakeFiles files{rec};
  LogRecorder log;
  IntegrationRunner runner{link, clock, files, log.Proc()};
  IntegrationSettings settings;
  IntegrationScript() { settings.targetKind = kTargetClassic99; }
  // L builds the same "level|message" form that LogRecorder stores, so expected log lines can be
  // compared directly.
  static std::string L(int level, const std::string& msg) { return std::to_string(level) + "|" + msg; }
};

}  // namespace

TEST_F(IntegrationScript, EmptyScriptRunsOnlyWithAnEmulator) {
  // An empty script completes without activating the window or logging anything.
  EXPECT_EQ(runner.Run({}, settings), ScriptResult::kCompleted);
  EXPECT_TRUE(rec.events.empty());
  EXPECT_TRUE(log.lines.empty());

  settings.targetKind = kTargetNone;
  // With no target, the window search fails before anything is sent, and this is logged at level
  // 1.
  EXPECT_FALSE(runner.RunIntegrationScript({"OLD DSK1.X :RET."}, settings));
  EXPECT_TRUE(rec.events.empty());
  EXPECT_THAT(log.lines, ElementsAre(L(1, txt::kWindowNotFound)));
}

TEST_F(IntegrationScript, NamedPipeAndUnknownClassFindNoWindow) {
  settings.targetKind = kTargetNamedPipe;
  settings.targetId = "TIWndClass";
  // A named-pipe target finds no window even when its id is the class FakeLink knows.
  EXPECT_EQ(runner.Run({"A"}, settings), ScriptResult::kNoWindow);
  settings.targetKind = kTargetClassName;
  settings.targetId = "classic99.exe";
  // A class-name target is looked up through FakeLink's case-insensitive match, so it fails only
  // until the class is added.
  EXPECT_EQ(runner.Run({"A"}, settings), ScriptResult::kNoWindow);
  link.classes["classic99.exe"] = 7;
  settings.targetId = "CLASSIC99.EXE";
  EXPECT_EQ(runner.Run({"A"}, settings), ScriptResult::kCompleted);
  EXPECT_EQ(rec.Typed(), "A");
}

TEST_F(IntegrationScript, DelayTextSetsKeystrokeDelay) {
  const struct {
    const char* text;
    std::uint16_t want;
  } cases[] = {{"20", 20}, {"0", 0}, {" 35", 35}, {"65535", 65535}, {"abc", 20}, {"", 20}, {"-5", 20}, {"65536", 20}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParseKeystrokeDelay(c.text), c.want) << c.text;
  }
  settings.delayText = "50";
  runner.Run({"A"}, settings);
  EXPECT_EQ(runner.sender().KeystrokeDelay(), 50);
  // After activation there is a fixed 1000 ms pause, then each key down and each key up is
  // followed by the 50 ms delay parsed from delayText.
  EXPECT_THAT(rec.events, ElementsAre("activate", "sleep 1000", "down 'A'", "sleep 50", "up 'A'", "sleep 50"));
}

// Which line does what: commands after trimming and in any case, ">" only as
// the very first character, a command without its blank is typed.
TEST_F(IntegrationScript, LinesAreClassified) {
  std::vector<std::string> questions;
  runner.SetDialog([&](const std::string& caption, const std::string& q) {
    questions.push_back(caption + "/" + q);
    return true;
  });
  std::vector<std::string> assembled;
  runner.SetAssemblerStep([&](const std::string& s) {
    assembled.push_back(s);
    return true;
  });
  // Opened (empty) when the wait starts, written half a second later.
  files.state = [](const std::string&, std::uint64_t now) {
    return FileState{true, now >= 500 ? 10 : 0, FakeFiles::At(static_cast<std::int64_t>(now))};
  };
  // Leading and trailing blanks and tabs are trimmed before a command is recognized, letters are
  // typed in upper case, and the empty line is still sent as a line.
  EXPECT_EQ(runner.Run({"  :waitfile. out.txt ", ":WAITFILE.x", " >abc", ">  pasted as is ", "\t:Dialog. Go on? ",
                        ":assembler. a b.txt", "", "end"},
                       settings),
            ScriptResult::kCompleted);
  // The same file name is asked three times by the single wait; ":WAITFILE.x" never reaches Stat
  // because it is typed as keys.
  EXPECT_THAT(files.asked, ElementsAre("out.txt", "out.txt", "out.txt"));
  EXPECT_THAT(questions, ElementsAre(std::string(txt::kDialogCaption) + "/Go on?"));
  // The assembler step gets the rest of the line after the command and its blank, blanks inside
  // the name kept.
  EXPECT_THAT(assembled, ElementsAre("a b.txt"));
  // Without its blank the wait command is keys, where ":WAIT" without a
  // digit waits nothing.
  EXPECT_EQ(rec.Typed(), "FILE.X>ABC<CONTROL><F1><RETURN>END");
  // The pasted text starts right after ">" and keeps its inner and trailing blanks.
  EXPECT_EQ(rec.Count("clip   pasted as is "), 1);
  // Every typed line, the empty one included, costs one focus pause.
  EXPECT_EQ(rec.Count("activate"), 6);
  // The default asmTimeout shows as 30 sec.; the file already exists, so the "opened" wait is
  // skipped and the first second's progress line is the only one.
  EXPECT_THAT(log.lines, ElementsAre(L(2, "Wait for file out.txt to be written...  (max. 30 sec.)"),
                                     L(5, "   ... 0 sec."), L(5, txt::kDisplayDialog)));
}

TEST_F(IntegrationScript, PasteLineIsCutTo255Characters) {
  // A 300-character paste line is shortened on the clipboard.
  runner.Run({">" + std::string(300, 'x')}, settings);
  EXPECT_EQ(rec.Count("clip " + std::string(255, 'x')), 1);
}

TEST_F(IntegrationScript, DialogCancelStopsTheScript) {
  runner.SetDialog([](const std::string&, const std::string&) { return false; });
  // A dialog answered with Cancel ends the run as stopped, so the line after it is never typed.
  EXPECT_EQ(runner.Run({"A", ":DIALOG. Really?", "B"}, settings), ScriptResult::kStopped);
  EXPECT_EQ(rec.Typed(), "A");
  // No dialog at all counts as Cancel.
  IntegrationRunner bare(link, clock, files, log.Proc());
  // rec is not cleared, so "A" from the first run is all that was typed in either run.
  EXPECT_EQ(bare.Run({":DIALOG. Q", "B"}, settings), ScriptResult::kStopped);
  EXPECT_EQ(rec.Typed(), "A");
}

TEST_F(IntegrationScript, AssemblerStepDecidesWhetherTheScriptGoesOn) {
  // Until an assembler run is configured, the step says so and stops.
  EXPECT_EQ(runner.Run({":ASSEMBLER. c:\\ti\\prog.txt", "N:RET."}, settings), ScriptResult::kStopped);
  // The missing step is reported at level 1 with the file name appended, and the next line is not
  // typed.
  EXPECT_THAT(log.lines, ElementsAre(L(1, std::string(txt::kNoAssembler) + "c:\\ti\\prog.txt")));
  EXPECT_EQ(rec.Typed(), "");

  // A step that returns false stops the script in the same way, still before "N" is typed.
  runner.SetAssemblerStep([](const std::string&) { return false; });
  EXPECT_EQ(runner.Run({":ASSEMBLER. x", "N"}, settings), ScriptResult::kStopped);
  EXPECT_EQ(rec.Typed(), "");

  // A failure raised by the step ends the script and reaches the caller; a
  // Shift the script holds is released all the same.
  runner.SetAssemblerStep([](const std::string&) -> bool { throw std::runtime_error("cannot move"); });
  // The exception passes through Run to the test rather than becoming a result code.
  EXPECT_THROW(runner.Run({":S+", ":ASSEMBLER. x", "N"}, settings), std::runtime_error);
  EXPECT_EQ(rec.Keys().back(), "up VK_SHIFT");
  // The busy flag is cleared even when the run ends with an exception.
  EXPECT_FALSE(IntegrationBusy());
}

TEST_F(IntegrationScript, MissingFileWaitsFiveSecondsThenGoesOn) {
  // The default file state is "missing", so the wait sees the file in neither phase.
  runner.SetAssemblerStep([](const std::string&) { return true; });
  EXPECT_EQ(runner.Run({":WAITFILE. C:\\out\\PROG.txt", "N"}, settings), ScriptResult::kCompleted);
  std::vector<std::string> want = {L(4, txt::kWaitOpened)};
  // Progress runs from 200 to 5000 ms in 100 ms steps (49 lines), while 50 sleeps of 100 ms make
  // up the five seconds.
  for (int n = 2; n <= 50; ++n) want.push_back(L(5, "   " + std::to_string(n * 100) + " ms."));
  want.push_back(L(2, "Wait for file C:\\out\\PROG.txt to be written...  (max. 30 sec.)"));
  EXPECT_THAT(log.lines, ElementsAreArray(want));
  EXPECT_EQ(rec.Count("sleep 100"), 50);
  // After the five seconds the written-wait header is logged, but no 500 ms poll follows, and the
  // script goes on to type "N".
  EXPECT_EQ(rec.Count("sleep 500"), 0);
  EXPECT_EQ(rec.Typed(), "N");
}

// The compiler opens the file at 250 ms and writes it at 1800 ms.
TEST_F(IntegrationScript, FileOpenedThenWritten) {
  files.state = [](const std::string&, std::uint64_t now) {
    FileState st;
    // Polls at 0, 100 and 200 ms find nothing; the one at 300 ms finds the opened, still empty
    // file.
    if (now >= 250) {
      st.exists = true;
      st.size = now >= 1800 ? 512 : 0;
      st.mtime = FakeFiles::At(static_cast<std::int64_t>(now));
    }
    return st;
  };
  // The timeout shows in the header as max. 15 sec.
  settings.asmTimeout = 15;
  EXPECT_EQ(runner.Run({":WAITFILE. p.txt"}, settings), ScriptResult::kCompleted);
  EXPECT_THAT(log.lines, ElementsAre(L(4, txt::kWaitOpened), L(5, "   200 ms."), L(5, "   300 ms."),
                                     L(2, "Wait for file p.txt to be written...  (max. 15 sec.)"),
                                     L(5, "   ... 0 sec."), L(5, "   ... 1 sec.")));
  EXPECT_EQ(rec.Count("sleep 100"), 3);
  EXPECT_EQ(rec.Count("sleep 500"), 3);  // 300 + 1500 = 1800
}

TEST_F(IntegrationScript, EmptyFileTimesOut) {
  files.state = [](const std::string&, std::uint64_t now) {
    // The file stays empty but keeps a modification time of now, so it is fresh yet never written.
    return FileState{true, 0, FakeFiles::At(static_cast<std::int64_t>(now))};
  };
  settings.asmTimeout = 15;
  EXPECT_EQ(runner.Run({":WAITFILE. p.txt", "N"}, settings), ScriptResult::kStopped);
  EXPECT_EQ(rec.Count("sleep 100"), 0);
  // 30 polls of 500 ms use up the 15 seconds, with one progress line for every second, numbered 0
  // to 14, before the time-out is logged.
  EXPECT_EQ(rec.Count("sleep 500"), 30);
  std::vector<std::string> want = {L(2, "Wait for file p.txt to be written...  (max. 15 sec.)")};
  for (int s = 0; s < 15; ++s) want.push_back(L(5, "   ... " + std::to_string(s) + " sec."));
  want.push_back(L(1, txt::kCompilerTimeOut));
  EXPECT_THAT(log.lines, ElementsAreArray(want));
  // A stopped script does not type the "N" after the wait.
  EXPECT_EQ(rec.Typed(), "");
}

// Data arriving just at the last sleep still counts as a time-out.
TEST_F(IntegrationScript, DataAtTheLastSleepIsStillATimeOut) {
  files.state = [](const std::string&, std::uint64_t now) {
    // 30 sleeps of 500 ms reach exactly 15000 ms, the moment the data appears.
    return FileState{true, now >= 15000 ? 9 : 0, FakeFiles::At(static_cast<std::int64_t>(now))};
  };
  settings.asmTimeout = 15;
  EXPECT_EQ(runner.Run({":WAITFILE. p.txt"}, settings), ScriptResult::kStopped);
  EXPECT_EQ(log.lines.back(), L(1, txt::kCompilerTimeOut));
}

// An output left over from an earlier compile is not taken for the new one.
TEST_F(IntegrationScript, StaleFileIsNotTakenAsWritten) {
  rec.now_ms = 60000;  // the script starts a minute after the old output
  // Modification time 0 is 60 seconds before the start, so the non-empty file is taken as left
  // over and the wait times out.
  files.state = [](const std::string&, std::uint64_t) { return FileState{true, 4000, FakeFiles::At(0)}; };
  settings.asmTimeout = 15;
  bool assembled = false;
  runner.SetAssemblerStep([&](const std::string&) { return assembled = true; });
  EXPECT_EQ(runner.Run({":WAITFILE. p.txt", ":ASSEMBLER. p.txt"}, settings), ScriptResult::kStopped);
  // The time-out stops the script before the assembler line is reached.
  EXPECT_FALSE(assembled);
  EXPECT_EQ(log.lines.back(), L(1, txt::kCompilerTimeOut));

  // Rewritten by the compiler during the wait: taken.
  log.lines.clear();
  // The clock has moved on by the first wait's 15 seconds, so the new start is read from rec.
  const std::uint64_t start = rec.now_ms;
  files.state = [start](const std::string&, std::uint64_t now) {
    if (now < start + 2000) return FileState{true, 4000, FakeFiles::At(0)};
    return FileState{true, 100, FakeFiles::At(static_cast<std::int64_t>(now))};
  };
  EXPECT_EQ(runner.Run({":WAITFILE. p.txt", ":ASSEMBLER. p.txt"}, settings), ScriptResult::kCompleted);
  EXPECT_TRUE(assembled);
  // Across both runs no 100 ms poll happens, because the file exists from the start and the
  // "opened" wait is skipped.
  EXPECT_EQ(rec.Count("sleep 100"), 0);

  // A file a moment older than the start (coarse file times) is fresh.
  const std::uint64_t start2 = rec.now_ms;
  files.state = [start2](const std::string&, std::uint64_t) {
    // A modification time 1500 ms before the start is still accepted as written by this compile.
    return FileState{true, 100, FakeFiles::At(static_cast<std::int64_t>(start2) - 1500)};
  };
  assembled = false;
  EXPECT_EQ(runner.Run({":WAITFILE. p.txt", ":ASSEMBLER. p.txt"}, settings), ScriptResult::kCompleted);
  EXPECT_TRUE(assembled);
}

TEST_F(IntegrationScript, FocusLostStopsTheScript) {
  // Focus is dropped after the third key down, so "C" is the last key typed.
  link.focus_lost_after_downs = 3;
  // RunIntegrationScript returns true here even though the run ended early; the level-0 focus-lost
  // line is the only log entry.
  EXPECT_TRUE(runner.RunIntegrationScript({"AB", "CD", "EF"}, settings));
  EXPECT_EQ(rec.Typed(), "ABC");
  EXPECT_THAT(log.lines, ElementsAre(L(0, txt::kFocusLost)));
  rec.events.clear();
  log.lines.clear();
  // A window that refuses focus stops the run before the paste, so no key is typed.
  link.accept_focus = false;
  EXPECT_EQ(runner.Run({">paste me", "X"}, settings), ScriptResult::kStopped);
  EXPECT_EQ(rec.Typed(), "");
  EXPECT_THAT(log.lines, ElementsAre(L(0, txt::kFocusLost)));
}

TEST_F(IntegrationScript, ModifiersLeftHeldAreReleasedAtTheEnd) {
  // The Shift pressed by ":S+" is released after the last key even though the script never sends
  // ":S-".
  EXPECT_EQ(runner.Run({":S+", "A"}, settings), ScriptResult::kCompleted);
  EXPECT_THAT(rec.Keys(), ElementsAre("down VK_SHIFT", "down 'A'", "up 'A'", "up VK_SHIFT"));
}

TEST(IntegrationDefaultScripts, LoadAndRunPerDevice) {
  const struct {
    const char* device;
    const char* file;
    const char* load;
    // Each case takes the last component of the path, with "\\", "/" or a drive colon as
    // separator, and prefixes it with the device.
    const char* run;
  } cases[] = {
      {"DSK1", "C:\\TI\\HELLO", "OLD DSK1.HELLO :RET.", "RUN :S+:OEM7.:S-DSK1.HELLO:S+:OEM7.:S- :RET."},
      {"DSK3", "/home/u/ti/GAME", "OLD DSK3.GAME :RET.", "RUN :S+:OEM7.:S-DSK3.GAME:S+:OEM7.:S- :RET."},
      {"WDS1", "A:PROG", "OLD WDS1.PROG :RET.", "RUN :S+:OEM7.:S-WDS1.PROG:S+:OEM7.:S- :RET."},
      {"DSK2", "PLAIN", "OLD DSK2.PLAIN :RET.", "RUN :S+:OEM7.:S-DSK2.PLAIN:S+:OEM7.:S- :RET."},
  };
  for (const auto& c : cases) {
    // Loading is a single OLD line, while running wraps the name between Shift+OEM_7 presses.
    EXPECT_THAT(DefaultLoadScript(c.device, c.file), ElementsAre(c.load));
    EXPECT_THAT(DefaultRunScript(c.device, c.file), ElementsAre(c.run));
  }
}

TEST(IntegrationDefaultScripts, CompileWithoutAssembler) {
  // Without an assembler the script ends with the compiler's answers; the file name keeps its
  // "-M".
  EXPECT_THAT(DefaultCompileScript("DSK3", "/ti/fiad/HELLO-M", ""),
              ElementsAre("RUN :S+:OEM7.:S-DSK1.COMPILER:S+:OEM7.:S- :RET.", ":WAIT3.:F3.", "DSK3.HELLO-M :RET.",
                          ":RET.", "Y:RET.", "N:RET.", "Y:RET."));
}

TEST(IntegrationDefaultScripts, CompileWithAssembler) {
  // The name line keeps the argument's trailing blank, while the output path is trimmed, loses
  // "-m" in either case and gets ".txt" added.
  EXPECT_THAT(
      DefaultCompileScript("DSK1", " C:\\TI\\HELLO-m ", "/opt/xas99.py"),
      ElementsAre("RUN :S+:OEM7.:S-DSK1.COMPILER:S+:OEM7.:S- :RET.", ":WAIT3.:F3.", "DSK1.HELLO-m  :RET.", ":RET.",
                  "Y:RET.", "N:RET.", "Y:RET.", ":WAITFILE. C:\\TI\\HELLO.txt", ":ASSEMBLER. C:\\TI\\HELLO.txt",
                  ":RET.:WAIT1.", "N:RET.:WAIT1.:RET.:WAIT1.", ":RET.:WAIT1.:RET."));
  // Only a trailing "-M" goes, never one inside a folder name.
  const struct {
    const char* merge;
    const char* base;
  } cases[] = {{"/ti/prog-m/HELLO-M", "/ti/prog-m/HELLO"},
               {"/ti/prog-m/HELLO", "/ti/prog-m/HELLO"},
               {"C:\\A-M\\B-MX", "C:\\A-M\\B-MX"},
               {"-M", ""}};
  // The last case shows that a bare "-M" leaves an empty base.
  for (const auto& c : cases) EXPECT_EQ(CompilerOutputBase(c.merge), c.base) << c.merge;
}

TEST(IntegrationDefaultScripts, CompileScriptTypesTheCompilerDialogue) {
  Recording rec;
  FakeLink link(rec);
  VirtualClock clock(rec);
  FakeFiles files(rec);
  // A null log proc is accepted.
  IntegrationRunner runner(link, clock, files, nullptr);
  IntegrationSettings s;
  s.targetKind = kTargetClassic99;
  EXPECT_EQ(runner.Run(DefaultCompileScript("DSK1", "/x/HELLO-M", ""), s), ScriptResult::kCompleted);
  EXPECT_EQ(rec.Typed(),
            "RUN <SHIFT><OEM_7>DSK1.COMPILER<SHIFT><OEM_7> <RETURN><F3>DSK1.HELLO-M <RETURN><RETURN>Y<RETURN>"
            "N<RETURN>Y<RETURN>");
  // The single ":WAIT3." command becomes one 3000 ms sleep.
  EXPECT_EQ(rec.Count("sleep 3000"), 1);
}

TEST_F(IntegrationScript, ButtonsLogAndReport) {
  std::vector<std::string> boxes;
  auto box = [&](const std::string& text, const std::string& caption) { boxes.push_back(caption + "/" + text); };
  // Each action logs its own send line at level 2 before its script runs.
  EXPECT_TRUE(RunIntegrationAction(runner, IntegrationAction::kLoad, {"A"}, settings, false, box));
  EXPECT_TRUE(RunIntegrationAction(runner, IntegrationAction::kRun, {"B"}, settings, false, box));
  EXPECT_TRUE(RunIntegrationAction(runner, IntegrationAction::kCompile, {"C"}, settings, false, box));
  EXPECT_THAT(log.lines, ElementsAre(L(2, txt::kSendLoad), L(2, txt::kSendRun), L(2, txt::kSendCompile)));
  EXPECT_EQ(rec.Typed(), "ABC");

  // Embedded assembler: Run refuses before anything is sent.
  log.lines.clear();
  // With the embedded flag set, Run shows an error box and logs at level 1, and nothing reaches
  // the link.
  EXPECT_FALSE(RunIntegrationAction(runner, IntegrationAction::kRun, {"B"}, settings, true, box));
  EXPECT_THAT(boxes, ElementsAre(std::string(txt::kErrorCaption) + "/" + txt::kRunEmbedded));
  EXPECT_THAT(log.lines, ElementsAre(L(1, txt::kRunEmbedded)));
  EXPECT_EQ(rec.Typed(), "ABC");

  log.lines.clear();
  settings.targetKind = kTargetNone;
  EXPECT_FALSE(RunIntegrationAction(runner, IntegrationAction::kLoad, {"A"}, settings, false, box));
  EXPECT_FALSE(RunIntegrationAction(runner, IntegrationAction::kRun, {"A"}, settings, false, box));
  EXPECT_FALSE(RunIntegrationAction(runner, IntegrationAction::kCompile, {"A"}, settings, false, box));
  // Each failed action logs its send line, then window-not-found, then its own failure line.
  EXPECT_THAT(log.lines, ElementsAre(L(2, txt::kSendLoad), L(1, txt::kWindowNotFound), L(1, txt::kLoadFailed),
                                     L(2, txt::kSendRun), L(1, txt::kWindowNotFound), L(1, txt::kRunFailed),
                                     L(2, txt::kSendCompile), L(1, txt::kWindowNotFound), L(1, txt::kCompileFailed)));
}

TEST_F(IntegrationScript, CompilerPatchCompleteOnlyWhenItRan) {
  // The patch line gets ":RET." appended, and waits separate each step of the compiler load, edit
  // and save.
  EXPECT_THAT(CompilerPatchScript("10000 DATA MYSUB,OTHER"),
              ElementsAre("OLD DSK1.COMPILER :RET.", ":WAIT2.", "10000 DATA MYSUB,OTHER:RET.", ":WAIT1.",
                          "SAVE DSK1.COMPILER :RET.", ":WAIT2."));
  EXPECT_TRUE(RunCompilerPatch(runner, "10000 DATA MYSUB", settings));
  EXPECT_THAT(log.lines,
              ElementsAre(L(2, txt::kPatching), L(2, std::string(txt::kPatchComplete) + "10000 DATA MYSUB")));
  EXPECT_EQ(rec.Typed(), "OLD DSK1.COMPILER <RETURN>10000 DATA MYSUB<RETURN>SAVE DSK1.COMPILER <RETURN>");

  log.lines.clear();
  settings.targetKind = kTargetNone;
  EXPECT_FALSE(RunCompilerPatch(runner, "10000 DATA MYSUB", settings));
  // Without a window, only the not-done message is added after the window-not-found line.
  EXPECT_THAT(log.lines, ElementsAre(L(2, txt::kPatching), L(1, txt::kWindowNotFound), L(1, txt::kPatchNotDone)));

  log.lines.clear();
  settings.targetKind = kTargetClassic99;
  // Focus lost after the first key down also makes the patch fail.
  link.focus_lost_after_downs = 1;
  EXPECT_FALSE(RunCompilerPatch(runner, "10000 DATA MYSUB", settings));
  EXPECT_EQ(log.lines.back(), L(1, txt::kPatchNotDone));
}

TEST_F(IntegrationScript, HiddenTestCommandPastesItsLine) {
  EXPECT_TRUE(runner.SendTestLine(settings));
  // The test line goes through the clipboard and is then sent with Ctrl+F1 and Return.
  EXPECT_EQ(rec.Count(std::string("clip ") + txt::kTestLine), 1);
  EXPECT_EQ(rec.Typed(), "<CONTROL><F1><RETURN>");
  rec.events.clear();
  settings.targetKind = kTargetNone;
  EXPECT_FALSE(runner.SendTestLine(settings));
  // Without a window, nothing is recorded, not even an activation.
  EXPECT_TRUE(rec.events.empty());
}

TEST(IntegrationProjectFile, ScriptSectionsKeepTwentyLinesAndCloseGaps) {
  TempDir dir;
  IniFile ini(dir / "p.xbp");
  std::vector<std::string> lines;
  // 25 lines with empty ones at index 1 and 3.
  for (int i = 0; i < 25; ++i) lines.push_back(i == 1 || i == 3 ? "" : "L" + std::to_string(i));
  SaveIntegrationScript(ini, "IntRun", lines, true);
  // Each line is saved under its own index, empty lines are skipped, and only indices 0 to 19 are
  // written.
  EXPECT_FALSE(ini.ValueExists("IntRun", "Line1"));
  EXPECT_EQ(ini.ReadString("IntRun", "Line19"), "L19");
  EXPECT_FALSE(ini.ValueExists("IntRun", "Line20"));
  EXPECT_EQ(ini.ReadString("IntRun", "Auto"), "1");

  IniFile again(dir / "p.xbp");
  std::vector<std::string> back = {"old"};
  bool autoBox = false;
  // The section name matches in any case, and the old contents of back are replaced.
  LoadIntegrationScript(again, "intrun", back, autoBox);
  std::vector<std::string> want;
  for (int i = 0; i < 20; ++i)
    if (i != 1 && i != 3) want.push_back("L" + std::to_string(i));
  // Loading closes the gaps, so the 18 non-empty lines among the first twenty come back in order.
  EXPECT_EQ(back, want);
  EXPECT_TRUE(autoBox);

  // Saving again replaces the whole section.
  SaveIntegrationScript(ini, "IntRun", {"ONLY"}, false);
  // Only the new line is left, so the second save replaced the whole section.
  LoadIntegrationScript(IniFile(dir / "p.xbp"), "IntRun", back, autoBox);
  EXPECT_THAT(back, ElementsAre("ONLY"));
  EXPECT_FALSE(autoBox);
  // A section that was never saved loads as an empty script with the auto box off.
  LoadIntegrationScript(IniFile(dir / "p.xbp"), "IntLoad", back, autoBox);
  EXPECT_TRUE(back.empty());
  EXPECT_FALSE(autoBox);
}
