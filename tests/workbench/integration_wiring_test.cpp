// The main window's emulator integration on the offscreen platform: the
// Integration group and buttons, the default scripts, the Load, Run and
// Compile actions against a recording emulator link on a virtual clock, the
// Auto boxes and the automatic action, the compiler patch question, the
// assembler step with a stand-in assembler, the Preferences "Patch" command
// and the close guard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <algorithm>

#include "common/file_util.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "gui_support.h"
#include "integration/fake_link.h"
#include "workbench/assembler_run/assembler_run.h"
#include "workbench/integration/integration_texts.h"
#include "workbench/widgets/widgets.h"

namespace fs = std::filesystem;
namespace txt = integration_texts;

namespace {

// A main window whose emulator is the recording fake (class "TIWndClass").
struct Wired {
  // Declared before link and clock because both take it in their initializers, and members are
  // built in declaration order, so moving it lower would hand them an unconstructed recording.
  Recording rec;
  FakeLink link{rec};
  VirtualClock clock{rec};
  // The fixture comes after the link and clock so that the pointers the constructor stores in it
  // point at members that already exist.
  WorkbenchFixture fx;
  MainWindow* f = nullptr;

  // Attaches the fake link and virtual clock to the fixture before Start, then sets the target
  // kind on the started window's settings, so whatever Start loaded is overridden;
  // kTargetClassic99 is the default, and tests pass kTargetNone to get a window with no emulator.
  explicit Wired(int targetKind = kTargetClassic99) {
    fx.emulatorLink = &link;
    fx.sleeper = &clock;
    f = &fx.Start();
    f->appSettings().targetKind = targetKind;
    // Every Wired window starts with the verbosity slider at 5; CompileRunsTheAssemblerStep lowers
    // it to 4 for its own run.
    W<QSlider>(*f, "TrackBarVerbose")->setValue(5);
  }
  // Splitting an empty QString at '\n' gives one empty string, so without the early return an
  // empty log would read as {""} and the checks for an empty log would fail.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> out;
    const QString text = W<QPlainTextEdit>(*f, "Log")->toPlainText();
    if (text.isEmpty()) return out;
    for (const QString& l : text.split('\n')) out.push_back(l.toStdString());
    return out;
  }
  // Matches whole log lines only: "   assembled" is found only if a line is exactly that text, not
  // if it merely contains it.
  bool Logged(const std::string& line) const {
    const auto lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// Thin wrapper around the shared helper so the tests can pass a brace list of lines.
void SetMemo(QPlainTextEdit* memo, const std::vector<std::string>& lines) { SetMemoLines(memo, lines); }

// A stand-in assembler: records its arguments in "<program>.args", prints a
// line and exits with the given status.
fs::path MakeAssembler(const fs::path& dir, int status) {
  // The script, named zelk inside dir, writes each argument on its own line to "$0.args", so the
  // arguments land in "<dir>/zelk.args", which the assembler test reads back; it then prints
  // "assembled" and exits with the given status.
  const fs::path p = dir / "zelk";
  WriteFileAtomic(p,
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                  "echo \"assembled\"\nexit " +
                      std::to_string(status) + "\n");
  // Replaces the file's permissions with owner read, write and execute, which the script needs
  // before the workbench can start it.
  fs::permissions(p, fs::perms::owner_all);
  return p;
}

}  // namespace

// Each target kind is written to the ini before Start, so the group's visibility reflects the
// loaded setting: hidden for 0, shown for 1 and 3.
TEST(IntegrationWiring, GroupShownOnlyWithATarget) {
  for (int target : {0, 1, 3}) {
    WorkbenchFixture fx;
    // The ini's directory may not exist yet in a fresh fixture, and the write needs it.
    fs::create_directories(fx.ini().parent_path());
    IniFile(fx.ini()).WriteInteger("Integration", "Target", target);
    MainWindow& f = fx.Start();
    EXPECT_EQ(W<QGroupBox>(f, "GroupBoxIntegration")->isHidden(), target == 0) << target;
    // The buttons under the log wait for a build to show them.
    EXPECT_TRUE(W<QWidget>(f, "PanelInt")->isHidden());
    for (QPushButton* b :
         {W<QPushButton>(f, "BbIntLoad"), W<QPushButton>(f, "BbIntRun"), W<QPushButton>(f, "BbIntCompile")})
      EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(W<QPushButton>(f, "BbIntLoad")->text(), "&Load");
    EXPECT_EQ(W<QPushButton>(f, "BbIntRun")->text(), "&Run");
    EXPECT_EQ(W<QPushButton>(f, "BbIntCompile")->text(), "&Compile");
    // The test command exists but is never shown.
    EXPECT_FALSE(A(f, "MnSpecial")->isVisible());
  }
}

// The device comes from the settings as DSK3, and only the file's base name is used:
// "/home/u/ti/HELLO" becomes "DSK3.HELLO", and the MERGE file "HELLO-M" becomes "DSK3.HELLO-M";
// the quotes around a name are typed as Shift held over the OEM7 key.
TEST(IntegrationWiring, DoubleClickFillsOnlyAnEmptyMemo) {
  Wired w;
  MainWindow& f = *w.f;
  EXPECT_EQ(IntegrationDevice(f.appSettings()), "DSK3");
  W<QLineEdit>(f, "EdFileXB")->setText("/home/u/ti/HELLO");
  W<QLineEdit>(f, "EdFileXBM")->setText("/home/u/ti-M/HELLO-M");
  DoubleClick(W<QPlainTextEdit>(f, "MemoIntLoad"));
  DoubleClick(W<QPlainTextEdit>(f, "MemoIntRun"));
  DoubleClick(W<QPlainTextEdit>(f, "MemoIntCompile"));
  EXPECT_EQ(MemoLines(W<QPlainTextEdit>(f, "MemoIntLoad")), (std::vector<std::string>{"OLD DSK3.HELLO :RET."}));
  EXPECT_EQ(MemoLines(W<QPlainTextEdit>(f, "MemoIntRun")),
            (std::vector<std::string>{"RUN :S+:OEM7.:S-DSK3.HELLO:S+:OEM7.:S- :RET."}));
  // Without an assembler: the seven lines of the compiler dialogue only.
  EXPECT_EQ(MemoLines(W<QPlainTextEdit>(f, "MemoIntCompile")),
            (std::vector<std::string>{"RUN :S+:OEM7.:S-DSK1.COMPILER:S+:OEM7.:S- :RET.", ":WAIT3.:F3.",
                                      "DSK3.HELLO-M :RET.", ":RET.", "Y:RET.", "N:RET.", "Y:RET."}));

  // With an assembler: wait for and assemble the compiler's output; only the
  // trailing "-M" of the MERGE name goes.
  f.appSettings().asmPath = "/opt/asm/zelk";
  // Clears the memo first, because a double click leaves any memo that already has lines
  // untouched.
  W<QPlainTextEdit>(f, "MemoIntCompile")->clear();
  DoubleClick(W<QPlainTextEdit>(f, "MemoIntCompile"));
  const auto compile = MemoLines(W<QPlainTextEdit>(f, "MemoIntCompile"));
  // The seven compiler lines plus five assembler lines; the wait and assemble lines name the MERGE
  // file's directory with "-M" dropped from the base name only, so "/home/u/ti-M/HELLO-M" gives
  // "/home/u/ti-M/HELLO.txt".
  ASSERT_EQ(compile.size(), 12u);
  EXPECT_EQ(compile[7], ":WAITFILE. /home/u/ti-M/HELLO.txt");
  EXPECT_EQ(compile[8], ":ASSEMBLER. /home/u/ti-M/HELLO.txt");
  EXPECT_EQ(compile[11], ":RET.:WAIT1.:RET.");

  // A memo with lines, even empty ones, is left alone.
  SetMemo(W<QPlainTextEdit>(f, "MemoIntLoad"), {"", ""});
  DoubleClick(W<QPlainTextEdit>(f, "MemoIntLoad"));
  EXPECT_EQ(MemoLines(W<QPlainTextEdit>(f, "MemoIntLoad")), (std::vector<std::string>{"", ""}));
  SetMemo(W<QPlainTextEdit>(f, "MemoIntRun"), {"RUN"});
  DoubleClick(W<QPlainTextEdit>(f, "MemoIntRun"));
  EXPECT_EQ(MemoLines(W<QPlainTextEdit>(f, "MemoIntRun")), (std::vector<std::string>{"RUN"}));
}

// The lower-case script is typed upper-case, the window is activated once, and a successful send
// switches the pages from the log to the SXB page.
TEST(IntegrationWiring, LoadButtonTypesIntoTheEmulator) {
  Wired w;
  MainWindow& f = *w.f;
  SetMemo(W<QPlainTextEdit>(f, "MemoIntLoad"), {"old dsk1.hello :ret."});
  f.pages()->setCurrentWidget(&f.logPage());
  W<QPushButton>(f, "BbIntLoad")->click();
  EXPECT_EQ(w.rec.Typed(), "OLD DSK1.HELLO <RETURN>");
  EXPECT_EQ(w.rec.Count("activate"), 1);
  EXPECT_TRUE(w.Logged(txt::kSendLoad));
  EXPECT_FALSE(w.Logged(txt::kLoadFailed));
  EXPECT_EQ(f.pages()->currentWidget(), &f.sxbPage());
}

// Three ways to have no window: no target at all, a class name the fake link does not know, and a
// named pipe. No key event is recorded, each button logs its send, not found and failed lines, and
// the page stays on the log.
TEST(IntegrationWiring, WithoutEmulatorWindowTheButtonsReportTheirFailure) {
  struct Case {
    int target;
    std::string id;
  };
  for (const Case& c : {Case{kTargetNone, ""}, Case{kTargetClassName, "NoSuchClass"}, Case{kTargetNamedPipe, "p"}}) {
    Wired w(c.target);
    MainWindow& f = *w.f;
    f.appSettings().targetId = c.id;
    SetMemo(W<QPlainTextEdit>(f, "MemoIntLoad"), {"OLD DSK1.X :RET."});
    SetMemo(W<QPlainTextEdit>(f, "MemoIntCompile"), {"RUN"});
    f.pages()->setCurrentWidget(&f.logPage());
    W<QPushButton>(f, "BbIntLoad")->click();
    W<QPushButton>(f, "BbIntCompile")->click();
    EXPECT_TRUE(w.rec.events.empty());
    const std::vector<std::string> expected = {txt::kSendLoad,    txt::kWindowNotFound, txt::kLoadFailed,
                                               txt::kSendCompile, txt::kWindowNotFound, txt::kCompileFailed};
    EXPECT_EQ(w.LogLines(), expected);
    EXPECT_EQ(f.pages()->currentWidget(), &f.logPage());
  }
}

// With an embedded custom assembler, Run shows the kRunEmbedded box, which the driver answers with
// Ok, logs the same text and types nothing; once the flag is cleared, the same click types the
// script.
TEST(IntegrationWiring, RunRefusedWithEmbeddedAssembler) {
  Wired w;
  MainWindow& f = *w.f;
  SetMemo(W<QPlainTextEdit>(f, "MemoIntRun"), {"RUN :RET."});
  f.workspace().customAsmEmbedded = true;
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  W<QPushButton>(f, "BbIntRun")->click();
  EXPECT_EQ(d.pending(), 0u);
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0], txt::kRunEmbedded);
  EXPECT_TRUE(w.rec.events.empty());
  EXPECT_EQ(w.LogLines(), (std::vector<std::string>{txt::kRunEmbedded}));

  f.workspace().customAsmEmbedded = false;
  W<QPushButton>(f, "BbIntRun")->click();
  EXPECT_EQ(w.rec.Typed(), "RUN <RETURN>");
  EXPECT_TRUE(w.Logged(txt::kSendRun));
}

// The boxes exclude each other whether ticked by a click or by setChecked: setChecked on Compile
// also unticks Run, so the rule follows the checked state, not only user input.
TEST(IntegrationWiring, AutoBoxesExcludeEachOther) {
  Wired w;
  MainWindow& f = *w.f;
  W<QCheckBox>(f, "CBIntAutoLoad")->click();
  EXPECT_TRUE(W<QCheckBox>(f, "CBIntAutoLoad")->isChecked());
  W<QCheckBox>(f, "CBIntAutoRun")->click();
  EXPECT_FALSE(W<QCheckBox>(f, "CBIntAutoLoad")->isChecked());
  EXPECT_TRUE(W<QCheckBox>(f, "CBIntAutoRun")->isChecked());
  W<QCheckBox>(f, "CBIntAutoCompile")->setChecked(true);
  EXPECT_FALSE(W<QCheckBox>(f, "CBIntAutoRun")->isChecked());
  // Clicking a ticked box unticks it, leaving all three clear.
  W<QCheckBox>(f, "CBIntAutoCompile")->click();  // unticking unticks nothing else
  EXPECT_FALSE(W<QCheckBox>(f, "CBIntAutoLoad")->isChecked() || W<QCheckBox>(f, "CBIntAutoRun")->isChecked() ||
               W<QCheckBox>(f, "CBIntAutoCompile")->isChecked());
}

// Each memo holds one distinct letter, so the typed text shows which script ran: the ticked box's,
// nothing when no box is ticked, and nothing and no log lines when no target is chosen.
TEST(IntegrationWiring, AutomaticActionRunsTheTickedBoxWhenATargetIsChosen) {
  struct Case {
    int target;
    const char* box;
    std::string typed;
  };
  const Case cases[] = {
      {kTargetClassic99, "CBIntAutoLoad", "L"},    {kTargetClassic99, "CBIntAutoRun", "R"},
      {kTargetClassic99, "CBIntAutoCompile", "C"}, {kTargetClassic99, nullptr, ""},
      {kTargetNone, "CBIntAutoLoad", ""},
  };
  for (const Case& c : cases) {
    Wired w(c.target);
    MainWindow& f = *w.f;
    SetMemo(W<QPlainTextEdit>(f, "MemoIntLoad"), {"L"});
    SetMemo(W<QPlainTextEdit>(f, "MemoIntRun"), {"R"});
    SetMemo(W<QPlainTextEdit>(f, "MemoIntCompile"), {"C"});
    if (c.box) W<QCheckBox>(f, c.box)->setChecked(true);
    f.runAutoIntegrationAction();
    EXPECT_EQ(w.rec.Typed(), c.typed);
    if (c.target == kTargetNone) {
      EXPECT_TRUE(w.LogLines().empty());
    }
  }
}

// The offered line is remembered after a Yes or a No, so the same line is not asked about twice;
// only a failed Yes leaves the remembered line unchanged.
TEST(IntegrationWiring, CompilerPatchQuestion) {
  Wired w;
  MainWindow& f = *w.f;
  const std::string patch = "10000 DATA MYSUB,OTHER";
  {
    // Yes: the patch script is typed and the line remembered.
    ModalDriver d;
    // The driver's queued answer is consumed by the question box; pending() of zero proves a box
    // appeared.
    d.Click(QMessageBox::Yes);
    f.offerCompilerPatch(patch);
    EXPECT_EQ(d.pending(), 0u);
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0], txt::kPatchQuestion);
    // The patch script loads the compiler, types the line and saves the compiler again, with two
    // 2000 ms sleeps in the recording.
    EXPECT_EQ(w.rec.Typed(), "OLD DSK1.COMPILER <RETURN>10000 DATA MYSUB,OTHER<RETURN>SAVE DSK1.COMPILER <RETURN>");
    EXPECT_EQ(w.rec.Count("sleep 2000"), 2);
    EXPECT_EQ(f.workspace().lastPatchLine, patch);
    EXPECT_TRUE(w.Logged(txt::kPatching));
    EXPECT_TRUE(w.Logged(txt::kPatchComplete + patch));
  }
  {
    // The same line again: no question.
    ModalDriver d;
    w.rec.events.clear();
    f.offerCompilerPatch(patch);
    // Lets any queued box appear so that unexpected can catch it; none does, because the line
    // equals lastPatchLine.
    QApplication::processEvents();
    EXPECT_EQ(d.unexpected, 0);
    EXPECT_TRUE(w.rec.events.empty());
  }
  {
    // No: nothing typed, the line is remembered all the same.
    ModalDriver d;
    // No still stores the new line, so the next offer of "10000 DATA NEW" would not ask.
    d.Click(QMessageBox::No);
    f.offerCompilerPatch("10000 DATA NEW");
    EXPECT_EQ(d.pending(), 0u);
    EXPECT_TRUE(w.rec.events.empty());
    EXPECT_EQ(f.workspace().lastPatchLine, "10000 DATA NEW");
  }
  {
    // Yes without an emulator window: not patched, asked again next time.
    f.appSettings().targetKind = kTargetNone;
    W<QPlainTextEdit>(f, "Log")->clear();
    ModalDriver d;
    d.Click(QMessageBox::Yes);
    d.Click(QMessageBox::Yes);
    f.offerCompilerPatch("10000 DATA THIRD");
    EXPECT_EQ(f.workspace().lastPatchLine, "10000 DATA NEW");
    EXPECT_EQ(w.LogLines(), (std::vector<std::string>{txt::kPatching, txt::kWindowNotFound, txt::kPatchNotDone}));
    f.offerCompilerPatch("10000 DATA THIRD");
    EXPECT_EQ(d.pending(), 0u);
  }
}

// The assembler step edits the generated source before assembling: with cbAORG at index 2, "AORG
// >C000" goes after the first comment line, and the .inc file's COPY line goes after the ENDCC
// line, ahead of END. The script then continues with "N:RET.", and success switches to the SXB
// page.
TEST(IntegrationWiring, CompileRunsTheAssemblerStep) {
  Wired w;
  MainWindow& f = *w.f;
  const fs::path dir = w.fx.dir / "work";
  const fs::path source = dir / "HELLO.txt";
  WriteFileAtomic(source, "* generated\n       DEF  RUN\nENDCC\n       END\n");
  WriteFileAtomic(dir / "HELLO.inc", "       COPY \"RUNTIME1.TXT\"\n");
  const fs::path zelk = MakeAssembler(dir, 0);
  f.appSettings().asmPath = zelk.string();
  f.appSettings().asmListing = true;
  W<QComboBox>(f, "cbAORG")->setCurrentIndex(2);
  W<QSlider>(f, "TrackBarVerbose")->setValue(4);
  // The lower-case ":assembler." macro is accepted like the upper-case form used in the other
  // tests.
  SetMemo(W<QPlainTextEdit>(f, "MemoIntCompile"), {":assembler. " + source.string(), "N:RET."});
  W<QPushButton>(f, "BbIntCompile")->click();

  EXPECT_EQ(SplitLines(ReadAll(zelk.string() + ".args")),
            (std::vector<std::string>{"-I", source.string(), "-R", "-V", "-L", "-S", "-P"}));
  EXPECT_EQ(ReadAll(source),
            "* generated\n       AORG >C000\n       DEF  RUN\nENDCC\n       COPY \"RUNTIME1.TXT\"\n       END\n");
  EXPECT_TRUE(w.Logged(asm_text::kSuccess));
  EXPECT_TRUE(w.Logged("AORG >C000 inserted."));
  EXPECT_EQ(w.rec.Typed(), "N<RETURN>");
  EXPECT_EQ(f.pages()->currentWidget(), &f.sxbPage());
}

// An assembler exit status of 1 shows the error box, logs the failure with the status and the
// assembler's output indented by three spaces, and stops the script before "N:RET." is typed; the
// script still counts as having run, so kCompileFailed is not logged.
TEST(IntegrationWiring, FailedAssemblyShowsTheBoxAndStopsTheScript) {
  Wired w;
  MainWindow& f = *w.f;
  const fs::path dir = w.fx.dir / "work";
  // The compiler writes its own case; the name in the script is found anyway.
  WriteFileAtomic(dir / "HELLO.TXT", "       END\n");
  f.appSettings().asmPath = MakeAssembler(dir, 1).string();
  SetMemo(W<QPlainTextEdit>(f, "MemoIntCompile"), {":ASSEMBLER. " + (dir / "hello.txt").string(), "N:RET."});
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  W<QPushButton>(f, "BbIntCompile")->click();
  EXPECT_EQ(d.pending(), 0u);
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0], asm_text::kErrorBox);
  EXPECT_TRUE(w.Logged(std::string(asm_text::kFailed) + "1"));
  EXPECT_TRUE(w.Logged("   assembled"));
  // Holds whether the stopped script recorded no events at all or only events that typed nothing.
  EXPECT_TRUE(w.rec.events.empty() || w.rec.Typed().empty());
  EXPECT_FALSE(w.Logged(txt::kCompileFailed));  // the script ran, it stopped
}

// With no assembler path, the assembler line logs kNoAssembler followed by the path and stops the
// script, so nothing is typed.
TEST(IntegrationWiring, AssemblerLineWithoutAssemblerStopsTheScript) {
  Wired w;
  MainWindow& f = *w.f;
  SetMemo(W<QPlainTextEdit>(f, "MemoIntCompile"), {":ASSEMBLER. /nowhere/X.txt", "N:RET."});
  W<QPushButton>(f, "BbIntCompile")->click();
  EXPECT_TRUE(w.Logged(std::string(txt::kNoAssembler) + "/nowhere/X.txt"));
  EXPECT_EQ(w.rec.Typed(), "");
}

// The hidden command puts kTestLine on the clipboard and pastes it with Ctrl+F1 followed by
// Return.
TEST(IntegrationWiring, HiddenTestCommandPastesItsLine) {
  Wired w;
  A(*w.f, "MnSpecial")->trigger();
  EXPECT_EQ(w.rec.Count(std::string("clip ") + txt::kTestLine), 1);
  EXPECT_EQ(w.rec.Typed(), "<CONTROL><F1><RETURN>");
}

// While a script waits for the user, the main window refuses to close.
TEST(IntegrationWiring, WindowStaysOpenWhileAScriptRuns) {
  Wired w;
  MainWindow& f = *w.f;
  SetMemo(W<QPlainTextEdit>(f, "MemoIntLoad"), {":DIALOG. Go on?", "A"});
  bool closedDuringScript = true;
  bool busyDuringScript = false;
  ModalDriver d;
  // Runs while the script's dialog box is open: the workbench reports busy and a close attempt is
  // refused, then Yes lets the script type "A".
  d.Add([&](QWidget* box) {
    busyDuringScript = IntegrationBusy();
    closedDuringScript = w.fx.Close();
    static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
  });
  W<QPushButton>(f, "BbIntLoad")->click();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_TRUE(busyDuringScript);
  EXPECT_FALSE(closedDuringScript);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(w.rec.Typed(), "A");
  EXPECT_FALSE(IntegrationBusy());
  // Once the script has finished, busy is cleared and closing succeeds.
  EXPECT_TRUE(w.fx.Close());
}

// The patch file is read from prog/lib under the fixture directory, and each of its lines is sent
// through the clipboard. The dialog's own target kind is used even though the main window has
// none, and the waits go through the UI hook rather than the virtual clock.
TEST(IntegrationWiring, PreferencesPatchIsSentToTheEmulator) {
  Wired w(kTargetNone);
  MainWindow& f = *w.f;
  WriteFileAtomic(w.fx.dir / "prog" / "lib" / "fix.patch", "OLD DSK1.COMPILER\n10 DATA 1\nSAVE DSK1.COMPILER\n");
  std::vector<std::string> messages;
  std::vector<int> waits;
  f.preferencesDialog().SetUiHooks({[&](const std::string& m) { messages.push_back(m); },
                                    [](const std::string&, const std::string&) { return true; },
                                    [&](int ms) { waits.push_back(ms); }});
  ModalDriver d;
  d.Add([&](QWidget* dlg) {
    auto* p = qobject_cast<PreferencesDialog*>(dlg);
    ASSERT_NE(p, nullptr);
    p->SetTargetKind(kTargetClassic99);  // the dialog's own target counts
    p->SendPatch();
    p->accept();
  });
  f.showPreferences();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(messages, (std::vector<std::string>{"Patching completed."}));
  // A three-line patch produces three wait hook calls, in the order 3000, 500, 3000.
  EXPECT_EQ(waits, (std::vector<int>{3000, 500, 3000}));
  EXPECT_EQ(w.rec.Count("clip OLD DSK1.COMPILER"), 1);
  EXPECT_EQ(w.rec.Count("clip 10 DATA 1"), 1);
  EXPECT_EQ(w.rec.Count("clip SAVE DSK1.COMPILER"), 1);
}

TEST(IntegrationWiring, PreferencesPatchWithoutEmulatorStops) {
  Wired w(kTargetNone);
  MainWindow& f = *w.f;
  WriteFileAtomic(w.fx.dir / "prog" / "lib" / "fix.patch", "OLD DSK1.COMPILER\nSAVE DSK1.COMPILER\n");
  std::vector<std::string> messages;
  f.preferencesDialog().SetUiHooks({[&](const std::string& m) { messages.push_back(m); },
                                    [](const std::string&, const std::string&) { return true; }, [](int) {}});
  ModalDriver d;
  d.Add([&](QWidget* dlg) {
    auto* p = qobject_cast<PreferencesDialog*>(dlg);
    ASSERT_NE(p, nullptr);
    p->SendPatch();
    p->accept();
  });
  f.showPreferences();
  EXPECT_EQ(messages, (std::vector<std::string>{"Patching stopped: line 1 of 2 did not reach the emulator."}));
  EXPECT_TRUE(w.rec.events.empty());
}

// The script reads the Preferences controls each time it starts; OK stores
// them, Cancel neither stores nor keeps them.
TEST(IntegrationWiring, ScriptsUseThePreferencesTargetAndDelay) {
  Wired w(kTargetNone);
  MainWindow& f = *w.f;
  w.link.titles["My Emulator"] = 7;
  SetMemo(W<QPlainTextEdit>(f, "MemoIntLoad"), {"A"});
  // Sets a window-title target and a 30 ms delay in the dialog, then closes it with OK or Cancel
  // depending on ok.
  auto prefs = [&](bool ok) {
    ModalDriver d;
    d.Add([ok](QWidget* dlg) {
      auto* p = qobject_cast<PreferencesDialog*>(dlg);
      ASSERT_NE(p, nullptr);
      p->SetTargetKind(kTargetWindowTitle);
      p->SetTargetId("My Emulator");
      p->SetDelayText("30");
      ok ? p->accept() : p->reject();
    });
    // Cancel also keeps the assembler's include list: without an assembler
    // path it says that the settings file is missing.
    if (!ok) d.Click(QMessageBox::Ok);
    f.showPreferences();
    EXPECT_EQ(d.pending(), 0u);
  };
  // After Cancel, nothing is stored or kept: the group stays hidden, no Target key is written, and
  // Load types nothing.
  prefs(false);
  EXPECT_TRUE(W<QGroupBox>(f, "GroupBoxIntegration")->isHidden());
  EXPECT_FALSE(IniFile(w.fx.ini()).ValueExists("Integration", "Target"));
  W<QPushButton>(f, "BbIntLoad")->click();
  EXPECT_TRUE(w.rec.events.empty());

  // After OK, the values are in the ini and in effect: the focus pause is the larger of 400 ms and
  // 20 times the delay, giving 600 ms for 30, and the key "A" is held for 30 ms with a 30 ms gap
  // after it.
  prefs(true);
  EXPECT_FALSE(W<QGroupBox>(f, "GroupBoxIntegration")->isHidden());
  IniFile ini(w.fx.ini());
  EXPECT_EQ(ini.ReadInteger("Integration", "Target", 0), kTargetWindowTitle);
  EXPECT_EQ(ini.ReadString("Integration", "TargetID"), "My Emulator");
  EXPECT_EQ(ini.ReadString("Integration", "Delay"), "30");
  W<QPushButton>(f, "BbIntLoad")->click();
  EXPECT_EQ(w.rec.Typed(), "A");
  EXPECT_EQ(w.rec.Count("sleep 600"), 1);  // focus pause 20 x 30 ms
  EXPECT_EQ(w.rec.Count("sleep 30"), 2);   // hold and gap of the key
}
