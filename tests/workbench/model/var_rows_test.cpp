#include "workbench/model/var_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A .vxr line laid out by hand: long name to column 32, short name to 40, a
// blank, then the line numbers.
std::string Line(const std::string& longName, const std::string& shortName, const std::string& refs) {
  std::string s = longName + std::string(32 - longName.size(), ' ');
  s += shortName + std::string(9 - shortName.size(), ' ');
  return s + refs + "\r\n";
}

}  // namespace

TEST(VarRows, ReadAndWriteGiveTheSameBytes) {
  const std::string text = Line("COUNTER", "ABCDEFGH", "10, 20") + Line("NAME$", "", "30") +
                           Line("A_VERY_LONG_NAME_OF_32_CHARACTER", "B", "40, 50, 60") + Line("X", "", "");
  const std::vector<VarRow> rows = ReadVarRows(text);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (VarRow{"COUNTER", "ABCDEFGH", "10, 20"}));  // all eight characters, none in the references
  EXPECT_EQ(rows[1], (VarRow{"NAME$", "", "30"}));
  EXPECT_EQ(rows[2].longName, "A_VERY_LONG_NAME_OF_32_CHARACTER");
  EXPECT_EQ(rows[3], (VarRow{"X", "", ""}));
  EXPECT_EQ(VarRowsText(rows), text);
  EXPECT_EQ(VarRowsText({}), "");
  // LF line ends read the same.
  EXPECT_EQ(ReadVarRows("COUNTER                         C        10\n"),
            (std::vector<VarRow>{{"COUNTER", "C", "10"}}));
}

TEST(VarRows, ShortNameEntry) {
  const std::vector<VarRow> rows = {{"NAME$", "", "10"}, {"BETA", "B", "20"}, {"COUNT", "", "30"}, {"", "", ""}};
  struct Case {
    size_t row;
    const char* typed;
    bool accepted;
    const char* result;  // the value taken, or the message
  };
  const Case cases[] = {
      {0, "a$", true, "A$"},
      {0, " n$ ", true, "N$"},
      {0, "A", false, "String / Number missmatch."},
      {2, "A$", false, "String / Number missmatch."},
      {2, "beta", false, "Variable BETA already in use."},
      {2, "b", false, "Variable B already in use."},
      {1, "b", true, "B"},        // its own short name
      {1, "beta", true, "BETA"},  // its own long name
      {0, "", true, ""},          // clears the short name
      {2, "   ", true, ""},
      {2, "ABCDEFGHI", false, "Short name ABCDEFGHI refused: longer than 8 characters."},
      {2, "1X", false, "Short name 1X refused: not a valid variable name."},
      {2, "A-B", false, "Short name A-B refused: not a valid variable name."},
      {2, "PRINT", false, "Short name PRINT refused: a keyword."},
      {2, "ABCDEFGH", true, "ABCDEFGH"},
      {2, "@_1", true, "@_1"},
  };
  for (const Case& c : cases) {
    const ShortNameEntry e = CheckShortNameEntry(rows, c.row, c.typed);
    EXPECT_EQ(e.accepted, c.accepted) << c.typed;
    EXPECT_EQ(c.accepted ? e.value : e.message, c.result) << c.typed;
  }
}

TEST(VarRows, Clashes) {
  EXPECT_EQ(ShortNameClashes({{"ALPHA", "BETA", ""}, {"BETA", "", ""}}),
            (std::vector<std::string>{"BETA used as variable and short-name."}));
  // An empty long name (a blank line in the file) clashes with no empty short name.
  EXPECT_TRUE(ShortNameClashes({{"", "", ""}, {"A", "", ""}, {"B", "", ""}}).empty());
  EXPECT_TRUE(ShortNameClashes({{"A", "A", ""}}).empty());
}

TEST(VarRows, PreScanList) {
  EXPECT_EQ(PreScanList({{"ALPHA", "A", ""}, {"BETA", "", ""}, {"GAMMA", "C", ""}}), "A,BETA,C");
  EXPECT_EQ(PreScanList({}), "");
  EXPECT_EQ(PreScanList({{"X", "", ""}}), "X");
}
