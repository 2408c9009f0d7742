// Paths on which a user's text, project or settings could be lost: bytes the
// editor must keep, files a save must not replace with less than they hold,
// and failures that must neither lose the text nor trap the window.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "common/ini_file.h"
#include "gui_support.h"
#include "workbench/texts.h"

namespace fs = std::filesystem;

namespace {
struct Safety : ::testing::Test {
  WorkbenchFixture fx;
  fs::path work() const { return fx.dir / "work"; }
  fs::path Make(const std::string& name, const std::string& text) {
    WriteAll(work() / name, text);
    return work() / name;
  }
  static std::string Q2S(const QString& s) { return s.toLatin1().toStdString(); }
};
}  // namespace

// A NUL byte (a file opened by mistake, or a stray control code) must not cut
// the text: what follows it would be gone at the next save.
TEST_F(Safety, NulBytesAndEveryOtherByteSurviveLoadAndSave) {
  std::string text("10 A$=\"\x00\x01\x90\xFF\"\r\nB=2\rC=3\n", 20);
  fs::path a = Make("n.sxb", text);
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  EXPECT_EQ(f.sxbPage().text(), text);
  EXPECT_FALSE(f.sxbPage().editor()->isModified());
  ASSERT_TRUE(f.saveProgram());
  EXPECT_EQ(ReadAll(a), text);
}

// Opening a project and saving it (also at shut-down) writes the XB page back
// to the XB text file: the page shows that file, so it is not emptied.
TEST_F(Safety, OpeningAProjectKeepsItsXbTextFile) {
  fs::path a = Make("p.sxb", "PRINT 1\n");
  Make("p.xb", "100 PRINT 1\r\n110 CALL KEY(0,K,S)\r\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  EXPECT_EQ(Q2S(W<QPlainTextEdit>(f, "xb")->toPlainText()), "100 PRINT 1\n110 CALL KEY(0,K,S)\n");
  EXPECT_TRUE(W<QPlainTextEdit>(f, "xb")->isReadOnly());
  EXPECT_TRUE(fx.Close());
  EXPECT_EQ(ReadAll(work() / "p.xb"), "100 PRINT 1\n110 CALL KEY(0,K,S)\n");
}

// A character-set file with a line the reader refuses is kept whole: saving
// would otherwise write back only the lines before the faulty one.
TEST_F(Safety, DamagedCharSetFileIsNotOverwritten) {
  fs::path a = Make("c.sxb", "PRINT 1\n");
  const std::string cset = "not a character definition\r\n";
  Make("c.cset", cset);
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  ASSERT_TRUE(f.saveProgram());
  EXPECT_EQ(ReadAll(work() / "c.cset"), cset);
  const std::string c = (work() / "c.cset").string();
  EXPECT_NE(Q2S(W<QPlainTextEdit>(f, "Log")->toPlainText())
                .find(texts::kCharsetNotOverwritten1 + c + texts::kCharsetNotOverwritten2),
            std::string::npos);
  // A program whose file loads again is saved as usual.
  fs::remove(work() / "c.cset");
  ASSERT_TRUE(f.loadProgram(a.string()));
  ASSERT_TRUE(f.saveProgram());
  EXPECT_TRUE(fs::exists(work() / "c.cset"));
}

// The dialog asks before replacing the name it was given; with ".sxb" added
// the name may be another program, which is replaced only on Yes.
TEST_F(Safety, AddedExtensionNeverReplacesAnotherProgramUnasked) {
  fs::path other = Make("other.sxb", "KEEP ME\n");
  MainWindow& f = fx.Start();
  f.sxbPage().editor()->setText("NEW\n");
  ModalDriver d;
  d.ChooseFile((work() / "other").string());
  d.Click(QMessageBox::No);
  d.Click(QMessageBox::Ok);  // "Save file cancelled."
  EXPECT_FALSE(f.saveProgram());
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.at(0), texts::kReplaceQ1 + other.string() + texts::kReplaceQ2);
  EXPECT_EQ(ReadAll(other), "KEEP ME\n");
  EXPECT_TRUE(f.workspace().sxbFile.empty());
  d.ChooseFile((work() / "other").string());
  d.Click(QMessageBox::Yes);
  EXPECT_TRUE(f.saveProgram());
  EXPECT_EQ(ReadAll(other), "NEW\n");
}

// A Save as whose write fails leaves the program on its own name and files,
// so the next Save does not go to the failed place or another program's names.
TEST_F(Safety, FailedSaveAsKeepsTheProgramsNameAndFiles) {
  fs::path a = Make("a.sxb", "A=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  const QString title = f.windowTitle();
  const QString program = W<QLineEdit>(f, "EdFileXB")->text();
  f.sxbPage().editor()->append("B=2\n");
  ModalDriver d;
  d.ChooseFile((work() / "missing" / "b.sxb").string());
  d.Click(QMessageBox::Ok);  // the write error
  A(f, "MnSaveAs")->trigger();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(f.workspace().sxbFile, a.string());
  EXPECT_EQ(f.windowTitle(), title);
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXB")->text(), program);
  EXPECT_EQ(Q2S(W<QLineEdit>(f, "EdFilePrj")->text()), (work() / "a.xbp").string());
  ASSERT_TRUE(f.saveProgram());
  EXPECT_EQ(ReadAll(a), "A=1\nB=2\n");
  EXPECT_TRUE(fs::exists(work() / "a.xbp"));
  EXPECT_EQ(IniFile(work() / "a.xbp").ReadString("Files", "SXB"), a.string());
}

// Shut-down whose save fails (an unchanged program on a disk that refuses the
// write): the window stays with its text, and the next close asks, so Discard
// can end the program instead of failing the same way for ever.
TEST_F(Safety, FailedSaveAtShutDownThenAsks) {
  fs::path a = Make("a.sxb", "A=1\n");
  fs::create_directories(work() / "adir");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  W<QLineEdit>(f, "EdFileXBtxt")->setText(QString::fromStdString((work() / "adir").string()));
  f.sxbPage().editor()->setModified(false);
  ModalDriver d;
  d.Click(QMessageBox::Ok);  // the write error
  EXPECT_FALSE(fx.Close());
  EXPECT_EQ(f.sxbPage().text(), "A=1\n");
  d.Click(QMessageBox::Discard);
  EXPECT_TRUE(fx.Close());
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.at(1), texts::kUnsavedText);
}

// A settings file that cannot be written (a read-only program folder) is
// reported, but the window still closes once the program is saved.
TEST_F(Safety, UnwritableSettingsFileDoesNotKeepTheWindowOpen) {
  fs::path a = Make("a.sxb", "A=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  f.sxbPage().editor()->append("B=2\n");
  fs::remove(fx.ini());
  fs::create_directories(fx.ini() / "blocked");  // the settings name is a folder now
  ModalDriver d;
  d.Click(QMessageBox::Save);
  d.Click(QMessageBox::Ok);  // the settings write error
  EXPECT_TRUE(fx.Close());
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(ReadAll(a), "A=1\nB=2\n");
}

// "Save Log" never writes the log over the program itself.
TEST_F(Safety, SaveLogNeverReplacesTheProgram) {
  fs::path a = Make("prog.log", "PRINT 1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  A(f, "MenuItemLogSave")->trigger();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.texts.at(0), texts::kNotTheSource + a.string());
  EXPECT_EQ(ReadAll(a), "PRINT 1\n");
}

// Settings and project keys are written over the files as they are at that
// moment: what another running workbench (or the user) stored since this one
// read them is kept.
TEST_F(Safety, WritesKeepKeysStoredMeanwhile) {
  fs::path a = Make("a.sxb", "A=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(a.string()));
  {
    IniFile other(fx.ini());
    other.WriteString("Assembler", "Path", "/opt/zelk");
    IniFile prj(work() / "a.xbp");
    prj.WriteString("Other", "Note", "kept");
  }
  EXPECT_TRUE(fx.Close());
  EXPECT_EQ(IniFile(fx.ini()).ReadString("Assembler", "Path"), "/opt/zelk");
  EXPECT_EQ(IniFile(fx.ini()).ReadString("Recent", "File1"), a.string());
  EXPECT_EQ(IniFile(work() / "a.xbp").ReadString("Other", "Note"), "kept");
  EXPECT_EQ(IniFile(work() / "a.xbp").ReadString("Files", "SXB"), a.string());
}
