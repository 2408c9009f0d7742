/*
 * Checks the byte classifiers and the line helpers built on them, which find, split and rewrite
 * parts of a program line while passing over string literals, DATA statements, comments and lines
 * that start with '*', plus two formatting helpers for numbers and assembler lines, each against
 * results worked out by hand.
 */
#include "language/char_classes.h"

#include <gtest/gtest.h>

TEST(CharClasses, TestsOverWholeByteRange) {
  // Walks all 256 byte values, so the classifiers are also checked above 127, where none of the
  // tests may hold.
  for (int c = 0; c < 256; ++c) {
    auto b = static_cast<unsigned char>(c);
    bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
    EXPECT_EQ(IsAlpha(b), upper || lower) << c;
    EXPECT_EQ(IsDigit(b), digit) << c;
    EXPECT_EQ(IsAlphaNum(b), upper || lower || digit) << c;
    EXPECT_EQ(IsPrintable(b), c >= 32 && c <= 126) << c;
    EXPECT_EQ(IsCtrlOrBlank(b), c <= 32 || c == 127) << c;
    EXPECT_EQ(IsHexDigit(b), digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) << c;
  }
  // Pins raw table entries for a tab, a blank, a letter and a byte above 127, so a change to the
  // table's bit layout shows up here and not only through the classifiers.
  EXPECT_EQ(CharClassTable[9], 0x28u);
  EXPECT_EQ(CharClassTable[' '], 0xA0u);
  EXPECT_EQ(CharClassTable['a'], 0x42u);
  EXPECT_EQ(CharClassTable[200], 0u);
}

TEST(CharClasses, FindCodePos) {
  struct Case {
    const char* word;
    const char* line;
    int want;
  } cases[] = {
      {"A", "PRINT \"A\"::A=1", 12},
      {"PRINT", "data 1,PRINT", 0},
      {"PRINT", "DATA", 0},
      {"B", "A=1 ! B", 0},
      {"B", "A=1 // B", 0},
      {"//", "A=1 // B", 5},
      {"!", "A=1 ! B", 5},
      {"END ", "end", 1},
      {"X", "*X", 0},
      {"X", "\"*\"::X", 6},
      {"", "ABC", 0},
      {"A", "", 0},
      {"call ", "X=1::CALL CLEAR", 6},
      {"B", "PRINT \"A\"\"B\"", 0},  // doubled quote keeps the string masked
      {"//", "PRINT \"//\"", 0},
  };
  // Positions count from 1 and 0 means not found: in the first case the A after :: is the 12th
  // character, because the A in quotes is masked; matching ignores case, as "call " finds CALL at
  // 6.
  for (const auto& c : cases) EXPECT_EQ(FindCodePos(c.word, c.line), c.want) << c.word << " in " << c.line;
}

TEST(CharClasses, FindCodePosOnLongLines) {
  std::string line(300, 'X');
  line += "GOTO 100";
  // The GOTO follows 300 X's, so 301 shows that the search is not cut off at a fixed length.
  EXPECT_EQ(FindCodePos("GOTO", line), 301);
}

TEST(CharClasses, FirstStatementEnd) {
  // The result is the length of the first statement: 3 for A=1 before ::, the whole line when ::
  // sits in a string or follows DATA, and 7 in the last case, where the :: after ! still splits.
  EXPECT_EQ(FirstStatementEnd("A=1::B=2"), 3);
  EXPECT_EQ(FirstStatementEnd("PRINT \"::\""), 10);
  EXPECT_EQ(FirstStatementEnd("DATA 1::2"), 9);
  EXPECT_EQ(FirstStatementEnd(""), 0);
  EXPECT_EQ(FirstStatementEnd("A=1 ! x::y"), 7);  // comments get no treatment
}

TEST(CharClasses, ReplaceIdentifier) {
  struct Case {
    const char* old_name;
    const char* new_name;
    const char* line;
    const char* want;
  } cases[] = {
      {"A", "X", "Y=A*A+A1+BA+1A", "Y=X*X+A1+BA+1X"},
      {"a", "X", "A$=A", "X$=X"},
      {"A", "X", "A=\"A\" ! A", "X=\"A\" ! A"},
      {"A", "", "A=1", "=1"},
      {"A", "X", "DATA A", "DATA A"},
      {"A", "X", "*A", "*A"},
      {"A", "X", "B=1", "B=1"},
      {"MAX", "100", "IF N>max THEN 10 // max", "IF N>100 THEN 10 // max"},
  };
  // Only whole names change, in any case and also before $, while A1 and BA stay as they are;
  // strings, comments, DATA lines and lines starting with * are left untouched.
  for (const auto& c : cases) {
    std::string line = c.line;
    ReplaceIdentifier(c.old_name, c.new_name, line);
    EXPECT_EQ(line, c.want) << c.line;
  }
}

TEST(CharClasses, ReplaceIdentifierOnLongLines) {
  // A 400-character line with no match comes back as it was, and a longer replacement grows a line
  // already past 255 characters without cutting it.
  std::string untouched(400, 'B');
  std::string line = untouched;
  ReplaceIdentifier("A", "X", line);
  EXPECT_EQ(line, untouched);
  line = std::string(300, ' ') + "A=A+1";
  ReplaceIdentifier("A", "COUNT", line);
  EXPECT_EQ(line, std::string(300, ' ') + "COUNT=COUNT+1");
}

TEST(CharClasses, ZeroPad) {
  // Padding stops at ten zeros, so width 15 gives 11 characters, and the minus sign is padded as a
  // plain character.
  EXPECT_EQ(ZeroPad(7, 4), "0007");
  EXPECT_EQ(ZeroPad(12345, 3), "12345");
  EXPECT_EQ(ZeroPad(5, 15), "00000000005");
  EXPECT_EQ(ZeroPad(-5, 4), "00-5");
}

TEST(CharClasses, FormatAsmLine) {
  // The operation starts at column 7 and the comment after 22 characters; a long label pushes the
  // operation right, but the comment still starts at 22, and the whole line is cut to 255
  // characters.
  EXPECT_EQ(FormatAsmLine("  L1 ", "MOV R1,R2", "copy"), "L1     MOV R1,R2    " "  copy");
  EXPECT_EQ(FormatAsmLine("", "RT", ""), "       RT          " "   ");
  EXPECT_EQ(FormatAsmLine("", "RT", "").size(), 22u);
  EXPECT_EQ(FormatAsmLine("LONGLABEL", "B *R11", "x"), "LONGLABELB *R11       x");
  EXPECT_EQ(FormatAsmLine("", "", std::string(400, 'c')).size(), 255u);
}
