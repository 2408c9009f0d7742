// The SXB translator's run, main pass, loops, numbering and labels: SXB in,
// exact XB text and messages out.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "language/charset.h"
#include "language/sxb_translator.h"
#include "language/sxb_translator_texts.h"
#include "tests/language/sxb_test_support.h"

namespace {

using Lines = std::vector<std::string>;


// Prints the expected XB text and log for a BEGIN...END block: the block becomes a GOSUB target
// numbered from gosub_start and ends with RETURN, while the main program's END comes before it.
// The level-4 messages show the counter jumping from 130 to 20000 for the blocks and from 20010 to
// 30000 for subprograms, even when no SUB follows.
TEST(SxbTranslator, BlocksGoAfterTheProgramWithTheirOwnNumbers) {
  SxbHarness h;
  SxbResult r = h.Translate(Lines{"X=1", "IF X THEN BEGIN", "PRINT 1", "END", "Y=2"});
  EXPECT_EQ(r.xb, "100 X=1\n110 IF X THEN GOSUB 20000\n120 Y=2\n130 END\n20000 PRINT 1\n20010 RETURN\n");
  // The file has CR LF line ends.
  EXPECT_EQ(r.xb_raw.substr(0, 9), "100 X=1\r\n");
  EXPECT_TRUE(r.Logged(4, "Overwriting Line-Number 130 with 20000"));
  EXPECT_TRUE(r.Logged(4, "Overwriting Line-Number 20010 with 30000"));
  EXPECT_TRUE(r.Logged(2, sxb_text::kStarting));
  EXPECT_TRUE(r.Logged(3, "Inserting Out-of-Sequence statements (generated GOSUB lines)"));
  EXPECT_EQ(r.result, 0);
}

TEST(SxbTranslator, JoinsContinuedLines) {
  // THEN or ELSE at the end of a line, a trailing ".." (replaced by a blank) and a trailing "::"
  // (kept) join the next line; an empty line joins as well. A "//" comment is dropped and a "!"
  // remark is kept as it is, and either one ends the join.
  RunXbCases({
      {"THEN at the end joins", {"IF X=1 THEN", "PRINT X"}, "100 IF X=1 THEN PRINT X\n110 END\n"},
      {"ELSE at the end joins", {"IF A THEN", "PRINT 1 else", "PRINT 2"}, "100 IF A THEN PRINT 1 else PRINT 2\n110 END\n"},
      {"two dots are removed", {"PRINT 1;..", "2"}, "100 PRINT 1; 2\n110 END\n"},
      {"a trailing :: joins", {"A=1::", "B=2"}, "100 A=1:: B=2\n110 END\n"},
      {"an empty line joins the next", {"", "X=1"}, "100 X=1\n110 END\n"},
      {"a // comment stops the join", {"X=1 // THEN", "Y=2"}, "100 X=1\n110 Y=2\n120 END\n"},
      {"a ! comment stops the join", {"PRINT 1 ! a..", "B=2"}, "100 PRINT 1 ! a..\n110 B=2\n120 END\n"},
  });
}

// END is added only when the source has none; a lower-case "end" counts, and a comment after it
// adds no statement.
TEST(SxbTranslator, EndBeforeTheFirstSubOnlyWhenMissing) {
  RunXbCases({
      {"END added at the end", {"X=1"}, "100 X=1\n110 END\n"},
      {"an END in any case is kept alone", {"X=1", "end"}, "100 X=1\n110 end\n"},
      {"END added before the first SUB", {"X=1", "SUB FOO", "SUBEND"},
       "100 X=1\n110 END\n30000 SUB FOO\n30010 SUBEND\n"},
      {"a comment after END is no statement", {"X=1", "END", "// done"}, "100 X=1\n110 END\n"},
  });
}

// When SUBEND is the last line, the SUB's blocks go inside it: SUBEXIT is placed before the block
// lines so that falling through does not run them, and SUBEND follows the RETURN.
TEST(SxbTranslator, BlocksOfASubWhoseSubendIsTheLastLineStayInside) {
  SxbHarness h;
  SxbResult r = h.Translate(Lines{"X=1", "END", "SUB FOO", "IF A THEN BEGIN", "PRINT 1", "END", "SUBEND"});
  EXPECT_EQ(r.xb,
            "100 X=1\n110 END\n30000 SUB FOO\n30010 IF A THEN GOSUB 30030\n30020 SUBEXIT\n30030 PRINT 1\n"
            "30040 RETURN\n30050 SUBEND\n");
}

TEST(SxbTranslator, LineEndsAndTheFinalBreak) {
  SxbHarness h;
  // A lone CR, a lone LF and a missing final break each end a line; trailing empty lines add
  // nothing.
  EXPECT_EQ(h.Translate(std::string("X=1\rY=2\r")).xb, "100 X=1\n110 Y=2\n120 END\n");
  EXPECT_EQ(h.Translate(std::string("X=1\nY=2")).xb, "100 X=1\n110 Y=2\n120 END\n");
  EXPECT_EQ(h.Translate(std::string("X=1\r\n\r\n")).xb, "100 X=1\n110 END\n");
}

TEST(SxbTranslator, EmptySourceGivesAnErrorAndAnEmptyFile) {
  SxbHarness h;
  SxbResult r = h.Translate(std::string());
  // Empty input logs an error at level 0 and leaves an empty file, yet the result is still 0.
  EXPECT_TRUE(r.Logged(0, "Error reading SXB input file"));
  EXPECT_EQ(r.xb_raw, "");
  EXPECT_EQ(r.result, 0);
}

TEST(SxbTranslator, Includes) {
  SxbHarness h;
  h.Write("Sub/PART.sxb", "PRINT 1\r\nPRINT 2\r\n");
  // A blank line before #INCLUDE does not hide it; "\" separates folders and
  // the name is found without regard to case.
  SxbResult r = h.Translate(Lines{"X=1", "", "#include sub\\part.sxb", "Y=2"});
  EXPECT_EQ(r.xb, "100 X=1\n110 PRINT 1\n120 PRINT 2\n130 Y=2\n140 END\n");
  EXPECT_TRUE(r.Logged(3, "#INCLUDE read, 2 lines read."));

  // A missing include is logged at level 1 despite the "Error" text, and its line adds nothing to
  // the output.
  r = h.Translate(Lines{"#INCLUDE nothere.sxb", "X=1"});
  EXPECT_TRUE(r.Logged(1, "Error: #INCLUDE nothere.sxb not found!"));
  EXPECT_EQ(r.xb, "100 X=1\n110 END\n");

  // The program folder's inc/ is searched after the source folder.
  h.Write("prog/inc/lib.sxb", "Z=3\n");
  // lib.sxb is not next to the source, so it is found only through the program folder's inc/.
  EXPECT_EQ(h.Translate(Lines{"#INCLUDE lib.sxb"}).xb, "100 Z=3\n110 END\n");
}

TEST(SxbTranslator, RecursiveIncludeEndsWithAnError) {
  SxbHarness h;
  h.Write("self.sxb", "#INCLUDE self.sxb\r\nA=1\r\n");
  SxbResult r = h.Translate(Lines{"#INCLUDE self.sxb"});
  // Self-inclusion stops at the depth limit with exactly one level-0 error, not one per level.
  EXPECT_TRUE(r.Logged(0, std::string(sxb_text::kIncludeTooDeep) + "self.sxb"));
  EXPECT_EQ(r.AtMost(0).size(), 1u);
}

TEST(SxbTranslator, Options) {
  SxbHarness h;
  Lines src{"#PRINT 1", "X=1"};
  SxbRunArgs a;
  a.options = "-debug";
  // With -debug a line starting with "#" is kept without the "#"; without it the line is dropped.
  SxbResult r = h.Translate(src, a);
  EXPECT_EQ(r.xb, "100 PRINT 1\n110 X=1\n120 END\n");
  EXPECT_TRUE(r.Logged(3, "Debug is active: Lines starting # will be included"));

  a.options = "";
  EXPECT_EQ(h.Translate(src, a).xb, "100 X=1\n110 END\n");

  // The switches are not looked for inside the assembler file's name.
  a.options = "-ASMFILE=\"/opt/xb-debug/-LCLINK -STDLIB /custom.txt\"";
  r = h.Translate(src, a);
  EXPECT_EQ(r.xb, "100 X=1\n110 END\n");
  EXPECT_FALSE(r.LoggedText(sxb_text::kDebugActive));

  // -STDLIB only in capitals with its blank.
  Lines call{"CALL FOO"};
  // The lower-case switch does not enable the standard library, so no undeclared-subroutine
  // warning appears.
  a.options = "-stdlib ";
  EXPECT_FALSE(h.Translate(call, a).Logged(1, "Warning: Subroutine FOO not declared, in line 1."));
  a.options = " -STDLIB ";
  r = h.Translate(call, a);
  // With -STDLIB the standard library is read from lib/StdLib.xblib under the program folder, and
  // CALLs to undeclared routines are warned about.
  EXPECT_TRUE(r.Logged(3, "Read Standard-libfile " + (h.env.program_dir / "lib" / "StdLib.xblib").string()));
  EXPECT_TRUE(r.Logged(1, "Warning: Subroutine FOO not declared, in line 1."));
}

TEST(SxbTranslator, AssemblerFileNameFromTheOptions) {
  SxbHarness h;
  std::filesystem::create_directories(h.dir.path() / "Out Dir");
  std::string asm_file = h.Path("Out Dir/Custom.TXT");
  Lines with_asm{"CALL CLS", "ASM CLS", "       CLR R0", "ASMEND"};
  SxbRunArgs a;
  a.options = "-asmfile=\"" + asm_file + "\"";
  SxbResult r = h.Translate(with_asm, a);
  // The result is 1 when an assembler file was written and 0 otherwise; the routine list is
  // written next to it with the extension .lst.
  EXPECT_EQ(r.result, 1);
  EXPECT_TRUE(std::filesystem::exists(asm_file));
  EXPECT_TRUE(std::filesystem::exists(h.Path("Out Dir/Custom.lst")));
  EXPECT_TRUE(r.Logged(2, "Embedded Assembler: File " + asm_file + " written"));

  // Without embedded assembler nothing is written.
  std::filesystem::remove(asm_file);
  std::filesystem::remove(h.Path("Out Dir/Custom.lst"));
  r = h.Translate(Lines{"X=1"}, a);
  EXPECT_EQ(r.result, 0);
  EXPECT_FALSE(std::filesystem::exists(asm_file));
  EXPECT_FALSE(std::filesystem::exists(h.Path("Out Dir/Custom.lst")));

  // A name without its closing quote takes the rest of the options.
  a.options = " -STDLIB -ASMFILE=\"" + asm_file;
  // The unclosed quote still yields the full path, so the file is written again.
  EXPECT_EQ(h.Translate(with_asm, a).result, 1);
  EXPECT_TRUE(std::filesystem::exists(asm_file));

  // Assembler without a file name: an error, no file, result 0.
  a.options = "";
  r = h.Translate(with_asm, a);
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(r.Logged(0, sxb_text::kNoAsmFile));

  // Only the last path component's extension is replaced, or .lst is appended when there is none,
  // so the dot in the folder "a.b" is left alone.
  EXPECT_EQ(AsmListFileName("C:\\Dir\\custom.txt"), "C:\\Dir\\custom.lst");
  EXPECT_EQ(AsmListFileName("/a.b/custom"), "/a.b/custom.lst");
}

TEST(SxbTranslator, SubroutineNameChecks) {
  SxbHarness h;
  SxbRunArgs a;
  a.library_file = h.Path("missing.xblib");
  // The library file does not exist, which adds one level-1 warning among the checks of the CALLed
  // names.
  SxbResult r = h.Translate(Lines{"CALL TESTAB1", "CALL TESTAB2", "CALL TEST1", "CALL TEST12", "CALL SPRITES",
                                  "CALL NC12", "CALL L7", "CALL NCX", "CALL SEARCH"},
                            a);
  std::vector<SxbMessage> want = {
      {1, "Warning: SEARCH is a reserved word in XB Compiler."},
      {1, "Warning: TESTAB1 and TESTAB2 too similar for XB Compiler (only 6 significant chars)"},
      {1, "Warning: SPRITES is too similar to standard routine for XB Compiler (only 6 significant chars)"},
      {1, "Warning: NC12 is invalid in XB Compiler."},
      {1, "Warning: L7 is invalid in XB Compiler."},
      {1, "WARNING: Library " + a.library_file + " not found. Check installation."},
  };
  int line = 0;
  for (const char* n : {"TESTAB1", "TESTAB2", "TEST1", "TEST12", "SPRITES", "NC12", "L7", "NCX", "SEARCH"})
    want.push_back({1, std::string("Warning: Subroutine ") + n + " not declared, in line " + std::to_string(++line) + "."});
  EXPECT_EQ(r.AtMost(1), want);
}

TEST(SxbTranslator, AutocharFromTheCharacterSets) {
  SxbHarness h;
  CharSetStore sets;
  const char* p[] = {"0102030405060708", "1112131415161718", "2122232425262728", "3132333435363738",
                     "4142434445464748"};
  // Set 0 gets codes 65 to 69 and set 1 gets code 0; set 0 is emitted as CALL CHAR and set 1 as
  // CALL LINK("CHAR2",...).
  for (int i = 0; i < 5; ++i) sets.SetPattern(0, 65 + i, p[i]);
  sets.SetPattern(1, 0, "FFFFFFFFFFFFFFFF");
  h.env.char_sets = &sets;
  SxbRunArgs a;
  a.options = " -STDLIB ";
  SxbResult r = h.Translate(Lines{"CALL AUTOCHAR"}, a);
  // Codes 65 to 68 follow one another, so their four patterns share one CALL CHAR string; code 69
  // starts a new statement.
  EXPECT_EQ(r.xb, std::string("100 CALL AUTOCHAR\n110 END\n30000 SUB AUTOCHAR\n") +
                      "30010 CALL CHAR(65,\"" + p[0] + p[1] + p[2] + p[3] + "\")\n" +
                      "30020 CALL CHAR(69,\"" + p[4] + "\")\n" +
                      "30030 CALL LINK(\"CHAR2\",0,\"FFFFFFFFFFFFFFFF\")\n30040 SUBEND\n");
}

// A CALL LINK("CHAR2" ...) line of AUTOCHAR takes five patterns at most:
// more than 80 characters after its first quote start a new line.
TEST(SxbTranslator, AutocharSplitsTheSecondSetAfterFivePatterns) {
  SxbHarness h;
  CharSetStore sets;
  std::string p[7];
  for (int i = 0; i < 7; ++i) {
    // Each pattern is 16 hex digits, 15 copies of one digit plus "F", for codes 10 to 16; five of
    // them make 80 characters, so code 15 starts a second line.
    p[i] = std::string(15, "0123456"[i]) + "F";
    sets.SetPattern(1, 10 + i, p[i]);
  }
  h.env.char_sets = &sets;
  SxbRunArgs a;
  a.options = " -STDLIB ";
  SxbResult r = h.Translate(Lines{"CALL AUTOCHAR"}, a);
  EXPECT_EQ(r.xb, "100 CALL AUTOCHAR\n110 END\n30000 SUB AUTOCHAR\n30010 CALL LINK(\"CHAR2\",10,\"" + p[0] + p[1] + p[2] +
                      p[3] + p[4] + "\")\n30020 CALL LINK(\"CHAR2\",15,\"" + p[5] + p[6] + "\")\n30030 SUBEND\n");
}

TEST(SxbTranslator, RepeatAndWhileLoops) {
  RunXbCases({
      {"REPEAT UNTIL", {"REPEAT", "X=X+1", "UNTIL X>5"}, "100 X=X+1\n110 IF (X>5)=0 THEN 100\n120 END\n"},
      {"WHILE ENDWHILE", {"WHILE X<5", "PRINT X", "ENDWHILE"}, "100 GOTO 120\n110 PRINT X\n120 IF X<5 THEN 110\n130 END\n"},
      {"WEND", {"WHILE X<5", "PRINT X", "WEND"}, "100 GOTO 120\n110 PRINT X\n120 IF X<5 THEN 110\n130 END\n"},
      {"a statement after UNTIL and :: runs after the loop",
       {"REPEAT", "X=X+1", "UNTIL X>5::PRINT X"}, "100 X=X+1\n110 IF (X>5)=0 THEN 100\n120 PRINT X\n130 END\n"},
      {"a label on the REPEAT line stays", {"TOP: REPEAT", "X=X+1", "UNTIL X>5", "GOTO TOP"},
       "100 X=X+1\n110 IF (X>5)=0 THEN 100\n120 GOTO 100\n130 END\n"},
      {"a REPEAT opening a WHILE body",
       {"WHILE A<3", "REPEAT", "B=B+1", "UNTIL B>2", "A=A+1", "ENDWHILE"},
       "100 GOTO 140\n110 B=B+1\n120 IF (B>2)=0 THEN 110\n130 A=A+1\n140 IF A<3 THEN 110\n150 END\n"},
      {"a label on the first line of a WHILE body", {"WHILE A<3", "BODY: A=A+1", "ENDWHILE", "GOTO BODY"},
       "100 GOTO 120\n110 A=A+1\n120 IF A<3 THEN 110\n130 GOTO 110\n140 END\n"},
      {"a label on the ENDWHILE line", {"WHILE A<3", "A=A+1", "CHK: ENDWHILE", "GOTO CHK"},
       "100 GOTO 120\n110 A=A+1\n120 IF A<3 THEN 110\n130 GOTO 120\n140 END\n"},
      {"nested REPEAT", {"REPEAT", "REPEAT", "X=X+1", "UNTIL X>2", "Y=Y+1", "UNTIL Y>2"},
       "100 X=X+1\n110 IF (X>2)=0 THEN 100\n120 Y=Y+1\n130 IF (Y>2)=0 THEN 100\n140 END\n"},
  });
}

TEST(SxbTranslator, LoopErrors) {
  SxbHarness h;
  std::string long_cond = "X<1";
  while (long_cond.size() <= 64) long_cond += " AND X<1";
  SxbResult r = h.Translate(Lines{"WHILE " + long_cond, "X=X+1", "ENDWHILE"});
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR: WHILE condition too long (max 64 char), in line 1"}}));
  EXPECT_NE(r.xb.find("120 IF " + long_cond.substr(0, 64) + " THEN 110\n"), std::string::npos) << r.xb;

  r = h.Translate(Lines{"X=1", "UNTIL X>5"});
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR: REPEAT/WHILE nesting error."}}));
  // An UNTIL without REPEAT is reported and left in the output as it is.
  EXPECT_EQ(r.xb, "100 X=1\n110 UNTIL X>5\n120 END\n");

  // The message names the SXB source line.
  r = h.Translate(Lines{"// loop", "REPEAT", "X=1", "ENDWHILE"});
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR in Nesting: UNTIL expected in line 4"}}));

  r = h.Translate(Lines{"X=0", "REPEAT", "X=1", "WHILE X", "Y=1"});
  // Each unclosed loop is reported with the source line that opened it.
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR: REPEAT without UNTIL in line 2"},
                                                   {0, "ERROR: WHILE without ENDWHILE in line 4"}}));

  Lines deep;
  // 33 nested REPEATs exceed the limit of 32, which gives exactly one error.
  for (int i = 0; i < 33; ++i) deep.push_back("REPEAT");
  deep.push_back("X=1");
  for (int i = 0; i < 33; ++i) deep.push_back("UNTIL X");
  r = h.Translate(deep);
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR: Too many nested loops (max 32)."}}));
}

TEST(SxbTranslator, Numbering) {
  SxbHarness h;
  SxbResult r = h.Translate(Lines{"X=1", "1000 Y=2", "Z=3"});
  EXPECT_EQ(r.xb, "100 X=1\n1000 Y=2\n1010 Z=3\n1020 END\n");
  // An explicit line number resets the counter: Z=3 gets 1010. The level-4 message names the
  // counter value that was replaced.
  EXPECT_TRUE(r.Logged(4, "Overwriting Line-Number 100 with 1000"));

  // A bare number only moves the counter, also on the first line.
  EXPECT_EQ(h.Translate(Lines{"1000", "X=1"}).xb, "1000 X=1\n1010 END\n");
  EXPECT_EQ(h.Translate(Lines{"X=1", "2000", "Y=2"}).xb, "100 X=1\n2000 Y=2\n2010 END\n");

  r = h.Translate(Lines{"500 A=1", "500 B=2"});
  // Duplicate numbers are written as given, with one level-0 error.
  EXPECT_EQ(r.xb, "500 A=1\n500 B=2\n510 END\n");
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR in line-numbering! 500 used twice."}}));

  r = h.Translate(Lines{"A=1", "B=2", "C=3", "50 D=4"});
  // The message pairs the previous line's number, 120, with the smaller explicit number 50.
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR in line-numbering! 120 larger than 50"}}));
  EXPECT_EQ(r.xb.substr(0, 31), "100 A=1\n110 B=2\n120 C=3\n50 D=4\n");

  SxbRunArgs cont;
  cont.gosub_start = 0;
  cont.sub_start = 0;
  // With both starts at 0 the END follows directly after the given number; starting at 32526
  // passes, while 32536 gives one level-0 range error.
  EXPECT_TRUE(h.Translate(Lines{"32526 A=1", "END"}, cont).AtMost(1).empty());
  EXPECT_EQ(h.Translate(Lines{"32536 A=1", "END"}, cont).AtMost(1),
            (std::vector<SxbMessage>{{0, "Error: Line-Number out of range! (1-32536)."}}));

  SxbRunArgs a;
  a.line_start = 10;
  a.line_increment = 5;
  EXPECT_EQ(h.Translate(Lines{"A=1", "B=2"}, a).xb, "10 A=1\n15 B=2\n20 END\n");
}

TEST(SxbTranslator, Labels) {
  RunXbCases({
      {"longer labels first", {"LOOP: X=1", "LOOP2: Y=2", "GOTO LOOP2", "GOTO LOOP"},
       "100 X=1\n110 Y=2\n120 GOTO 110\n130 GOTO 100\n140 END\n"},
      {"only whole labels outside strings, comments and DATA",
       {"LOOP: X=1", "PRINT \"LOOP\"", "X=1 ! GOTO LOOP", "DATA LOOP", "XLOOP=1", "LOOPX=2", "GOTO LOOP // LOOP"},
       "100 X=1\n110 PRINT \"LOOP\"\n120 X=1 ! GOTO LOOP\n130 DATA LOOP\n140 XLOOP=1\n150 LOOPX=2\n160 GOTO 100\n"
       "170 END\n"},
      {"every occurrence is examined", {"LOOP: X=1", "PRINT LOOPX::GOTO LOOP"},
       "100 X=1\n110 PRINT LOOPX::GOTO 100\n120 END\n"},
      {"lists and both sides", {"A1: X=1", "A2: Y=2", "ON X GOTO A1,A2", "IF X THEN A1 ELSE A2"},
       "100 X=1\n110 Y=2\n120 ON X GOTO 100,110\n130 IF X THEN 100 ELSE 110\n140 END\n"},
      {"a label on an empty line goes to the next line", {"START:", "// note", "X=1", "GOTO start"},
       "100 X=1\n110 GOTO 100\n120 END\n"},
      {"a numbered line keeps its label text", {"100 LOOP: PRINT X"}, "100 LOOP: PRINT X\n110 END\n"},
  });
}

TEST(SxbTranslator, LabelErrors) {
  SxbHarness h;
  // A duplicate label is an error, and jumps use its first definition, 100.
  SxbResult r = h.Translate(Lines{"L: X=1", "L: Y=2", "GOTO L"});
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "Error: Label L not unique."}}));
  EXPECT_EQ(r.xb, "100 X=1\n110 Y=2\n120 GOTO 100\n130 END\n");

  r = h.Translate(Lines{"X=1", "END", "DONE:"});
  // A label after END with no program line following it is only a warning.
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{1, "Warning: Label DONE is not followed by a program line."}}));

  Lines many;
  // 502 labels exceed the limit of 501 by one.
  for (int i = 0; i < 502; ++i) many.push_back("L" + std::to_string(i) + ": X=1");
  r = h.Translate(many);
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR: Too many labels (max 501)."}}));
}

TEST(SxbTranslator, LeftOverBlockStatementsAreReportedLastFirst) {
  SxbHarness h;
  // Two blocks without END: the outer one is reported when the blocks are
  // emitted, the inner one (opened while they are emitted) is left over.
  SxbResult r = h.Translate(Lines{"IF X THEN BEGIN", "IF Y THEN BEGIN", "PRINT 1"});
  EXPECT_EQ(r.AtMost(1),
            (std::vector<SxbMessage>{{0, std::string(sxb_text::kBlockNotClosed) + ", in line 1"},
                                     {0, std::string(sxb_text::kBlockNotClosed) + ", in line 2"}}));
  std::vector<std::string> reported;
  // Keeps the level-5 messages that start with ">>> ", in logged order.
  for (const auto& m : r.log)
    if (m.level == 5 && m.text.rfind(">>> ", 0) == 0) reported.push_back(m.text);
  EXPECT_EQ(reported, (std::vector<std::string>{">>> BLOCK001: ", ">>> PRINT 1 "}));
  EXPECT_EQ(r.xb, "100 IF X THEN GOSUB 20000\n110 END\n20000 IF Y THEN GOSUB BLOCK001\n");
}

// A block still open at the first SUB or at the end of the source is an
// error; the END put before the blocks stays the program's END.
TEST(SxbTranslator, BlockOpenAtTheBlocksIsAnError) {
  struct Case {
    Lines sxb;
    const char* xb;
  } cases[] = {
      {{"IF X THEN BEGIN", "PRINT 1", "SUB A", "SUBEND"},
       "100 IF X THEN GOSUB 20000\n110 END\n20000 PRINT 1\n30000 SUB A\n30010 SUBEND\n"},
      {{"IF X THEN BEGIN", "PRINT 1"}, "100 IF X THEN GOSUB 20000\n110 END\n20000 PRINT 1\n"},
  };
  for (const auto& c : cases) {
    SxbHarness h;
    SxbResult r = h.Translate(c.sxb);
    EXPECT_EQ(r.xb, c.xb);
    EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, std::string(sxb_text::kBlockNotClosed) + ", in line 1"}}));
  }
}

TEST(SxbTranslator, FailuresReachTheCaller) {
  SxbHarness h;
  auto log = [](int, const std::string&) {};
  // A missing source, line start 0, increment 0, a negative gosub start, an XB file equal to the
  // source and an assembler file equal to the source all throw.
  EXPECT_THROW(ConvertSxbToXb(h.env, h.Path("none.sxb"), h.Path("x.xb"), 100, 10, 0, 0, log, "", "", ""),
               SxbTranslatorError);
  h.Write("a.sxb", "X=1\n");
  EXPECT_THROW(ConvertSxbToXb(h.env, h.Path("a.sxb"), h.Path("x.xb"), 0, 10, 0, 0, log, "", "", ""),
               SxbTranslatorError);
  EXPECT_THROW(ConvertSxbToXb(h.env, h.Path("a.sxb"), h.Path("x.xb"), 100, 0, 0, 0, log, "", "", ""),
               SxbTranslatorError);
  EXPECT_THROW(ConvertSxbToXb(h.env, h.Path("a.sxb"), h.Path("x.xb"), 100, 10, -1, 0, log, "", "", ""),
               SxbTranslatorError);
  EXPECT_THROW(ConvertSxbToXb(h.env, h.Path("a.sxb"), h.Path("a.sxb"), 100, 10, 0, 0, log, "", "", ""),
               SxbTranslatorError);
  EXPECT_THROW(ConvertSxbToXb(h.env, h.Path("a.sxb"), h.Path("x.xb"), 100, 10, 0, 0, log, "", "",
                              "-ASMFILE=\"" + h.Path("a.sxb") + "\""),
               SxbTranslatorError);
  // No output may replace another file of the run: the assembler file or its
  // routine list (.lst) equal to the source or to the XB file.
  const std::string program = "X=1\nASM F\nASMEND\n";
  struct SameFile {
    const char* what;
    std::string source, xb_file, asm_file;
  } same[] = {
      {"assembler file is the source", "b.sxb", "x.xb", "b.sxb"},
      {"assembler file is the XB file", "b.sxb", "x.xb", "x.xb"},
      {"routine list is the XB file", "b.sxb", "x.lst", "x.txt"},
      {"routine list is the source", "b.lst", "x.xb", "b.txt"},
  };
  for (const auto& c : same) {
    h.Write(c.source, program);
    EXPECT_THROW(ConvertSxbToXb(h.env, h.Path(c.source), h.Path(c.xb_file), 100, 10, 0, 0, log, "", "",
                                "-ASMFILE=\"" + h.Path(c.asm_file) + "\""),
                 SxbTranslatorError)
        << c.what;
    std::string kept;
    // After each throw the source still holds its original text.
    ReadFileBytes(h.Path(c.source), kept);
    EXPECT_EQ(kept, program) << c.what;
  }
  // These two inputs throw out of Translate instead of being logged.
  EXPECT_THROW(h.Translate(Lines{"99999999999 PRINT 1"}), SxbTranslatorError);
  EXPECT_THROW(h.Translate(Lines{"PRINT #CHAR0065"}), SxbTranslatorError);
  // The source is left as it was.
  std::string a;
  ReadFileBytes(h.Path("a.sxb"), a);
  EXPECT_EQ(a, "X=1\n");
}

TEST(SxbTranslator, GosubAndSubStartZeroContinueTheNumbering) {
  SxbHarness h;
  SxbRunArgs a;
  a.gosub_start = 0;
  a.sub_start = 0;
  // With both starts at 0 the blocks continue after END at 120 and the SUB follows them at 140.
  EXPECT_EQ(h.Translate(Lines{"IF X THEN BEGIN", "PRINT 1", "END", "SUB A", "SUBEND"}, a).xb,
            "100 IF X THEN GOSUB 120\n110 END\n120 PRINT 1\n130 RETURN\n140 SUB A\n150 SUBEND\n");
}

TEST(SxbTranslatorLimits, TooManyLines) {
  SxbHarness h;
  Lines many(2100, "X=1");
  SxbResult r = h.Translate(many);
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR: Program too long (max 2048 lines)."}}));
  // 2100 source lines give one error, and the output stops at exactly 2048 lines.
  EXPECT_EQ(std::count(r.xb.begin(), r.xb.end(), '\n'), 2048);
}

TEST(SxbTranslatorLimits, LongLinesAndBinaryJunk) {
  SxbHarness h;
  std::string long_line = "A$=\"" + std::string(10000, 'X') + "\"";
  SxbResult r = h.Translate(Lines{long_line, "GOTO " + std::string(10000, 'L')});
  EXPECT_EQ(r.xb.substr(0, 8), "100 A$=\"");
  // Both lines are too long for XB; the name after GOTO is no label (the
  // message is cut to 255 characters).
  EXPECT_EQ(r.AtMost(1).size(), 3u);
  // "A$=\"" is 4 characters, plus 10000 X and the closing quote, gives 10005; "GOTO " plus 10000 L
  // is also 10005.
  EXPECT_TRUE(r.Logged(0, "ERROR: The XB line made of this statement is too long for XB (10005 characters, "
                          "more than the 254 bytes of an XB line once tokenized), in line 1"));
  EXPECT_TRUE(r.Logged(0, "ERROR: The XB line made of this statement is too long for XB (10005 characters, "
                          "more than the 254 bytes of an XB line once tokenized), in line 2"));

  std::string junk;
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    // A linear congruential step whose top byte is taken from each value; the fixed seed gives the
    // same bytes on every run, so a failure can be reproduced.
    seed = seed * 1103515245u + 12345u;
    junk.push_back(static_cast<char>(seed >> 24));
  }
  r = h.Translate(junk);
  // Random bytes must lead to at least one level-0 error.
  EXPECT_FALSE(r.AtMost(0).empty());
}

// Random programs made of the constructs (balanced or not) end with an XB file
// or a translator failure, never a crash or a hang.
TEST(SxbTranslatorLimits, RandomConstructsNeverCrashOrHang) {
  const char* parts[] = {"IF X THEN BEGIN", "END", "END ELSE PRINT 2", "END ELSE BEGIN", "CASE X OF", "1: PRINT 1",
                         "2,3: BEGIN", "ELSE PRINT 9", "ENDCASE", "REPEAT", "UNTIL X>1", "WHILE X<2", "ENDWHILE",
                         "WEND", "SUB S1", "SUBEND", "L1:", "GOTO L1", "X IN[1,2]", "IF Y NOT IN[3] THEN 10",
                         "A=$FF", "CONST K=2", "ASM F(A$)", "ASMEND A$(B)", "  BREAK", "CALL S1", "CALL Q",
                         "PRINT 1::", "..", "\"", "!", "// x", "100", "IN[", "BEGIN", "X=1", "#INCLUDE none"};
  uint32_t seed = 99;
  auto next = [&]() {
    seed = seed * 1103515245u + 12345u;
    // The upper 16 bits of each step are used, because the low bits of this generator vary less.
    return seed >> 16;
  };
  for (int prog = 0; prog < 150; ++prog) {
    SxbHarness h;
    Lines src;
    // Each program has 0 to 59 randomly chosen parts, so empty programs are tested as well.
    int n = static_cast<int>(next() % 60);
    for (int i = 0; i < n; ++i) src.push_back(parts[next() % (sizeof(parts) / sizeof(parts[0]))]);
    SxbRunArgs a;
    // Turns on the standard library and an assembler file inside the temporary folder; the library
    // file is missing.
    a.options = " -STDLIB -ASMFILE=\"" + h.Path("c.txt") + "\"";
    a.library_file = h.Path("none.xblib");
    try {
      h.Translate(src, a);
    } catch (const SxbTranslatorError&) {
    }
  }
}

}  // namespace
