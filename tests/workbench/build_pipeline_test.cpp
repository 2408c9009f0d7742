// The Export menu end to end on the offscreen platform: Build Project from an
// SXB file to the XB page, the PROGRAM, MERGE and .vxr files, the summary,
// the Integration buttons, the gauge and the project file; programs with
// errors and with embedded assembler; the post-processing command and its
// wait on the window's clock.
#include <Qsci/qsciscintilla.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include "common/ini_file.h"
#include "gui_support.h"
#include "integration/fake_link.h"
#include "workbench/model/build_texts.h"
#include "workbench/model/project_rules.h"
#include "workbench/texts.h"
#include "workbench/widgets/qt_text.h"

namespace fs = std::filesystem;
using namespace build_texts;

namespace {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

// A TIFILES header: signature, then bytes 8 to 15, then 112 zeros.
std::string TiFilesHeader(std::initializer_list<int> fields) {
  std::string h = Bytes({0x07, 'T', 'I', 'F', 'I', 'L', 'E', 'S'}) + Bytes(fields);
  h.resize(128, '\0');
  return h;
}

struct Build : ::testing::Test {
  // The window waits on a virtual clock: "sleep <ms>" events in rec.
  Recording rec;
  VirtualClock clock{rec};
  WorkbenchFixture fx;
  fs::path work;
  Build() : work(fx.dir / "work") {
    fx.sleeper = &clock;
    // The standard library the translator reads from the program folder.
    fs::copy_file(fs::path(QUORVEL_BUILD_DIR) / "dist" / "lib" / "StdLib.xblib",
                  fx.dir / "prog" / "lib" / "StdLib.xblib");
  }
  // Opens the program from the command line.
  MainWindow& Open(const std::string& name, const std::string& text) {
    WriteAll(work / name, text);
    return fx.Start({QString::fromStdString((work / name).string())});
  }
  std::string LogText(MainWindow& f) { return W<QPlainTextEdit>(f, "Log")->toPlainText().toLatin1().toStdString(); }
  bool Logged(MainWindow& f, const std::string& line) {
    for (const QString& l : W<QPlainTextEdit>(f, "Log")->toPlainText().split('\n'))
      if (l.toLatin1().toStdString() == line) return true;
    return false;
  }
  bool AsmTabVisible(MainWindow& f) { return f.pages()->isTabVisible(f.pages()->indexOf(&f.assemblerPage())); }
};

// X=1 and PRINT X become lines 100 and 110; the translator ends the program
// with line 120 END.
TEST_F(Build, TinyProgramGivesItsFilesSummaryAndGauge) {
  MainWindow& f = Open("t.sxb", "X=1\nPRINT X\n");
  ModalDriver d;
  A(f, "MenuBuild")->trigger();
  EXPECT_EQ(d.unexpected, 0);
  EXPECT_EQ(f.xbPage().text(), "100 X=1\n110 PRINT X\n120 END\n");
  EXPECT_TRUE(W<QPlainTextEdit>(f, "xb")->isReadOnly());
  EXPECT_TRUE(Logged(f, kBuildStarted));
  EXPECT_TRUE(Logged(f, kStep1));
  EXPECT_TRUE(Logged(f, kStep2));
  EXPECT_TRUE(Logged(f, "Save " + (work / "t.sxb").string() + " and convert to " + (work / "t.xb").string() + "."));
  EXPECT_TRUE(Logged(f, "Start LineNr: 100, Increment: 10."));
  EXPECT_TRUE(Logged(f, "Package File: <none>."));
  EXPECT_TRUE(Logged(f, "   Token File: " + (work / "t").string() + "."));
  EXPECT_TRUE(Logged(f, "   Merge File: " + (work / "t-M").string() + "."));
  EXPECT_TRUE(Logged(f, "Errors:   0"));
  EXPECT_TRUE(Logged(f, "Warnings: 0"));
  EXPECT_EQ(f.workspace().log.errors(), 0);
  EXPECT_EQ(f.workspace().log.warnings(), 0);
  EXPECT_EQ(f.pages()->currentWidget(), &f.logPage());
  EXPECT_FALSE(W<QWidget>(f, "PanelInt")->isVisible());  // target "None"
  EXPECT_EQ(f.statusBar()->toolTip().left(12).toStdString(), kBuildTime);

  // Tokens: X=1 is 58 BE C8 01 31 (t=5), PRINT X is 9C 58 (t=2), END is 8B
  // (t=1). ProgramSize = (5+6) + (2+6) + (1+6) = 26.
  EXPECT_EQ(f.workspace().programSize, 26);
  // Memory image below the top 0x37D7 (AUTO, small program):
  //   line 100: A = 37D7-7 = 37D0, record 37D1..37D7, first token 37D2
  //   line 110: A = 37D0-4 = 37CC, record 37CD..37D0, first token 37CE
  //   line 120: A = 37CC-3 = 37C9, record 37CA..37CC, first token 37CB
  //   P = 37CB; table start = P - 12 - 1 = 37BE; table end = P - 2 = 37C9;
  //   check = 37C9 XOR 37BE = 0077. L = 8 + 12 + 3 + 4 + 7 = 34 (0x22).
  std::string image = Bytes({0x00, 0x77, 0x37, 0xC9, 0x37, 0xBE, 0x37, 0xD7,              // header words
                             0x00, 0x78, 0x37, 0xCB, 0x00, 0x6E, 0x37, 0xCE, 0x00, 0x64,  // line table,
                             0x37, 0xD2,                                                  // last line first
                             0x02, 0x8B, 0x00,                                            // 120 END
                             0x03, 0x9C, 0x58, 0x00,                                      // 110 PRINT X
                             0x06, 0x58, 0xBE, 0xC8, 0x01, 0x31, 0x00});                  // 100 X=1
  ASSERT_EQ(image.size(), 34u);
  // Short form: 1 sector, flags 01, 0 records a sector, EOF offset L mod 256.
  std::string program = TiFilesHeader({0x00, 0x01, 0x01, 0x00, 0x22, 0x00, 0x00, 0x00}) + image;
  program.resize(128 + 256, '\0');
  EXPECT_EQ(ReadAll(work / "t"), program);

  // MERGE records: t+3, line number, tokens, 00; end record 02 FF FF FF.
  // M = 9 + 6 + 5 + 4 = 24: sectors 1, EOF offset 23 (0x17), level-3 count 1.
  std::string merge = TiFilesHeader({0x00, 0x01, 0x80, 0x01, 0x17, 0xA3, 0x01, 0x00}) +
                      Bytes({0x08, 0x00, 0x64, 0x58, 0xBE, 0xC8, 0x01, 0x31, 0x00,  // 100
                             0x05, 0x00, 0x6E, 0x9C, 0x58, 0x00,                    // 110
                             0x04, 0x00, 0x78, 0x8B, 0x00,                          // 120
                             0x02, 0xFF, 0xFF, 0xFF});
  merge.resize(128 + 256, '\0');
  EXPECT_EQ(ReadAll(work / "t-M"), merge);

  // Cross-reference: long name in columns 1-32, short name 33-41 (none),
  // the lines from column 42.
  EXPECT_EQ(ReadAll(work / "t.vxr"), "X" + std::string(31, ' ') + std::string(9, ' ') + "100, 110\r\n");

  // The project file keeps the size; the gauge shows it.
  EXPECT_EQ(IniFile((work / "t.xbp").string()).ReadInteger("Build", "Size", -1), 26);
  GaugeFigures g = ComputeGauge(f.width(), 26, kFreeMemory32K);
  EXPECT_EQ(W<QFrame>(f, "MemStatus")->toolTip().toStdString(), g.hint);
  EXPECT_EQ(W<QFrame>(f, "MemStatus2")->width(), g.barWidth);
  EXPECT_EQ(W<QLabel>(f, "errorPanel")->text().toStdString(), "Errors: 0");

  // Tokenize alone from the XB page gives the same PROGRAM file.
  fs::remove(work / "t");
  A(f, "MenuTokenize")->trigger();
  EXPECT_EQ(ReadAll(work / "t"), program);
}

TEST_F(Build, PackagesAndUserLibraryAreNamedInTheLog) {
  WriteAll(fx.dir / "prog" / "lib" / "Extra.xbpkg", "CALL BEEP -> CALL SOUND\n");
  WriteAll(work / "user.xblib", "");
  MainWindow& f = Open("t.sxb", "X=1\n");
  ASSERT_EQ(W<QListWidget>(f, "clbLib")->count(), 1);
  W<QListWidget>(f, "clbLib")->item(0)->setCheckState(Qt::Checked);
  W<QLineEdit>(f, "EdFileLib")->setText(QString::fromStdString((work / "user.xblib").string()));
  ModalDriver d;
  A(f, "MenuSXBtoXB")->trigger();
  EXPECT_EQ(d.unexpected, 0);
  EXPECT_TRUE(Logged(f, "Package File: " + (fx.dir / "prog" / "lib" / "Extra.xbpkg").string() + ";."));
  EXPECT_TRUE(Logged(f, "Library File: " + (work / "user.xblib").string() + "."));
  EXPECT_EQ(f.xbPage().text(), "100 X=1\n110 END\n");
}

TEST_F(Build, TargetShowsButtonsAndClipboardGetsTheXbText) {
  MainWindow& f = Open("t.sxb", "X=1\n");
  f.appSettings().targetKind = 1;
  f.appSettings().xbToClipboard = true;
  QApplication::clipboard()->setText("old");
  ModalDriver d;
  f.buildProject();
  EXPECT_EQ(d.unexpected, 0);
  EXPECT_TRUE(W<QWidget>(f, "PanelInt")->isVisible());
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "100 X=1\n110 END\n");
  EXPECT_TRUE(Logged(f, kXbCopied));
  EXPECT_EQ(f.xbPage().text(), "100 X=1\n110 END\n");
}

// A byte of 128 or more is an error of the translator: Attention box, no
// tokenizing, no post-processing, no buttons. Tokenized on its own, the
// string keeps its bytes up to the PROGRAM file (0xA0 too, which a text
// widget would turn into a blank).
TEST_F(Build, ErrorsShowAttentionAndStopBeforePostProcessingHighBytesSurvive) {
  MainWindow& f = Open("t.sxb", std::string("PRINT \"A\x90\xA0\"\n"));
  f.appSettings().targetKind = 1;
  f.appSettings().xbToClipboard = true;
  QApplication::clipboard()->setText("old");
  W<QLineEdit>(f, "EdCommand")->setText(QString::fromStdString((work / "never-run").string()));
  W<QCheckBox>(f, "cbCommand")->setChecked(true);
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  f.buildProject();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.unexpected, 0);
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0], "Errors: 2,  Warnings: 0.");
  EXPECT_TRUE(Logged(f, "Errors:   2"));
  EXPECT_FALSE(W<QWidget>(f, "PanelInt")->isVisible());
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "old");
  EXPECT_EQ(LogText(f).find(kExecuting), std::string::npos);
  EXPECT_TRUE(rec.events.empty());
  EXPECT_TRUE(Logged(f, kTokenizeSkipped));
  EXPECT_FALSE(fs::exists(work / "t"));
  f.tokenize();
  // PRINT "A<90><A0>": 9C, string C7 03 41 90 A0, end 00.
  std::string program = ReadAll(work / "t");
  EXPECT_NE(program.find(Bytes({0x9C, 0xC7, 0x03, 0x41, 0x90, 0xA0, 0x00})), std::string::npos);
  EXPECT_NE(ReadAll(work / "t.xb").find("\"A\x90\xA0\""), std::string::npos);
}

// A build whose conversion reports errors writes the XB text but keeps the
// PROGRAM, MERGE and .vxr files of the last good build.
TEST_F(Build, TranslationErrorsKeepTheFilesOfTheLastGoodBuild) {
  MainWindow& f = Open("t.sxb", "X=1\n");
  ModalDriver d;
  f.buildProject();
  ASSERT_EQ(f.workspace().log.errors(), 0) << LogText(f);
  EXPECT_FALSE(Logged(f, kTokenizeSkipped));
  const std::string program = ReadAll(work / "t"), merge = ReadAll(work / "t-M"), vxr = ReadAll(work / "t.vxr");
  ASSERT_FALSE(program.empty());
  ASSERT_FALSE(merge.empty());

  f.sxbPage().editor()->setText("Y=2\nGOTO NOWHERE\n");
  d.Click(QMessageBox::Ok);
  f.buildProject();
  EXPECT_EQ(f.workspace().log.errors(), 1);
  EXPECT_TRUE(Logged(f, kTokenizeSkipped));
  EXPECT_EQ(ReadAll(work / "t.xb"), "100 Y=2\r\n110 GOTO NOWHERE\r\n120 END\r\n");
  EXPECT_EQ(f.xbPage().text(), "100 Y=2\n110 GOTO NOWHERE\n120 END\n");
  EXPECT_EQ(ReadAll(work / "t"), program);
  EXPECT_EQ(ReadAll(work / "t-M"), merge);
  EXPECT_EQ(ReadAll(work / "t.vxr"), vxr);
}

TEST_F(Build, WarningsOnlyStillRunTheRest) {
  MainWindow& f = Open("t.sxb", "X=1\n");
  W<QLineEdit>(f, "EdFileLib")->setText(QString::fromStdString((work / "missing.xblib").string()));
  f.appSettings().xbToClipboard = true;
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  f.buildProject();
  ASSERT_EQ(d.texts.size(), 1u);
  // The workbench and the translator each warn about the missing library.
  EXPECT_EQ(d.texts[0], "Errors: 0,  Warnings: 2.") << LogText(f);
  EXPECT_TRUE(Logged(f, "Warning: Library File: " + (work / "missing.xblib").string() + " does not exist."));
  EXPECT_TRUE(Logged(f, kXbCopied));
}

TEST_F(Build, OmittedOutputsAndAProgramNameThatIsTheSource) {
  MainWindow& f = Open("t.sxb", "X=1\n");
  W<QCheckBox>(f, "cbtkn")->setChecked(false);
  W<QCheckBox>(f, "cbMrg")->setChecked(false);
  ModalDriver d;
  f.buildProject();
  EXPECT_TRUE(Logged(f, kTokenOmitted));
  EXPECT_TRUE(Logged(f, kMergeOmitted));
  EXPECT_FALSE(fs::exists(work / "t"));
  EXPECT_FALSE(fs::exists(work / "t-M"));

  // The PROGRAM name is the SXB file: logged as an error, the source stays.
  W<QCheckBox>(f, "cbtkn")->setChecked(true);
  W<QLineEdit>(f, "EdFileXB")->setText(QString::fromStdString((work / "t.sxb").string()));
  d.Click(QMessageBox::Ok);
  f.buildProject();
  EXPECT_TRUE(Logged(f, build_texts::kProgramIsSource + (work / "t.sxb").string()));
  EXPECT_EQ(ReadAll(work / "t.sxb"), "X=1\n");
  EXPECT_EQ(f.workspace().log.errors(), 1);
}

TEST_F(Build, ANumberFieldThatIsNoNumberEndsBeforeSaving) {
  MainWindow& f = Open("t.sxb", "X=1\n");
  f.sxbPage().editor()->setText("X=2\n");
  W<QLineEdit>(f, "MaskEdit1")->setText("   ");
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  f.runCommand([&] { f.buildProject(); });
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0], "Start Line Number: \"\" is an invalid integer");
  EXPECT_EQ(ReadAll(work / "t.sxb"), "X=1\n");
  EXPECT_FALSE(fs::exists(work / "t.xb"));
  EXPECT_EQ(LogText(f).find(kStep2), std::string::npos);
}

const char* const kAsmProgram =
    "CALL CLS\n"
    "ASM CLS\n"
    "       CLR R0\n"
    "ASMEND\n";

TEST_F(Build, EmbeddedAssemblerFillsTheAssemblerPage) {
  fs::create_directories(fx.dir / "runtime");
  MainWindow& f = Open("t.sxb", kAsmProgram);
  f.appSettings().asmIncludeDir = (fx.dir / "runtime").string();
  // Offered already: the integration does not ask again (and a wrong line
  // would show its question, which no step here answers).
  f.workspace().lastPatchLine = "10000 DATA CLS";
  ModalDriver d;
  A(f, "MenuBuild")->trigger();
  EXPECT_EQ(d.unexpected, 0);
  EXPECT_TRUE(Logged(f, "Errors:   0"));
  EXPECT_TRUE(fs::exists(work / "t"));
  const std::string asmText = ReadAll(fx.dir / "runtime" / "custom.txt");
  ASSERT_FALSE(asmText.empty());
  EXPECT_EQ(ReadAll(fx.dir / "runtime" / "custom.lst"), "CLS\r\n");
  EXPECT_TRUE(AsmTabVisible(f));
  EXPECT_TRUE(f.workspace().customAsmEmbedded);
  std::string memo = asmText;
  memo.erase(std::remove(memo.begin(), memo.end(), '\r'), memo.end());
  EXPECT_EQ(W<QPlainTextEdit>(f, "MemoAsm")->toPlainText().toLatin1().toStdString(), memo);
  ASSERT_NE(W<QTableWidget>(f, "sgAsmProcs")->item(0, 0), nullptr);
  EXPECT_EQ(W<QTableWidget>(f, "sgAsmProcs")->item(0, 0)->text().toStdString(), "CLS");
  EXPECT_EQ(f.workspace().lastPatchLine, "10000 DATA CLS");

  // Hide Tab hides the page; the program stays marked.
  W<QPushButton>(f, "bbAsmHide")->click();
  EXPECT_FALSE(AsmTabVisible(f));
  EXPECT_TRUE(f.workspace().customAsmEmbedded);
}

TEST_F(Build, EmbeddedAssemblerWithoutRuntimeFolderIsRefused) {
  const bool rootHadOne = fs::exists("/custom.txt");
  MainWindow& f = Open("t.sxb", kAsmProgram);
  f.appSettings().asmIncludeDir.clear();
  ModalDriver d;
  d.Click(QMessageBox::Ok);
  f.runCommand([&] { f.buildProject(); });
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0], kNoRuntimeFolder);
  EXPECT_EQ(fs::exists("/custom.txt"), rootHadOne);
  EXPECT_FALSE(AsmTabVisible(f));
  EXPECT_FALSE(f.workspace().customAsmEmbedded);
  EXPECT_EQ(LogText(f).find(kStep2), std::string::npos);
}

// The post-processing command, run against a script that writes each
// argument it gets on a line of its own and prints "done" (or exits 3).
struct PostProc : Build {
  fs::path folder;
  fs::path record;
  fs::path script;
  PostProc() {
    folder = work / "my \"files\"";
    fs::create_directories(folder);
    record = fx.dir / "args.txt";
    script = fx.dir / "stand in.sh";
    WriteAll(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.string() +
                         "'\necho done\n[ \"$1\" = fail ] && exit 3\nexit 0\n");
    fs::permissions(script, fs::perms::owner_all);
  }
  MainWindow& OpenIt() {
    WriteAll(folder / "t.sxb", "X=1\n");
    return fx.Start({QString::fromStdString((folder / "t.sxb").string())});
  }
  void SetCommand(MainWindow& f, const std::string& args) {
    W<QLineEdit>(f, "EdCommand")->setText(QString::fromStdString("\"" + script.string() + "\" " + args));
    W<QCheckBox>(f, "cbCommand")->setChecked(true);
  }
};

TEST_F(PostProc, PlaceholdersPerArgumentAndConfirmationRemembered) {
  MainWindow& f = OpenIt();
  SetCommand(f, "%SXB% \"two words\" \"say \"\"hi\"\"\" x%xbm%y %XBP% %XBT%%XB%");
  ModalDriver d;
  d.Click(QMessageBox::Yes);
  f.buildProject();
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_NE(d.texts[0].find("Program: " + script.string()), std::string::npos);
  EXPECT_NE(d.texts[0].find("Argument: " + (folder / "t.sxb").string()), std::string::npos);
  const std::string f0 = folder.string() + "/";
  EXPECT_EQ(ReadAll(record),
            f0 + "t.sxb\ntwo words\nsay \"hi\"\nx" + f0 + "t-My\n" + f0 + "t.xbp\n" + f0 + "t.xb" + f0 + "t\n");
  EXPECT_TRUE(Logged(f, kExecuting));
  EXPECT_TRUE(Logged(f, "-> done"));
  EXPECT_EQ(f.workspace().log.warnings(), 0);
  // The command is followed by the two-second wait, on the window's clock.
  EXPECT_EQ(rec.events, std::vector<std::string>{"sleep 2000"});

  // Approved once: the same command runs without asking again.
  fs::remove(record);
  f.buildProject();
  EXPECT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.unexpected, 0);
  EXPECT_TRUE(fs::exists(record));

  // A changed command asks again; No means it does not run.
  fs::remove(record);
  SetCommand(f, "%SXB%");
  d.Click(QMessageBox::No);
  f.buildProject();
  EXPECT_EQ(d.texts.size(), 2u);
  EXPECT_FALSE(fs::exists(record));
  EXPECT_TRUE(Logged(f, kNotConfirmed));
  EXPECT_EQ(rec.Count("sleep 2000"), 2);  // a refused command is not waited for
}

// A failing command's error output follows the failure in the log; the
// window's log shows it at the warning level.
TEST_F(PostProc, FailureShowsTheErrorOutput) {
  MainWindow& f = OpenIt();
  W<QLineEdit>(f, "EdCommand")->setText("sh -c \"echo done; echo oops >&2; echo '  second  ' >&2; exit 3\"");
  W<QCheckBox>(f, "cbCommand")->setChecked(true);
  ModalDriver d;
  d.Click(QMessageBox::Yes);
  f.buildProject();
  EXPECT_EQ(d.unexpected, 0);
  const std::string log = LogText(f);
  EXPECT_NE(log.find(std::string(kExitStatus) + "3.\n-> oops\n-> second"), std::string::npos) << log;
  EXPECT_TRUE(Logged(f, "-> done"));
}

// %TIME% and %DATE% (in any case) become the time of the run in the system's
// long format without the time zone and the date in its short format; a
// text with blanks stays one argument.
TEST_F(PostProc, TimeAndDatePlaceholders) {
  MainWindow& f = OpenIt();
  SetCommand(f, "%TIME% %date% \"at %Time% on %DATE%.\"");
  ModalDriver d;
  d.Click(QMessageBox::Yes);
  const QDateTime before = QDateTime::currentDateTime();
  f.buildProject();
  const QDateTime after = QDateTime::currentDateTime();
  EXPECT_EQ(d.unexpected, 0);
  const QLocale loc = QLocale::system();
  const QString timeFormat = loc.timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
  // Every second the build may have taken.
  std::vector<std::string> expected;
  for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1)) {
    const std::string time = S(loc.toString(t.time(), timeFormat));
    const std::string date = S(loc.toString(t.date(), QLocale::ShortFormat));
    expected.push_back(time + "\n" + date + "\nat " + time + " on " + date + ".\n");
  }
  EXPECT_THAT(ReadAll(record), ::testing::AnyOfArray(expected));
  EXPECT_EQ(rec.events, std::vector<std::string>{"sleep 2000"});
}

TEST_F(PostProc, FailuresAreWarningLines) {
  MainWindow& f = OpenIt();
  SetCommand(f, "fail");
  ModalDriver d;
  d.Click(QMessageBox::Yes);
  f.buildProject();
  EXPECT_TRUE(Logged(f, std::string(kExitStatus) + "3."));
  EXPECT_EQ(f.workspace().log.warnings(), 1);
  EXPECT_EQ(rec.events, std::vector<std::string>{"sleep 2000"});  // waited all the same

  W<QLineEdit>(f, "EdCommand")
      ->setText(QString::fromStdString("\"" + (fx.dir / "no such program").string() + "\" %XB%"));
  d.Click(QMessageBox::Yes);
  f.buildProject();
  EXPECT_TRUE(Logged(f, kCannotStart + (fx.dir / "no such program").string()));
  EXPECT_EQ(d.unexpected, 0);
  EXPECT_EQ(rec.Count("sleep 2000"), 2);
}

}  // namespace
