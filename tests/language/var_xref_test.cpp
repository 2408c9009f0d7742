/*
 * Tests the variable cross-reference table. AddVarRef files a line number under a name, first
 * swapping in any short name registered with AddShortName. FileText writes the table in fixed
 * columns that ParseVxrLine reads back, and CheckShortName returns empty text only when it accepts
 * a name.
 */
#include "language/var_xref.h"

#include <gtest/gtest.h>

using namespace xbt;

TEST(VarXref, ReferenceLists) {
  VarRefTable t;
  std::string a = "A", b = "B";
  t.AddVarRef(a, 100);
  t.AddVarRef(a, 100);
  t.AddVarRef(a, 120);
  t.AddVarRef(b, 1000);
  t.AddVarRef(b, 100);
  t.AddVarRef(b, 1000);
  // Entries keep the order names were first seen, and each line number appears once in first-seen
  // order: B's second 1000 adds nothing, so the result is not sorted.
  ASSERT_EQ(t.Size(), 2u);
  EXPECT_EQ(t.Entries()[0].Refs, "100, 120");
  EXPECT_EQ(t.Entries()[1].Refs, "1000, 100");
}

TEST(VarXref, ShortNameReplacesLongName) {
  VarRefTable t;
  t.AddShortName("COUNTER", "C");
  std::string name = "COUNTER";
  // AddVarRef rewrites the caller's string, so the reference is filed under C.
  ASSERT_TRUE(t.AddVarRef(name, 10));
  EXPECT_EQ(name, "C");
  EXPECT_EQ(t.Entries()[0].Refs, "10");
}

TEST(VarXref, TableHolds128Names) {
  VarRefTable t;
  for (int i = 0; i < 128; ++i) {
    std::string n = "V" + std::to_string(i);
    ASSERT_TRUE(t.AddVarRef(n, 1));
  }
  std::string again = "V5", extra = "W";
  // When all 128 slots are full, a known name is still accepted, but a new one makes AddVarRef
  // return false.
  EXPECT_TRUE(t.AddVarRef(again, 2));
  EXPECT_FALSE(t.AddVarRef(extra, 2));
}

TEST(VarXref, LongNamesMatchOnFirst32Characters) {
  VarRefTable t;
  std::string n1(40, 'A'), n2(40, 'A');
  t.AddVarRef(n1, 1);
  t.AddVarRef(n2, 2);
  // Names are cut to 32 characters before matching, so both 40-character names share one entry.
  ASSERT_EQ(t.Size(), 1u);
  EXPECT_EQ(t.Entries()[0].LongName, std::string(32, 'A'));
  EXPECT_EQ(t.Entries()[0].Refs, "1, 2");
}

TEST(VarXref, FileLines) {
  VarRefTable t;
  t.AddShortName("COUNTER", "C");
  for (int nr : {10, 20}) {
    std::string c = "COUNTER";
    t.AddVarRef(c, nr);
  }
  std::string x = "X";
  t.AddVarRef(x, 30);
  // Long name to column 32, short name to column 41, then the list; CR LF.
  EXPECT_EQ(t.FileText(), "COUNTER" + std::string(25, ' ') + "C" + std::string(8, ' ') + "10, 20\r\n" + "X" +
                              std::string(31, ' ') + std::string(9, ' ') + "30\r\n");

  // The long name comes back upper-cased; a line too short for the short-name column, or with that
  // column blank, gives an empty short name.
  VxrLine v = ParseVxrLine("counter" + std::string(25, ' ') + "C" + std::string(8, ' ') + "10, 20");
  EXPECT_EQ(v.LongName, "COUNTER");
  EXPECT_EQ(v.ShortName, "C");
  EXPECT_EQ(ParseVxrLine("SHORT LINE").ShortName, "");
  EXPECT_EQ(ParseVxrLine(std::string(32, 'A') + "        " + " 1").ShortName, "");
}

TEST(VarXref, ShortNameValidator) {
  const std::vector<std::string> in_use = {"B", "TOTAL"};
  struct Case {
    const char* long_name;
    const char* short_name;
    bool ok;
  } cases[] = {
      {"COUNTER", "C", true},      {"COUNTER", "C1", true},       {"COUNTER", "@_X", true},
      {"NAME$", "N$", true},       {"COUNTER", "", false},        {"COUNTER", "ABCDEFGHI", false},
      {"COUNTER", "1C", false},    {"COUNTER", "C-1", false},     {"COUNTER", "C$", false},
      {"NAME$", "N", false},       {"COUNTER", "IF", false},      {"NAME$", "CHR$", false},
      {"COUNTER", "B", false},     {"COUNTER", "TOTAL", false},   {"COUNTER", "C D", false},
  };
  // C$ is refused for a numeric long name and N for NAME$; nine characters, a leading digit, a
  // keyword or a name in in_use are also refused.
  for (const auto& c : cases)
    EXPECT_EQ(CheckShortName(c.long_name, c.short_name, in_use).empty(), c.ok) << c.long_name << " " << c.short_name;
}
