// The log's levels and counters, "Save Log"/"Clear Log", the memory gauge,
// the Help menu and a screenshot of every page.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <memory>

#include "common/file_util.h"
#include "gui_support.h"
#include "tools/ui/char_page.h"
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

// A manual that no program of the desktop can show says so in the log, as a
// missing one does (the offscreen platform opens no files).
TEST(Help, ManualThatCannotBeShownIsAnError) {
  WorkbenchFixture fx;
  WriteAll(fx.dir / "prog" / "README.md", "# Quorvel\n");
  MainWindow& f = fx.Start();
  f.showManual();
  std::string log = W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString();
  EXPECT_NE(log.find("Manual " + (fx.dir / "prog" / "README.md").string() +
                     " can't be opened: no program to show it is set up."),
            std::string::npos)
      << log;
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

namespace {

// Saves shot, a grab of w, to file and checks it: it has w's size and the
// file reads back as the same image. Returns the image.
QImage CheckAndSave(const QPixmap& shot, const QWidget& w, const fs::path& file) {
  const QImage img = shot.toImage();
  EXPECT_EQ(shot.deviceIndependentSize().toSize(), w.size()) << file.filename();
  EXPECT_TRUE(shot.save(QString::fromStdString(file.string()))) << file;
  EXPECT_EQ(QImage(QString::fromStdString(file.string())).convertToFormat(img.format()), img) << file;
  return img;
}

// The colour of the pixel at p (in the grabbed widget's coordinates).
QRgb Pixel(const QImage& img, QPoint p) {
  const QPoint px = p * img.devicePixelRatio();
  EXPECT_TRUE(img.rect().contains(px)) << p.x() << "," << p.y();
  return img.pixelColor(px).rgb();
}

// The colour of tab i in a shot of the window f, at its left padding just
// above its lower edge, where the current tab runs into its page.
QRgb TabColour(const QImage& shot, const QWidget& f, const QTabBar* bar, int i) {
  const QRect r = bar->tabRect(i);
  return Pixel(shot, bar->mapTo(&f, QPoint(r.left() + 3, r.bottom() - 2)));
}

}  // namespace

// Each page in the window, then the whole Project page and the two dialogs.
// A shot of a page shows its tab as the current one, in a colour of its own,
// and the page's colour: the text areas their paper (the assembler source
// black), the Project page its background at the left margin, the empty
// pages the colour of their tab.
TEST(MainWindow, ScreenshotOfEveryPage) {
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "hello.sxb";
  std::string example;
  ASSERT_TRUE(ReadFileBytes(fs::path(QUORVEL_TEST_DATA_DIR) / ".." / "lib" / "examples" / "hello.sxb", example));
  WriteAll(sxb, example);
  MainWindow& f = fx.Start({QString::fromStdString(sxb.string())});
  f.pages()->setTabVisible(2, true);
  // The Variables page says that the program has no cross-reference yet.
  auto pageBox = std::make_unique<ModalDriver>();
  pageBox->Click(QMessageBox::Ok);
  fs::path out = fs::path(QUORVEL_BUILD_DIR) / "screenshots";
  fs::create_directories(out);
  auto* editor = W<QsciScintilla>(f, "SynEdit1");
  // The editor's paper: the background of its default style (BGR).
  const long bgr = editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT);
  const QColor paper(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  const auto base = [&](const char* memo) { return W<QPlainTextEdit>(f, memo)->palette().color(QPalette::Base); };
  const struct {
    const char* name;
    QWidget* page;
    QAbstractScrollArea* text;  // the page's text area, or none
    QColor colour;              // its colour; invalid: the colour of the page's tab
  } pages[] = {
      {"sxb", &f.sxbPage(), editor, paper},
      {"xb", &f.xbPage(), W<QPlainTextEdit>(f, "xb"), base("xb")},
      {"assembler", &f.assemblerPage(), W<QPlainTextEdit>(f, "MemoAsm"), QColor(Qt::black)},
      {"log", &f.logPage(), W<QPlainTextEdit>(f, "Log"), base("Log")},
      {"char", &f.charPage(), nullptr, QColor()},
      {"variables", &f.variablesPage(), nullptr, QColor()},
      {"project", &f.projectPage(), nullptr, f.projectPage().palette().color(QPalette::Window)},
  };
  const QTabBar* bar = f.pages()->tabBar();
  for (const auto& pg : pages) {
    SCOPED_TRACE(pg.name);
    f.pages()->setCurrentWidget(pg.page);
    QApplication::processEvents();
    const QImage img = CheckAndSave(f.grab(), f, out / (std::string("page-") + pg.name + ".png"));
    const int current = f.pages()->indexOf(pg.page);
    const QRgb tab = TabColour(img, f, bar, current);
    for (int i = 0; i < bar->count(); ++i)
      if (i != current) EXPECT_NE(TabColour(img, f, bar, i), tab) << i;
    // A point of the page's text area away from its text (the bottom right
    // corner of the viewport), or on the page's left margin.
    const QPoint at = pg.text ? pg.text->viewport()->mapTo(&f, pg.text->viewport()->rect().bottomRight() - QPoint(4, 4))
                              : pg.page->mapTo(&f, QPoint(3, pg.page->height() / 2));
    EXPECT_EQ(Pixel(img, at), pg.colour.isValid() ? pg.colour.rgb() : tab);
  }
  // The whole Project page (it scrolls), the Preferences and About dialogs.
  W<QGroupBox>(f, "GroupBoxIntegration")->setVisible(true);
  auto* scroll = qobject_cast<QScrollArea*>(&f.projectPage());
  ASSERT_NE(scroll, nullptr);
  QWidget* whole = scroll->widget();
  whole->adjustSize();
  const QImage wholeShot = CheckAndSave(whole->grab(), *whole, out / "page-project-whole.png");
  EXPECT_EQ(Pixel(wholeShot, QPoint(3, whole->height() / 2)), whole->palette().color(QPalette::Window).rgb());
  const auto dialogShot = [&](const char* name) {
    return [&, name](QWidget* w) {
      const QImage img = CheckAndSave(w->grab(), *w, out / name);
      EXPECT_EQ(Pixel(img, QPoint(2, 2)), w->palette().color(QPalette::Window).rgb()) << name;
      static_cast<QDialog*>(w)->reject();
    };
  };
  EXPECT_EQ(pageBox->pending(), 0u);
  pageBox.reset();
  ModalDriver d;
  d.Add(dialogShot("dialog-preferences.png"));
  f.showPreferences();
  d.Add(dialogShot("dialog-about.png"));
  f.showAbout();
  EXPECT_EQ(d.pending(), 0u);
}
