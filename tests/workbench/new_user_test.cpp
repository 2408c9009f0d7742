// What a new user meets first: the wheel over the Project page, the log that
// follows its newest line, the page after a stopped script, Alt and the menus,
// a file dropped on the editor, where the file dialogs start, assembler
// failures in the log, and the files shipped in the program folder.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include "common/file_util.h"
#include "common/text.h"
#include "gui_support.h"
#include "integration/fake_link.h"
#include "tools/ui/char_page.h"
#include "workbench/assembler_run/assembler_run.h"
#include "workbench/integration/integration_texts.h"
#include "workbench/pages/assembler_page.h"
#include "workbench/texts.h"
#include "workbench/widgets/qt_text.h"
#include "workbench/widgets/widgets.h"

namespace fs = std::filesystem;
namespace txt = integration_texts;

namespace {

fs::path ScreenshotDir() {
  fs::path out = fs::path(QUORVEL_BUILD_DIR) / "screenshots";
  fs::create_directories(out);
  return out;
}

void Wheel(QWidget* w, int steps) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A main window with the recording emulator and the Integration panel shown.
struct Wired {
  Recording rec;
  FakeLink link{rec};
  VirtualClock clock{rec};
  WorkbenchFixture fx;
  MainWindow* f = nullptr;
  Wired() {
    fx.emulatorLink = &link;
    fx.sleeper = &clock;
    f = &fx.Start();
    f->resize(1024, 700);
    f->appSettings().targetKind = kTargetClassic99;
    f->logPage().showIntegrationButtons(true);
    W<QSlider>(*f, "TrackBarVerbose")->setValue(5);
    Settle();
  }
  QString log() const { return W<QPlainTextEdit>(*f, "Log")->toPlainText(); }
};

bool AtEnd(QPlainTextEdit* log) {
  QScrollBar* bar = log->verticalScrollBar();
  return bar->maximum() > 0 && bar->value() == bar->maximum();
}

}  // namespace

// The wheel over an unfocused choice or slider scrolls the page and leaves
// the project's settings alone; with the focus the control takes it.
TEST(NewUser, WheelScrollsTheProjectPageNotItsSettings) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  f.resize(1024, 700);
  f.showPage(&f.projectPage());
  Settle();
  auto* page = qobject_cast<QScrollArea*>(&f.projectPage());
  ASSERT_NE(page, nullptr);
  QScrollBar* bar = page->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the page scrolls at 1024x700";
  auto* memBase = W<QComboBox>(f, "cbMemBase");
  auto* header = W<QComboBox>(f, "cbFormat");
  auto* slider = W<QSlider>(f, "TrackBarVerbose");
  for (QWidget* w : std::initializer_list<QWidget*>{memBase, header, slider}) {
    EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus) << w->objectName().toStdString();
    const int before = bar->value();
    Wheel(w, 1);
    EXPECT_GT(bar->value(), before) << w->objectName().toStdString();
    bar->setValue(0);
  }
  EXPECT_EQ(memBase->currentText(), "auto");
  EXPECT_EQ(header->currentText(), "TIFILES");
  EXPECT_EQ(slider->value(), 2);

  QApplication::setActiveWindow(&f);
  memBase->setFocus();
  Settle();
  ASSERT_TRUE(memBase->hasFocus());
  Wheel(memBase, 1);
  EXPECT_EQ(memBase->currentIndex(), 1);

  // The three Integration scripts have their headings.
  W<QGroupBox>(f, "GroupBoxIntegration")->setVisible(true);
  QStringList headings;
  for (auto* l : W<QGroupBox>(f, "GroupBoxIntegration")->findChildren<QLabel*>()) headings << l->text();
  EXPECT_EQ(headings, (QStringList{"Load", "Run", "Compile"}));

  W<QGroupBox>(f, "GroupBoxIntegration")->setVisible(false);
  bar->setValue(0);
  Settle();
  EXPECT_TRUE(f.grab().save(QString::fromStdString((ScreenshotDir() / "page-project-1024x700.png").string())));
}

// With the Integration panel shown the newest line is in sight; a reader who
// scrolled up is not moved.
TEST(NewUser, LogFollowsItsNewestLine) {
  Wired w;
  MainWindow& f = *w.f;
  f.showPage(&f.logPage());
  Settle();
  auto* log = W<QPlainTextEdit>(f, "Log");
  for (int i = 0; i < 100; ++i) f.logMessage(kLogInfo, "line " + std::to_string(i));
  Settle();
  EXPECT_TRUE(AtEnd(log));
  // The panel appearing later keeps the end in sight too.
  f.logPage().showIntegrationButtons(false);
  Settle();
  f.logPage().showIntegrationButtons(true);
  Settle();
  EXPECT_TRUE(AtEnd(log));
  EXPECT_TRUE(W<QWidget>(f, "PanelInt")->isVisible());
  // Reading further up: new lines do not move the view.
  log->verticalScrollBar()->setValue(3);
  f.logMessage(kLogInfo, "later");
  Settle();
  EXPECT_EQ(log->verticalScrollBar()->value(), 3);
  // Back at the end, it follows again.
  log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
  f.logMessage(kLogInfo, "latest");
  Settle();
  EXPECT_TRUE(AtEnd(log));
}

// A script that stops on an error leaves the Log page shown with the error
// in sight, and the status bar counts it.
TEST(NewUser, StoppedScriptLeavesTheLogShown) {
  Wired w;
  MainWindow& f = *w.f;
  for (int i = 0; i < 60; ++i) f.logMessage(kLogInfo, "build line " + std::to_string(i));
  w.link.focus_lost_after_downs = 3;
  SetMemoLines(W<QPlainTextEdit>(f, "MemoIntLoad"), {"OLD DSK1.HELLO :RET."});
  f.showPage(&f.logPage());
  W<QPushButton>(f, "BbIntLoad")->click();
  Settle();
  EXPECT_TRUE(w.log().contains(txt::kFocusLost));
  EXPECT_EQ(f.pages()->currentWidget(), &f.logPage());
  EXPECT_TRUE(AtEnd(W<QPlainTextEdit>(f, "Log")));
  EXPECT_EQ(W<QLabel>(f, "errorPanel")->text().toStdString(), std::string(texts::kErrors) + "1");
  EXPECT_TRUE(f.grab().save(QString::fromStdString((ScreenshotDir() / "page-log-stopped-script.png").string())));

  // A script that completes goes back to the program.
  w.link.focus_lost_after_downs = -1;
  W<QPushButton>(f, "BbIntLoad")->click();
  EXPECT_EQ(f.pages()->currentWidget(), &f.sxbPage());
}

// A failed assembly names its listing, and the listing's error lines join
// the log as warnings.
TEST(NewUser, AssemblerFailureShowsTheListing) {
  Wired w;
  MainWindow& f = *w.f;
  const fs::path dir = w.fx.dir / "work";
  const fs::path source = dir / "HELLO.TXT";
  WriteFileAtomic(source, "       END\n");
  const fs::path zelk = dir / "zelk";
  WriteFileAtomic(zelk, "#!/bin/sh\nprintf '0001  0000  BAD\\n*****  UNKNOWN OPCODE - 0001\\n' > \"" +
                            (dir / "HELLO.lst").string() + "\"\nexit 1\n");
  fs::permissions(zelk, fs::perms::owner_all);
  f.appSettings().asmPath = zelk.string();
  W<QSlider>(f, "TrackBarVerbose")->setValue(1);
  SetMemoLines(W<QPlainTextEdit>(f, "MemoIntCompile"), {":ASSEMBLER. " + source.string(), "N:RET."});
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  W<QPushButton>(f, "BbIntCompile")->click();
  EXPECT_EQ(d.pending(), 0u);
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0], std::string(asm_text::kErrorBox) + "\n" + (dir / "HELLO.lst").string());
  EXPECT_TRUE(w.log().contains("*****  UNKNOWN OPCODE - 0001"));
  EXPECT_FALSE(w.log().contains("0001  0000  BAD"));
  EXPECT_EQ(f.pages()->currentWidget(), &f.logPage());
}

// Alt with a letter opens a menu and never types into the program.
TEST(NewUser, AltLetterNeverTypesIntoTheEditor) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  QsciScintilla* editor = f.sxbPage().editor();
  f.sxbPage().setText("A=1\n");
  QApplication::setActiveWindow(&f);
  editor->setFocus();
  Settle();
  ASSERT_TRUE(editor->hasFocus());
  QTest::keyClick(editor, Qt::Key_F, Qt::AltModifier);
  Settle();
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr) << "Alt+F opens the File menu";
  EXPECT_EQ(popup->title(), "&File");
  popup->close();
  Settle();
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_Z, Qt::AltModifier);  // no menu has Z
  Settle();
  EXPECT_EQ(f.sxbPage().text(), "A=1\n");
  EXPECT_FALSE(f.sxbPage().isModified());
  // Plain letters are typed as ever.
  QTest::keyClick(editor, Qt::Key_B);
  EXPECT_EQ(f.sxbPage().text(), "bA=1\n");
}

// A file dropped on the editor is opened; the drop is answered at once and
// the question comes after it.
TEST(NewUser, FileDroppedOnTheEditorIsOpened) {
  WorkbenchFixture fx;
  const fs::path a = fx.dir / "work" / "a.sxb";
  WriteAll(a, "A=1\n");
  MainWindow& f = fx.Start();
  QWidget* target = f.sxbPage().editor()->viewport();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(a.string()))});
  ModalDriver d;
  d.Click(QMessageBox::Yes);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(d.pending(), 1u);
  EXPECT_EQ(f.sxbPage().text(), "");
  for (int i = 0; i < 100 && d.pending(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.at(0), "Load file " + a.string() + " ?");
  EXPECT_EQ(f.sxbPage().text(), "A=1\n");
}

// The file dialogs start beside the program, or where the examples are for a
// new one, never in the program folder.
TEST(NewUser, FileDialogsStartWhereTheFilesAre) {
  WorkbenchFixture fx;
  const QByteArray oldHome = qgetenv("HOME");
  const fs::path home = fx.dir / "home";
  fs::create_directories(home / "Quorvel");
  qputenv("HOME", QByteArray::fromStdString(home.string()));
  MainWindow& f = fx.Start();
  std::vector<std::string> folders;
  auto record = [&](QWidget* w) {
    auto* dlg = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dlg, nullptr);
    folders.push_back(FileName(dlg->directory().absolutePath()));
  };
  ModalDriver d;
  d.Add([&](QWidget* w) {
    record(w);
    static_cast<QDialog*>(w)->reject();
  });
  f.openProgram();
  const fs::path other = fx.dir / "work" / "other.sxb";
  WriteAll(other, "B=1\n");
  ASSERT_TRUE(f.loadProgram(other.string()));
  d.Add([&](QWidget* w) {
    record(w);
    static_cast<QDialog*>(w)->reject();
  });
  f.openProgram();
  // File > Import and the Char page's font files start there too.
  d.Add([&](QWidget* w) {
    record(w);
    static_cast<QDialog*>(w)->reject();
  });
  A(f, "MenuImport")->trigger();
  d.Add([&](QWidget* w) {
    record(w);
    static_cast<QDialog*>(w)->reject();
  });
  f.charPage().findChild<QAction*>("MnLoadFont")->trigger();
  EXPECT_EQ(d.pending(), 0u);
  qputenv("HOME", oldHome);
  const std::vector<std::string> expected = {(home / "Quorvel").string(), (fx.dir / "work").string(),
                                             (fx.dir / "work").string(), (fx.dir / "work").string()};
  EXPECT_EQ(folders, expected);
}

// Open Recent lists only files; the title marks unsaved changes.
TEST(NewUser, RecentEntriesAndTitle) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  for (const char* name : {"Recent1", "Recent2", "Recent3", "Recent4"}) EXPECT_FALSE(A(f, name)->isVisible());
  const fs::path a = fx.dir / "work" / "a.sxb";
  WriteAll(a, "A=1\n");
  ASSERT_TRUE(f.loadProgram(a.string()));
  f.addRecentFile(a.string());
  EXPECT_TRUE(A(f, "Recent1")->isVisible());
  EXPECT_FALSE(A(f, "Recent2")->isVisible());
  const QString title = f.windowTitle();
  EXPECT_FALSE(title.startsWith('*'));
  f.sxbPage().editor()->insert("X");
  EXPECT_EQ(f.windowTitle(), "*" + title);
  ASSERT_TRUE(f.saveProgram());
  EXPECT_EQ(f.windowTitle(), title);
}

// The program folder holds the assembler's settings and the README.
TEST(NewUser, ProgramFolderIsComplete) {
  const fs::path dist = fs::path(QUORVEL_DIST_DIR);
  std::string ini;
  ASSERT_TRUE(ReadFileBytes(dist / "asm" / "zelk.ini", ini));
  EXPECT_NE(ini.find("[CONFIG]"), std::string::npos);
  EXPECT_NE(ini.find("INCLUDE"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(dist / "README.md"));
}

// The routine grid is wider than a 1024-pixel window: it scrolls to its last
// column, and both rows stay in sight.
TEST(NewUser, RoutineGridScrollsSideways) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  f.resize(1024, 700);
  f.setAssemblerPageVisible(true);
  std::vector<std::string> names;
  for (int i = 0; i < 32; ++i) names.push_back("R" + std::to_string(i));
  f.assemblerPage().showAssembler("", names);
  f.showPage(&f.assemblerPage());
  Settle();
  auto* grid = W<QTableWidget>(f, "sgAsmProcs");
  ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);
  EXPECT_TRUE(grid->horizontalScrollBar()->isVisible()) << "the user can scroll it";
  grid->scrollToItem(grid->item(1, 15));
  Settle();
  const QRect last = grid->visualItemRect(grid->item(1, 15));
  EXPECT_TRUE(grid->viewport()->rect().contains(last)) << "last routine in sight";
  EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualItemRect(grid->item(0, 15))));
}
