// The log's levels and counters, "Save Log"/"Clear Log", the memory gauge,
// the Help menu and a screenshot of every page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QGroupBox>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>

#include "common/file_util.h"
#include "gui_support.h"
#include "workbench/forms.h"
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
  TForm1& f = fx.Start();
  for (const auto& c : cases) {
    f.MenuItemLogClearClick();
    f.TrackBarVerbose->setValue(c.verbosity);
    f.LogMessage(c.level, "msg");
    EXPECT_EQ(f.Log->toPlainText() == "msg", c.shown) << c.verbosity << "/" << c.level;
    EXPECT_EQ(ErrorCount, c.level == 0 ? 1 : 0);
    EXPECT_EQ(WarningCount, c.level == 1 ? 1 : 0);
  }
  std::string longMsg(255, 'x');
  f.MenuItemLogClearClick();
  f.LogMessage(-1, longMsg);
  EXPECT_EQ(f.Log->toPlainText().toStdString(), longMsg);
}

TEST(Log, TrackBarHintNamesLevel) {
  WorkbenchFixture fx;
  TForm1& f = fx.Start();
  EXPECT_EQ(f.TrackBarVerbose->toolTip().toStdString(), "Verbose");
  f.TrackBarVerbose->setValue(5);
  EXPECT_EQ(f.TrackBarVerbose->toolTip().toStdString(), "Unbelievable Verbose");
  f.TrackBarVerbose->setValue(0);
  EXPECT_EQ(f.TrackBarVerbose->toolTip().toStdString(), "Error");
}

TEST(Log, SaveLogWritesBesideTheProgram) {
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "g.sxb";
  WriteAll(sxb, "X\n");
  TForm1& f = fx.Start();
  ASSERT_TRUE(f.LoadProject(sxb.string()));
  f.MenuItemLogClearClick();
  f.LogMessage(-1, "one");
  f.LogMessage(0, "two");
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  f.MenuItemLogSave->trigger();
  std::string logName = (fx.dir / "work" / "g.log").string();
  EXPECT_EQ(ReadAll(logName), "one\ntwo\n");
  EXPECT_EQ(d.texts.at(0), "Logfile " + logName + " written.");
  f.MenuItemLogClear->trigger();
  EXPECT_EQ(f.Log->toPlainText().toStdString(), "");
  EXPECT_EQ(ErrorCount, 0);
}

TEST(Gauge, Figures) {
  struct Case {
    int size, base, percent, bar;
    GaugeFigures::Colour colour;
    const char* hint;
  } cases[] = {
      {0, 24488, 0, 3, GaugeFigures::kGreen, "0% used (0/24488 bytes)"},
      {12244, 24488, 50, 60, GaugeFigures::kGreen, "50% used (12244/24488 bytes)"},
      {30000, 24488, 123, 120, GaugeFigures::kRed, "123% used (30000/24488 bytes)"},
      {11840, 11840, 100, 120, GaugeFigures::kRed, "100% used (11840/11840 bytes)"},
      {10050, 11840, 85, 102, GaugeFigures::kYellow, "85% used (10050/11840 bytes)"},
      {10000, 11840, 84, 101, GaugeFigures::kGreen, "84% used (10000/11840 bytes)"},
      {11248, 11840, 95, 114, GaugeFigures::kRed, "95% used (11248/11840 bytes)"},
  };
  for (const auto& c : cases) {
    GaugeFigures g = ComputeGauge(800, c.size, c.base);
    EXPECT_EQ(g.left, 640);
    EXPECT_EQ(g.width, 120);
    EXPECT_EQ(g.percent, c.percent) << c.size;
    EXPECT_EQ(g.barWidth, c.bar) << c.size;
    EXPECT_EQ(g.colour, c.colour) << c.size;
    EXPECT_EQ(g.hint, c.hint);
  }
  // Ties go to the even integer: 0.15 x 810 = 121.5 gives 122, 0.8 x 810 = 648.
  EXPECT_EQ(ComputeGauge(810, 0, 24488).width, 122);
  EXPECT_EQ(ComputeGauge(830, 0, 24488).width, 124);  // 124.5 gives 124
}

TEST(Gauge, ShapesFollowProjectSizeAndMemorySetting) {
  WorkbenchFixture fx;
  WriteAll(fx.ini(), "[Environment]\nMem32k=0\n");
  fs::path sxb = fx.dir / "work" / "s.sxb";
  WriteAll(sxb, "X\n");
  WriteAll(fx.dir / "work" / "s.xbp", "[Build]\nSize=10050\n");
  TForm1& f = fx.Start();
  ASSERT_TRUE(f.LoadProject(sxb.string()));
  EXPECT_EQ(f.Memstat2->toolTip().toStdString(), "85% used (10050/11840 bytes)");
  EXPECT_EQ(f.Memstat2->property("fill").toString().toStdString(), "rgb(255,255,0)");
  EXPECT_EQ(f.StatusPanels[2]->text().toStdString(), "Errors: 0");
  EXPECT_EQ(f.Memstat1->objectName().toStdString(), "MemStatus");
  EXPECT_EQ(f.StatusBar1->toolTip().toStdString(), texts::kNoBuildYet);
}

TEST(Help, ManualMissingIsAnError) {
  WorkbenchFixture fx;
  TForm1& f = fx.Start();
  f.MenuHelpManualClick();
  std::string log = f.Log->toPlainText().toStdString();
  EXPECT_NE(log.find("Opening Quorvel manual."), std::string::npos);
  EXPECT_NE(log.find("Manual " + (fx.dir / "prog" / "quorvel.pdf").string() + " not found."), std::string::npos);
  EXPECT_EQ(ErrorCount, 1);
}

TEST(Help, AboutShowsVersion) {
  WorkbenchFixture fx;
  TForm1& f = fx.Start();
  ModalDriver d;
  std::string version;
  d.Add([&](QWidget* w) {
    auto* a = qobject_cast<TFormAbout*>(w);
    ASSERT_NE(a, nullptr);
    version = a->LVersion->text().toStdString();
    a->ButtonOKClick();
  });
  f.MenuHelpAbout->trigger();
  EXPECT_EQ(version, "Version: 3.5 (2026/07/04)");
}

TEST(MainWindow, PagesMenusAndShortcuts) {
  WorkbenchFixture fx;
  TForm1& f = fx.Start();
  const char* pages[] = {"SXB", "XB", "Assembler    ", "Log", "Char", "Variables  ", "Project"};
  ASSERT_EQ(f.PageControl1->count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(f.PageControl1->tabText(i).toStdString(), pages[i]);
  EXPECT_FALSE(f.PageControl1->isTabVisible(2));
  EXPECT_EQ(f.MenuNew->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_EQ(f.MenuOpen->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(f.MenuSave->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(f.MenuExit->shortcut(), QKeySequence("Ctrl+E"));
  EXPECT_TRUE(f.MenuPref->isEnabled());
  EXPECT_FALSE(f.MnSpecial->isVisible());
  // The Export commands are bound; TIdBit comes with its own module.
  EXPECT_TRUE(f.MenuBuild->isEnabled());
  EXPECT_EQ(f.MenuBuild->shortcut(), QKeySequence("Ctrl+B"));
  EXPECT_TRUE(f.MenuSXBtoXB->isEnabled());
  EXPECT_TRUE(f.MenuTokenize->isEnabled());
  EXPECT_FALSE(f.MenuTIdBit->isEnabled());
  // Double-click makes the XB page editable.
  EXPECT_TRUE(f.xb->isReadOnly());
  f.xbDblClick();
  EXPECT_FALSE(f.xb->isReadOnly());
}

TEST(MainWindow, ScreenshotOfEveryPage) {
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "hello.sxb";
  std::string example;
  ASSERT_TRUE(ReadFileBytes(fs::path(QUORVEL_TEST_DATA_DIR) / ".." / "lib" / "examples" / "hello.sxb", example));
  WriteAll(sxb, example);
  TForm1& f = fx.Start({QString::fromStdString(sxb.string())});
  f.PageControl1->setTabVisible(2, true);
  fs::path out = fs::path(QUORVEL_BUILD_DIR) / "screenshots";
  fs::create_directories(out);
  const char* names[] = {"sxb", "xb", "assembler", "log", "char", "variables", "project"};
  for (int i = 0; i < 7; ++i) {
    f.PageControl1->setCurrentIndex(i);
    QApplication::processEvents();
    QPixmap shot = f.grab();
    fs::path file = out / (std::string("page-") + names[i] + ".png");
    EXPECT_TRUE(shot.save(QString::fromStdString(file.string())));
    EXPECT_TRUE(fs::exists(file));
  }
  // The whole Project page (it scrolls) and the Preferences dialog.
  f.GroupBoxIntegration->setVisible(true);
  auto* scroll = qobject_cast<QScrollArea*>(f.TabSheet4);
  ASSERT_NE(scroll, nullptr);
  scroll->widget()->adjustSize();
  EXPECT_TRUE(scroll->widget()->grab().save(QString::fromStdString((out / "page-project-whole.png").string())));
  ModalDriver d;
  d.Add([&](QWidget* w) {
    w->grab().save(QString::fromStdString((out / "dialog-preferences.png").string()));
    static_cast<QDialog*>(w)->reject();
  });
  f.MenuPrefClick();
  d.Add([&](QWidget* w) {
    w->grab().save(QString::fromStdString((out / "dialog-about.png").string()));
    static_cast<QDialog*>(w)->accept();
  });
  f.MenuHelpAboutClick();
}
