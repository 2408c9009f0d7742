// Whole SXB programs through the translator: the exact XB text, written out
// by hand from the translation rules, and the checks every produced program
// must pass to load and run on the TI-99/4A (rising line numbers, jump targets
// that exist, SUB ... SUBEND after the main program, lines the tokenizer
// accepts).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "language/charset.h"
#include "language/sxb_translator.h"
#include "language/tokenizer.h"
#include "tests/language/sxb_test_support.h"

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

const fs::path kSourceRoot = fs::path(QUORVEL_TEST_DATA_DIR).parent_path();
const fs::path kGame = fs::path(QUORVEL_TEST_DATA_DIR) / "language" / "data" / "translator" / "game";

TEST(SxbPrograms, ValidityCheckerFindsBrokenPrograms) {
  EXPECT_TRUE(XbProblems("100 GOTO 110\n110 ON X GOSUB 100, 110\n120 END\n130 SUB A\n140 SUBEND\n").empty());
  EXPECT_EQ(XbProblems("100 GOTO 120\n").size(), 1u);
  EXPECT_EQ(XbProblems("100 X=1\n90 Y=2\n").size(), 1u);
  EXPECT_EQ(XbProblems("100 SUB A\n110 SUBEND\n120 X=1\n").size(), 1u);
  EXPECT_EQ(XbProblems("100 GOTO ENDWHILE001\n").size(), 1u);
  EXPECT_EQ(XbProblems("100 IF X THEN 100 ELSE 90\n").size(), 1u);
}

// A game loop with every construct: an include, constants and hexadecimal
// numbers, a label, REPEAT with a WHILE and a CASE inside, a CASE value with a
// BEGIN block and an ELSE case, BEGIN ... END ELSE, IN[...] and NOT IN[...],
// GOSUBs to labelled routines, a SUB and an ASM procedure at the end, three
// subprograms of the standard library and a rule of the example package.
// The XB text file tokenized into PROGRAM and MERGE files without an error.
std::vector<std::string> TokenizerErrors(SxbHarness& h) {
  std::vector<std::string> errors;
  xbt::Tokenizer tok([&](int level, const std::string& m) {
    if (level <= 0) errors.push_back(m);
  });
  int32_t rc = tok.TokenizeFile(h.Path("prog.xb"), h.Path("PROG"), h.Path("PROG-M"), h.Path("prog.vxr"), "");
  if (rc != 0) errors.push_back("tokenizer result " + std::to_string(rc));
  return errors;
}

// Translates a fixture program of the game folder with the shipped standard
// library and example package; keeps the XB text (LF line ends) and the
// warnings and errors.
struct ProgramRun {
  SxbHarness h;
  int32_t result = -1;
  std::string xb;
  std::vector<SxbMessage> problems;

  ProgramRun(const std::string& name, int32_t start, int32_t step, int32_t gosub, int32_t sub,
             const std::string& library, const std::string& options, const CharSetStore* sets = nullptr) {
    h.env.program_dir = kSourceRoot;
    h.env.char_sets = sets;
    result = ConvertSxbToXb(h.env, (kGame / name).string(), h.Path("prog.xb"), start, step, gosub, sub,
                            [&](int level, const std::string& m) {
                              if (level <= 1) problems.push_back({level, m});
                            },
                            (kSourceRoot / "lib" / "Example.xbpkg").string() + ";",
                            library.empty() ? "" : (kGame / library).string(),
                            options + "-ASMFILE=\"" + h.Path("custom.txt") + "\"");
    ReadFileBytes(h.Path("prog.xb"), xb);
    for (size_t p = xb.find("\r\n"); p != std::string::npos; p = xb.find("\r\n", p)) xb.erase(p, 1);
  }

  // The XB text as derived by hand, no warning or error, and a program XB
  // loads.
  void ExpectXb(const char* want) {
    EXPECT_EQ(xb, want);
    EXPECT_EQ(problems, std::vector<SxbMessage>());
    EXPECT_EQ(XbProblems(xb), std::vector<std::string>());
    EXPECT_EQ(TokenizerErrors(h), std::vector<std::string>());
  }
};

TEST(SxbPrograms, GameLoop) {
  ProgramRun run("game.sxb", 100, 10, 20000, 30000, "", " -STDLIB ");
  SxbHarness& h = run.h;
  const std::string asm_file = h.Path("custom.txt");
  const int32_t result = run.result;

  // Derivation, by source line:
  // - the // comment, the #INCLUDE line (its lines follow it) and the CONST
  //   lines leave no XB line; "! setup" is an XB remark and stays; $0F is 15
  //   and CONST STAR=$2A stores STAR=42;
  // - STAR inside quotes and in START is no whole identifier;
  // - REPEAT gives the label REPEAT001 to the CALL KEY line (170);
  // - the CASE cases are BLOCK000 (83,115), BLOCK001 (68,100), BLOCK002
  //   (81: BEGIN, its body GOSUB QUIT and LIVES=0 and a RETURN), BLOCK003
  //   (ELSE, written first in the GOSUB list with "1" before the index
  //   expression); the first "-1*(" becomes "-(";
  // - WHILE is loop 002: GOTO ENDWHILE002 (210), the body's first line gets
  //   WHILE002 (220), ENDWHILE becomes IF Y<24 THEN WHILE002 (240);
  // - IF K IN[32,13] THEN BEGIN becomes a GOSUB to BLOCK004 (the list in
  //   parentheses) and END ELSE appends ELSE LIVES=LIVES-1 to it;
  // - UNTIL becomes IF (LIVES<=0)=0 THEN REPEAT001;
  // - the last statement before SUB BLINK is RETURN, so END (370) comes
  //   before the blocks at 20000; CALL SCROLLUP in the block becomes the
  //   package's CALL LINK("SCRLUP"); the line 30000 only moves the counter;
  // - BLINK and FLASH are declared; CLS, PAUSE (called in a block) and CENTER
  //   come from the standard library in its file order.
  const char* want =
      "100 ! setup\n"
      "110 CALL SCREEN(15)\n"
      "120 RANDOMIZE\n"
      "130 CALL CLS\n"
      "140 CALL CENTER(1,\"STAR CATCHER\")\n"
      "150 SCORE=0::LIVES=3\n"
      "160 X=16::Y=1\n"
      "170 CALL KEY(0,K,S)\n"
      "180 ON 1-(K=83 OR K=115)-2*(K=68 OR K=100)-3*(K=81) GOSUB 20050, 20000, 20010, 20020\n"
      "190 IF X<1 THEN X=1\n"
      "200 IF X>32 THEN X=32\n"
      "210 GOTO 240\n"
      "220 CALL HCHAR(Y,X,42)\n"
      "230 Y=Y+1\n"
      "240 IF Y<24 THEN 220\n"
      "250 IF (K=32 OR K=13) THEN GOSUB 20060 ELSE LIVES=LIVES-1\n"
      "260 Y=1\n"
      "270 IF (LIVES<=0)=0 THEN 170\n"
      "280 CALL BLINK(3)\n"
      "290 CALL FLASH(SCORE,R$)\n"
      "300 GOSUB 350\n"
      "310 IF SCORE<>0 THEN 160\n"
      "320 END\n"
      "330 PRINT \"BYE\"\n"
      "340 RETURN\n"
      "350 DISPLAY AT(24,1):\"SCORE\";SCORE\n"
      "360 RETURN\n"
      "370 END\n"
      "20000 X=X-1:: RETURN\n"
      "20010 X=X+1:: RETURN\n"
      "20020 GOSUB 330\n"
      "20030 LIVES=0\n"
      "20040 RETURN\n"
      "20050 CALL PAUSE(1):: RETURN\n"
      "20060 SCORE=SCORE+1\n"
      "20070 CALL LINK(\"SCRLUP\")\n"
      "20080 RETURN\n"
      "30000 SUB BLINK(N)\n"
      "30010 FOR I=1 TO N\n"
      "30020 CALL SCREEN(2)::CALL SCREEN(8)\n"
      "30030 NEXT I\n"
      "30040 SUBEND\n"
      "30050 SUB CLS\n"
      "30060 CALL CLEAR\n"
      "30070 SUBEND\n"
      "30080 SUB PAUSE(N)\n"
      "30090 FOR I=1 TO N*12\n"
      "30100 NEXT I\n"
      "30110 SUBEND\n"
      "30120 SUB CENTER(ROW,T$)\n"
      "30130 S$=SEG$(T$,1,28)\n"
      "30140 DISPLAY AT(ROW,INT((28-LEN(S$))/2)+1):S$\n"
      "30150 SUBEND\n";
  run.ExpectXb(want);

  // The ASM procedure FLASH(A,B$) returning B$: A in R5, B$ in R6, BREAK in
  // columns 8 to 12 becomes DATA >0113.
  EXPECT_EQ(result, 1);
  std::string asm_text, list;
  ReadFileBytes(asm_file, asm_text);
  ReadFileBytes(h.Path("custom.lst"), list);
  EXPECT_EQ(asm_text,
            " \r\n"
            "FLASH  BL @GET2       Get parameter: FLASH(A,B$)\r\n"
            "       MOV  R6,R0\r\n"
            "       DATA >0113\r\n"
            "\r\n"
            "       LI R0,BUF      Prepare to return string buffer\r\n"
            "       MOV R6,R1      \r\n"
            "       BLWP @STRSTR   \r\n"
            "\r\n"
            "       B @RTN         Back to compiler.\r\n");
  EXPECT_EQ(list, "FLASH\r\n");
}

// Subprograms with loops, blocks and a CASE inside, DATA found through a
// label, a numbered line, a #CHAR reference, a user library taken before the
// standard library, and a package rule with parameters in lower case.
TEST(SxbPrograms, MenuWithSubprograms) {
  ProgramRun run("menu.sxb", 10, 10, 0, 2000, "tools.xblib", " -STDLIB  -LCLINK ");
  // Derivation:
  // - #CHAR1065:2 is the standard patterns of A (65) and B (66) of the first
  //   set; CALL FILL(1,2) follows the rule CALL FILL(P) -> CALL LINK("FILL",P)
  //   with the LINK name in lower case;
  // - 1000 STOP moves the counter; END (1020) follows the DATA line; the
  //   first GOSUB line 0 and the SUB line 2000 give no XB line;
  // - in MENU, WHILE is loop 002 (the REPEAT pass numbers the library's
  //   REPEAT first): GOTO ENDWHILE002, the CALL KEY line is WHILE002; the
  //   block of IF S=1 THEN BEGIN (BLOCK000) goes before SUBEND behind SUBEXIT;
  // - in SHOWCHOICE, the cases are BLOCK001 (1), BLOCK002 (2,3 with BEGIN)
  //   and BLOCK003 (ELSE), again inside the subprogram;
  // - BEEPS (called in a block) and WAITFOR come from the user library in its
  //   file order; its REPEAT ... UNTIL is loop 001 and UNTIL K=K0 becomes
  //   IF (K=K0)=0 THEN REPEAT001;
  // - the WHILE condition C NOT IN[1,2,3] stands in parentheses.
  const char* want =
      "10 DIM M$(3)\n"
      "20 CALL CHAR(128,\"003844447C4444440078242438242478\")\n"
      "30 RESTORE 1010\n"
      "40 FOR I=1 TO 3::READ M$(I)::NEXT I\n"
      "50 CALL LINK(\"fill\",1,2)\n"
      "60 CALL MENU(M$(),3,CHOICE)\n"
      "70 CALL SHOWCHOICE(CHOICE)\n"
      "80 CALL WAITFOR(13)\n"
      "1000 STOP\n"
      "1010 DATA START,OPTIONS,QUIT\n"
      "1020 END\n"
      "2000 SUB MENU(M$(),N,C)\n"
      "2010 CALL CLEAR\n"
      "2020 FOR I=1 TO N\n"
      "2030 DISPLAY AT(I*2,3):STR$(I);\" \";M$(I)\n"
      "2040 NEXT I\n"
      "2050 C=0\n"
      "2060 GOTO 2090\n"
      "2070 CALL KEY(0,K,S)\n"
      "2080 IF S=1 THEN GOSUB 2110\n"
      "2090 IF (C<>1 AND C<>2 AND C<>3) THEN 2070\n"
      "2100 SUBEXIT\n"
      "2110 C=K-48\n"
      "2120 IF C>N THEN C=0\n"
      "2130 RETURN\n"
      "2140 SUBEND\n"
      "2150 SUB SHOWCHOICE(C)\n"
      "2160 ON 1-(C=1)-2*(C=2 OR C=3) GOSUB 2220, 2180, 2190\n"
      "2170 SUBEXIT\n"
      "2180 PRINT \"STARTING\":: RETURN\n"
      "2190 PRINT \"OPTION\";C\n"
      "2200 CALL BEEPS(1)\n"
      "2210 RETURN\n"
      "2220 PRINT \"?\":: RETURN\n"
      "2230 SUBEND\n"
      "2240 SUB BEEPS(N)\n"
      "2250 FOR I=1 TO N::CALL SOUND(100,880,0)::NEXT I\n"
      "2260 SUBEND\n"
      "2270 SUB WAITFOR(K0)\n"
      "2280 CALL KEY(0,K,S)\n"
      "2290 IF (K=K0)=0 THEN 2280\n"
      "2300 SUBEND\n";
  run.ExpectXb(want);
  EXPECT_EQ(run.result, 0);
}

// Nested REPEAT and WHILE loops with labels on their lines, lines joined
// after "..", THEN and ELSE, a CASE on a string with an ELSE block, labels in
// an ON ... GOSUB list, END ELSE BEGIN, a debug line, and AUTOCHAR built from
// the character sets.
TEST(SxbPrograms, AdventureWithAutochar) {
  CharSetStore sets;
  sets.SetPattern(0, 96, "FF818181818181FF");
  sets.SetPattern(0, 97, "183C7EFFFF7E3C18");
  sets.SetPattern(0, 143, "AAAAAAAAAAAAAAAA");
  sets.SetPattern(1, 255, "0102040810204080");
  ProgramRun run("adventure.sxb", 100, 10, 20000, 30000, "", "-debug -STDLIB ", &sets);
  // Derivation:
  // - ".." is dropped and the next line joined with a blank; a line ending
  //   with THEN or ELSE takes the next one too (three lines into one IF);
  // - the REPEAT pass numbers MAIN's REPEAT 001 and the inner one 002, the
  //   WHILE pass continues with 003; REPEAT001 and MAIN both stand for the
  //   GOTO ENDWHILE003 line (130), WHILE003 and SHOW_ROOM for the PRINT line;
  // - the inner UNTIL holds the expanded IN[...] list of strings, in
  //   parentheses, inside the parentheses of the UNTIL test (...)=0;
  // - CASE A$: BLOCK000 for "N","S", BLOCK001 the ELSE block (written first);
  //   the IF ... THEN BEGIN ... END ELSE BEGIN gives BLOCK002 and BLOCK003;
  // - the last source line is not END, so END follows it (270);
  // - #PRINT is kept with -debug (without its trailing blank);
  // - AUTOCHAR: 96 and 97 in one CALL CHAR, 143 alone, code 255 of the second
  //   set through CHAR2.
  const char* want =
      "100 ! Adventure: nested loops, string cases, joined lines, AUTOCHAR\n"
      "110 CALL AUTOCHAR\n"
      "120 ROOM=1\n"
      "130 GOTO 190\n"
      "140 PRINT \"ROOM\";ROOM ;\"OF\";4\n"
      "150 IF ROOM=4 THEN ROOM=0 ELSE ROOM=ROOM+1\n"
      "160 INPUT \"GO? \":A$\n"
      "170 IF ((A$=\"N\" OR A$=\"S\" OR A$=\"E\" OR A$=\"W\"))=0 THEN 160\n"
      "180 ON 1-(A$=\"N\" OR A$=\"S\") GOSUB 20010, 20000\n"
      "190 IF ROOM<>0 THEN 140\n"
      "200 IF (ROOM=0)=0 THEN 130\n"
      "210 IF ROOM=0 THEN GOSUB 20040 ELSE GOSUB 20060\n"
      "220 END\n"
      "230 PRINT \"HALL\"::RETURN\n"
      "240 PRINT \"CAVE\"::RETURN\n"
      "250 PRINT \"LAKE\"::RETURN\n"
      "260 PRINT \"GATE\"::RETURN\n"
      "270 END\n"
      "20000 ON ROOM+1 GOSUB 230,240,250,260,260:: RETURN\n"
      "20010 PRINT \"NO WAY\"\n"
      "20020 PRINT \"DEBUG \";A$\n"
      "20030 RETURN\n"
      "20040 PRINT \"BYE\"\n"
      "20050 RETURN\n"
      "20060 PRINT \"?\"\n"
      "20070 RETURN\n"
      "30000 SUB AUTOCHAR\n"
      "30010 CALL CHAR(96,\"FF818181818181FF183C7EFFFF7E3C18\")\n"
      "30020 CALL CHAR(143,\"AAAAAAAAAAAAAAAA\")\n"
      "30030 CALL LINK(\"CHAR2\",255,\"0102040810204080\")\n"
      "30040 SUBEND\n";
  run.ExpectXb(want);
}

}  // namespace

namespace {

// Every example shipped in lib/examples translates with the standard library
// ticked, and without it unless it calls its subprograms, and tokenizes into
// PROGRAM and MERGE files, all without an error or a warning.
TEST(SxbPrograms, ShippedExamplesBuildCleanly) {
  const std::set<std::string> needs_std_lib = {"catch.sxb"};
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(kSourceRoot / "lib" / "examples")) {
    if (entry.path().extension() != ".sxb") continue;
    ++examples;
    const std::string name = entry.path().filename().string();
    for (bool std_lib : {true, false}) {
      SxbHarness h;
      h.env.program_dir = kSourceRoot;
      std::vector<SxbMessage> problems;
      ConvertSxbToXb(h.env, entry.path().string(), h.Path("prog.xb"), 100, 10, 20000, 30000,
                     [&](int level, const std::string& m) {
                       if (level <= 1) problems.push_back({level, m});
                     },
                     "", "", std_lib ? " -STDLIB " : "");
      if (!std_lib && needs_std_lib.count(name) > 0) {
        EXPECT_FALSE(problems.empty()) << name;
        continue;
      }
      EXPECT_EQ(problems, std::vector<SxbMessage>()) << name << (std_lib ? " with" : " without") << " StdLib";
      std::string xb;
      ReadFileBytes(h.Path("prog.xb"), xb);
      for (size_t p = xb.find("\r\n"); p != std::string::npos; p = xb.find("\r\n", p)) xb.erase(p, 1);
      EXPECT_EQ(XbProblems(xb), std::vector<std::string>()) << name;
      std::vector<std::string> tokenizer_problems;
      xbt::Tokenizer tok([&](int level, const std::string& m) {
        if (level <= 1) tokenizer_problems.push_back(m);
      });
      EXPECT_EQ(tok.TokenizeFile(h.Path("prog.xb"), h.Path("PROG"), h.Path("PROG-M"), h.Path("prog.vxr"), ""), 0)
          << name;
      EXPECT_EQ(tokenizer_problems, std::vector<std::string>()) << name;
    }
  }
  EXPECT_GE(examples, 3);
}

}  // namespace
