// End-to-end tests of the emulator integration on a real X server (Xvfb):
// a fake emulator window records what reaches it, a decoy window must
// receive nothing. Skipped without a display.
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/file_util.h"
#include "fake_emulator_process.h"
#include "workbench/integration/integration_script.h"
#include "workbench/integration/integration_texts.h"
#include "workbench/integration_x11/waiter.h"
#include "workbench/integration_x11/x11_emulator_link.h"

namespace fs = std::filesystem;

namespace {

// The one Qt application for the whole test binary; it stays null when DISPLAY is unset or empty,
// and SetUp then skips every test.
QGuiApplication* app = nullptr;

class IntegrationX11 : public ::testing::Test {
 protected:
  // Creates the application at most once, since a later suite finds app already set. argc and argv
  // are static because QGuiApplication keeps referring to them after its constructor returns.
  // QT_QPA_PLATFORM=xcb makes Qt use the X server rather than another platform plugin.
  static void SetUpTestSuite() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || app) return;
    static int argc = 1;
    static char arg0[] = "integration_x11_tests";
    static char* argv[] = {arg0, nullptr};
    qputenv("QT_QPA_PLATFORM", "xcb");
    app = new QGuiApplication(argc, argv);
  }

  void SetUp() override {
    if (!app) GTEST_SKIP() << "no X display";
    std::random_device rd;
    // Two random_device values in the name keep parallel or repeated runs from sharing a folder
    // for logs and created files.
    dir_ = fs::temp_directory_path() / ("quorvel-x11-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
    settings_.delayText = "5";
    settings_.asmTimeout = 15;
  }

  // The fake emulators are killed first, and each is waited on for up to 3 s, before the folder
  // holding their logs is removed. The error_code overload keeps a failed removal from throwing.
  void TearDown() override {
    emulators_.reset();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  FakeEmulator& Start(const std::string& tag, QStringList args) {
    return emulators_->Start(dir_, tag, std::move(args), waiter_);
  }

  // The decoy has its own class "Decoy", so it can be found and activated. Each caller therefore
  // starts with the focus on a wrong window, and the runner must move the focus itself.
  FakeEmulator& StartDecoyWithFocus() {
    FakeEmulator& decoy = Start("decoy", {"--name", "decoy", "--class", "Decoy", "--title", "Decoy Window"});
    const EmulatorWindow w = link_.FindWindowByClass("Decoy");
    EXPECT_NE(w, 0u);
    link_.Activate(w);
    waiter_.Sleep(100);
    EXPECT_TRUE(link_.HasFocus(w));
    return decoy;
  }

  // Every key event is a real one, every press has its release.
  static void ExpectRealKeys(const FakeEmulator& e) {
    for (const auto& l : e.Lines()) {
      if (l.rfind("PRESS", 0) == 0 || l.rfind("RELEASE", 0) == 0 || l.rfind("FOCUS", 0) == 0) {
        EXPECT_NE(l.find("send_event=0"), std::string::npos) << l;
      }
    }
    EXPECT_EQ(e.Count("PRESS "), e.Count("RELEASE "));
  }

  static void ExpectNothingReceived(const FakeEmulator& decoy) {
    EXPECT_EQ(decoy.Count("PRESS "), 0);
    EXPECT_EQ(decoy.Count("RELEASE "), 0);
    // The "CLIP" prefix also matches CLIPFAIL, so even a failed clipboard request into the decoy
    // counts.
    EXPECT_EQ(decoy.Count("CLIP"), 0);
  }

  // Gives events still in flight 300 ms to reach the fake emulators' logs before a test reads
  // them.
  void Settle() { waiter_.Sleep(300); }

  fs::path dir_;
  X11EmulatorLink link_;
  Waiter waiter_;
  DiskFiles files_;
  std::vector<std::string> log_;
  // Members are built in declaration order, so link_, waiter_ and files_ exist before runner_
  // binds to them. Messages are stored as "level|msg", the form FocusTakenMidLineStopsTheScript
  // checks.
  IntegrationRunner runner_{link_, waiter_, files_, [this](int level, const std::string& msg) {
                              log_.push_back(std::to_string(level) + "|" + msg);
                            }};
  IntegrationSettings settings_;
  std::unique_ptr<FakeEmulators> emulators_ = std::make_unique<FakeEmulators>();
};

}  // namespace

TEST_F(IntegrationX11, DefaultLoadAndRunArriveExactlyAndNowhereElse) {
  FakeEmulator& decoy = StartDecoyWithFocus();
  FakeEmulator& emu = Start("emu", {"--name", "classic99", "--class", "TIWndClass", "--title", "Classic99"});
  settings_.targetKind = kTargetClassic99;

  EXPECT_EQ(runner_.Run(DefaultLoadScript("DSK3", "/home/u/ti/HELLO"), settings_), ScriptResult::kCompleted);
  EXPECT_EQ(runner_.Run(DefaultRunScript("DSK3", "/home/u/ti/HELLO"), settings_), ScriptResult::kCompleted);
  Settle();

  // The fake writes Return as \x0D. Each command ends in Return, and the path /home/u/ti/HELLO is
  // typed as DSK3.HELLO.
  EXPECT_EQ(emu.Typed(), "OLD DSK3.HELLO \\x0DRUN \"DSK3.HELLO\" \\x0D");
  EXPECT_GE(emu.Count("FOCUSIN"), 1);
  ExpectRealKeys(emu);
  ExpectNothingReceived(decoy);
  EXPECT_TRUE(log_.empty());
}

TEST_F(IntegrationX11, PasteLineReachesTheEmulatorThroughTheClipboard) {
  FakeEmulator& decoy = StartDecoyWithFocus();
  FakeEmulator& emu = Start("emu", {"--name", "emu99", "--class", "FakeEmu"});
  settings_.targetKind = kTargetClassName;
  // The id is upper case while the window class is "FakeEmu", so a match here shows class names
  // are compared without regard to case.
  settings_.targetId = "FAKEEMU";  // the class, in another case

  EXPECT_EQ(runner_.Run({">100 CALL CHAR(96,\"FF00\")::PRINT \"A_B+C\";X"}, settings_), ScriptResult::kCompleted);
  Settle();

  const auto lines = emu.Lines();
  int f1 = -1, clip = -1, ret = -1;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (lines[i].rfind("PRESS F1 ", 0) == 0) {
      f1 = i;
      // state=4 is ControlMask, so Control was held when F1 went down; that Ctrl+F1 makes the fake
      // request the CLIPBOARD.
      EXPECT_NE(lines[i].find("state=4 "), std::string::npos) << "Ctrl held: " << lines[i];
    }
    if (lines[i].rfind("CLIP", 0) == 0) clip = i;
    if (lines[i].rfind("PRESS Return ", 0) == 0) ret = i;
  }
  ASSERT_GE(f1, 0);
  ASSERT_GE(clip, 0);
  // The leading ">" of the script line is not in the pasted text. The Return must come after the
  // F1 press.
  EXPECT_EQ(lines[clip], "CLIP 100 CALL CHAR(96,\"FF00\")::PRINT \"A_B+C\";X");
  EXPECT_GT(ret, f1);
  EXPECT_EQ(emu.Count("PRESS Control_L "), 1);
  ExpectRealKeys(emu);
  ExpectNothingReceived(decoy);
}

TEST_F(IntegrationX11, PunctuationIsTypedAsWritten) {
  FakeEmulator& emu = Start("emu", {"--title", "TI-99/4A Emulator"});
  settings_.targetKind = kTargetWindowTitle;
  settings_.targetId = "TI-99/4A Emulator";

  EXPECT_EQ(runner_.Run({"print \"a_b+c\";x(1)*2/3=4<>5&'@#$%!?[]:ret."}, settings_), ScriptResult::kCompleted);
  Settle();
  // Lower-case letters arrive in upper case and the trailing ":ret." becomes a single Return
  // (\x0D).
  EXPECT_EQ(emu.Typed(), "PRINT \"A_B+C\";X(1)*2/3=4<>5&'@#$%!?[]\\x0D");
  ExpectRealKeys(emu);
}

TEST_F(IntegrationX11, WindowNotFoundTypesNothing) {
  FakeEmulator& emu = Start("emu", {"--class", "Other", "--title", "Other"});
  settings_.targetKind = kTargetClassName;
  settings_.targetId = "TIWndClass";
  EXPECT_FALSE(runner_.RunIntegrationScript({"OLD DSK1.X :RET."}, settings_));
  settings_.targetKind = kTargetWindowTitle;
  // A title that differs from "Other" only in case must not match.
  settings_.targetId = "other";  // titles compare exactly
  EXPECT_FALSE(runner_.RunIntegrationScript({"OLD DSK1.X :RET."}, settings_));
  Settle();
  ExpectNothingReceived(emu);
}

// The emulated compiler writes its output while the script waits; an output
// left from an earlier compile is not assembled.
TEST_F(IntegrationX11, WaitFileThenAssemble) {
  const fs::path out = dir_ / "HELLO.txt";
  WriteFileAtomic(out, "STALE\n");
  // Dating the stale output an hour back lets the runner tell it apart from the fresh file the
  // fake writes.
  fs::last_write_time(out, fs::file_time_type::clock::now() - std::chrono::hours(1));

  FakeEmulator& emu = Start(
      "emu", {"--class", "TIWndClass", "--create", QString::fromStdString(out.string()), "--create-delay", "400"});
  settings_.targetKind = kTargetClassic99;
  std::vector<std::string> assembled;
  // The assembler step only records the source bytes. Exactly one call holding the fake's data
  // therefore shows the wait outlasted both the stale file and the empty file the fake creates 400
  // ms after the first key.
  runner_.SetAssemblerStep([&](const std::string& source) {
    std::string text;
    ReadFileBytes(source, text);
    assembled.push_back(text);
    return true;
  });
  const std::string merge = (dir_ / "HELLO-M").string();
  const std::vector<std::string> script = {
      ":RET.",
      std::string(":WAITFILE. ") + CompilerOutputBase(merge) + ".txt",
      std::string(":ASSEMBLER. ") + CompilerOutputBase(merge) + ".txt",
      "N:RET.",
  };
  EXPECT_EQ(runner_.Run(script, settings_), ScriptResult::kCompleted);
  Settle();
  ASSERT_EQ(assembled.size(), 1u);
  EXPECT_EQ(assembled[0], "       DEF  RUN\n");
  EXPECT_EQ(emu.Count("WRITTEN"), 1);
  // ":RET." types Return, which is also the key that starts the fake's create timer; "N:RET."
  // types N and Return.
  EXPECT_EQ(emu.Typed(), "\\x0DN\\x0D");
}

// Another window takes the focus in the middle of a line: the rest of the
// line is not typed anywhere and the script stops.
TEST_F(IntegrationX11, FocusTakenMidLineStopsTheScript) {
  FakeEmulator& decoy = StartDecoyWithFocus();
  FakeEmulator& emu = Start("emu", {"--class", "TIWndClass"});
  settings_.targetKind = kTargetClassic99;
  settings_.delayText = "100";  // focus pause 2000 ms, 200 ms a key

  X11EmulatorLink other;
  const EmulatorWindow decoy_window = other.FindWindowByClass("Decoy");
  ASSERT_NE(decoy_window, 0u);
  // The timer can only fire while Run spins the Qt event loop. At 100 the focus pause is 2000 ms
  // and each key 200 ms, so about two or three keys go out before the switch.
  QTimer::singleShot(2500, [&] { other.Activate(decoy_window); });
  EXPECT_EQ(runner_.Run({"ABCDEFGHIJKLMNOP", "QRST"}, settings_), ScriptResult::kStopped);
  Settle();

  const std::string typed = emu.Typed();
  EXPECT_GE(typed.size(), 1u);
  EXPECT_LE(typed.size(), 12u);
  // Whatever was typed must be a prefix of the first line, and "QRST" is never typed.
  EXPECT_EQ(typed, std::string("ABCDEFGHIJKLMNOP").substr(0, typed.size()));
  // Nothing is typed into the decoy. A key that was down when the focus
  // moved is still released, and X delivers that release to the window that
  // has the focus then; a release types nothing.
  EXPECT_EQ(decoy.Count("PRESS "), 0);
  EXPECT_EQ(decoy.Count("CLIP"), 0);
  // Every press in the emulator is matched by a release, either in the emulator or in the decoy.
  EXPECT_EQ(emu.Count("PRESS "), emu.Count("RELEASE ") + decoy.Count("RELEASE "));
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.back(), std::string("0|") + integration_texts::kFocusLost);
}
