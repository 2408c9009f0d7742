// The main window's Integration buttons on a real X server (Xvfb): the
// default Load and Run scripts and the hidden test command reach a fake
// emulator window through the X11 link and the Waiter, and a decoy window
// that had the focus receives nothing. Skipped without a display.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <memory>

#include "../gui_support.h"
#include "../integration_x11/x11/fake_emulator_process.h"
#include "common/ini_file.h"
#include "workbench/integration/integration_texts.h"
#include "workbench/integration_x11/waiter.h"
#include "workbench/integration_x11/x11_emulator_link.h"

namespace fs = std::filesystem;

namespace {

class MainWindowX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qApp) GTEST_SKIP() << "no X display";
  }
  FakeEmulator& Start(const std::string& tag, QStringList args) {
    return emulators_.Start(logs_.path(), tag, std::move(args), waiter_);
  }

  TempDir logs_;
  Waiter waiter_;
  FakeEmulators emulators_;
};

}  // namespace

TEST_F(MainWindowX11, ButtonsTypeIntoTheEmulatorAndNowhereElse) {
  FakeEmulator& decoy = Start("decoy", {"--class", "Decoy", "--title", "Decoy Window"});
  FakeEmulator& emu = Start("emu", {"--name", "classic99", "--class", "TIWndClass", "--title", "Classic99"});

  WorkbenchFixture fx;
  {
    IniFile ini(fx.ini());
    ini.WriteInteger("Integration", "Target", 1);  // Classic99
    ini.WriteString("Integration", "Delay", "5");
  }
  MainWindow& f = fx.Start();
  // The decoy has the keyboard when the buttons are pressed.
  X11EmulatorLink link;
  const EmulatorWindow decoyWindow = link.FindWindowByClass("Decoy");
  ASSERT_NE(decoyWindow, 0u);
  link.Activate(decoyWindow);
  waiter_.Sleep(200);
  ASSERT_TRUE(link.HasFocus(decoyWindow));

  W<QLineEdit>(f, "EdFileXB")->setText("/home/u/ti/HELLO");
  DoubleClick(W<QPlainTextEdit>(f, "MemoIntLoad"));
  DoubleClick(W<QPlainTextEdit>(f, "MemoIntRun"));
  W<QPushButton>(f, "BbIntLoad")->click();
  W<QPushButton>(f, "BbIntRun")->click();
  A(f, "MnSpecial")->trigger();
  waiter_.Sleep(300);

  EXPECT_EQ(emu.Typed(), "OLD DSK3.HELLO \\x0DRUN \"DSK3.HELLO\" \\x0D\\x0D");
  EXPECT_EQ(emu.Count(std::string("CLIP ") + integration_texts::kTestLine), 1);
  for (const auto& l : emu.Lines()) {
    if (l.rfind("PRESS", 0) == 0 || l.rfind("RELEASE", 0) == 0) {
      EXPECT_NE(l.find("send_event=0"), std::string::npos) << l;
    }
  }
  EXPECT_EQ(emu.Count("PRESS "), emu.Count("RELEASE "));
  EXPECT_EQ(decoy.Count("PRESS "), 0);
  EXPECT_EQ(decoy.Count("RELEASE "), 0);
  EXPECT_EQ(decoy.Count("CLIP"), 0);
  EXPECT_EQ(f.pages()->currentWidget(), &f.sxbPage());
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display; running them needs X11.
  std::unique_ptr<QApplication> app;
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    app = std::make_unique<QApplication>(argc, argv);
  }
  return RUN_ALL_TESTS();
}
