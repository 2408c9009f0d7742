// The log's levels and counters, "Save Log"/"Clear Log", the memory gauge,
// the Help menu and a screenshot of every page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>

#include "common/file_util.h"
#include "gui_support.h"
#include "workbench/about_dialog.h"
#include "workbench/model/project_rules.h"
#include "workbench/texts.h"

namespace fs = std::filesystem;

TEST(Log, LevelsShownByVerbosityAndCounted) {
  struct Case {
    int verbosity, level;
    bool shown;
  } cases[] = {
      {5, 5, true}, {4, 5, false}, {0, 0, true}, {0, 1, false}, {0, -1, true}, {2, 2, true}, {2, 3, false},
  };
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  for (const auto& c : cases) {
    f.clearLog();
    W<QSlider>(f, "TrackBarVerbose")->setValue(c.verbosity);
    f.logMessage(c.level, "msg");
    EXPECT_EQ(W<QPlainTextEdit>(f, "Log")->toPlainText() == "msg", c.shown) << c.verbosity << "/" << c.level;
    EXPECT_EQ(f.workspace().log.errors(), c.level == 0 ? 1 : 0);
    EXPECT_EQ(f.workspace().log.warnings(), c.level == 1 ? 1 : 0);
  }
  std::string longMsg(255, 'x');
  f.clearLog();
  f.logMessage(-1, longMsg);
  EXPECT_EQ(W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString(), longMsg);
}

TEST(Log, TrackBarHintNamesLevel) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  EXPECT_EQ(W<QSlider>(f, "TrackBarVerbose")->toolTip().toStdString(), "Verbose");
  W<QSlider>(f, "TrackBarVerbose")->setValue(5);
  EXPECT_EQ(W<QSlider>(f, "TrackBarVerbose")->toolTip().toStdString(), "Unbelievable Verbose");
  W<QSlider>(f, "TrackBarVerbose")->setValue(0);
  EXPECT_EQ(W<QSlider>(f, "TrackBarVerbose")->toolTip().toStdString(), "Error");
}

TEST(Log, SaveLogWritesBesideTheProgram) {
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "g.sxb";
  WriteAll(sxb, "X\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  f.clearLog();
  f.logMessage(-1, "one");
  f.logMessage(0, "two");
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  A(f, "MenuItemLogSave")->trigger();
  std::string logName = (fx.dir / "work" / "g.log").string();
  EXPECT_EQ(ReadAll(logName), "one\ntwo\n");
  EXPECT_EQ(d.texts.at(0), "Logfile " + logName + " written.");
  A(f, "MenuItemLogClear")->trigger();
  EXPECT_EQ(W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString(), "");
  EXPECT_EQ(f.workspace().log.errors(), 0);
}

TEST(Gauge, ShapesFollowProjectSizeAndMemorySetting) {
  WorkbenchFixture fx;
  WriteAll(fx.ini(), "[Environment]\nMem32k=0\n");
  fs::path sxb = fx.dir / "work" / "s.sxb";
  WriteAll(sxb, "X\n");
  WriteAll(fx.dir / "work" / "s.xbp", "[Build]\nSize=10050\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  EXPECT_EQ(W<QFrame>(f, "MemStatus2")->toolTip().toStdString(), "85% used (10050/11840 bytes)");
  EXPECT_EQ(W<QFrame>(f, "MemStatus2")->property("fill").toString().toStdString(), "rgb(255,255,0)");
  EXPECT_EQ(W<QLabel>(f, "errorPanel")->text().toStdString(), "Errors: 0");
  EXPECT_EQ(W<QFrame>(f, "MemStatus")->objectName().toStdString(), "MemStatus");
  EXPECT_EQ(f.statusBar()->toolTip().toStdString(), texts::kNoBuildYet);
}

TEST(Help, ManualMissingIsAnError) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  f.showManual();
  std::string log = W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString();
  EXPECT_NE(log.find("Opening Quorvel manual."), std::string::npos);
  EXPECT_NE(log.find("Manual " + (fx.dir / "prog" / "quorvel.pdf").string() + " not found."), std::string::npos);
  EXPECT_EQ(f.workspace().log.errors(), 1);
}

TEST(Help, AboutShowsVersion) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  ModalDriver d;
  std::string version;
  d.Add([&](QWidget* w) {
    auto* a = qobject_cast<AboutDialog*>(w);
    ASSERT_NE(a, nullptr);
    version = W<QLabel>(*a, "LVersion")->text().toStdString();
    a->accept();
  });
  A(f, "MenuHelpAbout")->trigger();
  EXPECT_EQ(version, "Version: 3.5 (2026/07/04)");
}

TEST(MainWindow, PagesMenusAndShortcuts) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  const char* pages[] = {"SXB", "XB", "Assembler    ", "Log", "Char", "Variables  ", "Project"};
  ASSERT_EQ(f.pages()->count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(f.pages()->tabText(i).toStdString(), pages[i]);
  EXPECT_FALSE(f.pages()->isTabVisible(2));
  EXPECT_EQ(A(f, "MenuNew")->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_EQ(A(f, "MenuOpen")->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(A(f, "MenuSave")->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(A(f, "MenuExit")->shortcut(), QKeySequence("Ctrl+E"));
  EXPECT_TRUE(A(f, "MenuPref")->isEnabled());
  EXPECT_FALSE(A(f, "MnSpecial")->isVisible());
  // The Export commands are bound.
  EXPECT_TRUE(A(f, "MenuBuild")->isEnabled());
  EXPECT_EQ(A(f, "MenuBuild")->shortcut(), QKeySequence("Ctrl+B"));
  EXPECT_TRUE(A(f, "MenuSXBtoXB")->isEnabled());
  EXPECT_TRUE(A(f, "MenuTokenize")->isEnabled());
  EXPECT_TRUE(A(f, "MenuTIdBit")->isEnabled());
  // Double-click makes the XB page editable.
  EXPECT_TRUE(W<QPlainTextEdit>(f, "xb")->isReadOnly());
  DoubleClick(W<QPlainTextEdit>(f, "xb"));
  EXPECT_FALSE(W<QPlainTextEdit>(f, "xb")->isReadOnly());
}

TEST(MainWindow, ScreenshotOfEveryPage) {
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "hello.sxb";
  std::string example;
  ASSERT_TRUE(ReadFileBytes(fs::path(QUORVEL_TEST_DATA_DIR) / ".." / "lib" / "examples" / "hello.sxb", example));
  WriteAll(sxb, example);
  MainWindow& f = fx.Start({QString::fromStdString(sxb.string())});
  f.pages()->setTabVisible(2, true);
  fs::path out = fs::path(QUORVEL_BUILD_DIR) / "screenshots";
  fs::create_directories(out);
  const char* names[] = {"sxb", "xb", "assembler", "log", "char", "variables", "project"};
  for (int i = 0; i < 7; ++i) {
    f.pages()->setCurrentIndex(i);
    QApplication::processEvents();
    QPixmap shot = f.grab();
    fs::path file = out / (std::string("page-") + names[i] + ".png");
    EXPECT_TRUE(shot.save(QString::fromStdString(file.string())));
    EXPECT_TRUE(fs::exists(file));
  }
  // The whole Project page (it scrolls) and the Preferences dialog.
  W<QGroupBox>(f, "GroupBoxIntegration")->setVisible(true);
  auto* scroll = qobject_cast<QScrollArea*>(&f.projectPage());
  ASSERT_NE(scroll, nullptr);
  scroll->widget()->adjustSize();
  EXPECT_TRUE(scroll->widget()->grab().save(QString::fromStdString((out / "page-project-whole.png").string())));
  ModalDriver d;
  d.Add([&](QWidget* w) {
    w->grab().save(QString::fromStdString((out / "dialog-preferences.png").string()));
    static_cast<QDialog*>(w)->reject();
  });
  f.showPreferences();
  d.Add([&](QWidget* w) {
    w->grab().save(QString::fromStdString((out / "dialog-about.png").string()));
    static_cast<QDialog*>(w)->accept();
  });
  f.showAbout();
}
