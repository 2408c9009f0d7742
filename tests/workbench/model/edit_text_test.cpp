/*
 * These table-driven tests check the editor's text helpers. The helpers search a line or a table
 * of cells, replace within a line, toggle a leading // and upper-case keywords from a fixed list.
 * FindInText takes and returns 1-based positions with 0 for no match, while FindInCells uses
 * 0-based cell indexes with -1. Each case calls a helper directly and prints its input when it
 * fails.
 */
#include "workbench/model/edit_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// from is the 1-based position where the search starts. A from of 0 or one past the text gives 0.
// Without matchCase only a-z fold, so bytes above 0x7F must match exactly, while the t/T beside
// them still fold. In "aaa" a search for "aa" from 2 finds 2, overlapping the match at 1.
TEST(EditText, FindInText) {
  struct Case {
    const char* text;
    const char* needle;
    int from;
    bool matchCase;
    int found;
  };
  const Case cases[] = {
      {"PRINT print", "print", 1, false, 1},
      {"PRINT print", "print", 2, false, 7},
      {"PRINT print", "print", 1, true, 7},
      {"PRINT print", "print", 8, false, 0},
      {"aaa", "aa", 2, false, 2},  // a match may overlap the one before
      {"abc", "", 1, false, 0},    // an empty text matches nothing
      {"abc", "c", 3, false, 3},
      {"abc", "c", 4, false, 0},
      {"abc", "c", 99, false, 0},
      {"abc", "a", 0, false, 0},
      {"\xDF"
       "x X",
       "x", 1, false, 2},  // only a-z fold: positions never shift
      {"\xE9t\xC9T", "\xE9T", 1, false, 1},
      {"\xE9t\xC9T", "\xC9t", 1, false, 3},
      {"\xE9t", "\xC9t", 1, false, 0},  // no folding beyond a-z
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindInText(c.text, c.needle, c.from, c.matchCase), c.found) << c.text << " / " << c.needle;
}

// The cells are flattened row by row, four to a row, and from is the first cell index searched.
// Matching is a substring test that ignores case. For example "a" from 3 skips "Cross-Reference
// Line Numbers" and finds "NAME$" at 9, and "1" from 5 finds "10, 20" at 7.
TEST(EditText, FindInCells) {
  // Title row, then two data rows; the first column holds the row number.
  const std::vector<std::string> cells = {
      "", "Variable", "Shortname", "Cross-Reference Line Numbers", "1", "COUNT", "C", "10, 20", "2", "NAME$", "", "30"};
  struct Case {
    const char* needle;
    int from;
    int found;
  };
  const Case cases[] = {
      {"a", 1, 1}, {"a", 2, 2},  {"a", 3, 9}, {"a", 10, -1}, {"c", 1, 3},    {"count", 0, 5}, {"20", 1, 7},
      {"", 1, -1}, {"x", 1, -1}, {"1", 0, 4}, {"1", 5, 7},   {"30", 11, 11}, {"30", 12, -1},  {"VARIABLE", 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindInCells(cells, c.needle, c.from), c.found) << c.needle << " " << c.from;
}

// Each case replaces "a" with "xx". With all unset only the first match changes, and with
// matchCase set "A" is skipped. In "aaa" replacing "aa" with "a" gives "aa": the search goes on
// after the replaced text, so the new "a" and the last "a" are not matched again.
TEST(EditText, ReplaceInLine) {
  struct Case {
    const char* line;
    bool all;
    bool matchCase;
    const char* result;
  };
  const Case cases[] = {
      {"a=A+a", true, false, "xx=xx+xx"}, {"a=A+a", false, false, "xx=A+a"}, {"a=A+a", true, true, "xx=A+xx"},
      {"A=a", false, true, "A=xx"},       {"none", true, false, "none"},     {"", true, false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceInLine(c.line, "a", "xx", c.all, c.matchCase), c.result) << c.line;
  EXPECT_EQ(ReplaceInLine("aaa", "", "x", true, false), "aaa");
  EXPECT_EQ(ReplaceInLine("aaa", "aa", "a", true, false), "aa");
}

// A // after leading blanks is removed, and only that first pair goes. Otherwise // is put at
// column 0, before the blanks. A // later in the line does not count as a comment start.
TEST(EditText, ToggleCommentLine) {
  struct Case {
    const char* line;
    const char* result;
  };
  const Case cases[] = {
      {"  //x", "  x"}, {"  x", "//  x"}, {"//", ""}, {"", "//"}, {"x // y", "//x // y"}, {"// a // b", " a // b"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToggleCommentLine(c.line), c.result) << c.line;
}

// The list has exactly 136 entries, in a fixed order: CHAR sits at index 92 and ASMEND comes last.
TEST(EditText, BeautifierKeywords) {
  const auto& w = BeautifierKeywords();
  ASSERT_EQ(w.size(), 136u);
  EXPECT_EQ(w[92], "CHAR");
  EXPECT_EQ(w.back(), "ASMEND");
  for (const char* k : {"PRINT", "DATA", "FOR", "NEXT", "IF", "THEN", "CLEAR", "ENDWHILE", "BIN$"})
    EXPECT_NE(std::find(w.begin(), w.end(), k), w.end()) << k;
}

// The cases show which text is left as typed: string contents, the words after DATA, text after
// "!", "//" or REM, and "total". A line starting with "*" is still converted. Keywords joined by
// "::" are both upper-cased.
TEST(EditText, BeautifyLine) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"print\"end\"", "PRINT\"end\""},
      {"print1", "PRINT1"},
      {"total", "total"},
      {"100 data print", "100 DATA print"},
      {"x=1 ! for next", "x=1 ! for next"},
      {"* for next", "* FOR NEXT"},
      {"for i=1 to 10 // next", "FOR i=1 TO 10 // next"},
      {"rem for", "rem for"},  // the comment starts at REM
      {"call clear::call hchar(1,2,3)", "CALL CLEAR::CALL HCHAR(1,2,3)"},
      {"a$=seg$(b$,1,2)&\"print", "a$=SEG$(b$,1,2)&\"print"},
      {"while x<3", "WHILE x<3"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BeautifyLine(c.before, BeautifierKeywords()), c.after) << c.before;
}

// Every log message comes at level 5. The messages are, in order: the line before, the entries
// shown for the words it meets, and the line after.
TEST(EditText, BeautifyLineLogs) {
  std::vector<std::string> seen;
  BeautifyLine("x print", BeautifierKeywords(), [&](int level, const std::string& m) {
    EXPECT_EQ(level, 5);
    seen.push_back(m);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"before : x print", "       : X", "       : PRINT", "after  : x PRINT"}));
}
