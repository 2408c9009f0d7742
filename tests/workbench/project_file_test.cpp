// The project file: defaults, the round trip of every key, the package list,
// the patcher's keys and the name checks of the Project page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>

#include "common/ini_file.h"
#include "gui_support.h"
#include "language/charset_files.h"
#include "workbench/integration/integration_script.h"
#include "workbench/model/build_texts.h"
#include "workbench/model/project_rules.h"
#include "workbench/texts.h"

namespace fs = std::filesystem;

namespace {
// Creates an empty file for each given name in the lib folder under the fixture's program folder,
// so the Project page's package list has entries to tick. The names are used as given, with no
// check of their extension.
void AddPackages(WorkbenchFixture& fx, std::initializer_list<const char*> names) {
  for (const char* n : names) WriteAll(fx.dir / "prog" / "lib" / n, "");
}
}  // namespace

// Loads a source file that has no project file beside it. Every path field is built from the
// source path without its extension: work/demo.sxb gives work/demo.xbp, work/demo.xb, work/demo,
// work/demo-M, work/demo.vxr and work/demo.cset. The number fields, boxes, slider and combo boxes
// take the values checked below.
TEST(ProjectFile, EmptyProjectFileGivesDefaults) {
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "demo.sxb";
  WriteAll(sxb, "PRINT 1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  // s0 is the source path without ".sxb", the stem that each derived name adds its own ending to.
  std::string s0 = (fx.dir / "work" / "demo").string();
  EXPECT_EQ(W<QLineEdit>(f, "EdFileSXB")->text().toStdString(), sxb.string());
  EXPECT_EQ(W<QLineEdit>(f, "EdFilePrj")->text().toStdString(), s0 + ".xbp");
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXBtxt")->text().toStdString(), s0 + ".xb");
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXB")->text().toStdString(), s0);
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXBM")->text().toStdString(), s0 + "-M");
  EXPECT_EQ(W<QLineEdit>(f, "EdFileVXR")->text().toStdString(), s0 + ".vxr");
  EXPECT_EQ(W<QLineEdit>(f, "EdFileCSet")->text().toStdString(), s0 + ".cset");
  EXPECT_EQ(W<QLineEdit>(f, "MaskEdit1")->text().toStdString(), "100");
  EXPECT_EQ(W<QLineEdit>(f, "MaskEdit2")->text().toStdString(), "10");
  EXPECT_EQ(W<QLineEdit>(f, "MaskEdit3")->text().toStdString(), "20000");
  EXPECT_EQ(W<QLineEdit>(f, "MaskEdit4")->text().toStdString(), "30000");
  EXPECT_EQ(W<QComboBox>(f, "cbMemBase")->currentText().toStdString(), "auto");
  EXPECT_TRUE(W<QCheckBox>(f, "cbDebug")->isChecked());
  EXPECT_TRUE(W<QCheckBox>(f, "cbStandardLib")->isChecked());
  EXPECT_FALSE(W<QCheckBox>(f, "cbLcLink")->isChecked());
  EXPECT_EQ(W<QSlider>(f, "TrackBarVerbose")->value(), 3);
  EXPECT_EQ(W<QComboBox>(f, "cbFormat")->currentIndex(), 0);
  EXPECT_TRUE(W<QCheckBox>(f, "cbtkn")->isChecked());
  EXPECT_TRUE(W<QCheckBox>(f, "cbMrg")->isChecked());
  // These two values live in the workspace and have no control. They start at 0 and -1 when no
  // project file is read.
  EXPECT_EQ(f.workspace().programSize, 0);
  EXPECT_EQ(f.workspace().cartPatch.devBase, -1);
  // The missing character-set file is reported, the load goes on.
  std::string log = W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString();
  EXPECT_NE(log.find("Charset File " + s0 + ".cset not loaded."), std::string::npos);
  // Both messages must be in the log: the load reports success for the source even though the
  // character-set file was missing.
  EXPECT_NE(log.find("File " + sxb.string() + " loaded."), std::string::npos);
}

// Sets each value the project file covers to something other than its default, saves, then runs
// New and loads again. Every value checked after that load must therefore come back from
// round.xbp, not from what stayed in the window.
TEST(ProjectFile, RoundTripOfEveryKey) {
  WorkbenchFixture fx;
  // Three packages are listed. Items 0 and 2 are ticked below, which gives the Libs value
  // ";a.xbpkg;c.xbpkg": each ticked name follows a semicolon, and the unticked b.xbpkg is left
  // out.
  AddPackages(fx, {"a.xbpkg", "b.xbpkg", "c.xbpkg"});
  fs::path sxb = fx.dir / "work" / "round.sxb";
  WriteAll(sxb, "CALL CLEAR\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  std::string xbTxt = (fx.dir / "work" / "x.xb").string();
  W<QLineEdit>(f, "EdFileXBtxt")->setText(xbTxt.c_str());
  W<QLineEdit>(f, "EdFileXB")->setText("/t/PROG");
  W<QLineEdit>(f, "EdFileXBM")->setText("/t/PROG-M");
  W<QLineEdit>(f, "EdFileVXR")->setText("/t/x.vxr");
  W<QLineEdit>(f, "EdFileCSet")->setText((fx.dir / "work" / "chars.cset").string().c_str());
  W<QCheckBox>(f, "cbtkn")->setChecked(false);
  W<QCheckBox>(f, "cbMrg")->setChecked(false);
  // programSize has no control, so it is set in the workspace directly. It must be written as the
  // Size key of [Build].
  f.workspace().programSize = 12244;
  W<QLineEdit>(f, "MaskEdit1")->setText("1000");
  W<QLineEdit>(f, "MaskEdit2")->setText("5");
  W<QLineEdit>(f, "MaskEdit3")->setText("21000");
  W<QLineEdit>(f, "MaskEdit4")->setText("31000");
  W<QComboBox>(f, "cbMemBase")->setCurrentText("Files(2)");
  W<QCheckBox>(f, "cbTiBas")->setChecked(true);
  W<QCheckBox>(f, "cbDebug")->setChecked(false);
  f.workspace().geminiMode = 4;
  W<QSlider>(f, "TrackBarVerbose")->setValue(5);
  W<QComboBox>(f, "cbFormat")->setCurrentIndex(1);
  W<QLineEdit>(f, "EdFileLib")->setText("/lib/user.xblib");
  W<QCheckBox>(f, "cbStandardLib")->setChecked(false);
  W<QCheckBox>(f, "cbLcLink")->setChecked(true);
  W<QListWidget>(f, "clbLib")->item(0)->setCheckState(Qt::Checked);
  W<QListWidget>(f, "clbLib")->item(2)->setCheckState(Qt::Checked);
  W<QLineEdit>(f, "EdCommand")->setText("cp \"%1\" /tmp; echo");
  W<QCheckBox>(f, "cbCommand")->setChecked(true);
  W<QPlainTextEdit>(f, "MemoIntLoad")->setPlainText("OLD DSK1.X :RET.");
  // The run script has an empty middle line. The save writes only Line0 and Line2 with no Line1
  // key, so after the reload the two non-empty lines sit next to each other.
  W<QPlainTextEdit>(f, "MemoIntRun")->setPlainText("RUN :RET.\n\n:WAIT1.");
  W<QPlainTextEdit>(f, "MemoIntCompile")->setPlainText(":DIALOG. Go?");
  W<QCheckBox>(f, "CBIntAutoRun")->setChecked(true);
  // The five patch values in order are devPath, relPath, devBase, relBase and relPad, as the
  // checks after the reload show. relPad true is saved as "1".
  f.workspace().cartPatch = {"/c/dev.bin", "/c/rel.bin", 3, 7, true};
  // The pattern goes into the file named in EdFileCSet, work/chars.cset. That file did not exist
  // before, and the save must create it.
  f.workspace().charSets.SetPattern(2, 65, "FF00FF00FF00FF00");
  // saveProgram writes the project beside the source under the source's stem as round.xbp. The
  // source is written back with its text unchanged, as the last check of this block shows.
  ASSERT_TRUE(f.saveProgram());

  // Reads the written project file directly, so section and key names are checked without going
  // through the load code.
  IniFile p(fx.dir / "work" / "round.xbp");
  EXPECT_EQ(p.ReadString("Files", "SXB"), sxb.string());
  EXPECT_EQ(p.ReadString("Files", "XB"), "/t/PROG");
  EXPECT_EQ(p.ReadString("Param", "LineStart"), "1000");
  EXPECT_EQ(p.ReadString("Param", "MemBase"), "Files(2)");
  EXPECT_EQ(p.ReadString("Lib", "Libs"), ";a.xbpkg;c.xbpkg");
  EXPECT_EQ(p.ReadString("Build", "Size"), "12244");
  EXPECT_EQ(p.ReadString("Param", "TiBas"), "1");
  EXPECT_EQ(p.ReadString("IntRun", "Line0"), "RUN :RET.");
  EXPECT_EQ(p.ReadString("IntRun", "Line2"), ":WAIT1.");
  EXPECT_FALSE(p.ValueExists("IntRun", "Line1"));
  EXPECT_EQ(p.ReadString("CartPatch", "CartRelPad"), "1");
  EXPECT_TRUE(fs::exists(fx.dir / "work" / "chars.cset"));
  EXPECT_EQ(ReadAll(sxb), "CALL CLEAR\n");

  // New resets, a fresh load brings every value back.
  f.newProgram();
  // After New the title shows the new-file text and the path fields are empty. The verbose slider
  // is at 2, which differs from the 3 a load without a project file gives.
  EXPECT_EQ(f.windowTitle().toStdString(), "Quorvel - New File");
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXB")->text().toStdString(), "");
  EXPECT_EQ(W<QSlider>(f, "TrackBarVerbose")->value(), 2);
  // These workspace values have no controls, so they are cleared here by hand. The checks after
  // the load can then only pass if the load restores them from the file.
  f.workspace().programSize = 0;
  f.workspace().cartPatch = {};
  f.workspace().geminiMode = 1;
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXBtxt")->text().toStdString(), xbTxt);
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXB")->text().toStdString(), "/t/PROG");
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXBM")->text().toStdString(), "/t/PROG-M");
  EXPECT_EQ(W<QLineEdit>(f, "EdFileVXR")->text().toStdString(), "/t/x.vxr");
  EXPECT_FALSE(W<QCheckBox>(f, "cbtkn")->isChecked());
  EXPECT_FALSE(W<QCheckBox>(f, "cbMrg")->isChecked());
  EXPECT_EQ(f.workspace().programSize, 12244);
  EXPECT_EQ(W<QLineEdit>(f, "MaskEdit1")->text().toStdString(), "1000");
  EXPECT_EQ(W<QLineEdit>(f, "MaskEdit2")->text().toStdString(), "5");
  EXPECT_EQ(W<QLineEdit>(f, "MaskEdit3")->text().toStdString(), "21000");
  EXPECT_EQ(W<QLineEdit>(f, "MaskEdit4")->text().toStdString(), "31000");
  EXPECT_EQ(W<QComboBox>(f, "cbMemBase")->currentText().toStdString(), "Files(2)");
  EXPECT_TRUE(W<QCheckBox>(f, "cbTiBas")->isChecked());
  EXPECT_FALSE(W<QCheckBox>(f, "cbDebug")->isChecked());
  EXPECT_EQ(f.workspace().geminiMode, 4);
  EXPECT_EQ(W<QSlider>(f, "TrackBarVerbose")->value(), 5);
  EXPECT_EQ(W<QComboBox>(f, "cbFormat")->currentIndex(), 1);
  EXPECT_EQ(W<QLineEdit>(f, "EdFileLib")->text().toStdString(), "/lib/user.xblib");
  EXPECT_FALSE(W<QCheckBox>(f, "cbStandardLib")->isChecked());
  EXPECT_TRUE(W<QCheckBox>(f, "cbLcLink")->isChecked());
  // Ticks are restored by name from the Libs value: a.xbpkg and c.xbpkg are ticked, b.xbpkg is
  // not.
  EXPECT_EQ(W<QListWidget>(f, "clbLib")->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(W<QListWidget>(f, "clbLib")->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(W<QListWidget>(f, "clbLib")->item(2)->checkState(), Qt::Checked);
  EXPECT_EQ(W<QLineEdit>(f, "EdCommand")->text().toStdString(), "cp \"%1\" /tmp; echo");
  EXPECT_TRUE(W<QCheckBox>(f, "cbCommand")->isChecked());
  EXPECT_EQ(W<QPlainTextEdit>(f, "MemoIntLoad")->toPlainText().toStdString(), "OLD DSK1.X :RET.");
  EXPECT_EQ(W<QPlainTextEdit>(f, "MemoIntRun")->toPlainText().toStdString(), "RUN :RET.\n:WAIT1.");  // gap closed
  EXPECT_EQ(W<QPlainTextEdit>(f, "MemoIntCompile")->toPlainText().toStdString(), ":DIALOG. Go?");
  // CBIntAutoLoad was never ticked and stays unticked, while CBIntAutoRun comes back ticked. Each
  // script section keeps its own auto flag.
  EXPECT_FALSE(W<QCheckBox>(f, "CBIntAutoLoad")->isChecked());
  EXPECT_TRUE(W<QCheckBox>(f, "CBIntAutoRun")->isChecked());
  EXPECT_EQ(f.workspace().cartPatch.devPath, "/c/dev.bin");
  EXPECT_EQ(f.workspace().cartPatch.relPath, "/c/rel.bin");
  EXPECT_EQ(f.workspace().cartPatch.devBase, 3);
  EXPECT_EQ(f.workspace().cartPatch.relBase, 7);
  EXPECT_TRUE(f.workspace().cartPatch.relPad);
  // The pattern is read back from chars.cset, the file the project names as its character set.
  EXPECT_EQ(f.workspace().charSets.Entry(2, 65).Pattern, "FF00FF00FF00FF00");
}

// The project, written by hand, holds three patch keys. After the patch value is cleared and
// saved, none of the three keys is left in the file.
TEST(ProjectFile, ClearedPatchValuesAreRemoved) {
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "p.sxb";
  WriteAll(sxb, "X=1\n");
  // Only [CartPatch] is given; every other value takes its default.
  WriteAll(fx.dir / "work" / "p.xbp", "[CartPatch]\nCartDevPath=/d\nCartRelBase=2\nCartRelPad=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  EXPECT_EQ(f.workspace().cartPatch.devPath, "/d");
  f.workspace().cartPatch = {};
  ASSERT_TRUE(f.saveProgram());
  IniFile p(fx.dir / "work" / "p.xbp");
  EXPECT_FALSE(p.ValueExists("CartPatch", "CartDevPath"));
  EXPECT_FALSE(p.ValueExists("CartPatch", "CartRelBase"));
  EXPECT_FALSE(p.ValueExists("CartPatch", "CartRelPad"));
}

// LibsValueHas matches whole names between semicolons. "g.xbpkg" is not found in ";prog.xbpkg"
// even though that text ends with it, and an empty value holds no name.
TEST(ProjectFile, PackagesTickedByWholeNamesAndNeverCut) {
  EXPECT_TRUE(LibsValueHas(";prog.xbpkg", "prog.xbpkg"));
  EXPECT_FALSE(LibsValueHas(";prog.xbpkg", "g.xbpkg"));
  EXPECT_FALSE(LibsValueHas("", "a.xbpkg"));
  WorkbenchFixture fx;
  std::vector<std::string> names;
  // Each name is 25 characters of prefix, two digits (10 to 21) and six of ".xbpkg", so 33
  // characters.
  for (int i = 0; i < 12; ++i) {
    names.push_back("package_with_a_long_name_" + std::to_string(10 + i) + ".xbpkg");
    WriteAll(fx.dir / "prog" / "lib" / names.back(), "");
  }
  // g.xbpkg is the one package left unticked. It must still be unticked after the reload.
  WriteAll(fx.dir / "prog" / "lib" / "g.xbpkg", "");
  fs::path sxb = fx.dir / "work" / "l.sxb";
  WriteAll(sxb, "X=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  // Ticks every listed package except g.xbpkg.
  for (int i = 0; i < W<QListWidget>(f, "clbLib")->count(); ++i)
    W<QListWidget>(f, "clbLib")
        ->item(i)
        ->setCheckState(W<QListWidget>(f, "clbLib")->item(i)->text() == "g.xbpkg" ? Qt::Unchecked : Qt::Checked);
  ASSERT_TRUE(f.saveProgram());
  std::string libs = IniFile(fx.dir / "work" / "l.xbp").ReadString("Lib", "Libs");
  // Each ticked name adds 34 characters with its semicolon, so twelve give 408. The value must be
  // longer than 255 characters when read back, so it is neither written nor read cut at that
  // length.
  EXPECT_GT(libs.size(), 255u);
  // Loading again re-reads the project. Each item's tick must match whether its name differs from
  // g.xbpkg.
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  for (int i = 0; i < W<QListWidget>(f, "clbLib")->count(); ++i)
    EXPECT_EQ(W<QListWidget>(f, "clbLib")->item(i)->checkState() == Qt::Checked,
              W<QListWidget>(f, "clbLib")->item(i)->text() != "g.xbpkg");
}

// MemBase "Files(9)" is not one of the combo box entries, so the box has no current item (index
// -1). Verbose=17 ends as 5 on the slider.
TEST(ProjectFile, UnknownMemoryBaseLeavesNoChoice) {
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "m.sxb";
  WriteAll(sxb, "X=1\n");
  WriteAll(fx.dir / "work" / "m.xbp", "[Param]\nMemBase=Files(9)\nVerbose=17\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  EXPECT_EQ(W<QComboBox>(f, "cbMemBase")->currentIndex(), -1);
  EXPECT_EQ(W<QSlider>(f, "TrackBarVerbose")->value(), 5);
}

TEST(ProjectFile, SaveFillsEmptyScriptsWithDefaults) {
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "d.sxb";
  WriteAll(sxb, "X=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  f.appSettings().deviceIndex = 1;  // "DSK1"
  // With no assembler path the saved compile script has no Line7.
  f.appSettings().asmPath.clear();
  ASSERT_TRUE(f.saveProgram());
  IniFile p(fx.dir / "work" / "d.xbp");
  std::string s0 = (fx.dir / "work" / "d").string();
  EXPECT_EQ(p.ReadString("IntLoad", "Line0"), "OLD DSK1.d :RET.");
  EXPECT_EQ(p.ReadString("IntRun", "Line0"), "RUN :S+:OEM7.:S-DSK1.d:S+:OEM7.:S- :RET.");
  EXPECT_EQ(p.ReadString("IntCompile", "Line2"), "DSK1.d-M :RET.");
  EXPECT_FALSE(p.ValueExists("IntCompile", "Line7"));
  // DefaultCompileScript takes the device, the merge program path and an assembler path. With a
  // path given, it has an eighth line (index 7) that waits for the file at the stem plus ".txt".
  EXPECT_EQ(DefaultCompileScript("DSK1", s0 + "-M", "/asm/zelk")[7], ":WAITFILE. " + s0 + ".txt");
}

// Of 25 lines saved, only the first twenty come back, with L19 last. The auto flag passed to the
// save is read back into autoBox.
TEST(ProjectFile, IntegrationSectionKeepsTwentyLines) {
  TempDir t;
  IniFile ini(t / "x.xbp");
  std::vector<std::string> lines;
  for (int i = 0; i < 25; ++i) lines.push_back("L" + std::to_string(i));
  SaveIntegrationScript(ini, "IntLoad", lines, true);
  std::vector<std::string> back;
  bool autoBox = false;
  LoadIntegrationScript(ini, "IntLoad", back, autoBox);
  ASSERT_EQ(back.size(), 20u);
  EXPECT_EQ(back[19], "L19");
  EXPECT_TRUE(autoBox);
}

// The project names DEMO.CSET in capitals, but the file on disk is demo.cset. The load still finds
// it, since the pattern stored there comes back.
TEST(ProjectFile, ProjectNamesAreResolvedWithoutCase) {
  // A project written on Windows names "DEMO.SXB"; the file here is demo.sxb.
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "demo.sxb";
  WriteAll(sxb, "X=1\n");
  WriteAll(fx.dir / "work" / "demo.xbp", "[Files]\nCharSet=" + (fx.dir / "work" / "DEMO.CSET").string() + "\n");
  {
    // The store is local to this block and is only written to demo.cset. The pattern checked after
    // the load can only come from that file.
    CharSetStore cs;
    cs.SetPattern(2, 1, "0102030405060708");
    SaveCharSetFile(cs, fx.dir / "work" / "demo.cset");
  }
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  EXPECT_EQ(f.workspace().charSets.Entry(2, 1).Pattern, "0102030405060708");
}

// A source without an extension has a stem equal to its own path, so the program name in EdFileXB
// is the source path itself. The load keeps that name but counts one error and logs the
// kProgramIsSource text.
TEST(ProjectFile, ProgramNameEqualToSourceIsReported) {
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "noext";
  WriteAll(sxb, "X=1\n");
  MainWindow& f = fx.Start();
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXB")->text().toStdString(), sxb.string());
  EXPECT_EQ(f.workspace().log.errors(), 1);
  EXPECT_NE(W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString().find(build_texts::kProgramIsSource),
            std::string::npos);
}

// TiFileNameProblem returns the hint for a name, or an empty string when there is none. Under
// convention 1 a ten-character name gives kHintNameLongDot and nine characters give none;
// "/x.y/A.B" gives kHintNameLongDot. Under convention 0 "/x.y/A.B" passes and ten characters give
// kHintNameLong.
TEST(ProjectPage, NameCheckOfProgramAndMergeNames) {
  struct Case {
    const char* name;
    int convention;
    const char* hint;
  } cases[] = {
      {"/x/ABCDEFGHIJ", 1, kHintNameLongDot},  // 10 characters
      {"/x/ABCDEFGHI", 1, ""},                 // 9 characters
      {"/x.y/A.B", 1, kHintNameLongDot},
      {"/x.y/A.B", 0, ""},
      {"/x/ABCDEFGHIJ", 0, kHintNameLong},
  };
  for (const auto& c : cases) EXPECT_EQ(TiFileNameProblem(c.name, c.convention), c.hint) << c.name;
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  // Setting the field's text runs the same check with the convention the fresh start leaves, 1. A
  // failing name turns the text red with the hint as tooltip; a passing one keeps black text and
  // an empty tooltip.
  W<QLineEdit>(f, "EdFileXB")->setText("/x/ABCDEFGHIJ");
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXB")->toolTip().toStdString(), kHintNameLongDot);
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXB")->palette().color(QPalette::Text), QColor(Qt::red));
  W<QLineEdit>(f, "EdFileXBM")->setText("/x/SHORT");
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXBM")->toolTip().toStdString(), "");
  EXPECT_EQ(W<QLineEdit>(f, "EdFileXBM")->palette().color(QPalette::Text), QColor(Qt::black));
}
