/*
 * Checks ScanXbLine, which cuts one line into tokens each with a start, a length and a kind, and
 * IsXbWordChar. Show prints every token as its bracketed text followed by a kind letter, so a
 * whole expectation fits in one string, and ExpectAll compares each line and names it when it
 * fails. The cases cover BASIC text, comments, numbers and strings, assembler lines with the
 * instruction in the eighth column, line ends and NUL, and the rule that the tokens together cover
 * the line without gaps.
 */
#include "language/xb_line_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tokens written as "text/kind" with one letter per kind: C comment,
// I identifier, K keyword, N number, _ space, Q string, Y symbol,
// U unclassified.
std::string Show(std::string_view line) {
  std::string out;
  for (const XbToken& t : ScanXbLine(line)) {
    // The letters follow the order of the kind values; position 3 prints "?" for a kind that no
    // expectation here uses.
    const char* kinds = "CIK?N_QYU";
    if (!out.empty()) out += ' ';
    out += '[';
    // Each token is cut from the original line, so its start and length have to lie inside that
    // line.
    out += line.substr(static_cast<size_t>(t.start), static_cast<size_t>(t.length));
    out += "]";
    out += kinds[static_cast<int>(t.kind)];
  }
  return out;
}

struct Case {
  std::string line;
  std::string tokens;
};

void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Show(c.line), c.tokens) << "line: \"" << c.line << "\"";
}

}  // namespace

// REM in any case takes the rest of the line as a comment, while REMARK and PRINT1 are
// identifiers. A "*" opens a comment only in the first column, and "//", "!" and "'" open one
// anywhere.
TEST(XbLineScanner, KeywordsIdentifiersAndComments) {
  ExpectAll({
      {"100 REM hello", "[100]N [ ]_ [REM hello]C"},
      {"100 rem hello", "[100]N [ ]_ [rem hello]C"},
      {"100 Rem hello", "[100]N [ ]_ [Rem hello]C"},
      {"REMARK", "[REMARK]I"},
      {"Print", "[Print]K"},
      {"PRINT1", "[PRINT1]I"},
      {"x=1:rem y", "[x]I [=]Y [1]N [:]Y [rem y]C"},
      {"CALL CLEAR", "[CALL]K [ ]_ [CLEAR]I"},
      {"subexit", "[subexit]K"},
      {"END_IF", "[END_IF]I"},
      {"zzzzzz", "[zzzzzz]I"},  // hash far above the keyword table
      {"* comment", "[* comment]C"},
      {"A=2*3", "[A]I [=]Y [2]N [*]Y [3]N"},
      {" *X", "[ ]_ [*]Y [X]I"},
      {"A/B", "[A]I [/]Y [B]I"},
      {"A//B", "[A]I [//B]C"},
      {"! all of it", "[! all of it]C"},
      {"X=1 ' note", "[X]I [=]Y [1]N [ ]_ [' note]C"},
      {"", ""},
  });
}

// An exponent marker belongs to the number even without digits, and a leading "." is a symbol of
// its own. Doubled quotes stay inside a string, an unclosed string runs to the end of the line,
// and "$" or "%" after a name are unclassified.
TEST(XbLineScanner, NumbersStringsSymbols) {
  ExpectAll({
      {"1.5E-3", "[1.5E-3]N"},
      {"1..5", "[1]N [.]Y [.]Y [5]N"},
      {"1E", "[1E]N"},
      {".5", "[.]Y [5]N"},
      {"12e+", "[12e+]N"},
      {"3.", "[3.]N"},
      {"\"\"", "[\"\"]Q"},
      {"\"\"\"A\"", "[\"\"\"A\"]Q"},
      {"\"\"\"", "[\"\"\"]Q"},
      {"PRINT \"HI\";X", "[PRINT]K [ ]_ [\"HI\"]Q [;]Y [X]I"},
      {"A$=\"open", "[A]I [$]U [=]Y [\"open]Q"},
      {"\"", "[\"]Q"},
      {"A<=B<>C>=D<E>F", "[A]I [<=]Y [B]I [<>]Y [C]I [>=]Y [D]I [<]Y [E]I [>]Y [F]I"},
      {"A$%", "[A]I [$%]U"},
      {"A\xE9", "[A]I [\xE9]U"},
      {"@[]`|~?", "[@[]`|~?]U"},
      {"#1:{}\\^&", "[#]Y [1]N [:]Y [{]Y [}]Y [\\]Y [^]Y [&]Y"},
  });
}

// A listed word that begins exactly in the eighth column (seven blanks, or a tab and six blanks)
// is an instruction. The text after its operand field becomes a comment. With eight blanks, or a
// word such as MOVE or XMOV, the line reads as plain BASIC.
TEST(XbLineScanner, EmbeddedAssembler) {
  ExpectAll({
      {"       MOV R1,R2   copy it", "[       ]_ [MOV]K [ ]_ [R1]I [,]Y [R2]I [   ]_ [copy it]C"},
      {"LOOP   B    *R11  back", "[LOOP]I [   ]_ [B]K [    ]_ [*]Y [R11]I [  ]_ [back]C"},
      {"       RT   return", "[       ]_ [RT]K [   ]_ [return]C"},
      {"        MOV R1,R2", "[        ]_ [MOV]I [ ]_ [R1]I [,]Y [R2]I"},
      {"       OV", "[       ]_ [OV]K"},
      {"       mov r1,r2 x", "[       ]_ [mov]K [ ]_ [r1]I [,]Y [r2]I [ ]_ [x]C"},
      // A BASIC line whose word in the eighth column is also a list entry
      // reads as an instruction: "=" is its operand, "B + C" its comment.
      {"       A = B + C", "[       ]_ [A]K [ ]_ [=]Y [ ]_ [B + C]C"},
      {"       END", "[       ]_ [END]K"},
      {"       LI R0,>10   100 items", "[       ]_ [LI]K [ ]_ [R0]I [,]Y [>]Y [10]N [   ]_ [100]N [ ]_ [items]C"},
      {"       MOVE R1", "[       ]_ [MOVE]I [ ]_ [R1]I"},
      {"\t      MOV R1,R2 x", "[\t      ]_ [MOV]K [ ]_ [R1]I [,]Y [R2]I [ ]_ [x]C"},
      {"      XMOV R1", "[      ]_ [XMOV]I [ ]_ [R1]I"},
  });
}

// Line ends form blank tokens of their own, except after "*", where the comment takes them along.
// Control characters join the blanks, and a NUL ends the scan, so nothing after it is returned.
TEST(XbLineScanner, LineEndsAndNul) {
  ExpectAll({
      {"A\r\nB", "[A]I [\r\n]_ [B]I"},
      {"A\n\nB", "[A]I [\n]_ [\n]_ [B]I"},
      {"\"AB\r\n", "[\"AB]Q [\r\n]_"},
      {"! x\ry", "[! x]C [\r]_ [y]I"},
      {"REM x\n", "[REM x]C [\n]_"},
      {"* star\r\n", "[* star\r\n]C"},
      {"\t\x01 X", "[\t\x01 ]_ [X]I"},
  });
  EXPECT_EQ(Show(std::string("AB\0CD", 5)), "[AB]I");
}

// The tokens must follow each other without gap or overlap, each be non-empty, and end exactly at
// the end of the line.
TEST(XbLineScanner, TokensCoverTheLine) {
  const std::string line = "100 IF A$=\"X\" THEN CALL HCHAR(1,2,42)::GOTO 10 ! done";
  int32_t next = 0;
  for (const XbToken& t : ScanXbLine(line)) {
    EXPECT_EQ(t.start, next);
    EXPECT_GT(t.length, 0);
    next = t.start + t.length;
  }
  EXPECT_EQ(next, static_cast<int32_t>(line.size()));
}

TEST(XbLineScanner, WordCharacters) {
  for (int c = 0; c < 256; ++c) {
    // Every byte of 128 or above counts as a word character, along with digits, letters and
    // underscore.
    bool want = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 128;
    EXPECT_EQ(IsXbWordChar(static_cast<unsigned char>(c)), want) << c;
  }
}
