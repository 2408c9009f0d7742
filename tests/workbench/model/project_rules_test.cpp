// The rules of the project file and the status bar: derived names, the
// package list value and the memory gauge.
#include <gtest/gtest.h>

#include "../../common/test_support.h"
#include "common/file_util.h"
#include "workbench/model/project_rules.h"

TEST(ProjectRules, FiadFolderGivesProgramAndMergeDefaults) {
  DerivedNames d = DeriveNames("/w/demo.sxb", "/fiad");
  EXPECT_EQ(d.program, "/fiad/demo");
  EXPECT_EQ(d.merge, "/fiad/demo-M");
  DerivedNames e = DeriveNames("/w.x/demo", "");
  EXPECT_EQ(e.xbText, "/w.x/demo.xb");
  EXPECT_TRUE(ProgramNameIsSource(e.program, "/w.x/demo"));
  EXPECT_FALSE(ProgramNameIsSource(d.program, "/w/demo.sxb"));
}

// Save as takes the short names and the cartridge list along, never over a
// file already there under the new name.
TEST(ProjectRules, CarryOverUserFile) {
  TempDir dir;
  const std::string from = (dir / "prog.vxr").string();
  const std::string to = (dir / "game.vxr").string();
  const std::string kept = (dir / "kept.vxr").string();
  WriteFileAtomic(from, "SCORE  SC  120\r\n");
  WriteFileAtomic(kept, "OWN");
  std::string error;
  struct Case {
    std::string from, to, expected;
  };
  for (const Case& c :
       {Case{from, to, "SCORE  SC  120\r\n"}, Case{from, kept, "OWN"}, Case{from, from, "SCORE  SC  120\r\n"},
        Case{(dir / "none.vxr").string(), (dir / "fresh.vxr").string(), ""}, Case{"", to, "SCORE  SC  120\r\n"}}) {
    EXPECT_TRUE(CarryOverUserFile(c.from, c.to, &error)) << c.from << " -> " << c.to;
    std::string now;
    EXPECT_EQ(ReadFileBytes(c.to, now) ? now : "", c.expected) << c.to;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "fresh.vxr"));
  // A folder that is not there: the copy fails and says why.
  EXPECT_FALSE(CarryOverUserFile(from, (dir / "gone" / "game.vxr").string(), &error));
  EXPECT_FALSE(error.empty());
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

TEST(ProjectRules, PackageListValue) {
  EXPECT_EQ(BuildLibsValue({"a.xbpkg", "b c.xbpkg"}), ";a.xbpkg;b c.xbpkg");
  EXPECT_EQ(BuildLibsValue({}), "");
  const std::string v = ";a.xbpkg; b.xbpkg ;;ab.xbpkg";
  EXPECT_TRUE(LibsValueHas(v, "b.xbpkg"));
  EXPECT_FALSE(LibsValueHas(v, "a"));  // whole entries only
  EXPECT_FALSE(LibsValueHas(v, ""));
  EXPECT_EQ(LibsValueNames(v), (std::vector<std::string>{"a.xbpkg", "b.xbpkg", "ab.xbpkg"}));
}
