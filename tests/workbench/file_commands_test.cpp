// New, Open, Open Recent, Save, Save as, dropped files and closing the window,
// with the Save/Discard/Cancel question answered through the real boxes.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>

#include "common/ini_file.h"
#include "gui_support.h"
#include "tools/ui/char_page.h"
#include "workbench/texts.h"

namespace fs = std::filesystem;

namespace {
struct Flow : ::testing::Test {
  WorkbenchFixture fx;
  fs::path work() const { return fx.dir / "work"; }
  // Writes the file under work and returns its path, ready for loadProgram or the file dialog.
  fs::path Make(const std::string& name, const std::string& text) {
    WriteAll(work() / name, text);
    return work() / name;
  }
  void Type(MainWindow& f, const std::string& text) {
    // Setting the text through QScintilla marks the editor modified, which every question below
    // depends on. The ASSERT_TRUE returns only from Type, so a failure here does not stop the
    // calling test.
    f.sxbPage().editor()->setText(QString::fromLatin1(text.c_str()));
    ASSERT_TRUE(f.sxbPage().editor()->isModified());
  }
};
}  // namespace

TEST_F(Flow, NewAsksAndCancelKeepsTheText) {
  MainWindow& f = fx.Start();
  Type(f, "PRINT \"KEEP\"");
  ModalDriver d;
  // Cancel on the unsaved-work question stops New and keeps the text.
  d.Click(QMessageBox::Cancel);
  f.newProgram();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.at(0), texts::kUnsavedText);
  EXPECT_EQ(f.sxbPage().text(), "PRINT \"KEEP\"");
}

// Characters drawn on the Char page are unsaved work as typed text is: New
// asks before it drops them, and Save writes them into the program's files.
TEST_F(Flow, NewAsksForDrawnCharacters) {
  fs::path a = Make("a.sxb", "A=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  ASSERT_FALSE(f.sxbPage().editor()->isModified());
  // The editor is unmodified after loading, so only the drawn pattern can make New ask.
  f.workspace().charSets.SetPattern(2, 5, "FF818181818181FF");
  f.charPage().charSetsReset();
  ModalDriver d;
  d.Click(QMessageBox::Cancel);
  f.newProgram();
  EXPECT_EQ(d.pending(), 0u);
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts.at(0), texts::kUnsavedText);
  // Cancel left the drawn pattern in place.
  EXPECT_EQ(f.workspace().charSets.Entry(2, 5).Pattern, "FF818181818181FF");
  d.Click(QMessageBox::Save);
  f.newProgram();
  EXPECT_EQ(d.pending(), 0u);
  // Save wrote the pattern into a.cset beside a.sxb.
  EXPECT_NE(ReadAll(work() / "a.cset").find("3005,\"FF818181818181FF\""), std::string::npos);
  // Loaded again, with characters only chosen in the table, nothing is asked.
  ASSERT_TRUE(f.loadProgram(a.string()));
  EXPECT_EQ(f.workspace().charSets.Entry(2, 5).Pattern, "FF818181818181FF");
  // Only the current cell moves and no pattern changes, so New must ask nothing and the count of
  // questions stays at 2.
  W<QTableWidget>(f, "ctab")->setCurrentCell(7, 0);
  W<QTableWidget>(f, "ctab")->setCurrentCell(9, 0);
  QApplication::processEvents();
  f.newProgram();
  EXPECT_EQ(d.texts.size(), 2u);
}

TEST_F(Flow, NewDiscardClearsEverything) {
  // Installed with its standard library, whose names New reads.
  WriteAll(fx.dir / "prog" / "lib" / "StdLib.xblib", "");
  MainWindow& f = fx.Start();
  Type(f, "X=1");
  // Text in the XB page and an error in the log; New must clear both, along with the error
  // counter.
  W<QPlainTextEdit>(f, "xb")->setPlainText("100 X=1");
  f.logMessage(0, "old error");
  ModalDriver d;
  d.Click(QMessageBox::Discard);
  f.newProgram();
  EXPECT_EQ(f.sxbPage().text(), "");
  EXPECT_EQ(W<QPlainTextEdit>(f, "xb")->toPlainText().toStdString(), "");
  EXPECT_EQ(W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString(), "");
  EXPECT_EQ(f.workspace().log.errors(), 0);
  EXPECT_EQ(f.windowTitle().toStdString(), texts::kCaptionNew);
}

TEST_F(Flow, NewSaveAsksForANameAndAppendsExtension) {
  MainWindow& f = fx.Start();
  Type(f, "X=1\n");
  ModalDriver d;
  d.Click(QMessageBox::Save);
  // A name without extension: ".sxb" is appended, and the project and XB files take the same base
  // name.
  d.ChooseFile((work() / "demo").string());
  f.newProgram();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(ReadAll(work() / "demo.sxb"), "X=1\n");
  EXPECT_TRUE(fs::exists(work() / "demo.xbp"));
  EXPECT_TRUE(fs::exists(work() / "demo.xb"));
  // No character definitions of its own: no file of them.
  EXPECT_FALSE(fs::exists(work() / "demo.cset"));
  EXPECT_EQ(f.sxbPage().text(), "");
  EXPECT_EQ(A(f, "Recent1")->text().toStdString(), (work() / "demo.sxb").string());
}

TEST_F(Flow, CancelledSaveDialogStopsNewAndKeepsText) {
  MainWindow& f = fx.Start();
  Type(f, "X=1\n");
  ModalDriver d;
  d.Click(QMessageBox::Save);
  // Save on the question, then the name dialog cancelled and its message acknowledged. New stops,
  // keeping both the text and the missing name.
  d.CancelDialog();
  d.Click(QMessageBox::Ok);  // "Save file cancelled."
  f.newProgram();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.back(), texts::kSaveCancelled);
  EXPECT_EQ(f.sxbPage().text(), "X=1\n");
  EXPECT_TRUE(f.workspace().sxbFile.empty());
}

TEST_F(Flow, SaveNameContainingSxbKeepsIt) {
  MainWindow& f = fx.Start();
  Type(f, "X=1\n");
  ModalDriver d;
  // The name already contains "SXB" in some case, so nothing is appended.
  d.ChooseFile((work() / "demo.SXB.txt").string());
  ASSERT_TRUE(f.saveProgram());
  EXPECT_TRUE(fs::exists(work() / "demo.SXB.txt"));
  EXPECT_EQ(f.windowTitle().toStdString(), "Quorvel - " + (work() / "demo.SXB.txt").string());
}

TEST_F(Flow, BlankUnnamedProgramIsNotSavedAndNothingShown) {
  MainWindow& f = fx.Start();
  // Whitespace only: saving this unnamed program opens no dialog and leaves work empty.
  f.sxbPage().editor()->setText("   \n ");
  ModalDriver d;
  EXPECT_TRUE(f.saveProgram());
  QApplication::processEvents();
  EXPECT_EQ(d.unexpected, 0);
  EXPECT_TRUE(fs::is_empty(work()));
}

TEST_F(Flow, OpenSxbAndProjectFiles) {
  fs::path a = Make("a.sxb", "A=1\n");
  // A project file without Files/SXB opens the SXB file beside it, found
  // without regard to case.
  Make("b.SXB", "B=2\n");
  // b.xbp has no Files/SXB entry, so b.SXB beside it is opened although its extension differs in
  // case. LineStart=500 reaches the start-number field.
  fs::path bp = Make("b.xbp", "[Param]\nLineStart=500\n");
  MainWindow& f = fx.Start();
  ModalDriver d;
  d.ChooseFile(a.string());
  f.openProgram();
  EXPECT_EQ(f.sxbPage().text(), "A=1\n");
  EXPECT_EQ(f.pages()->currentWidget(), &f.sxbPage());
  d.ChooseFile(bp.string());
  f.openProgram();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(f.sxbPage().text(), "B=2\n");
  EXPECT_EQ(W<QLineEdit>(f, "MaskEdit1")->text().toStdString(), "500");
  // The opened SXB file, not the project file, goes to the top of the recent list.
  EXPECT_EQ(A(f, "Recent1")->text().toStdString(), (work() / "b.SXB").string());
  EXPECT_EQ(A(f, "Recent2")->text().toStdString(), a.string());
}

TEST_F(Flow, OpenAsksBeforeDroppingEdits) {
  fs::path a = Make("a.sxb", "A=1\n");
  MainWindow& f = fx.Start();
  Type(f, "UNSAVED");
  ModalDriver d;
  d.ChooseFile(a.string());
  // The file is chosen first, then Cancel is given on the unsaved question, so the text stays
  // "UNSAVED".
  d.Click(QMessageBox::Cancel);
  f.openProgram();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(f.sxbPage().text(), "UNSAVED");
}

TEST_F(Flow, RecentItemsMoveToTopAndMissingFileIsReported) {
  fs::path a = Make("a.sxb", "A\n");
  fs::path b = Make("b.sxb", "B\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  ASSERT_TRUE(f.loadProgram(b.string()));
  EXPECT_EQ(A(f, "Recent1")->text().toStdString(), b.string());
  EXPECT_EQ(A(f, "Recent2")->text().toStdString(), a.string());
  // Opening the second entry moves a.sxb to the top.
  A(f, "Recent2")->trigger();
  EXPECT_EQ(f.sxbPage().text(), "A\n");
  EXPECT_EQ(A(f, "Recent1")->text().toStdString(), a.string());
  // Names compare with case: another spelling is another entry.
  f.addRecentFile((work() / "A.sxb").string());
  EXPECT_EQ(A(f, "Recent2")->text().toStdString(), a.string());
  // An empty entry: the "not found" box for an empty name; nothing changes.
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  // The fourth entry is empty, so the message shows an empty name between its two spaces, and the
  // current program stays.
  A(f, "Recent4")->trigger();
  EXPECT_EQ(d.texts.at(0), "File  not found.");
  EXPECT_EQ(f.sxbPage().text(), "A\n");
}

TEST_F(Flow, SaveAsGivesNewNamesAndFreshScripts) {
  fs::path a = Make("a.sxb", "A=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  // Device index 2 goes into the regenerated load script as DSK2.
  f.appSettings().deviceIndex = 2;  // "DSK2"
  W<QPlainTextEdit>(f, "MemoIntLoad")->setPlainText("CUSTOM");
  ModalDriver d;
  d.ChooseFile((work() / "copy.sxb").string());
  f.saveProgramAs();
  EXPECT_EQ(f.workspace().sxbFile, (work() / "copy.sxb").string());
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXB")->text().toStdString(), (work() / "copy").string());
  // The custom script is replaced by one built from the device and the new base name.
  EXPECT_EQ(W<QPlainTextEdit>(f, "MemoIntLoad")->toPlainText().toStdString(), "OLD DSK2.copy :RET.");
  EXPECT_EQ(ReadAll(work() / "copy.sxb"), "A=1\n");
  // The new project file has them already: opened again without another
  // save, Load does not load the old program.
  f.newProgram();
  // Reloading copy.sxb must show the new script, read from the copy.xbp that Save as wrote.
  ASSERT_TRUE(f.loadProgram((work() / "copy.sxb").string()));
  EXPECT_EQ(W<QPlainTextEdit>(f, "MemoIntLoad")->toPlainText().toStdString(), "OLD DSK2.copy :RET.");
  // A cancelled Save as keeps the old name.
  d.CancelDialog();
  d.Click(QMessageBox::Ok);
  f.saveProgramAs();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(f.workspace().sxbFile, (work() / "copy.sxb").string());
}

// The short names typed on the Variables page and the cartridge list stay
// with the program under its new name; the old program keeps its own.
TEST_F(Flow, SaveAsKeepsShortNamesAndCartList) {
  fs::path a = Make("a.sxb", "SCORE=1\n");
  // Short name SC, as typed on the Variables page, plus a cartridge list; both must be copied
  // under the new name byte for byte.
  const std::string vxr = "SCORE                                   SC      100\r\n";
  const std::string cart =
      "Bank;Number;File;Padding;Offset;Length;>>;Size;Entry;Comment;Sort\r\n0;0;x.bin;;;;;missing;;;0010000\r\n";
  WriteAll(work() / "a.vxr", vxr);
  WriteAll(work() / "a.cart", cart);
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  ModalDriver d;
  d.ChooseFile((work() / "game.sxb").string());
  f.saveProgramAs();
  ASSERT_EQ(f.workspace().sxbFile, (work() / "game.sxb").string());
  EXPECT_EQ(W<QLineEdit>(f, "EdFileVXR")->text().toStdString(), (work() / "game.vxr").string());
  EXPECT_EQ(ReadAll(work() / "game.vxr"), vxr);
  EXPECT_EQ(ReadAll(work() / "game.cart"), cart);
  // The old program's files are left as they were.
  EXPECT_EQ(ReadAll(work() / "a.vxr"), vxr);
  EXPECT_EQ(ReadAll(work() / "a.cart"), cart);
}

TEST_F(Flow, DropAsksThenSavesAndLoads) {
  fs::path a = Make("a.sxb", "A=1\n");
  fs::path b = Make("b.sxb", "B=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  // append marks the editor modified, so the drop must ask about the edits.
  f.sxbPage().editor()->append("X=2\n");
  ModalDriver d;
  // No to the "Load file ... ?" question keeps a.sxb loaded.
  d.Click(QMessageBox::No);
  f.dropFile(b.string());
  EXPECT_EQ(d.texts.at(0), "Load file " + b.string() + " ?");
  EXPECT_EQ(f.workspace().sxbFile, a.string());
  // Yes to the load question, then Save on the unsaved question: a.sxb is written with the
  // appended line before b.sxb is loaded.
  d.Click(QMessageBox::Yes);
  d.Click(QMessageBox::Save);
  f.dropFile(b.string());
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(ReadAll(a), "A=1\nX=2\n");
  EXPECT_EQ(f.sxbPage().text(), "B=1\n");
}

TEST_F(Flow, CloseWithEditsCancelKeepsWindowOpen) {
  fs::path a = Make("a.sxb", "A=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  f.sxbPage().editor()->append("B=2\n");
  ModalDriver d;
  // Cancel refuses the close, so the window stays and a.sxb is untouched. Save on the next attempt
  // writes the file and lets the window close.
  d.Click(QMessageBox::Cancel);
  EXPECT_FALSE(fx.Close());
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(ReadAll(a), "A=1\n");
  d.Click(QMessageBox::Save);
  EXPECT_TRUE(fx.Close());
  EXPECT_EQ(ReadAll(a), "A=1\nB=2\n");
}

TEST_F(Flow, CloseUnnamedCancelledDialogKeepsWindowOpen) {
  MainWindow& f = fx.Start();
  Type(f, "NEW TEXT\n");
  ModalDriver d;
  d.Click(QMessageBox::Save);
  // Cancelling the unnamed program's save dialog and acknowledging its message refuses the close;
  // Discard then lets it close.
  d.CancelDialog();
  d.Click(QMessageBox::Ok);
  EXPECT_FALSE(fx.Close());
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(f.sxbPage().text(), "NEW TEXT\n");
  d.Click(QMessageBox::Discard);
  EXPECT_TRUE(fx.Close());
}

TEST_F(Flow, CloseNamedUnchangedProgramSavesItsProject) {
  fs::path a = Make("a.sxb", "A=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  // Closing an unchanged named program still writes its project file and records it as the first
  // recent file in the ini file.
  EXPECT_TRUE(fx.Close());
  EXPECT_TRUE(fs::exists(work() / "a.xbp"));
  EXPECT_EQ(IniFile(fx.ini()).ReadString("Recent", "File1"), a.string());
}

TEST_F(Flow, WriteFailureShowsMessageAndKeepsText) {
  // The XB text file's name is a folder: its write fails whole.
  fs::path a = Make("a.sxb", "A=1\n");
  fs::create_directories(work() / "adir");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  // The XB text file's name now points at a directory, so writing it fails.
  W<QLineEdit>(f, "EdFileXBtxt")->setText(QString::fromStdString((work() / "adir").string()));
  f.sxbPage().editor()->append("B\n");
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  A(f, "MenuSave")->trigger();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_TRUE(fs::is_directory(work() / "adir"));
  EXPECT_TRUE(f.sxbPage().editor()->isModified());
  EXPECT_FALSE(fs::exists(work() / "a.xbp"));  // the rest of the command did not run
  // Closing still asks, so the text is not lost.
  d.Click(QMessageBox::Cancel);
  EXPECT_FALSE(fx.Close());
}

TEST_F(Flow, LatinOneBytesSurviveLoadAndSave) {
  // Latin-1 bytes, including 0x80 and 0xFF, and a CRLF end beside an LF end must come back byte
  // for byte after load and save.
  std::string text = "PRINT \"\xA9\xE9\xFF\x80\"\r\nX=1\n";
  fs::path a = Make("l.sxb", text);
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  EXPECT_EQ(f.sxbPage().text(), text);
  ASSERT_TRUE(f.saveProgram());
  EXPECT_EQ(ReadAll(a), text);
}

TEST_F(Flow, NonAsciiFileNameFromDialogKeepsItsBytes) {
  MainWindow& f = fx.Start();
  Type(f, "X=1\n");
  // A UTF-8 file name; the name from the dialog must reach the workspace and the file system with
  // the same bytes.
  std::string name = (work() /
                      "pr\xC3\xBC"
                      "fung.sxb")
                         .string();  // UTF-8 file name
  ModalDriver d;
  d.ChooseFile(name);
  ASSERT_TRUE(f.saveProgram());
  EXPECT_EQ(f.workspace().sxbFile, name);
  EXPECT_EQ(ReadAll(name), "X=1\n");
  EXPECT_TRUE(fs::exists(work() / "pr\xC3\xBC"
                                  "fung.xbp"));
}

TEST_F(Flow, NoProgramFileMayOverwriteTheSource) {
  fs::path a = Make("a.sxb", "A=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  f.sxbPage().editor()->append("B=2\n");
  W<QPlainTextEdit>(f, "xb")->setPlainText("100 A=1");
  // The XB text file is given the source's own name. Save must refuse, leave a.sxb as it was and
  // keep the editor modified.
  W<QLineEdit>(f, "EdFileXBtxt")->setText(QString::fromStdString(a.string()));
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  A(f, "MenuSave")->trigger();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.at(0), texts::kNotTheSource + a.string());
  EXPECT_EQ(ReadAll(a), "A=1\n");
  EXPECT_TRUE(f.sxbPage().editor()->isModified());
}

TEST_F(Flow, DroppedFilesOnlyTheFirstCounts) {
  fs::path a = Make("a.sxb", "A=1\n");
  fs::path b = Make("b.sxb", "B=1\n");
  MainWindow& f = fx.Start();
  // Allocated on the heap because both events only point at it; it is deleted at the end of the
  // test.
  auto* mime = new QMimeData;
  mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(a.string())),
                 QUrl::fromLocalFile(QString::fromStdString(b.string()))});
  ModalDriver d;
  d.Click(QMessageBox::Yes);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&f, &enter);
  // The enter event must be accepted for the drop to follow, as in a real drag.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&f, &drop);
  EXPECT_TRUE(drop.isAccepted());
  // The drop is answered first; its question comes after it.
  EXPECT_EQ(d.pending(), 1u);
  // Up to 100 rounds of 20 ms for the queued question to open and be answered.
  for (int i = 0; i < 100 && d.pending(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(d.pending(), 0u);
  // Only the first of the two dropped files is offered and loaded.
  EXPECT_EQ(d.texts.at(0), "Load file " + a.string() + " ?");
  EXPECT_EQ(f.sxbPage().text(), "A=1\n");
  delete mime;
}
