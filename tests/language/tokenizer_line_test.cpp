// The tokenizing pass, line by line: expected bytes from Extended BASIC's
// token codes (keywords one byte; C7 len text for quoted strings; C8 len text
// for numbers, DATA items and names after CALL/SUB; C9 hi lo for line numbers;
// variable names as upper-case text).
#include <gtest/gtest.h>

#include "language/token_table.h"
#include "language/tokenizer.h"
#include "tests/language/hex_bytes.h"
#include "tests/language/log_capture.h"

using namespace xbt;

TEST(TokenizeLine, Table) {
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"PRINT \"HELLO\"", "9C C7 05 48 45 4C 4C 4F"},
      {"PRINT\"X\"", "9C C7 01 58"},
      {"print zed", "9C 5A 45 44"},
      {"PRINT \"\"", "9C C7 00"},
      {"PRINT \"A\":\"B\"", "9C C7 01 41 B5 C7 01 42"},
      {"PRINT \"a\" & \"b\"", "9C C7 01 61 B8 C7 01 62"},
      {"A$=\"A\"\"B\"", "41 24 BE C7 03 41 22 42"},  // doubled quote is one quote
      {"PRINT \"X", "9C C7 01 58"},                     // unterminated string closed
      // line numbers after jump keywords
      {"GOTO 100", "86 C9 00 64"},
      {"goto 100", "86 C9 00 64"},
      {"GO TO 100", "85 B1 C9 00 64"},
      {"GO SUB 100", "85 A1 C9 00 64"},
      {"GOSUB 1000", "87 C9 03 E8"},
      {"IF A=1 THEN 200 ELSE 300", "84 41 BE C8 01 31 B0 C9 00 C8 81 C9 01 2C"},
      {"ON X GOTO 100,200", "9B 58 86 C9 00 64 B3 C9 00 C8"},
      {"BREAK 10,20", "8E C9 00 0A B3 C9 00 14"},
      {"UNBREAK 10", "8F C9 00 0A"},
      {"RESTORE 100", "94 C9 00 64"},
      {"ON ERROR 500", "9B A5 C9 01 F4"},
      {"RETURN NEXT", "88 96"},
      {"RETURN 32767", "88 C9 7F FF"},
      {"RUN 100", "A9 C9 00 64"},
      {"RUN \"DSK1.X\"", "A9 C7 06 44 53 4B 31 2E 58"},
      {"PRINT USING 100:X", "9C ED C9 00 64 B5 58"},
      // numbers are unquoted strings; exponents stay one atom, upper case
      {"X=1E-5", "58 BE C8 04 31 45 2D 35"},
      {"X=1E+5", "58 BE C8 04 31 45 2B 35"},
      {"X=1.5e10", "58 BE C8 06 31 2E 35 45 31 30"},
      {"X=2E-3*Y", "58 BE C8 04 32 45 2D 33 C3 59"},
      {"X=E-1", "58 BE 45 C2 C8 01 31"},  // E is a variable here
      {"A=-1", "41 BE C2 C8 01 31"},
      {"A=B-1", "41 BE 42 C2 C8 01 31"},
      {"A=2^3*4/5", "41 BE C8 01 32 C5 C8 01 33 C3 C8 01 34 C4 C8 01 35"},
      {"FOR I=1 TO 10 STEP 2", "8C 49 BE C8 01 31 B1 C8 02 31 30 B2 C8 01 32"},
      {"A=B<>C", "41 BE 42 BF C0 43"},
      {"PRINT NOT A AND B OR C XOR D", "9C BD 41 BB 42 BA 43 BC 44"},
      // names after CALL and SUB are unquoted strings
      {"CALL CLEAR :: X=X+1", "9D C8 05 43 4C 45 41 52 82 58 BE 58 C1 C8 01 31"},
      {"call hchar(1,2,42)", "9D C8 05 48 43 48 41 52 B7 C8 01 31 B3 C8 01 32 B3 C8 02 34 32 B6"},
      {"SUB MYSUB(A)", "A1 C8 05 4D 59 53 55 42 B7 41 B6"},
      {"X=1::Y=2", "58 BE C8 01 31 82 59 BE C8 01 32"},
      {"X=1: :Y", "58 BE C8 01 31 B5 B5 59"},  // a blank between keeps two colons
      {"PRINT A$(1);\"X\"", "9C 41 24 B7 C8 01 31 B6 B4 C7 01 58"},
      {"PRINT #1:A", "9C FD C8 01 31 B5 41"},
      {"DISPLAY AT(1,1):\"X\"", "A2 F0 B7 C8 01 31 B3 C8 01 31 B6 B5 C7 01 58"},
      {"LINPUT #1,REC 5:A$", "AA FD C8 01 31 B3 DE C8 01 35 B5 41 24"},
      {"DEF F(X)=X*2", "89 46 B7 58 B6 BE 58 C3 C8 01 32"},
      {"A$=CHR$(65)&SEG$(B$,1,2)", "41 24 BE D6 B7 C8 02 36 35 B6 B8 D8 B7 42 24 B3 C8 01 31 B3 C8 01 32 B6"},
      // DATA and IMAGE items
      {"DATA 1,\"A\"\"B\",xy", "93 C8 01 31 B3 C7 03 41 22 42 B3 C8 02 78 79"},
      {"DATA 1,,2", "93 C8 01 31 B3 B3 C8 01 32"},
      {"DATA A B ,C", "93 C8 03 41 20 42 B3 C8 01 43"},
      {"DATA \"HELLO, WORLD\",2", "93 C7 0C 48 45 4C 4C 4F 2C 20 57 4F 52 4C 44 B3 C8 01 32"},
      {"DATA", "93"},
      {"data REM,!", "93 C8 03 52 45 4D B3 C8 01 21"},
      {"IMAGE ###.##", "A3 C8 06 23 23 23 2E 23 23"},
      // comments are stored as written
      {"! note", "83 20 6E 6F 74 65"},
      {"REM Hi", "9A 20 48 69"},
      {"REM END", "9A 20 45 4E 44"},
      {"REM", "9A"},
      {"REM say \"hi", "9A 20 73 61 79 20 22 68 69"},
      {"rem A::B", "9A 20 41 3A 3A 42"},
      {"X=1 ! a ! b", "58 BE C8 01 31 83 20 61 20 21 20 62"},
      {"PRINT \"!\" ! x", "9C C7 01 21 83 20 78"},
      // BIN$ literals
      {"A$=BIN$(\"4142\")", "41 24 BE C7 02 41 42"},
      {"A$=bin$(\"0041\")", "41 24 BE C7 02 00 41"},      // byte 0 stays
      {"A$=BIN$(\"224122\")", "41 24 BE C7 03 22 41 22"},  // quote bytes doubled, then merged
      {"A$=BIN$(\"42494E2428\")&\"X\"", "41 24 BE C7 05 42 49 4E 24 28 B8 C7 01 58"},
      // bytes 128..255 pass through in strings and comments
      {"PRINT \"\x80\xFF\"", "9C C7 02 80 FF"},
      {"! \xE9t\xE9", "83 20 E9 74 E9"},
  };
  for (const auto& c : cases) {
    Tokenizer t;
    EXPECT_EQ(ToHex(t.TokenizeLine(100, c.text)), c.bytes) << c.text;
  }
}

TEST(TokenizeLine, ExtendedBasicForms) {
  // Statement forms as Extended BASIC's own cruncher stores them.
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      // numbers keep the text as written: period first or last, exponent sign
      {"X=1.E5", "58 BE C8 04 31 2E 45 35"},
      {"X=.5E-3", "58 BE C8 05 2E 35 45 2D 33"},
      {"X=1E+05", "58 BE C8 05 31 45 2B 30 35"},
      {"X=-.5", "58 BE C2 C8 02 2E 35"},
      {"PRINT 007", "9C C8 03 30 30 37"},
      // a number ends where a keyword begins
      {"IF X=1AND Y=2 THEN 10", "84 58 BE C8 01 31 BB 59 BE C8 01 32 B0 C9 00 0A"},
      {"PRINT 1E5ELSE", "9C C8 03 31 45 35 81"},
      {"FOR I=1TO 10", "8C 49 BE C8 01 31 B1 C8 02 31 30"},
      // line-number lists and the other places a line number is read
      {"ON X GOSUB 10, 20, 30", "9B 58 87 C9 00 0A B3 C9 00 14 B3 C9 00 1E"},
      {"ON X GO SUB 10,20", "9B 58 85 A1 C9 00 0A B3 C9 00 14"},
      {"ON X GOTO 10,20::PRINT 1,2", "9B 58 86 C9 00 0A B3 C9 00 14 82 9C C8 01 31 B3 C8 01 32"},
      {"RETURN 100", "88 C9 00 64"},
      {"DISPLAY USING 100:X", "A2 ED C9 00 64 B5 58"},
      {"IF X THEN 100 ELSE 200::PRINT", "84 58 B0 C9 00 64 81 C9 00 C8 82 9C"},
      // ON ... and file statements
      {"ON BREAK NEXT", "9B 8E 96"},
      {"ON WARNING STOP", "9B A6 98"},
      {"ON ERROR 100::ON WARNING NEXT", "9B A5 C9 00 64 82 9B A6 96"},
      {"OPTION BASE 1", "9E F1 C8 01 31"},
      {"PRINT #1,REC 5:", "9C FD C8 01 31 B3 DE C8 01 35 B5"},
      {"OPEN #1:\"DSK1.F\",INPUT,DISPLAY,VARIABLE 80",
       "9F FD C8 01 31 B5 C7 06 44 53 4B 31 2E 46 B3 92 B3 A2 B3 F3 C8 02 38 30"},
      {"ACCEPT AT(1,1)VALIDATE(UALPHA,\"xyz\"):A$",
       "A4 F0 B7 C8 01 31 B3 C8 01 31 B6 FE B7 EA B3 C7 03 78 79 7A B6 B5 41 24"},
      {"DISPLAY AT(1,1):X USING \"##\"", "A2 F0 B7 C8 01 31 B3 C8 01 31 B6 B5 58 ED C7 02 23 23"},
      // subprograms
      {"SUB NAME(A,B$)", "A1 C8 04 4E 41 4D 45 B7 41 B3 42 24 B6"},
      {"SUB X(A(),B$())", "A1 C8 01 58 B7 41 B7 B6 B3 42 24 B7 B6 B6"},
      {"CALL LINK(\"X\",A)", "9D C8 04 4C 49 4E 4B B7 C7 01 58 B3 41 B6"},
      {"CALL SOUND(-100,440,0)",
       "9D C8 05 53 4F 55 4E 44 B7 C2 C8 03 31 30 30 B3 C8 03 34 34 30 B3 C8 01 30 B6"},
      // names may hold @ and _; a keyword inside a longer name is no keyword
      {"x@_1=2", "58 40 5F 31 BE C8 01 32"},
      {"@A=_B", "40 41 BE 5F 42"},
      {"REMARK=1", "52 45 4D 41 52 4B BE C8 01 31"},
      {"X=10THEN", "58 BE C8 02 31 30 B0"},
      // relations are two tokens
      {"A=B>=C", "41 BE 42 C0 BE 43"},
      {"A=B<=C", "41 BE 42 BF BE 43"},
      // strings, comments and DATA keep their text
      {"PRINT \"A::B!C\"", "9C C7 06 41 3A 3A 42 21 43"},
      {"PRINT \"\"\"\"\"\"", "9C C7 02 22 22"},
      {"IF A THEN 10 ELSE REM z", "84 41 B0 C9 00 0A 81 9A 20 7A"},
      {"X=1::REM y", "58 BE C8 01 31 82 9A 20 79"},
      {"!x", "83 78"},
      {"DATA  a b , c d ", "93 C8 03 61 20 62 B3 C8 03 63 20 64"},
      {"DATA \"x\" , \"y\"", "93 C7 01 78 B3 C7 01 79"},
      {"DATA 1e5,-2", "93 C8 03 31 65 35 B3 C8 02 2D 32"},
      {"X=1::DATA 1", "58 BE C8 01 31 82 93 C8 01 31"},
  };
  for (const auto& c : cases) {
    Tokenizer t;
    EXPECT_EQ(ToHex(t.TokenizeLine(100, c.text)), c.bytes) << c.text;
  }
}

TEST(TokenizeLine, EveryKeyword) {
  // Each keyword and operator after PRINT becomes its one token byte, whatever
  // its letter case (hand-checked values: the token table's own test).
  for (int row = kFirstKeywordRow; row < static_cast<int>(TokenTable.size()); ++row) {
    std::string name = TokenTable[row].Name;
    std::string lower = name;
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    Tokenizer t;
    std::string want = Hex("9C") + static_cast<char>(TokenTable[row].Token);
    EXPECT_EQ(t.TokenizeLine(10, "PRINT " + lower), want) << name;
  }
}

TEST(TokenizeLine, TiBasAppendsBlankToComment) {
  Tokenizer t;
  t.SetTiBasMode(true);
  EXPECT_EQ(ToHex(t.TokenizeLine(10, "REM Hi")), "9A 20 48 69 20");
}

TEST(TokenizeLine, LineLimitIsItsTokenBytes) {
  // PRINT A;A;... with 65 items: 9C, 65 x 41, 64 x B4 = 130 bytes, a legal
  // line of 135 characters (more than 128 atoms).
  std::string items = "A", want = "9C 41";
  for (int i = 1; i < 65; ++i) {
    items += ";A";
    want += " B4 41";
  }
  Logged log;
  Tokenizer t(log.Proc());
  EXPECT_EQ(ToHex(t.TokenizeLine(10, "PRINT " + items)), want);
  // DATA with 100 items "-1" and 99 commas: 93, 100 x C8 02 2D 31, 99 x B3 = 500
  // bytes: too long; 50 items (250 bytes) are fine.
  std::string negatives = "DATA -1", want_neg = "93 C8 02 2D 31";
  for (int i = 1; i < 50; ++i) {
    negatives += ",-1";
    want_neg += " B3 C8 02 2D 31";
  }
  EXPECT_EQ(ToHex(t.TokenizeLine(20, negatives)), want_neg);
  EXPECT_EQ(t.LineErrorCount(), 0);

  // A string of 251 characters: 9C C7 FB and 251 bytes = 254, the most a line
  // holds. One character more is refused with the line named, not cut.
  EXPECT_EQ(t.TokenizeLine(30, "PRINT \"" + std::string(251, 'X') + "\""), Hex("9C C7 FB") + Fill(251, 'X'));
  EXPECT_EQ(log.Count(kLogError, "too long"), 0);
  EXPECT_EQ(t.TokenizeLine(40, "PRINT \"" + std::string(252, 'X') + "\""), "");
  EXPECT_EQ(t.TokenizeLine(50, negatives + "," + negatives.substr(5)), "");
  EXPECT_EQ(log.Count(kLogError, "Error: Line 40 too long."), 1);
  EXPECT_EQ(log.Count(kLogError, "Error: Line 50 too long."), 1);
  EXPECT_EQ(t.LineErrorCount(), 2);
  // A REM of 300 characters is read whole and refused as well.
  EXPECT_EQ(t.TokenizeLine(60, "REM " + std::string(300, '*')), "");
  EXPECT_EQ(log.Count(kLogError, "Error: Line 60 too long."), 1);
}

TEST(TokenizeLine, LineReferencesMustBeLineNumbers) {
  // Only 1 to 32767 written as digits is a line number; anything else would
  // be stored as another line (1.5 as 0, 40000 as a negative number), so the
  // line is refused with its number and the reference named.
  struct Case {
    const char* text;
    const char* named;  // the reference in the message, or "" when the line is fine
    const char* bytes;
  } cases[] = {
      {"GOTO 32767", "", "86 C9 7F FF"},
      {"GOTO 1", "", "86 C9 00 01"},
      {"GOTO 40000", "40000", ""},
      {"GOTO 32768", "32768", ""},
      {"GOTO 70000", "70000", ""},
      {"GOTO 0", "0", ""},
      {"GOTO 1.5", "1.5", ""},
      {"GOSUB 1E2", "1E2", ""},
      {"ON X GOTO 100,0", "0", ""},
      {"IF A THEN 10 ELSE .5", ".5", ""},
      {"PRINT USING 99999:X", "99999", ""},
      {"RESTORE 0", "0", ""},
      {"GO TO 50000", "50000", ""},
  };
  for (const auto& c : cases) {
    Logged log;
    Tokenizer t(log.Proc());
    EXPECT_EQ(ToHex(t.TokenizeLine(100, c.text)), c.bytes) << c.text;
    const bool refused = *c.named != 0;
    EXPECT_EQ(log.Count(kLogError, std::string("Error: Not a line number (1 to 32767) in line 100: ") + c.named),
              refused ? 1 : 0)
        << c.text;
    EXPECT_EQ(t.LineErrorCount(), refused ? 1 : 0) << c.text;
  }
}

TEST(TokenizeLine, Failures) {
  Logged log;
  Tokenizer t(log.Proc());
  // A bad BIN$ digit: an error, and the line has no tokens.
  EXPECT_EQ(t.TokenizeLine(30, "A$=BIN$(\"4G\")"), "");
  EXPECT_EQ(log.Count(kLogError, "Error atomizing line 30."), 1);
  EXPECT_EQ(t.LineErrorCount(), 1);
  EXPECT_EQ(t.TokenizeLine(40, "DATA BIN$(\"X1\")"), "");
  EXPECT_EQ(log.Count(kLogError, "Error atomizing line 40."), 1);
}

TEST(TokenizeLine, UnresolvedLabels) {
  struct Case {
    const char* text;
    bool reported;
  } cases[] = {
      {"GOTO LOOP::PRINT", true},
      {"GOTO NOWHERE", true},
      {"GOSUB SUBR", true},
      {"GO TO LOOP", true},
      {"GO SUB LOOP", true},
      {"RESTORE DATAS", true},
      {"BREAK LOOP", true},
      {"UNBREAK LOOP", true},
      {"ON X GOTO 100,LOOP", true},
      {"ON X GOSUB LOOP,200", true},
      {"IF X THEN LOOP", true},
      {"IF X THEN 100 ELSE LOOP", true},
      {"IF X THEN A=1", false},
      {"IF X THEN A(1)=2 ELSE B=3", false},
      {"IF X THEN PRINT", false},
      {"PRINT USING A$:X", false},
      {"SUB NAME(A)", false},
      {"ON X GOTO 100,200", false},
      {"GOTO 100 :: A=B", false},
      {"PRINT A,B", false},
  };
  for (const auto& c : cases) {
    Logged log;
    Tokenizer t(log.Proc());
    t.TokenizeLine(10, c.text);
    EXPECT_EQ(log.Count(kLogError, std::string("ERROR: Unresolved Label in <") + c.text + ">, in line 10"), c.reported ? 1 : 0)
        << c.text;
    EXPECT_EQ(t.LineErrorCount(), c.reported ? 1 : 0) << c.text;
  }
}

TEST(TokenizeLine, ShortNamesReplaceLongNames) {
  Tokenizer t;
  t.VarRefs().AddShortName("COUNTER", "C");
  t.VarRefs().AddShortName("NAME$", "N$");
  EXPECT_EQ(ToHex(t.TokenizeLine(10, "counter=counter+1::PRINT name$")), "43 BE 43 C1 C8 01 31 82 9C 4E 24");
  ASSERT_EQ(t.VarRefs().Size(), 2u);
  EXPECT_EQ(t.VarRefs().Entries()[0].Refs, "10");
  // DATA lines have no variables.
  t.TokenizeLine(20, "DATA COUNTER");
  EXPECT_EQ(t.VarRefs().Entries()[0].Refs, "10");
}
