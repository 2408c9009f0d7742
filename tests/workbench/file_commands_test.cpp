// New, Open, Open Recent, Save, Save as, dropped files and closing the window,
// with the Save/Discard/Cancel question answered through the real boxes.
#include <gtest/gtest.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "common/ini_file.h"
#include "gui_support.h"
#include "workbench/texts.h"


namespace fs = std::filesystem;

namespace {
struct Flow : ::testing::Test {
  WorkbenchFixture fx;
  fs::path work() const { return fx.dir / "work"; }
  fs::path Make(const std::string& name, const std::string& text) {
    WriteAll(work() / name, text);
    return work() / name;
  }
  void Type(TForm1& f, const std::string& text) {
    f.SynEdit1->setText(QString::fromLatin1(text.c_str()));
    ASSERT_TRUE(f.SynEdit1->isModified());
  }
};
}  // namespace

TEST_F(Flow, NewAsksAndCancelKeepsTheText) {
  TForm1& f = fx.Start();
  Type(f, "PRINT \"KEEP\"");
  ModalDriver d;
  d.Click(QMessageBox::Cancel);
  f.MenuNewClick();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.at(0), texts::kUnsavedText);
  EXPECT_EQ(f.EditorText(), "PRINT \"KEEP\"");
}

TEST_F(Flow, NewDiscardClearsEverything) {
  TForm1& f = fx.Start();
  Type(f, "X=1");
  f.xb->setPlainText("100 X=1");
  f.LogMessage(0, "old error");
  ModalDriver d;
  d.Click(QMessageBox::Discard);
  f.MenuNewClick();
  EXPECT_EQ(f.EditorText(), "");
  EXPECT_EQ(f.xb->toPlainText().toStdString(), "");
  EXPECT_EQ(f.Log->toPlainText().toStdString(), "");
  EXPECT_EQ(ErrorCount, 0);
  EXPECT_EQ(f.windowTitle().toStdString(), texts::kCaptionNew);
}

TEST_F(Flow, NewSaveAsksForANameAndAppendsExtension) {
  TForm1& f = fx.Start();
  Type(f, "X=1\n");
  ModalDriver d;
  d.Click(QMessageBox::Save);
  d.ChooseFile((work() / "demo").string());
  f.MenuNewClick();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(ReadAll(work() / "demo.sxb"), "X=1\n");
  EXPECT_TRUE(fs::exists(work() / "demo.xbp"));
  EXPECT_TRUE(fs::exists(work() / "demo.xb"));
  EXPECT_TRUE(fs::exists(work() / "demo.cset"));
  EXPECT_EQ(f.EditorText(), "");
  EXPECT_EQ(f.MnRecent[0]->text().toStdString(), (work() / "demo.sxb").string());
}

TEST_F(Flow, CancelledSaveDialogStopsNewAndKeepsText) {
  TForm1& f = fx.Start();
  Type(f, "X=1\n");
  ModalDriver d;
  d.Click(QMessageBox::Save);
  d.CancelDialog();
  d.Click(QMessageBox::Ok);  // "Save file cancelled."
  f.MenuNewClick();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.back(), texts::kSaveCancelled);
  EXPECT_EQ(f.EditorText(), "X=1\n");
  EXPECT_TRUE(f.SxbFileName.empty());
}

TEST_F(Flow, SaveNameContainingSxbKeepsIt) {
  TForm1& f = fx.Start();
  Type(f, "X=1\n");
  ModalDriver d;
  d.ChooseFile((work() / "demo.SXB.txt").string());
  ASSERT_TRUE(f.SaveProject());
  EXPECT_TRUE(fs::exists(work() / "demo.SXB.txt"));
  EXPECT_EQ(f.windowTitle().toStdString(), "Quorvel - " + (work() / "demo.SXB.txt").string());
}

TEST_F(Flow, BlankUnnamedProgramIsNotSavedAndNothingShown) {
  TForm1& f = fx.Start();
  f.SynEdit1->setText("   \n ");
  ModalDriver d;
  EXPECT_TRUE(f.SaveProject());
  QApplication::processEvents();
  EXPECT_EQ(d.unexpected, 0);
  EXPECT_TRUE(fs::is_empty(work()));
}

TEST_F(Flow, OpenSxbAndProjectFiles) {
  fs::path a = Make("a.sxb", "A=1\n");
  // A project file without Files/SXB opens the SXB file beside it, found
  // without regard to case.
  Make("b.SXB", "B=2\n");
  fs::path bp = Make("b.xbp", "[Param]\nLineStart=500\n");
  TForm1& f = fx.Start();
  ModalDriver d;
  d.ChooseFile(a.string());
  f.MenuOpenClick();
  EXPECT_EQ(f.EditorText(), "A=1\n");
  EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet1);
  d.ChooseFile(bp.string());
  f.MenuOpenClick();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(f.EditorText(), "B=2\n");
  EXPECT_EQ(f.MaskEdit1->text().toStdString(), "500");
  EXPECT_EQ(f.MnRecent[0]->text().toStdString(), (work() / "b.SXB").string());
  EXPECT_EQ(f.MnRecent[1]->text().toStdString(), a.string());
}

TEST_F(Flow, OpenAsksBeforeDroppingEdits) {
  fs::path a = Make("a.sxb", "A=1\n");
  TForm1& f = fx.Start();
  Type(f, "UNSAVED");
  ModalDriver d;
  d.ChooseFile(a.string());
  d.Click(QMessageBox::Cancel);
  f.MenuOpenClick();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(f.EditorText(), "UNSAVED");
}

TEST_F(Flow, RecentItemsMoveToTopAndMissingFileIsReported) {
  fs::path a = Make("a.sxb", "A\n");
  fs::path b = Make("b.sxb", "B\n");
  TForm1& f = fx.Start();
  ASSERT_TRUE(f.LoadProject(a.string()));
  ASSERT_TRUE(f.LoadProject(b.string()));
  EXPECT_EQ(f.MnRecent[0]->text().toStdString(), b.string());
  EXPECT_EQ(f.MnRecent[1]->text().toStdString(), a.string());
  f.MnRecent[1]->trigger();
  EXPECT_EQ(f.EditorText(), "A\n");
  EXPECT_EQ(f.MnRecent[0]->text().toStdString(), a.string());
  // Names compare with case: another spelling is another entry.
  f.AddRecentFile((work() / "A.sxb").string());
  EXPECT_EQ(f.MnRecent[1]->text().toStdString(), a.string());
  // An empty entry: the "not found" box for an empty name; nothing changes.
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  f.MnRecent[3]->trigger();
  EXPECT_EQ(d.texts.at(0), "File  not found.");
  EXPECT_EQ(f.EditorText(), "A\n");
}

TEST_F(Flow, SaveAsGivesNewNamesAndFreshScripts) {
  fs::path a = Make("a.sxb", "A=1\n");
  TForm1& f = fx.Start();
  ASSERT_TRUE(f.LoadProject(a.string()));
  f.IntDevice = "DSK2";
  f.MemoIntLoad->setPlainText("CUSTOM");
  ModalDriver d;
  d.ChooseFile((work() / "copy.sxb").string());
  f.MnSaveAsClick();
  EXPECT_EQ(f.SxbFileName, (work() / "copy.sxb").string());
  EXPECT_EQ(f.EdFileXB->text().toStdString(), (work() / "copy").string());
  EXPECT_EQ(f.MemoIntLoad->toPlainText().toStdString(), "OLD DSK2.copy :RET.");
  EXPECT_EQ(ReadAll(work() / "copy.sxb"), "A=1\n");
  // A cancelled Save as keeps the old name.
  d.CancelDialog();
  d.Click(QMessageBox::Ok);
  f.MnSaveAsClick();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(f.SxbFileName, (work() / "copy.sxb").string());
}

TEST_F(Flow, DropAsksThenSavesAndLoads) {
  fs::path a = Make("a.sxb", "A=1\n");
  fs::path b = Make("b.sxb", "B=1\n");
  TForm1& f = fx.Start();
  ASSERT_TRUE(f.LoadProject(a.string()));
  f.SynEdit1->append("X=2\n");
  ModalDriver d;
  d.Click(QMessageBox::No);
  f.FormDropFiles(b.string());
  EXPECT_EQ(d.texts.at(0), "Load file " + b.string() + " ?");
  EXPECT_EQ(f.SxbFileName, a.string());
  d.Click(QMessageBox::Yes);
  d.Click(QMessageBox::Save);
  f.FormDropFiles(b.string());
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(ReadAll(a), "A=1\nX=2\n");
  EXPECT_EQ(f.EditorText(), "B=1\n");
}

TEST_F(Flow, CloseWithEditsCancelKeepsWindowOpen) {
  fs::path a = Make("a.sxb", "A=1\n");
  TForm1& f = fx.Start();
  ASSERT_TRUE(f.LoadProject(a.string()));
  f.SynEdit1->append("B=2\n");
  ModalDriver d;
  d.Click(QMessageBox::Cancel);
  EXPECT_FALSE(fx.Close());
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(ReadAll(a), "A=1\n");
  d.Click(QMessageBox::Save);
  EXPECT_TRUE(fx.Close());
  EXPECT_EQ(ReadAll(a), "A=1\nB=2\n");
}

TEST_F(Flow, CloseUnnamedCancelledDialogKeepsWindowOpen) {
  TForm1& f = fx.Start();
  Type(f, "NEW TEXT\n");
  ModalDriver d;
  d.Click(QMessageBox::Save);
  d.CancelDialog();
  d.Click(QMessageBox::Ok);
  EXPECT_FALSE(fx.Close());
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(f.EditorText(), "NEW TEXT\n");
  d.Click(QMessageBox::Discard);
  EXPECT_TRUE(fx.Close());
}

TEST_F(Flow, CloseNamedUnchangedProgramSavesItsProject) {
  fs::path a = Make("a.sxb", "A=1\n");
  TForm1& f = fx.Start();
  ASSERT_TRUE(f.LoadProject(a.string()));
  EXPECT_TRUE(fx.Close());
  EXPECT_TRUE(fs::exists(work() / "a.xbp"));
  EXPECT_EQ(IniFile(fx.ini()).ReadString("Recent", "File1"), a.string());
}

TEST_F(Flow, WriteFailureShowsMessageAndKeepsText) {
  // The XB text file's name is a folder: its write fails whole.
  fs::path a = Make("a.sxb", "A=1\n");
  fs::create_directories(work() / "adir");
  TForm1& f = fx.Start();
  ASSERT_TRUE(f.LoadProject(a.string()));
  f.EdFileXBtxt->setText(QString::fromStdString((work() / "adir").string()));
  f.SynEdit1->append("B\n");
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  f.MenuSave->trigger();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_TRUE(fs::is_directory(work() / "adir"));
  EXPECT_TRUE(f.SynEdit1->isModified());
  EXPECT_FALSE(fs::exists(work() / "a.xbp"));  // the rest of the command did not run
  // Closing still asks, so the text is not lost.
  d.Click(QMessageBox::Cancel);
  EXPECT_FALSE(fx.Close());
}

TEST_F(Flow, LatinOneBytesSurviveLoadAndSave) {
  std::string text = "PRINT \"\xA9\xE9\xFF\x80\"\r\nX=1\n";
  fs::path a = Make("l.sxb", text);
  TForm1& f = fx.Start();
  ASSERT_TRUE(f.LoadProject(a.string()));
  EXPECT_EQ(f.EditorText(), text);
  ASSERT_TRUE(f.SaveProject());
  EXPECT_EQ(ReadAll(a), text);
}

TEST_F(Flow, NonAsciiFileNameFromDialogKeepsItsBytes) {
  TForm1& f = fx.Start();
  Type(f, "X=1\n");
  std::string name = (work() / "pr\xC3\xBC" "fung.sxb").string();  // UTF-8 file name
  ModalDriver d;
  d.ChooseFile(name);
  ASSERT_TRUE(f.SaveProject());
  EXPECT_EQ(f.SxbFileName, name);
  EXPECT_EQ(ReadAll(name), "X=1\n");
  EXPECT_TRUE(fs::exists(work() / "pr\xC3\xBC" "fung.xbp"));
}

TEST_F(Flow, NoProgramFileMayOverwriteTheSource) {
  fs::path a = Make("a.sxb", "A=1\n");
  TForm1& f = fx.Start();
  ASSERT_TRUE(f.LoadProject(a.string()));
  f.SynEdit1->append("B=2\n");
  f.xb->setPlainText("100 A=1");
  f.EdFileXBtxt->setText(QString::fromStdString(a.string()));
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  f.MenuSave->trigger();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.at(0), texts::kNotTheSource + a.string());
  EXPECT_EQ(ReadAll(a), "A=1\n");
  EXPECT_TRUE(f.SynEdit1->isModified());
}

TEST_F(Flow, DroppedFilesOnlyTheFirstCounts) {
  fs::path a = Make("a.sxb", "A=1\n");
  fs::path b = Make("b.sxb", "B=1\n");
  TForm1& f = fx.Start();
  auto* mime = new QMimeData;
  mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(a.string())),
                 QUrl::fromLocalFile(QString::fromStdString(b.string()))});
  ModalDriver d;
  d.Click(QMessageBox::Yes);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&f, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&f, &drop);
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.at(0), "Load file " + a.string() + " ?");
  EXPECT_EQ(f.EditorText(), "A=1\n");
  delete mime;
}
