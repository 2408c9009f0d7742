// What the XB written by the translator does: each program is translated and
// then run by a small XB interpreter that follows XB's control flow, so the
// XB must do what its SXB source says. Forms that cannot be translated are
// refused with a level-0 message naming the source line.
#include <gtest/gtest.h>

#include <filesystem>

#include "language/sxb_translator.h"
#include "language/sxb_translator_texts.h"
#include "tests/language/sxb_test_support.h"
#include "tests/language/xb_runner.h"

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Parent of the test data directory; the standard library tests set it as the harness's
// program_dir, and with it plus -STDLIB the library's SUB lines turn up in the XB.
const fs::path kSourceRoot = fs::path(QUORVEL_TEST_DATA_DIR).parent_path();

// An SXB program, the keys CALL KEY returns, and what the XB prints.
struct RunCase {
  // Label printed with every failure of the case, since one test runs many cases.
  const char* what;
  Lines sxb;
  // Values handed to the runner for CALL KEY; an empty list gives a K that matches no branch value
  // in the polling test, so it prints only DONE.
  std::vector<int> keys;
  // The whole text the XB must print, compared exactly; the runner writes numbers of one PRINT
  // side by side, so 1;2 reads 12.
  const char* output;
};

// Each case gets a fresh harness, so no constant, label or library choice leaks between cases.
// Translation must log no message at level 0 or 1 (warnings are level 1), the run must return an
// empty string (no runtime error or step limit), and the output must match. The XB text is added
// to the failure so a wrong line can be read straight away.
void RunCases(const std::vector<RunCase>& cases) {
  for (const auto& c : cases) {
    SxbHarness h;
    SxbResult r = h.Translate(c.sxb);
    EXPECT_EQ(r.AtMost(1), std::vector<SxbMessage>()) << c.what;
    XbRunner xb(r.xb);
    xb.Keys(c.keys);
    EXPECT_EQ(xb.Run(), "") << c.what << "\n" << r.xb;
    EXPECT_EQ(xb.output, c.output) << c.what << "\n" << r.xb;
  }
}

// Checks the runner itself, since every behaviour test below relies on its control flow and
// arithmetic matching XB.
TEST(XbRunner, FollowsXbControlFlow) {
  XbRunner a(
      "100 X=1::GOSUB 200::PRINT X\n"
      "110 IF X=2 THEN PRINT \"T\"::PRINT \"T2\" ELSE PRINT \"E\"\n"
      "120 IF X=3 THEN PRINT \"NO\"::PRINT \"NO2\"\n"
      "130 PRINT NOT 1;NOT 0;-1 AND 2;1 OR 2;(X=2)*3\n"
      "140 ON X GOSUB 200,210::PRINT \"BACK\"\n"
      "150 END\n"
      "200 X=X+1::RETURN\n"
      "210 PRINT \"TWO\"::RETURN\n");
  EXPECT_EQ(a.Run(), "");
  EXPECT_EQ(a.output, "2\nT\nT2\n-2-123-3\nTWO\nBACK\n");
  // ON with 0 has no target, so it must fail with the line named rather than fall through.
  XbRunner bad("100 ON 0 GOSUB 100\n");
  EXPECT_EQ(bad.Run(), "BAD VALUE IN 100");
  XbRunner loop("100 GOTO 100\n");
  // The argument caps the steps, so an endless loop ends with STEP LIMIT instead of hanging the
  // test.
  EXPECT_EQ(loop.Run(1000), "STEP LIMIT");
  XbRunner ret("100 RETURN\n");
  EXPECT_EQ(ret.Run(), "RETURN WITHOUT GOSUB IN 100");
  XbRunner loops("100 FOR I=1 TO 2::FOR J=3 TO 1 STEP -2\n110 PRINT I;J;\n120 NEXT J::NEXT I::PRINT\n");
  EXPECT_EQ(loops.Run(), "");
  // I=1 runs J=3 then J=1 (STEP -2 stops below 1), printing 13 and 11; I=2 prints 23 and 21.
  EXPECT_EQ(loops.output, "13112321\n");
}

// A RETURN that ends a CASE branch is not part of the branch's IF.
TEST(SxbBehaviour, GeneratedReturnIsNeverAppendedToAnIf) {
  // Old: 20000 IF X>0 THEN X=X-1:: RETURN; with X=0 the RETURN is skipped and
  // the next branch (PRINT "TWO") runs.
  RunCases({
      {"IF in a CASE branch", {"X=0", "K=1", "CASE K OF", "1: IF X>0 THEN X=X-1", "2: PRINT \"TWO\"", "ENDCASE",
                               "PRINT \"DONE\";X"},
       {}, "DONE0\n"},
      {"remarks in CASE branches", {"K=1", "CASE K OF", "1: PRINT \"ONE\" ! the first", "2: PRINT \"TWO\" // second",
                                     "ENDCASE", "K=2", "CASE K OF", "1: PRINT \"ONE\" ! the first",
                                     "2: PRINT \"TWO\" // second", "3: PRINT \"THREE\"", "ENDCASE"},
       {}, "ONE\nTWO\n"},
      {"IF with ELSE in a CASE branch", {"K=1", "CASE K OF", "1: IF K=2 THEN PRINT \"A\" ELSE PRINT \"B\"",
                                         "ELSE PRINT \"C\"", "ENDCASE"},
       {}, "B\n"},
  });
  RunXbCases({{"the RETURN on its own line",
               {"CASE K OF", "1: IF X>0 THEN X=X-1", "ENDCASE"},
               "100 ON 1-(K=1) GOSUB 20020, 20000\n110 END\n20000 IF X>0 THEN X=X-1\n20010 RETURN\n"
               "20020 RETURN\n"}});
}

// A CASE that matches nothing does nothing (no ON 0 GOSUB: BAD VALUE).
TEST(SxbBehaviour, CaseWithoutMatchDoesNothing) {
  const Lines poll = {"CALL KEY(0,K,S)", "CASE K OF", "69: PRINT \"UP\"", "81: PRINT \"QUIT\"", "ENDCASE",
                      "PRINT \"DONE\""};
  RunCases({
      {"no key", poll, {}, "DONE\n"},
      {"a key of a case", poll, {81}, "QUIT\nDONE\n"},
      {"ELSE first", {"K=5", "CASE K OF", "ELSE PRINT \"OTHER\"", "1: PRINT \"ONE\"", "ENDCASE", "K=1", "CASE K OF",
                      "ELSE PRINT \"OTHER\"", "1: PRINT \"ONE\"", "ENDCASE"},
       {}, "OTHER\nONE\n"},
  });
  // With no ELSE, the not-matched item is an extra empty RETURN at the end. With ELSE written
  // first, ELSE takes item 1 (K not 1) and needs no empty item.
  RunXbCases({
      {"an empty ELSE block", {"CASE K OF", "1: PRINT 1", "ENDCASE"},
       "100 ON 1-(K=1) GOSUB 20010, 20000\n110 END\n20000 PRINT 1:: RETURN\n20010 RETURN\n"},
      {"ELSE not last: no empty item", {"CASE K OF", "ELSE PRINT 0", "1: PRINT 1", "ENDCASE"},
       "100 ON 1-(K=1) GOSUB 20000, 20010\n110 END\n20000 PRINT 0:: RETURN\n20010 PRINT 1:: RETURN\n"},
  });
}

// Loop conditions: non-zero is true (NOT 1 is -2 in XB, which is true).
TEST(SxbBehaviour, LoopConditionsTakeNonZeroAsTrue) {
  // DEAD=1 is nonzero, so UNTIL must end on any nonzero value, not only on -1.
  RunCases({
      {"UNTIL with a flag of 1", {"N=0", "REPEAT", "N=N+1", "IF N=3 THEN DEAD=1", "UNTIL DEAD", "PRINT N"}, {}, "3\n"},
      {"UNTIL with a comparison", {"N=0", "REPEAT", "N=N+1", "UNTIL N>=2", "PRINT N"}, {}, "2\n"},
      {"WHILE with a flag of 1", {"ALIVE=1", "N=0", "WHILE ALIVE", "N=N+1", "IF N=4 THEN ALIVE=0", "ENDWHILE",
                                  "PRINT N"},
       {}, "4\n"},
      {"WEND with a count", {"N=3", "WHILE N", "PRINT N;", "N=N-1", "WEND", "PRINT"}, {}, "321\n"},
  });
  // UNTIL becomes a jump back while the condition equals zero, so any nonzero value leaves the
  // loop.
  RunXbCases({{"UNTIL tests for zero", {"REPEAT", "X=X+1", "UNTIL DEAD"},
               "100 X=X+1\n110 IF (DEAD)=0 THEN 100\n120 END\n"}});
}

// REM is a remark everywhere.
TEST(SxbBehaviour, RemIsARemark) {
  // Words such as begin, case, end, CONST and IN inside REM lines must not open or close
  // structures or be replaced.
  RunCases({{"structure words in REM lines",
             {"REM begin of the main menu", "X=1", "REM in case of trouble", "IF X THEN BEGIN", "PRINT \"IN\"",
              "REM the end of the game", "END", "REM CONST X=5 and L IN[1,2] $FF", "PRINT X"},
             {},
             "IN\n1\n"},
            {"a remark after a loop condition", {"X=0", "REPEAT", "X=X+1", "UNTIL X>1 ! two rounds", "PRINT X"}, {},
             "2\n"},
            // The words used to stay in the XB (WHILE X<2:: REM loop).
            {"REM joined behind structure words",
             {"X=0", "WHILE X<2 :: REM loop", "X=X+1", "ENDWHILE :: REM end", "REPEAT :: REM again", "X=X-1",
              "UNTIL X=0 :: REM done", "PRINT X", "IF 1 THEN BEGIN", "PRINT 1", "END :: REM x", "CASE X OF",
              "0: PRINT \"Z\"", "ENDCASE :: REM y"},
             {},
             "0\n1\nZ\n"}});
  // The REM behind END keeps a line of its own in the main program, and the block becomes a GOSUB
  // to a subroutine that only returns.
  RunXbCases({{"a remark left alone after END", {"IF 1 THEN BEGIN", "END :: REM x"},
               "100 IF 1 THEN GOSUB 20000\n110 REM x\n120 END\n20000 RETURN\n"}});
  // A REM joined behind statements (which the XB compiler refuses, the
  // interpreter runs) is a remark too.
  SxbHarness h;
  // The block body X=2::REM begin must still set X, so PRINT X gives 2.
  SxbResult r = h.Translate(Lines{"X=1::REM begin of the end", "IF X THEN BEGIN", "X=2::REM begin", "END", "PRINT X"});
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{
                             {1, "Warning: <:: REM> will not compile: X=1::REM begin of the end "},
                             {1, "Warning: <:: REM> will not compile: X=2::REM begin "}}));
  // The warnings do not stop translation; the XB must still run and print 2.
  XbRunner xb(r.xb);
  EXPECT_EQ(xb.Run(), "");
  EXPECT_EQ(xb.output, "2\n") << r.xb;
  RunXbCases({{"REM lines as written",
               {"CONST X=5", "L: REM X IN[1] $FF", "REM begin", "GOTO L"},
               "100 REM X IN[1] $FF\n110 REM begin\n120 GOTO 100\n130 END\n"}});
}

// Constants and labels replace whole names of the program only.
TEST(SxbBehaviour, ConstantsAndLabelsReplaceWholeNames) {
  // A$ must not be replaced by CONST A. An expression constant is put in within parentheses, so
  // TOPROW*2 is (3+2)*2=10. C is defined after B uses it and still gives B=(2)*2, times 3 gives
  // 12.
  RunCases({
      {"A$ is another name than A", {"CONST A=1", "A$=\"HI\"", "PRINT A$;A"}, {}, "HI1\n"},
      {"an expression in parentheses", {"CONST ROWS=3", "CONST TOPROW=ROWS+2", "PRINT TOPROW*2"}, {}, "10\n"},
      {"a constant declared after the one using it", {"CONST B=C*2", "CONST C=1+1", "PRINT B*3"}, {}, "12\n"},
  });
  // A constant named like a subprogram does not change the CALL or SUB name but does change a
  // plain use (PRINT CLS gives 1). A label named like a subprogram leaves CALL WAITKEY alone.
  // Plain strings, numbers and names go in bare; the $FFFF constant comes out as (-1) in
  // parentheses.
  RunXbCases({
      {"no constant after CALL and SUB, none in the name it declares",
       {"CONST CLS=1", "CONST N=2", "CALL CLS::PRINT CLS;N", "SUB CLS", "SUBEND"},
       "100 CALL CLS::PRINT 1;2\n110 END\n30000 SUB CLS\n30010 SUBEND\n"},
      {"a label is no subprogram name", {"WAITKEY: CALL KEY(0,K,S)", "IF S=0 THEN WAITKEY", "CALL WAITKEY(K)",
                                         "SUB WAITKEY(K)", "SUBEND"},
       "100 CALL KEY(0,K,S)\n110 IF S=0 THEN 100\n120 CALL WAITKEY(K)\n130 END\n30000 SUB WAITKEY(K)\n"
       "30010 SUBEND\n"},
      {"strings, numbers and names stand without parentheses",
       {"CONST S=\"A\"\"B\"", "CONST N=1.5E3", "CONST V=X", "CONST M=$FFFF", "PRINT S;N;V;M"},
       "100 PRINT \"A\"\"B\";1.5E3;X;(-1)\n110 END\n"},
  });
}

// The standard library is copied as it is: a CONST or label of the program
// never changes it.
TEST(SxbBehaviour, LibrariesKeepTheirNames) {
  // Only the -STDLIB option and program_dir differ from the plain harness.
  SxbHarness h;
  h.env.program_dir = kSourceRoot;
  SxbRunArgs a;
  a.options = " -STDLIB ";
  SxbResult r = h.Translate(Lines{"CONST ROW=3", "CONST N=9", "WAITKEY: CALL WAITKEY(K)", "CALL CENTER(ROW,\"HI\")",
                                  "CALL PAUSE(N)", "IF K=0 THEN WAITKEY"},
                            a);
  EXPECT_EQ(r.AtMost(1), std::vector<SxbMessage>());
  EXPECT_NE(r.xb.find("100 CALL WAITKEY(K)\n110 CALL CENTER(3,\"HI\")\n120 CALL PAUSE(9)\n130 IF K=0 THEN 100\n"),
            std::string::npos)
      << r.xb;
  EXPECT_NE(r.xb.find(" SUB WAITKEY(K)\n"), std::string::npos) << r.xb;
  EXPECT_NE(r.xb.find(" SUB CENTER(ROW,T$)\n"), std::string::npos) << r.xb;
  EXPECT_NE(r.xb.find(" SUB PAUSE(N)\n"), std::string::npos) << r.xb;
  // The whole translated text, library included, must give an empty list from XbProblems.
  EXPECT_EQ(XbProblems(r.xb), std::vector<std::string>());
}

// An IN list keeps its meaning inside a larger condition.
TEST(SxbBehaviour, InListsKeepTheirMeaning) {
  // With S=0 the AND makes the first IF false despite K being in the list, so NO; K NOT IN[1,2] is
  // true and S=0, so OK.
  RunCases({{"AND and an IN list", {"S=0", "K=66", "IF S=1 AND K IN[65,66] THEN PRINT \"YES\" ELSE PRINT \"NO\"",
                                    "IF K NOT IN[1,2] AND S=0 THEN PRINT \"OK\""},
             {}, "NO\nOK\n"}});
}

// The CASE selector is the whole expression between CASE and OF.
TEST(SxbBehaviour, CaseSelectorIsTheWholeExpression) {
  // Shared branch lines; with each selector below the value is 2, so each run must print TWO:
  // B(5)=2, INT(25/10)=2 and 1+1=2.
  const Lines cases = {"1: PRINT \"ONE\"", "2: PRINT \"TWO\"", "ENDCASE"};
  Lines array = {"B(5)=2", "CASE B(5) OF"};
  array.insert(array.end(), cases.begin(), cases.end());
  Lines function = {"X=25", "CASE INT(X/10) OF"};
  function.insert(function.end(), cases.begin(), cases.end());
  // CASE without OF must still take the whole rest of the line as selector.
  Lines no_of = {"X=1", "CASE X+1"};
  no_of.insert(no_of.end(), cases.begin(), cases.end());
  RunCases({{"an array element", array, {}, "TWO\n"},
            {"a function", function, {}, "TWO\n"},
            {"without OF", no_of, {}, "TWO\n"}});
  // Each value becomes a comparison with the selector in its own parentheses, joined by OR, so 1,2
  // matches either value.
  RunXbCases({{"in parentheses", {"CASE INT(X/10) OF", "1,2: PRINT 1", "ENDCASE"},
               "100 ON 1-((INT(X/10))=1 OR (INT(X/10))=2) GOSUB 20010, 20000\n110 END\n20000 PRINT 1:: RETURN\n"
               "20010 RETURN\n"}});
}

// Statements joined to structure lines are kept, in order.
TEST(SxbBehaviour, JoinedStatementsAreKept) {
  // Statements behind a structure word run where written: behind WHILE inside the loop, behind
  // WEND after it.
  RunCases({
      {"WHILE and WEND", {"X=0", "WHILE X<2 :: PRINT \"IN\"", "X=X+1", "WEND :: PRINT \"DONE\""}, {},
       "IN\nIN\nDONE\n"},
      {"ENDWHILE", {"X=0", "WHILE X<1", "X=X+1", "ENDWHILE::PRINT X"}, {}, "1\n"},
      {"REPEAT and UNTIL", {"X=0", "REPEAT :: X=X+1", "UNTIL X>2 :: PRINT \"DONE\";X"}, {}, "DONE3\n"},
      {"REPEAT at the end of a line", {"X=0", "REPEAT ::", "X=X+1", "UNTIL X>1", "PRINT X"}, {}, "2\n"},
      {"BEGIN and END", {"IF 1 THEN BEGIN :: PRINT \"IN\"", "END :: PRINT \"AFTER\""}, {}, "IN\nAFTER\n"},
      {"ENDCASE", {"K=2", "CASE K OF", "2: PRINT \"TWO\"", "ENDCASE :: PRINT \"AFTER\""}, {}, "TWO\nAFTER\n"},
      {"a label before a joined REPEAT", {"X=0", "TOP: REPEAT :: X=X+1", "UNTIL X>1", "IF X<5 THEN TOP", "PRINT X"},
       {}, "5\n"},
  });
  // A statement behind REPEAT becomes the loop's first line (100), and one behind UNTIL becomes
  // the next line after the jump back.
  RunXbCases({{"no line begins with ::", {"REPEAT :: X=X+1", "UNTIL X>5 :: PRINT X"},
               "100 X=X+1\n110 IF (X>5)=0 THEN 100\n120 PRINT X\n130 END\n"}});
}

// Only END alone (or END ELSE ...) ends a block.
TEST(SxbBehaviour, OnlyEndAloneEndsABlock) {
  // A one-line IF ... THEN END inside a block must not close the block; BODY still prints.
  RunCases({
      {"IF ... THEN END inside a block",
       {"Y=0", "IF 1 THEN BEGIN", "IF Y=1 THEN END", "PRINT \"BODY\"", "END", "PRINT \"MAIN\""}, {}, "BODY\nMAIN\n"},
      {"nested blocks with END ELSE",
       {"A=1", "B=0", "IF A THEN BEGIN", "IF B THEN BEGIN", "PRINT \"B\"", "END ELSE BEGIN", "PRINT \"NOT B\"", "END",
        "PRINT \"A\"", "END", "PRINT \"MAIN\""},
       {}, "NOT B\nA\nMAIN\n"},
      {"a same-line block inside a block", {"IF 1 THEN BEGIN", "IF 1 THEN BEGIN PRINT 1 END", "PRINT 2", "END"}, {},
       "1\n2\n"},
      {"statements before END", {"IF 1 THEN BEGIN", "PRINT 1 :: END", "PRINT 2"}, {}, "1\n2\n"},
      {"statements after a block on one line", {"X=0", "IF X THEN BEGIN PRINT 1 :: PRINT 2 END :: PRINT 3", "X=1",
                                                "IF X THEN BEGIN PRINT 1 END::PRINT 3"},
       {}, "3\n1\n3\n"},
  });
}

// BEGIN ... END on one line, also after ELSE and after the END of a block.
TEST(SxbBehaviour, BlocksOnOneLineKeepTheirMeaning) {
  // One-line blocks after ELSE and after a block's END must keep their pairing; each case prints
  // the ELSE branch.
  RunCases({
      {"END ELSE BEGIN ... END on one line", {"X=0", "IF X THEN BEGIN", "PRINT \"T\"", "END ELSE BEGIN PRINT \"E\" END",
                                              "PRINT \"D\""},
       {}, "E\nD\n"},
      {"two blocks on one line", {"X=0", "IF X THEN BEGIN PRINT \"T\" END ELSE BEGIN PRINT \"E\" END", "PRINT \"D\""},
       {}, "E\nD\n"},
      {"a block on one line, then ELSE BEGIN over lines",
       {"X=0", "IF X THEN BEGIN PRINT \"T\" END ELSE BEGIN", "PRINT \"E\"", "END", "PRINT \"D\""}, {}, "E\nD\n"},
      {"END ELSE IF ... BEGIN ... END on one line",
       {"X=0", "Y=1", "IF X THEN BEGIN", "PRINT \"T\"", "END ELSE IF Y THEN BEGIN PRINT \"E\" END :: PRINT \"F\"",
        "PRINT \"D\""},
       {}, "E\nF\nD\n"},
      // In line, XB would give the ELSE to the inner IF.
      {"an IF in the block and ELSE after END", {"A=0", "B=0", "IF A THEN BEGIN IF B THEN PRINT 1 END ELSE PRINT 2"},
       {}, "2\n"},
      {"an empty block on one line", {"A=1", "IF A THEN BEGIN END", "IF A THEN BEGIN PRINT 4 END ELSE BEGIN END",
                                      "PRINT \"D\""},
       {}, "4\nD\n"},
  });
  // An empty block still becomes a GOSUB to a subroutine that only returns, rather than IF A THEN
  // with nothing after it.
  RunXbCases({{"an empty block gives no empty THEN", {"IF A THEN BEGIN END"},
               "100 IF A THEN GOSUB 20000\n110 END\n20000 RETURN\n"}});
}

// A CASE branch that opens a block: value: BEGIN with a remark or a
// statement behind it, or a statement that opens a block itself.
TEST(SxbBehaviour, CaseBranchesThatOpenABlock) {
  // One CASE with four branch forms; the values of K and X given below choose which branch is
  // tested.
  const Lines cases = {"CASE K OF",
                       "1: BEGIN :: PRINT \"A\"",
                       "PRINT \"B\"",
                       "END",
                       "2: BEGIN ! two",
                       "PRINT \"TWO\"",
                       "END",
                       "3: IF X THEN BEGIN",
                       "PRINT \"X\"",
                       "END",
                       "ELSE IF K=4 THEN BEGIN",
                       "PRINT 4",
                       "END ELSE BEGIN",
                       "PRINT \"OTHER\"",
                       "END",
                       "ENDCASE",
                       "PRINT \"DONE\""};
  // Builds the program with K and X set first; for example with("3","1") takes the IF ... THEN
  // BEGIN branch with a true condition.
  auto with = [&](const char* k, const char* x) {
    Lines l = {std::string("K=") + k, std::string("X=") + x};
    l.insert(l.end(), cases.begin(), cases.end());
    return l;
  };
  RunCases({{"BEGIN :: statement", with("1", "0"), {}, "A\nB\nDONE\n"},
            {"BEGIN and a remark", with("2", "0"), {}, "TWO\nDONE\n"},
            {"IF ... THEN BEGIN, condition true", with("3", "1"), {}, "X\nDONE\n"},
            {"IF ... THEN BEGIN, condition false", with("3", "0"), {}, "DONE\n"},
            {"ELSE IF ... BEGIN ... END ELSE BEGIN, then", with("4", "0"), {}, "4\nDONE\n"},
            {"ELSE IF ... BEGIN ... END ELSE BEGIN, else", with("5", "0"), {}, "OTHER\nDONE\n"}});
}

// Labels on the lines that close a block or a CASE.
TEST(SxbBehaviour, LabelsOnClosingLines) {
  // Closing lines may carry labels, and a GOTO to them must land at the close. For M: ENDCASE, T
  // runs the CASE twice (N=1, N=2, printing 1 each time), then N becomes 3 and GOTO M passes
  // ENDCASE once more; PRINT N gives 3, so 113.
  RunCases({
      // Old: L: END did not close the block (BEGIN without END).
      {"L: END", {"X=1", "Y=1", "IF X THEN BEGIN", "IF Y THEN L", "PRINT 1", "L: END", "PRINT 2"}, {}, "2\n"},
      {"L: END ELSE", {"X=1", "IF X THEN BEGIN", "GOTO L", "PRINT 1", "L: END ELSE PRINT 3", "PRINT 2"}, {}, "2\n"},
      // Old: the label of ENDCASE was dropped (used but never defined).
      {"M: ENDCASE", {"K=1", "N=0", "T: N=N+1", "CASE K OF", "1: PRINT 1;", "M: ENDCASE", "IF N<2 THEN T",
                      "IF N<3 THEN N=N+1 :: GOTO M", "PRINT N"},
       {}, "113\n"},
      // Old: 20000 L: PRINT 1 (the label stayed in the XB, never defined).
      {"a label behind BEGIN", {"X=1", "IF X THEN BEGIN L: PRINT X;", "X=X-1 :: IF X>-2 THEN L", "END", "PRINT"}, {},
       "10-1\n"},
      {"a label in a block on one line",
       {"X=1", "IF X THEN BEGIN L: PRINT X; :: X=X-1 :: IF X>-2 THEN L END", "PRINT"}, {}, "10-1\n"},
      {"a label behind a CASE value", {"K=1", "X=2", "CASE K OF", "1: L: X=X-1 :: IF X THEN L", "2: BEGIN M: PRINT 2",
                                       "END", "ENDCASE", "PRINT X"},
       {}, "0\n"},
      {"M: ENDCASE :: statement", {"K=0", "CASE K OF", "1: PRINT 1", "M: ENDCASE :: PRINT 2", "K=K+1",
                                   "IF K<2 THEN M"},
       {}, "2\n2\n"},
  });
}

// THEN or ELSE at the end of a line continues on the next line with code.
TEST(SxbBehaviour, ThenAtTheEndOfALineTakesTheNextStatement) {
  // Old: 110 IF X THEN ! note, and 110 IF X THEN (the empty line ended the
  // joining); the PRINT ran whatever X was.
  RunCases({{"a remark line after THEN", {"X=0", "IF X THEN", "! note", "PRINT 1", "PRINT 2"}, {}, "2\n"},
            {"an empty line after THEN", {"X=0", "IF X THEN", "", "PRINT 1", "PRINT 2"}, {}, "2\n"},
            {"lines after ELSE", {"X=1", "IF X THEN PRINT 1 ELSE", "// note", "REM note", "", "PRINT 3", "PRINT 2"}, {},
             "1\n2\n"}});
}

// Structures nested in each other and in FOR loops.
TEST(SxbBehaviour, NestedStructuresRunAsWritten) {
  // For the labelled loops: X=1 jumps to L: ENDWHILE and skips the PRINT, so 2 and 3 print; T
  // re-enters REPEAT until N is 4, which prints last.
  RunCases({
      {"CASE in a FOR loop", {"FOR I=1 TO 3", "CASE I OF", "1: PRINT \"A\";", "2: BEGIN", "PRINT \"B\";", "END",
                              "ENDCASE", "NEXT I", "PRINT"},
       {}, "AB\n"},
      {"FOR in a block and in a CASE branch", {"K=1", "IF K THEN BEGIN", "FOR I=1 TO 2", "PRINT I;", "NEXT I", "END",
                                               "CASE K OF", "1: FOR J=1 TO 2 :: PRINT J; :: NEXT J", "ENDCASE",
                                               "PRINT"},
       {}, "1212\n"},
      {"WHILE in a CASE branch block", {"K=1", "CASE K OF", "1: BEGIN", "X=0", "WHILE X<3", "X=X+1", "ENDWHILE",
                                        "PRINT X", "END", "2: PRINT \"TWO\"", "ENDCASE", "PRINT \"DONE\""},
       {}, "3\nDONE\n"},
      {"REPEAT in an ELSE block", {"A=0", "IF A THEN BEGIN", "PRINT \"T\"", "END ELSE BEGIN", "N=0", "REPEAT",
                                   "N=N+1", "UNTIL N=3", "PRINT N", "END", "PRINT \"DONE\""},
       {}, "3\nDONE\n"},
      {"CASE in WHILE in REPEAT", {"N=0", "REPEAT", "X=0", "WHILE X<2", "X=X+1", "CASE X OF", "1: PRINT \"A\";",
                                   "2: PRINT \"B\";", "ENDCASE", "ENDWHILE", "N=N+1", "UNTIL N=2", "PRINT"},
       {}, "ABAB\n"},
      {"labels on loop lines", {"X=0", "WHILE X<3", "X=X+1", "IF X=1 THEN L", "PRINT X;", "L: ENDWHILE", "N=0",
                                "T: REPEAT", "N=N+1", "UNTIL N>=2", "IF N<4 THEN T", "PRINT N"},
       {}, "234\n"},
      {"lower case and tabs", {"x=0", "while\tx<2", "\tx=x+1", "\tif x=1 then begin", "\t\tprint \"one\"", "\tend",
                               "wend", "case x of", "2: print \"two\"", "else print \"other\"", "endcase"},
       {}, "one\ntwo\n"},
      {"empty loops and blocks", {"X=0", "WHILE X<0", "ENDWHILE", "REPEAT", "UNTIL 1", "IF 1 THEN BEGIN", "END",
                                  "CASE X OF", "ENDCASE", "PRINT \"D\""},
       {}, "D\n"},
  });
}

// Forms that cannot be translated are refused, naming the source line.
TEST(SxbBehaviour, UntranslatableFormsAreRefusedWithTheirLine) {
  // A refused program with the exact level-0 text expected for it.
  struct Case {
    const char* what;
    Lines sxb;
    std::string error;
  };
  // Grows by 7 characters from 3 until at least 320, ending at 325, long enough to overflow the
  // translated UNTIL line.
  std::string long_cond = "X=1";
  while (long_cond.size() < 320) long_cond += " OR X=1";
  // Each message ends with the 1-based source line of the offending statement; some texts put the
  // line number straight after the message text.
  std::vector<Case> cases = {
      {"END ELSE IF ... THEN BEGIN", {"IF X THEN BEGIN", "PRINT 1", "END ELSE IF Y THEN BEGIN", "PRINT 2", "END"},
       std::string(sxb_text::kEndElseBegin) + ", in line 3"},
      {"ELSE BEGIN on its own line", {"IF X THEN BEGIN", "PRINT 1", "END", "ELSE BEGIN", "PRINT 2", "END"},
       std::string(sxb_text::kElseNoIf) + ", in line 4"},
      {"END ELSE after a CASE branch", {"CASE K OF", "1: BEGIN", "PRINT 1", "END ELSE PRINT 2", "ENDCASE"},
       std::string(sxb_text::kElseAfterBlock) + ", in line 4"},
      {"END ELSE after an ELSE block", {"IF A THEN BEGIN", "END ELSE BEGIN", "END ELSE PRINT 3"},
       std::string(sxb_text::kElseAfterBlock) + ", in line 3"},
      {"a loop in a one-line CASE branch", {"CASE K OF", "1: PRINT 1", "2: WHILE X<3", "X=X+1", "ENDWHILE", "ENDCASE"},
       std::string(sxb_text::kCaseBranchLoop) + ", in line 3"},
      {"a whole loop on a CASE line", {"CASE K OF", "1: REPEAT :: X=X+1 :: UNTIL X=3", "ENDCASE"},
       std::string(sxb_text::kCaseBranchLoop) + ", in line 2"},
      {"THEN with nothing after it", {"X=1", "IF X THEN // a remark ends the joining"},
       std::string(sxb_text::kEmptyBranch) + ", in line 2"},
      {"THEN at the end of the program", {"X=1", "IF X THEN"}, std::string(sxb_text::kEmptyBranch) + ", in line 2"},
      {"a GOTO into a block", {"X=0", "IF X THEN BEGIN", "PRINT 1", "L: PRINT 2", "END", "GOTO L"},
       std::string(sxb_text::kGotoIntoBlock1) + "L" + sxb_text::kGotoIntoBlock2 + ", in line 6"},
      {"a GOTO into a CASE branch", {"CASE K OF", "1: BEGIN", "L: PRINT 1", "END", "ENDCASE", "IF K THEN L"},
       std::string(sxb_text::kGotoIntoBlock1) + "L" + sxb_text::kGotoIntoBlock2 + ", in line 6"},
      {"a loop that ends in another block",
       {"IF X THEN BEGIN", "REPEAT", "X=X+1", "END", "IF Y THEN BEGIN", "UNTIL X>3", "END"},
       std::string(sxb_text::kLoopCrossesBlock) + "6"},
      {"a loop that ends inside a block", {"WHILE X<3", "IF X THEN BEGIN", "X=X+1", "ENDWHILE", "END"},
       std::string(sxb_text::kLoopCrossesBlock) + "4"},
      {"NEXT in a block for a FOR outside it", {"FOR I=1 TO 3", "IF I=2 THEN BEGIN", "NEXT I", "END", "NEXT I"},
       std::string(sxb_text::kLoopCrossesBlock) + "3"},
      {"a loop that ends in a subprogram", {"REPEAT", "CALL A", "SUB A", "UNTIL X", "SUBEND"},
       std::string(sxb_text::kLoopCrossesBlock) + "4"},
      // Old: the RETURN left the block only, and the subroutine went on.
      {"RETURN in a block", {"GOSUB CHECK", "END", "CHECK: IF X THEN BEGIN", "PRINT 1", "RETURN", "END", "RETURN"},
       std::string(sxb_text::kReturnInBlock) + ", in line 5"},
      {"RETURN behind IF in a nested block", {"IF X THEN BEGIN", "IF Y THEN BEGIN", "IF Z THEN RETURN", "END", "END"},
       std::string(sxb_text::kReturnInBlock) + ", in line 3"},
      {"RETURN in a CASE branch", {"CASE K OF", "1: PRINT 1 :: RETURN", "ENDCASE"},
       std::string(sxb_text::kReturnInBlock) + ", in line 2"},
      {"RETURN before END", {"IF X THEN BEGIN", "PRINT 1 :: RETURN :: END"},
       std::string(sxb_text::kReturnInBlock) + ", in line 2"},
      {"RETURN after BEGIN", {"IF X THEN BEGIN RETURN", "END"}, std::string(sxb_text::kReturnInBlock) + ", in line 1"},
      {"WHILE without a condition", {"WHILE", "X=1", "ENDWHILE"},
       std::string(sxb_text::kLoopNoCondition) + ", in line 1"},
      {"UNTIL without a condition", {"REPEAT", "X=1", "UNTIL :: PRINT X"},
       std::string(sxb_text::kLoopNoCondition) + ", in line 3"},
      {"a CASE line without a value", {"CASE K OF", "1: PRINT 1", "PRINT 2", "ENDCASE"},
       std::string(sxb_text::kCaseNoValue) + ", in line 3"},
      {"a CASE line with an empty value", {"CASE K OF", ": PRINT 2", "ENDCASE"},
       std::string(sxb_text::kCaseNoValue) + ", in line 2"},
      {"CASE without a selector", {"CASE OF", "1: PRINT 1", "ENDCASE"},
       std::string(sxb_text::kCaseNoSelector) + ", in line 1"},
      {"END ELSE without a block", {"X=1", "END ELSE PRINT 2"}, std::string(sxb_text::kEndElseNoBlock) + ", in line 2"},
      {"ELSE: in a CASE", {"CASE X OF", "1: PRINT 1", "ELSE: PRINT 2", "ENDCASE"},
       std::string(sxb_text::kElseColon) + ", in line 3"},
      {"a second ELSE in a CASE", {"CASE X OF", "ELSE PRINT 1", "ELSE PRINT 2", "ENDCASE"},
       std::string(sxb_text::kElseTwice) + ", in line 3"},
      {"a CASE value given twice", {"CASE X OF", "1: PRINT 1", "2,1: PRINT 2", "ENDCASE"},
       std::string(sxb_text::kCaseValueTwice) + "1, in line 3"},
      {"a CASE string value given twice", {"CASE A$ OF", "\"A\": PRINT 1", "\"B\",\"A\": PRINT 2", "ENDCASE"},
       std::string(sxb_text::kCaseValueTwice) + "\"A\", in line 3"},
      {"RND in the CASE selector", {"CASE INT(RND*3)+1 OF", "1: PRINT 1", "ENDCASE"},
       std::string(sxb_text::kCaseSelectorRnd) + ", in line 1"},
      {"a stray ENDCASE", {"X=1", "ENDCASE"}, std::string(sxb_text::kStrayEndcase) + ", in line 2"},
      {"a stray SUBEND", {"X=1", "END", "SUBEND"}, std::string(sxb_text::kStraySubend) + ", in line 3"},
      {"SUB without SUBEND", {"X=1", "SUB A", "PRINT 1"}, std::string(sxb_text::kSubNoSubend) + ", in line 2"},
      {"SUB inside SUB", {"SUB A", "SUB B", "SUBEND"}, std::string(sxb_text::kSubNoSubend) + ", in line 2"},
      {"crossed REPEAT and WHILE", {"REPEAT", "WHILE X", "UNTIL X", "ENDWHILE"},
       std::string(sxb_text::kEndwhileExpected) + "3"},
      {"a label never defined", {"X=1", "GOTO NOWHERE"}, std::string(sxb_text::kLabelUndefined) + "NOWHERE, in line 2"},
      {"a label never defined after THEN and in a list",
       {"L1: X=1", "IF X THEN L2 ELSE L1", "ON X GOTO L1,L3"},
       std::string(sxb_text::kLabelUndefined) + "L3, in line 3"},
      {"an UNTIL line made too long", {"REPEAT", "X=X+1", "UNTIL " + long_cond},
       std::string(sxb_text::kLineTooLong1) + std::to_string(long_cond.size() + 16) + sxb_text::kLineTooLong2 +
           ", in line 3"},
      {"a line made too long by a label",
       {"L: PRINT \"" + std::string(236, 'A') + "\"", "PRINT \"" + std::string(247, 'B') + "\"::GOTO L"},
       std::string(sxb_text::kLineTooLong1) + "265" + sxb_text::kLineTooLong2 + ", in line 2"},
  };
  // Fresh harness each time; Logged checks for a level-0 message with that exact text, and on
  // failure all messages are printed.
  for (const auto& c : cases) {
    SxbHarness h;
    SxbResult r = h.Translate(c.sxb);
    EXPECT_TRUE(r.Logged(0, c.error)) << c.what << "\n" << ::testing::PrintToString(r.AtMost(1));
  }
  // The translated lines fit when they do.
  SxbHarness h;
  // Fits: PRINT " (7 characters) plus 236 B plus a quote plus ::GOTO 100 (10) is 254. With 247 B,
  // as in the last refused case, it is 265. The UNTIL case counts the same way: IF ( plus the
  // condition plus )=0 THEN 100 adds 16.
  SxbResult r = h.Translate(Lines{"L: PRINT \"" + std::string(236, 'A') + "\"", "PRINT \"" + std::string(236, 'B') +
                                                                                    "\"::GOTO L"});
  // No message at all: the same shape as the refused case is accepted once short enough.
  EXPECT_EQ(r.AtMost(1), std::vector<SxbMessage>());
  // Values that differ only in a string's case are different values; a
  // name that merely contains RND is no RND.
  r = h.Translate(Lines{"CASE A$ OF", "\"a\": PRINT 1", "\"A\": PRINT 2", "ENDCASE", "CASE GRND OF", "1: PRINT 1",
                        "ENDCASE"});
  // The harness is reused here: "a" and "A" are different values, so no duplicate is reported, and
  // GRND must not trigger the RND check.
  EXPECT_EQ(r.AtMost(1), std::vector<SxbMessage>());
  // Undefined names after THEN that are statements are no labels.
  r = h.Translate(Lines{"IF X THEN PRINT", "IF X THEN RETURN ELSE END", "IF X THEN Y=1", "IF X THEN CALL CLEAR"});
  // PRINT, RETURN, END, an assignment and CALL after THEN or ELSE must not be taken for undefined
  // labels.
  EXPECT_EQ(r.AtMost(1), std::vector<SxbMessage>());
}

// The ON line of a CASE with many values is longer than XB takes once
// tokenized: the ENDCASE line is named.
TEST(SxbBehaviour, CaseTooLongForXbIsRefused) {
  Lines sxb = {"CASE KEY OF"};
  for (int v = 1; v <= 11; ++v) sxb.push_back(std::to_string(100 + v) + "," + std::to_string(200 + v) + ": X=" +
                                              std::to_string(v));
  sxb.push_back("ENDCASE");
  SxbHarness h;
  SxbResult r = h.Translate(sxb);
  // Exactly one message, so the long ON line is reported once, not once per branch.
  ASSERT_EQ(r.AtMost(1).size(), 1u) << ::testing::PrintToString(r.AtMost(1));
  // rfind with position 0 returns 0 only when the text starts with the prefix.
  EXPECT_EQ(r.AtMost(1)[0].text.rfind(sxb_text::kLineTooLong1, 0), 0u);
  EXPECT_NE(r.AtMost(1)[0].text.find(", in line 13"), std::string::npos);
}

// Mistakes XB reports only at run time.
TEST(SxbBehaviour, RunTimeMistakesAreWarnedAbout) {
  SxbHarness h;
  SxbResult r = h.Translate(Lines{"TOP: CALL KEY(0,K,S)", "CASE K OF", "1: GOTO TOP", "2: GOSUB TOP", "ENDCASE",
                                  "IF K THEN BEGIN", "IF K=3 THEN TOP", "GOTO INNER", "INNER: X=1", "END"});
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{
                             {1, std::string(sxb_text::kGotoLeavesBlock1) + "TOP" + sxb_text::kGotoLeavesBlock2 +
                                     ", in line 3"},
                             {1, std::string(sxb_text::kGotoLeavesBlock1) + "TOP" + sxb_text::kGotoLeavesBlock2 +
                                     ", in line 7"}}));

  // The standard library not ticked: its subprograms are not found in XB.
  h.env.program_dir = kSourceRoot;
  // CLEAR is built in and MYSUB and CENTER are defined in the program, so only CLS, found in the
  // standard library that was not asked for, gets the warning.
  r = h.Translate(Lines{"CALL CLEAR", "CALL CLS", "CALL MYSUB", "CALL CENTER(1,\"A\")", "SUB MYSUB", "SUBEND",
                        "SUB CENTER(R,T$)", "SUBEND"});
  EXPECT_EQ(r.AtMost(1),
            (std::vector<SxbMessage>{{1, std::string(sxb_text::kStdLibNotUsed1) + "CLS" + sxb_text::kStdLibNotUsed2 +
                                             ", in line 2"}}));
  // Naming a user library file does not count as using the standard library: CALL CLS is still
  // warned about.
  SxbRunArgs user_lib;
  user_lib.library_file = h.Path("none.xblib");
  r = h.Translate(Lines{"CALL CLS"}, user_lib);
  EXPECT_TRUE(r.Logged(1, std::string(sxb_text::kStdLibNotUsed1) + "CLS" + sxb_text::kStdLibNotUsed2 + ", in line 1"));
  SxbRunArgs std_lib;
  std_lib.options = " -STDLIB ";
  // With -STDLIB the same call gives no message.
  EXPECT_EQ(h.Translate(Lines{"CALL CLS"}, std_lib).AtMost(1), std::vector<SxbMessage>());
}

// An embedded ASM block after END gets no second END.
TEST(SxbBehaviour, OneEndBeforeAnAsmBlock) {
  SxbHarness h;
  SxbRunArgs a;
  // The ASM block goes to the file named by -ASMFILE, so the XB holds only the CALL and one END,
  // and the result code expected is 1.
  a.options = "-ASMFILE=\"" + h.Path("custom.txt") + "\"";
  SxbResult r = h.Translate(Lines{"CALL FOO", "END", "ASM FOO", "       CLR  R0", "ASMEND"}, a);
  EXPECT_EQ(r.xb, "100 CALL FOO\n110 END\n");
  EXPECT_EQ(r.result, 1);
}

// Constants that grow without end and long joined lines end quickly.
TEST(SxbBehaviour, ConstantExpansionIsBounded) {
  Lines sxb;
  // C1 to C27 each use the next constant twice, so the expansion of C1 doubles at every level; it
  // must be stopped with level-0 messages, not built out.
  for (int i = 1; i <= 27; ++i)
    sxb.push_back("CONST C" + std::to_string(i) + "=C" + std::to_string(i + 1) + "+C" + std::to_string(i + 1));
  sxb.push_back("CONST C28=1");
  sxb.push_back("PRINT C1");
  SxbHarness h;
  SxbResult r = h.Translate(sxb);
  EXPECT_FALSE(r.AtMost(0).empty());
  for (const auto& m : r.AtMost(0))
    EXPECT_EQ(m.text.rfind(sxb_text::kConstantTooLong, 0), 0u) << m.text;
  EXPECT_NE(r.AtMost(0)[0].text.find(", in line 29"), std::string::npos) << r.AtMost(0)[0].text;

  // The value of B is B+1+1 once A is put in.
  r = h.Translate(Lines{"CONST A=B+1", "CONST B=A+1", "PRINT A"});
  EXPECT_TRUE(r.Logged(0, std::string(sxb_text::kConstantLoop) + "B, in line 3"));

  // A constant that names itself is expanded once and then left, so the XB still runs with A+1 in
  // parentheses.
  r = h.Translate(Lines{"CONST A=A+1", "PRINT A"});
  EXPECT_TRUE(r.Logged(0, std::string(sxb_text::kConstantLoop) + "A, in line 2"));
  EXPECT_EQ(r.xb, "100 PRINT (A+1)\n110 END\n");
}

// The CRLF endings also check that carriage returns are handled when lines are joined.
TEST(SxbBehaviour, JoiningManyLinesTakesLinearTime) {
  // 40000 lines ending with "::" are one statement; searching the growing
  // line for comments at every join would take minutes.
  std::string source;
  // All 40000 lines join into one statement, which then gives exactly one level-0 too-long
  // message.
  for (int i = 0; i < 40000; ++i) source += "X=X+1::\r\n";
  source += "PRINT X\r\n";
  SxbHarness h;
  SxbResult r = h.Translate(source);
  ASSERT_EQ(r.AtMost(0).size(), 1u);
  EXPECT_EQ(r.AtMost(0)[0].text.rfind(sxb_text::kLineTooLong1, 0), 0u);

  // Each statement joined behind REPEAT becomes a statement of its own.
  source.clear();
  // 2000 nested REPEATs, each joined with ::, must stop at the nesting limit of 32 with a level-0
  // error rather than run on.
  for (int i = 0; i < 2000; ++i) source += "REPEAT ::\r\n";
  source += "X=1\r\n";
  for (int i = 0; i < 2000; ++i) source += "UNTIL X\r\n";
  r = h.Translate(source);
  EXPECT_TRUE(r.Logged(0, "ERROR: Too many nested loops (max 32)."));
}

}  // namespace
