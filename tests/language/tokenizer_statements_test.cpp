// Statements as TI programmers write them, tokenized line by line. Every
// expected byte string is derived by hand from Extended BASIC's token codes:
//   keywords/operators one byte (PRINT 9C, CALL 9D, "(" B7, ")" B6, "," B3,
//   ";" B4, ":" B5, "::" 82, "#" FD, "=" BE, "-" C2 ...);
//   C7 n text  quoted string (a doubled quote stored once);
//   C8 n text  unquoted string: numbers as written (exponent letter upper
//              case), names after CALL and SUB (upper case), DATA/IMAGE items;
//   C9 hi lo   line number after GOTO, GOSUB, GO TO, GO SUB, THEN, ELSE,
//              RETURN, RESTORE, BREAK, UNBREAK, ERROR, RUN, USING and in the
//              comma lists that follow one;
//   variable names as upper-case ASCII without a length byte;
//   after REM (9A) or "!" (83) the rest of the line as written.
#include <gtest/gtest.h>

#include <fstream>

#include "common/file_util.h"
#include "language/tokenizer.h"
#include "tests/common/test_support.h"
#include "tests/language/hex_bytes.h"
#include "tests/language/log_capture.h"

using namespace xbt;

namespace {

struct Case {
  const char* text;
  const char* bytes;
};

void ExpectTokens(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    Logged log;
    Tokenizer t(log.Proc());
    EXPECT_EQ(ToHex(t.TokenizeLine(100, c->text)), c->bytes) << c->text;
    EXPECT_EQ(t.LineErrorCount(), 0) << c->text;
  }
}

}  // namespace

TEST(TokenizeStatements, CallSubprograms) {
  const Case cases[] = {
      // CALL 9D, LINK as C8 04 "LINK", ( B7, "CLR" C7 03, "," B3, 1 C8 01 31, ) B6
      {"CALL LINK(\"CLR\",1)", "9D C8 04 4C 49 4E 4B B7 C7 03 43 4C 52 B3 C8 01 31 B6"},
      // the name is upper-cased, the quoted text keeps its case
      {"call link(\"clr\")", "9D C8 04 4C 49 4E 4B B7 C7 03 63 6C 72 B6"},
      // 128 is C8 03 "128"; the pattern is a quoted string of 8 characters
      {"CALL CHAR(128,\"FFFF0000\")",
       "9D C8 04 43 48 41 52 B7 C8 03 31 32 38 B3 C7 08 46 46 46 46 30 30 30 30 B6"},
      // "#" FD; -5 is the minus token C2 and the number 5
      {"CALL SPRITE(#1,65,2,100,100,-5,5)",
       "9D C8 06 53 50 52 49 54 45 B7 FD C8 01 31 B3 C8 02 36 35 B3 C8 01 32 B3 C8 03 31 30 30 B3 "
       "C8 03 31 30 30 B3 C2 C8 01 35 B3 C8 01 35 B6"},
      // K and S are variables (bare upper-case letters)
      {"CALL KEY(0,K,S)", "9D C8 03 4B 45 59 B7 C8 01 30 B3 4B B3 53 B6"},
      {"CALL JOYST(1,X,Y)", "9D C8 05 4A 4F 59 53 54 B7 C8 01 31 B3 58 B3 59 B6"},
      {"CALL SOUND(-500,440,0)", "9D C8 05 53 4F 55 4E 44 B7 C2 C8 03 35 30 30 B3 C8 03 34 34 30 B3 C8 01 30 B6"},
      // SUB A1 with array parameters: A() and B$(,) are names and punctuation
      {"SUB DRAW(A(),B$(,),N)", "A1 C8 04 44 52 41 57 B7 41 B7 B6 B3 42 24 B7 B3 B6 B3 4E B6"},
      {"CALL DRAW(X(),Y$(,),3)", "9D C8 04 44 52 41 57 B7 58 B7 B6 B3 59 24 B7 B3 B6 B3 C8 01 33 B6"},
      {"SUBEXIT", "A7"},
      {"SUBEND", "A8"},
  };
  ExpectTokens(std::begin(cases), std::end(cases));
}

TEST(TokenizeStatements, DeclarationsAndControl) {
  const Case cases[] = {
      // DEF 89; PI2 is a name (no keyword), PI is DD
      {"DEF PI2=PI*2", "89 50 49 32 BE DD C3 C8 01 32"},
      {"DIM A(10),B$(5,5)", "8A 41 B7 C8 02 31 30 B6 B3 42 24 B7 C8 01 35 B3 C8 01 35 B6"},
      {"OPTION BASE 1", "9E F1 C8 01 31"},
      {"RANDOMIZE", "95"},
      {"RANDOMIZE 42", "95 C8 02 34 32"},
      {"LET A=1", "8D 41 BE C8 01 31"},
      // ON 9B with BREAK 8E, WARNING A6, ERROR A5; NEXT 96, STOP 98, PRINT 9C
      {"ON BREAK NEXT", "9B 8E 96"},
      {"ON BREAK STOP", "9B 8E 98"},
      {"ON WARNING NEXT", "9B A6 96"},
      {"ON WARNING PRINT", "9B A6 9C"},
      {"ON WARNING STOP", "9B A6 98"},
      {"ON ERROR STOP", "9B A5 98"},
      {"ON ERROR 1000", "9B A5 C9 03 E8"},  // 1000 = 0x03E8
      // GOSUB 87, then a list: each number after a comma after a line number
      {"ON X GOSUB 100,200,300", "9B 58 87 C9 00 64 B3 C9 00 C8 B3 C9 01 2C"},
      {"ON X GOSUB 1000, 2000", "9B 58 87 C9 03 E8 B3 C9 07 D0"},  // blanks go before conversion
      {"ON K-47 GOTO 100,200", "9B 4B C2 C8 02 34 37 86 C9 00 64 B3 C9 00 C8"},
      {"on x go to 10,20", "9B 58 85 B1 C9 00 0A B3 C9 00 14"},
      {"BREAK 100,200,300", "8E C9 00 64 B3 C9 00 C8 B3 C9 01 2C"},
      {"RETURN 200", "88 C9 00 C8"},
      {"RESTORE", "94"},
      {"BREAK", "8E"},
      {"TRACE::UNTRACE", "90 82 91"},
      {"STOP", "98"},
      {"END", "8B"},
      // IF 84 ... THEN B0 ... ELSE 81: numbers become line numbers, statements stay
      {"IF A>B THEN 100 ELSE PRINT \"X\"::GOTO 200",
       "84 41 C0 42 B0 C9 00 64 81 9C C7 01 58 82 86 C9 00 C8"},
      {"IF A THEN IF B THEN 10 ELSE 20 ELSE 30", "84 41 B0 84 42 B0 C9 00 0A 81 C9 00 14 81 C9 00 1E"},
      {"IF X=1 THEN A=2 ELSE A=3", "84 58 BE C8 01 31 B0 41 BE C8 01 32 81 41 BE C8 01 33"},
      {"IF K=13 THEN RETURN ELSE 100", "84 4B BE C8 02 31 33 B0 88 81 C9 00 64"},
      {"IF EOF(1)THEN 900", "84 CA B7 C8 01 31 B6 B0 C9 03 84"},  // 900 = 0x0384
      {"IF X<>0 THEN 10", "84 58 BF C0 C8 01 30 B0 C9 00 0A"},
      {"IF A$>=\"N\" THEN 10", "84 41 24 C0 BE C7 01 4E B0 C9 00 0A"},
  };
  ExpectTokens(std::begin(cases), std::end(cases));
}

TEST(TokenizeStatements, InputOutput) {
  const Case cases[] = {
      // USING ED followed by a line number (of an IMAGE line) or a string
      {"PRINT USING 100:A,B", "9C ED C9 00 64 B5 41 B3 42"},
      {"PRINT USING \"##.#\":X", "9C ED C7 04 23 23 2E 23 B5 58"},
      {"DISPLAY USING 100:X", "A2 ED C9 00 64 B5 58"},
      {"PRINT TAB(5);\"X\"", "9C FC B7 C8 01 35 B6 B4 C7 01 58"},
      // DISPLAY A2 AT F0 SIZE EB ERASE EF ALL EC BEEP EE
      {"DISPLAY AT(5,1)SIZE(10):\"HI\"", "A2 F0 B7 C8 01 35 B3 C8 01 31 B6 EB B7 C8 02 31 30 B6 B5 C7 02 48 49"},
      {"DISPLAY ERASE ALL", "A2 EF EC"},
      {"DISPLAY AT(24,1)BEEP:\"DONE\"", "A2 F0 B7 C8 02 32 34 B3 C8 01 31 B6 EE B5 C7 04 44 4F 4E 45"},
      // ACCEPT A4 VALIDATE FE UALPHA EA DIGIT E9
      {"ACCEPT AT(1,1)VALIDATE(UALPHA,\"xyz\"):A$",
       "A4 F0 B7 C8 01 31 B3 C8 01 31 B6 FE B7 EA B3 C7 03 78 79 7A B6 B5 41 24"},
      {"ACCEPT AT(2,3)SIZE(-5)BEEP VALIDATE(DIGIT):N",
       "A4 F0 B7 C8 01 32 B3 C8 01 33 B6 EB B7 C2 C8 01 35 B6 EE FE B7 E9 B6 B5 4E"},
      {"INPUT \"NAME? \":N$", "92 C7 06 4E 41 4D 45 3F 20 B5 4E 24"},
      // OPEN 9F RELATIVE F4 INTERNAL F5 UPDATE F8 FIXED FA APPEND F9 VARIABLE F3
      {"OPEN #1:\"DSK1.SCORES\",RELATIVE,INTERNAL,UPDATE,FIXED 80",
       "9F FD C8 01 31 B5 C7 0B 44 53 4B 31 2E 53 43 4F 52 45 53 B3 F4 B3 F5 B3 F8 B3 FA C8 02 38 30"},
      {"OPEN #2:\"DSK1.LOG\",APPEND,DISPLAY,VARIABLE 80",
       "9F FD C8 01 32 B5 C7 08 44 53 4B 31 2E 4C 4F 47 B3 F9 B3 A2 B3 F3 C8 02 38 30"},
      {"CLOSE #1:DELETE", "A0 FD C8 01 31 B5 99"},
      // REC DE: its number is an ordinary number, not a line number
      {"INPUT #1,REC R:A$,B", "92 FD C8 01 31 B3 DE 52 B5 41 24 B3 42"},
      {"PRINT #1,REC 5:\"X\";N", "9C FD C8 01 31 B3 DE C8 01 35 B5 C7 01 58 B4 4E"},
      {"RESTORE #1,REC 0", "94 FD C8 01 31 B3 DE C8 01 30"},
  };
  ExpectTokens(std::begin(cases), std::end(cases));
}

TEST(TokenizeStatements, DataAndImage) {
  const Case cases[] = {
      // IMAGE A3: the text up to a comma is one unquoted item, case and blanks kept
      {"IMAGE TOTAL: $###.##", "A3 C8 0E 54 4F 54 41 4C 3A 20 24 23 23 23 2E 23 23"},
      {"IMAGE \"HELLO, ####\"", "A3 C7 0B 48 45 4C 4C 4F 2C 20 23 23 23 23"},
      // the whole format is one string, commas included
      {"IMAGE ###,###", "A3 C8 07 23 23 23 2C 23 23 23"},
      // a quote inside an unquoted item is an ordinary character
      {"IMAGE THE \"X\" ###", "A3 C8 0B 54 48 45 20 22 58 22 20 23 23 23"},
      // DATA 93: empty items add nothing but their commas
      {"DATA ,1,", "93 B3 C8 01 31 B3"},
      {"DATA 1, 2 ,3", "93 C8 01 31 B3 C8 01 32 B3 C8 01 33"},
      {"DATA \"\",\"A\"", "93 C7 00 B3 C7 01 41"},
      {"DATA \"A\",", "93 C7 01 41 B3"},  // trailing comma, no item after it
      {"DATA \"AB", "93 C7 02 41 42"},      // a string the line ends is closed
      {"DATA\"A\",\"B\"", "93 C7 01 41 B3 C7 01 42"},  // no blank before the first string
      {"IMAGE\"##\"", "A3 C7 02 23 23"},
      {"DATA \"SAY \"\"HI\"\"\",X", "93 C7 08 53 41 59 20 22 48 49 22 B3 C8 01 58"},
      // blanks between a closing quote and the comma separate nothing
      {"DATA \"A\" ,\"B\"", "93 C7 01 41 B3 C7 01 42"},
      {"DATA \"A\"  , 1", "93 C7 01 41 B3 C8 01 31"},
      {"DATA -1,2.5,-3E-2", "93 C8 02 2D 31 B3 C8 03 32 2E 35 B3 C8 05 2D 33 45 2D 32"},
      // a DATA line is all data: "::" and "!" belong to the last item
      {"DATA 1,2:: PRINT", "93 C8 01 31 B3 C8 09 32 3A 3A 20 50 52 49 4E 54"},
      {"data abc, Def", "93 C8 03 61 62 63 B3 C8 03 44 65 66"},
      // bytes 128..255 pass unchanged in unquoted and quoted items
      {"DATA \x80" "ABC,\"\xC0\"", "93 C8 04 80 41 42 43 B3 C7 01 C0"},
  };
  ExpectTokens(std::begin(cases), std::end(cases));
}

TEST(TokenizeStatements, NumbersNamesAndCase) {
  const Case cases[] = {
      {"X=.5", "58 BE C8 02 2E 35"},
      {"X=1.E3", "58 BE C8 04 31 2E 45 33"},
      {"X=3E-10", "58 BE C8 05 33 45 2D 31 30"},
      {"X=-1.5E+3", "58 BE C2 C8 06 31 2E 35 45 2B 33"},
      {"x=2.5e-3", "58 BE C8 06 32 2E 35 45 2D 33"},
      {"Y=X*-2", "59 BE 58 C3 C2 C8 01 32"},
      {"FOR I=10 TO 1 STEP -.5", "8C 49 BE C8 02 31 30 B1 C8 01 31 B2 C2 C8 02 2E 35"},
      // "@" and "_" are name characters
      {"@SCORE_1=HI_SCORE@+1", "40 53 43 4F 52 45 5F 31 BE 48 49 5F 53 43 4F 52 45 40 C1 C8 01 31"},
      {"call clear::print \"hi\"::for i=1 to 3::next i",
       "9D C8 05 43 4C 45 41 52 82 9C C7 02 68 69 82 8C 49 BE C8 01 31 B1 C8 01 33 82 96 49"},
      {"if a$=\"y\" then 100 else 200", "84 41 24 BE C7 01 79 B0 C9 00 64 81 C9 00 C8"},
      {"sub draw(a)", "A1 C8 04 44 52 41 57 B7 41 B6"},
      // bytes 128..255 in strings
      {"PRINT \"\xA9 1984 \xFF\"", "9C C7 08 A9 20 31 39 38 34 20 FF"},
  };
  ExpectTokens(std::begin(cases), std::end(cases));
}

TEST(TokenizeStatements, SeparatorsAndComments) {
  const Case cases[] = {
      // "::" inside quotes is text
      {"PRINT \"A::B\":\"C\"", "9C C7 04 41 3A 3A 42 B5 C7 01 43"},
      {"A$=\"::\"&B$::PRINT A$", "41 24 BE C7 02 3A 3A B8 42 24 82 9C 41 24"},
      // after REM and "!" the rest is stored as written: colons, quotes, "!"
      {"REM A::B \"C\" :: !X", "9A 20 41 3A 3A 42 20 22 43 22 20 3A 3A 20 21 58"},
      {"X=1 ! \"Q\" :: Y=2", "58 BE C8 01 31 83 20 22 51 22 20 3A 3A 20 59 3D 32"},
      {"PRINT X::REM END", "9C 58 82 9A 20 45 4E 44"},
      {"X=1::!C", "58 BE C8 01 31 82 83 43"},
      {"!\"quoted\"", "83 22 71 75 6F 74 65 64 22"},
      {"REM\"X", "9A 22 58"},
      {"rem 100 GOTO 200", "9A 20 31 30 30 20 47 4F 54 4F 20 32 30 30"},
      // a tab after REM separates like a blank; the comment follows it
      {"REM\t PRINT X::Y", "9A 20 20 50 52 49 4E 54 20 58 3A 3A 59"},
  };
  ExpectTokens(std::begin(cases), std::end(cases));
}

TEST(TokenizeStatements, AsTheConsoleStoresThem) {
  // Lines that Extended BASIC itself stores differently from a plain
  // keyword-by-keyword reading.
  const Case cases[] = {
      // IMAGE: the format is one string; quoted only when it is one quoted string
      {"IMAGE ###,###", "A3 C8 07 23 23 23 2C 23 23 23"},
      {"IMAGE $#,###.##", "A3 C8 09 24 23 2C 23 23 23 2E 23 23"},
      {"IMAGE \"  ##  \"", "A3 C7 06 20 20 23 23 20 20"},
      {"IMAGE \"A\",##", "A3 C8 06 22 41 22 2C 23 23"},
      // ALPHA is a name (no keyword E7); UALPHA stays EA
      {"ALPHA=1", "41 4C 50 48 41 BE C8 01 31"},
      {"ACCEPT VALIDATE(UALPHA):A$", "A4 FE B7 EA B6 B5 41 24"},
      // DATA and IMAGE keep the first character of their text
      {"DATA-1,2", "93 C8 02 2D 31 B3 C8 01 32"},
      {"DATA=17", "93 C8 03 3D 31 37"},
      {"IMAGE#.##", "A3 C8 04 23 2E 23 23"},
      // DATA and IMAGE after "::" take the rest of the line
      {"X=1 :: DATA A B,C", "58 BE C8 01 31 82 93 C8 03 41 20 42 B3 C8 01 43"},
      {"X=1 :: IMAGE ###", "58 BE C8 01 31 82 A3 C8 03 23 23 23"},
      {"X=1::data 1::2", "58 BE C8 01 31 82 93 C8 04 31 3A 3A 32"},
      // REM starts a comment only as a statement; after CALL or SUB it is a name
      {"CALL REM(1)", "9D C8 03 52 45 4D B7 C8 01 31 B6"},
      {"SUB REM(A)", "A1 C8 03 52 45 4D B7 41 B6"},
      {"IF A THEN REM X", "84 41 B0 9A 20 58"},
      // a number ends where a letter other than its exponent E begins
      {"FOR I=1TO 10", "8C 49 BE C8 01 31 B1 C8 02 31 30"},
      {"IF A THEN 100ELSE 200", "84 41 B0 C9 00 64 81 C9 00 C8"},
      {"X=1E5TO", "58 BE C8 03 31 45 35 B1"},
      // a tab outside strings and comments separates like a blank
      {"PRINT\tA", "9C 41"},
      {"REM\tX", "9A 20 58"},
      {"X\t=\t1", "58 BE C8 01 31"},
      {"DATA\t1,2", "93 C8 01 31 B3 C8 01 32"},
      {"PRINT \"\t\"", "9C C7 01 09"},
      {"!\tX", "83 09 58"},
      // BIN$ literals are expanded outside strings and comments only
      {"PRINT \"BIN$(\"\"41\"\")\"", "9C C7 0A 42 49 4E 24 28 22 34 31 22 29"},
      {"REM BIN$(\"41\")", "9A 20 42 49 4E 24 28 22 34 31 22 29"},
      {"X=1 ! BIN$(\"41\")", "58 BE C8 01 31 83 20 42 49 4E 24 28 22 34 31 22 29"},
      {"DATA BIN$(\"4142\"),\"BIN$(\"\"43\"\")\"", "93 C7 02 41 42 B3 C7 0A 42 49 4E 24 28 22 34 33 22 29"},
      {"A$=BIN$(\"41\")&\"BIN$\"", "41 24 BE C7 01 41 B8 C7 04 42 49 4E 24"},
  };
  ExpectTokens(std::begin(cases), std::end(cases));
}

TEST(TokenizeStatements, LongCommentIsOneAtom) {
  // A separator comment of 250 stars: the stars are comment text, not 250
  // atoms, so the line is within every limit: 9A 20 and the 250 stars.
  Tokenizer t;
  const std::string text = "REM " + std::string(250, '*');
  EXPECT_EQ(t.TokenizeLine(10, text), Hex("9A 20") + Fill(250, '*'));
  EXPECT_EQ(t.TokenizeLine(20, "!" + std::string(250, '-')), Hex("83") + Fill(250, '-'));
}

TEST(TokenizeStatements, SmallProgramFiles) {
  // Tokens of each line (t bytes):
  //   100 REM TEST (C) -> 9A 20 54 45 53 54 20 A9                      t=8
  //   110 ON ERROR 150 -> 9B A5 C9 00 96                               t=5
  //   120 READ A$ :: PRINT USING 140:A$
  //                    -> 97 41 24 82 9C ED C9 00 8C B5 41 24          t=12
  //   130 DATA "HI" ,X -> 93 C7 02 48 49 B3 C8 01 58                   t=9
  //   140 IMAGE ##.#   -> A3 C8 04 23 23 2E 23                         t=7
  //   150 END          -> 8B                                           t=1
  // SizeTotal = 42 + 6*6 = 78, image L = 86.
  TempDir dir;
  const std::string in = (dir / "in.txt").string(), prg = (dir / "p").string(), mrg = (dir / "m").string();
  std::ofstream(in, std::ios::binary) << "100 REM TEST \xA9\r\n110 ON ERROR 150\r\n"
                                         "120 READ A$ :: PRINT USING 140:A$\r\n130 DATA \"HI\" ,X\r\n"
                                         "140 IMAGE ##.#\r\n150 END\r\n";
  Logged log;
  Tokenizer t(log.Proc());
  ASSERT_EQ(t.TokenizeFile(in, prg, mrg, "", ""), kResultOk);
  EXPECT_EQ(t.ProgramSize(), 78u);
  EXPECT_EQ(t.LineErrorCount(), 0);
  std::string p, m;
  ASSERT_TRUE(ReadFileBytes(prg, p));
  ASSERT_TRUE(ReadFileBytes(mrg, m));

  // MERGE: records t+3, line number, tokens, 00 in text order; end record.
  // M = 12+9+16+13+11+5+4 = 70: one sector, EOF offset 69 (45).
  ASSERT_EQ(m.size(), 384u);
  EXPECT_EQ(ToHex(m.substr(8, 8)), "00 01 80 01 45 A3 01 00");
  EXPECT_EQ(ToHex(m.substr(128, 70)),
            "0B 00 64 9A 20 54 45 53 54 20 A9 00 "
            "08 00 6E 9B A5 C9 00 96 00 "
            "0F 00 78 97 41 24 82 9C ED C9 00 8C B5 41 24 00 "
            "0C 00 82 93 C7 02 48 49 B3 C8 01 58 00 "
            "0A 00 8C A3 C8 04 23 23 2E 23 00 "
            "04 00 96 8B 00 "
            "02 FF FF FF");
  EXPECT_EQ(m.substr(198), std::string(186, '\0'));

  // PROGRAM, short form below 37D7. Each line ends where the one before it
  // starts: first tokens at 37CF (100), 37C8 (110), 37BA (120), 37AF (130),
  // 37A6 (140), 37A3 (150). Table 378A..37A1, check 37A1 xor 378A = 002B.
  // One sector, EOF offset 86 (56).
  ASSERT_EQ(p.size(), 384u);
  EXPECT_EQ(ToHex(p.substr(8, 8)), "00 01 01 00 56 00 00 00");
  EXPECT_EQ(ToHex(p.substr(128, 86)),
            "00 2B 37 A1 37 8A 37 D7 "
            "00 96 37 A3 00 8C 37 A6 00 82 37 AF 00 78 37 BA 00 6E 37 C8 00 64 37 CF "
            "02 8B 00 "
            "08 A3 C8 04 23 23 2E 23 00 "
            "0A 93 C7 02 48 49 B3 C8 01 58 00 "
            "0D 97 41 24 82 9C ED C9 00 8C B5 41 24 00 "
            "06 9B A5 C9 00 96 00 "
            "09 9A 20 54 45 53 54 20 A9 00");
  EXPECT_EQ(p.substr(214), std::string(170, '\0'));

  // The same program in the long form: every address 0xC810 higher (top
  // FFE7), table FF9A..FFB1, check 002B. Sectors: the descriptor record and
  // one record of the 78 bytes after the first 8; EOF offset 79 (4F).
  Tokenizer t2;
  ASSERT_EQ(t2.TokenizeFile(in, prg, "", "", "-MEM=IV254"), kResultOk);
  ASSERT_TRUE(ReadFileBytes(prg, p));
  ASSERT_EQ(p.size(), 640u);
  EXPECT_EQ(ToHex(p.substr(8, 8)), "00 02 82 01 4F FE 02 00");
  EXPECT_EQ(p.substr(128, 256), Hex("0A AB CD FF 9A FF B1 00 2B FF E7 FF") + std::string(244, '\0'));
  EXPECT_EQ(ToHex(p.substr(384, 80)),
            "4E "
            "00 96 FF B3 00 8C FF B6 00 82 FF BF 00 78 FF CA 00 6E FF D8 00 64 FF DF "
            "02 8B 00 "
            "08 A3 C8 04 23 23 2E 23 00 "
            "0A 93 C7 02 48 49 B3 C8 01 58 00 "
            "0D 97 41 24 82 9C ED C9 00 8C B5 41 24 00 "
            "06 9B A5 C9 00 96 00 "
            "09 9A 20 54 45 53 54 20 A9 00 "
            "FF");
  EXPECT_EQ(p.substr(464), std::string(176, '\0'));
}
