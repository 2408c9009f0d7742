// SXB statements, libraries, packages and embedded assembler: SXB in, exact
// XB text, assembler source and messages out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "language/charset.h"
#include "language/sxb_translator.h"
#include "language/sxb_translator_texts.h"
#include "language/tokenizer.h"
#include "tests/language/sxb_test_support.h"

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Root of the source tree, one level above the test data directory; the lib folder with the
// standard library, the packages and the examples is found under it.
const fs::path kSourceRoot = fs::path(QUORVEL_TEST_DATA_DIR).parent_path();
// Folder of translator fixtures; the library tests read user.xblib from it.
const fs::path kFixtures = fs::path(QUORVEL_TEST_DATA_DIR) / "language" / "data" / "translator";


// One statement in, one XB line out (the END the translator adds follows).
void RunStatements(const std::vector<std::pair<const char*, const char*>>& cases) {
  for (const auto& [in, out] : cases) {
    SxbHarness h;
    SxbResult r = h.Translate(Lines{in});
    EXPECT_EQ(r.xb, std::string("100 ") + out + "\n110 END\n") << in;
  }
}

// Hex numbers of two, four and five digits are replaced and $1, $123 are kept; $8000 and up wrap
// into the signed 16-bit range, e.g. $8000 = 32768 - 65536 = -32768 and $ffff = 65535 - 65536 =
// -1, lower case included; a $ inside quotes or after a string name is no number.
TEST(SxbStatements, HexadecimalConstants) {
  RunStatements({
      {"A=$7FFF", "A=32767"},
      {"A=$8000", "A=-32768"},
      {"A=$FF+$ffff", "A=255+-1"},
      {"A=$1+$123", "A=$1+$123"},
      {"A=$12345", "A=46605"},
      {"A$=B$&C$", "A$=B$&C$"},
      {"PRINT \"$FF\";$1F", "PRINT \"$FF\";31"},
  });
  SxbHarness h;
  // The replacement is also reported, at message level 5.
  EXPECT_TRUE(h.Translate(Lines{"A=$7FFF"}).Logged(5, "Hex: $7FFF replaced with 32767"));
}

TEST(SxbStatements, Constants) {
  RunXbCases({
      {"blanks around = are dropped", {"CONST N = 5", "PRINT N"}, "100 PRINT 5\n110 END\n"},
      {"whole identifiers only", {"CONST MAX=10", "FOR I=1 TO MAX", "MAX2=1"}, "100 FOR I=1 TO 10\n110 MAX2=1\n120 END\n"},
  });
  // One harness serves both translations below; each Translate call starts from the SXB lines it
  // is given.
  SxbHarness h;
  // A constant declared twice keeps its first value; the name a CONST line
  // declares is never replaced.
  SxbResult twice = h.Translate(Lines{"CONST N=5", "CONST N=7", "PRINT N", "X=5"});
  // The second CONST N is an error at level 0 and is ignored, so PRINT N becomes PRINT 5, not 7,
  // and X=5 stays as it is.
  EXPECT_EQ(twice.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR: Constant declared twice: N, in line 2"}}));
  EXPECT_EQ(twice.xb, "100 PRINT 5\n110 X=5\n120 END\n");
  SxbResult r = h.Translate(Lines{"CONST N", "PRINT N"});
  // A CONST without "=" is only a level-1 warning; the name stays undeclared.
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{1, "No equal-sign in CONST declaration: N, in line 1"}}));
  EXPECT_EQ(r.xb, "100 PRINT N\n110 END\n");  // a CONST without "=" substitutes nothing
}

// With "=" the items are joined by OR and with "<>" by AND, so NOT IN means none of the items;
// commas inside quotes do not split an item.
TEST(SxbStatements, ListConditions) {
  struct Case {
    const char *var, *list, *op, *want;
  } cases[] = {
      {"X", "1,2,3", "=", "X=1 OR X=2 OR X=3"},
      {"X", "7 , 8", "<>", "X<>7 AND X<>8"},
      {"X", "5", "<>", "X<>5"},
      {" X ", " 5 ", "=", "X=5"},          // one item: both trimmed
      {"X ", "1,2", "=", "X =1 OR X =2"},  // several: the variable as given
      {"A$", "\"A,B\",\"C\"", "=", "A$=\"A,B\" OR A$=\"C\""},
  };
  // The list text is the second field, so a failing case names its list.
  for (const auto& c : cases) EXPECT_EQ(ListCondition(c.var, c.list, c.op), c.want) << c.list;
}

TEST(SxbStatements, InLists) {
  // A list of several items is put in parentheses, so a following OR or AND cannot bind into it; a
  // single item gets none.
  RunStatements({
      {"IF X IN[1,2,3] THEN 10", "IF (X=1 OR X=2 OR X=3) THEN 10"},
      {"IF X NOT IN[1,2] THEN 10", "IF (X<>1 AND X<>2) THEN 10"},
      {"IF X IN[ 5 ] THEN 10", "IF X=5 THEN 10"},
      {"IF A$ IN[\"A,B\",\"C\"] THEN 10", "IF (A$=\"A,B\" OR A$=\"C\") THEN 10"},
      {"IF X IN[1,2] OR Y NOT IN[3] THEN 10", "IF (X=1 OR X=2) OR Y<>3 THEN 10"},
  });
  SxbHarness h;
  // A subscripted variable is refused and the line passes through unchanged, IN[ and all.
  SxbResult r = h.Translate(Lines{"IF X(1) IN[1,2] THEN 10"});
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "IN[ needs a simple variable, in line 1"}}));
  EXPECT_EQ(r.xb, "100 IF X(1) IN[1,2] THEN 10\n110 END\n");
  // A list without its closing bracket is a level-0 error naming the whole statement.
  r = h.Translate(Lines{"IF X IN[1,2 THEN 10"});
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR: IN[ without closing ]: IF X IN[1,2 THEN 10, in line 1"}}));
}

// A block that fits on one line becomes a plain IF; longer bodies move to a GOSUB target from
// 20000 with a RETURN added, and an inner block is placed after the outer one's RETURN (20020).
TEST(SxbStatements, BeginEndBlocks) {
  RunXbCases({
      {"on one line", {"IF X=1 THEN BEGIN PRINT 1 END"}, "100 IF X=1 THEN PRINT 1\n110 END\n"},
      {"END ELSE statement", {"IF X=1 THEN BEGIN", "PRINT 1", "END ELSE PRINT 2"},
       "100 IF X=1 THEN GOSUB 20000 ELSE PRINT 2\n110 END\n20000 PRINT 1\n20010 RETURN\n"},
      {"END ELSE BEGIN", {"IF X THEN BEGIN", "PRINT 1", "END ELSE BEGIN", "PRINT 2", "END"},
       "100 IF X THEN GOSUB 20000 ELSE GOSUB 20020\n110 END\n20000 PRINT 1\n20010 RETURN\n20020 PRINT 2\n"
       "20030 RETURN\n"},
      {"statements after BEGIN and before END", {"IF X THEN BEGIN PRINT 1", "PRINT 2 :: END", "Y=1"},
       "100 IF X THEN GOSUB 20000\n110 Y=1\n120 END\n20000 PRINT 1\n20010 PRINT 2\n20020 RETURN\n"},
      {"nested blocks", {"IF A THEN BEGIN", "IF B THEN BEGIN", "PRINT 1", "END", "END"},
       "100 IF A THEN GOSUB 20000\n110 END\n20000 IF B THEN GOSUB 20020\n20010 RETURN\n20020 PRINT 1\n"
       "20030 RETURN\n"},
      {"the statement after END ELSE is translated like any other",
       {"IF X THEN BEGIN", "PRINT 1", "END ELSE IF Y IN[1,2] THEN 10"},
       "100 IF X THEN GOSUB 20000 ELSE IF (Y=1 OR Y=2) THEN 10\n110 END\n20000 PRINT 1\n20010 RETURN\n"},
  });
}

TEST(SxbStatements, CaseStatements) {
  // The index uses XB truth -1: for V=2, 1-(0)-2*(-1) = 3 picks 20010 ("TWO"); for V=1 it is
  // 1-(-1) = 2, picking 20000; no match leaves 1, the ELSE block 20020. One-statement cases get
  // ":: RETURN"; a BEGIN case gets its own RETURN line, and a missing ELSE an empty RETURN.
  RunXbCases({
      {"values and ELSE",
       {"CASE V OF", "1: PRINT \"ONE\"", "2: PRINT \"TWO\"", "ELSE PRINT \"OTHER\"", "ENDCASE"},
       "100 ON 1-(V=1)-2*(V=2) GOSUB 20020, 20000, 20010\n110 END\n20000 PRINT \"ONE\":: RETURN\n"
       "20010 PRINT \"TWO\":: RETURN\n20020 PRINT \"OTHER\":: RETURN\n"},
      {"value lists, BEGIN blocks and RETURN",
       {"CASE K OF", "1,2: BEGIN", "PRINT 1", "PRINT 2", "END", "3: RETURN", "ENDCASE"},
       "100 ON 1-(K=1 OR K=2)-2*(K=3) GOSUB 20040, 20000, 20030\n110 END\n20000 PRINT 1\n20010 PRINT 2\n"
       "20020 RETURN\n20030 RETURN\n20040 RETURN\n"},
      {"a label before CASE moves to the ON line", {"LOOP: CASE X OF", "1: PRINT 1", "ENDCASE", "GOTO LOOP"},
       "100 ON 1-(X=1) GOSUB 20010, 20000\n110 GOTO 100\n120 END\n20000 PRINT 1:: RETURN\n20010 RETURN\n"},
      {"comments inside CASE are no cases", {"CASE X OF", "// first", "1: PRINT 1", "! note", "ENDCASE"},
       "100 ! note\n110 ON 1-(X=1) GOSUB 20010, 20000\n120 END\n20000 PRINT 1:: RETURN\n20010 RETURN\n"},
  });
  SxbHarness h;
  // A CASE that is never closed by ENDCASE is reported against the line where the CASE opens.
  SxbResult r = h.Translate(Lines{"CASE X OF", "1: PRINT 1"});
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, std::string(sxb_text::kCaseNotClosed) + ", in line 1"}}));
}

TEST(SxbStatements, CharReferencesAndOtherForms) {
  // A #CHAR reference is a set digit counted from 1 and a three-digit code; the store counts sets
  // from 0, so #char3000 reads store set 2, and ":2" takes two codes in a row (code 0 unset gives
  // zeros, code 1 the stored pattern).
  SxbHarness h;
  CharSetStore sets;
  sets.SetPattern(2, 1, "FF00FF00FF00FF00");
  h.env.char_sets = &sets;
  EXPECT_EQ(h.Translate(Lines{"CALL CHAR(65,#CHAR1065)"}).xb, "100 CALL CHAR(65,\"003844447C444444\")\n110 END\n");
  EXPECT_EQ(h.Translate(Lines{"A$=#char3000:2"}).xb,
            "100 A$=\"0000000000000000FF00FF00FF00FF00\"\n110 END\n");
  // A byte outside the accepted characters is reported with its 1-based position (8, after PRINT,
  // the blank and the quote), and the line is still written unchanged.
  SxbResult r = h.Translate(Lines{"PRINT \"\xE9\""});
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR: Unrecognized character in Pos.8 <PRINT \"\xE9\">"}}));
  EXPECT_EQ(r.xb, "100 PRINT \"\xE9\"\n110 END\n");
  // A tab becomes a single blank.
  EXPECT_EQ(h.Translate(Lines{"X=1\tY"}).xb, "100 X=1 Y\n110 END\n");
}

// Warnings depend on the statement: "::::" is allowed after PRINT, a trailing ";" after PRINT,
// DISPLAY and DATA, a trailing "::" after DISPLAY, and lower case is only checked in the CALL CHAR
// string.
TEST(SxbStatements, CheckLineWarnings) {
  struct Case {
    const char* sxb;
    // Each expected warning text ends with a blank, as the translator writes it.
    const char* warning;  // nullptr: none
  } cases[] = {
      {"A=1::::B=2", "Warning: Double-Double-Colon: A=1::::B=2 "},
      {"PRINT 1::::2", nullptr},
      {"A=1::REM X", "Warning: <:: REM> will not compile: A=1::REM X "},
      {"INPUT A;", "Warning: Trailing semicolon found: INPUT A; "},
      {"PRINT 1;", nullptr},
      {"DISPLAY AT(1,1):1;", nullptr},
      {"X=1::", "Warning: Trailing double-colon found: X=1:: "},
      {"DISPLAY AT(1,1):X::", nullptr},
      {"DISPLAY AT(1,1):X::::Y=1", "Warning: Double-Double-Colon: DISPLAY AT(1,1):X::::Y=1 "},
      {"CALL CHAR(65,\"ff00\")", "Warning: Lower-Case used in CALL CHAR: CALL CHAR(65,\"ff00\") "},
      {"CALL CHAR(65,\"FF00\")::A$=\"ff\"", nullptr},
      {"DATA 1;", nullptr},
  };
  for (const auto& c : cases) {
    SxbHarness h;
    SxbResult r = h.Translate(Lines{c.sxb});
    std::vector<SxbMessage> want;
    // Warnings are level 1; a case without one expects no message at level 1 or below.
    if (c.warning) want.push_back({1, c.warning});
    EXPECT_EQ(r.AtMost(1), want) << c.sxb;
  }
}

// Writes a package file into the harness folder and returns its path ended by ";", the separator
// of the package list.
class SxbPackages : public ::testing::Test {
 protected:
  std::string Package(const std::string& text) {
    h.Write("lib/test.xbpkg", text);
    return h.Path("lib/test.xbpkg") + ";";
  }
  SxbHarness h;
};

// A rule is "From -> To" with CR LF line ends; rules match regardless of case, the call's
// arguments are appended to the target's list, every occurrence in a line is replaced, and "CALL
// Q->CALL R" without blanks around the arrow changes nothing.
TEST_F(SxbPackages, SubstitutionRules) {
  SxbRunArgs a;
  a.packages = Package(
      "CALL CLS -> CALL LINK(\"CLS\")\r\n"
      "call plot(p) -> call link(\"plot\",p)\r\n"
      "CALL X -> CALL XY\r\n"
      "CALL Q->CALL R\r\n");
  SxbResult r = h.Translate(Lines{"A=1::CALL CLS::B=2", "CALL PLOT(1,2)", "CALL CLS::CALL CLS", "CALL X", "CALL Q"}, a);
  EXPECT_EQ(r.xb,
            "100 A=1::CALL LINK(\"CLS\")::B=2\n110 CALL LINK(\"PLOT\",1,2)\n"
            "120 CALL LINK(\"CLS\")::CALL LINK(\"CLS\")\n130 CALL XY\n140 CALL Q\n150 END\n");
  EXPECT_TRUE(r.AtMost(1).empty());

  // -LCLINK writes the LINK name in lower case; without it the name comes out upper case, as
  // "PLOT" above shows.
  a.options = " -LCLINK ";
  EXPECT_EQ(h.Translate(Lines{"CALL CLS"}, a).xb, "100 CALL LINK(\"cls\")\n110 END\n");

  // The statement after END ELSE gets the rules too, and its CALLs are looked up.
  a.options = " -STDLIB ";
  // Only the first XB line is compared; the GOSUB block after it is covered by the block tests.
  r = h.Translate(Lines{"IF X THEN BEGIN", "PRINT 1", "END ELSE CALL CLS::CALL NOSUCH"}, a);
  EXPECT_EQ(r.xb.substr(0, r.xb.find('\n')), "100 IF X THEN GOSUB 20000 ELSE CALL LINK(\"CLS\")::CALL NOSUCH");
  EXPECT_TRUE(r.Logged(1, "Warning: Subroutine NOSUCH not declared, in line 3."));
}

TEST_F(SxbPackages, InternalNamesAndPackageSubprograms) {
  SxbRunArgs a;
  // The INTERNAL line lists names that are never looked up; the SUB ... SUBEND of the package is
  // appended from 30000 when it is called and a library is in use.
  a.packages = Package(
      "INTERNAL: FASTX SLOWX\r\n"
      "SUB PKGSUB\r\n"
      "  PRINT \"PKG\"\r\n"
      "SUBEND\r\n");
  a.options = " -STDLIB ";
  SxbResult r = h.Translate(Lines{"CALL FASTX", "CALL PKGSUB"}, a);
  EXPECT_EQ(r.xb, "100 CALL FASTX\n110 CALL PKGSUB\n120 END\n30000 SUB PKGSUB\n30010 PRINT \"PKG\"\n30020 SUBEND\n");
  // Only the standard library (not installed here) is reported missing.
  EXPECT_EQ(r.AtMost(1).size(), 1u);
  // The internal names are logged at level 3, each with a blank before it and one at the end.
  EXPECT_TRUE(r.Logged(3, "Additional internal Subroutines:  FASTX SLOWX "));

  // Without a library in use no CALL is registered: rules and INTERNAL only.
  a.options = "";
  r = h.Translate(Lines{"CALL PKGSUB"}, a);
  EXPECT_EQ(r.xb, "100 CALL PKGSUB\n110 END\n");
}

TEST_F(SxbPackages, MissingPackageFileFails) {
  SxbRunArgs a;
  a.packages = h.Path("lib/none.xbpkg") + ";";
  // A package path that does not exist throws instead of returning messages.
  EXPECT_THROW(h.Translate(Lines{"X=1"}, a), SxbTranslatorError);
}

TEST_F(SxbPackages, TableLimits) {
  std::string rules;
  // Names of equal length: a rule's From also matches longer names it begins.
  for (int i = 100; i < 356; ++i) rules += "CALL R" + std::to_string(i) + " -> CALL LINK(\"R\")\r\n";
  SxbRunArgs a;
  a.packages = Package(rules);
  SxbResult r = h.Translate(Lines{"CALL R354", "CALL R355"}, a);
  // The 256th rule, R355, is dropped with an error, so CALL R355 stays while R354 is still
  // replaced.
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "ERROR: Too many package rules (max 255)."}}));
  EXPECT_EQ(r.xb, "100 CALL LINK(\"R\")\n110 CALL R355\n120 END\n");

  Lines calls;
  // 257 different CALL names, one above the 256 subprograms the table holds; a library option is
  // set so each CALL is registered.
  for (int i = 0; i < 257; ++i) calls.push_back("CALL S" + std::to_string(i));
  SxbRunArgs lib;
  lib.library_file = h.Path("none.xblib");
  r = h.Translate(calls, lib);
  // AtMost(0) keeps the errors only; the missing library file is a warning and so is not listed
  // here.
  EXPECT_EQ(r.AtMost(0), (std::vector<SxbMessage>{{0, "ERROR: Too many subroutines (max 256)."}}));
}

TEST(SxbLibraries, UserLibrary) {
  SxbHarness h;
  SxbRunArgs a;
  a.library_file = (kFixtures / "user.xblib").string();
  // Subprograms are taken in one pass in file order: HELLO pulls in WORLD further down, but
  // EARLY1, above EARLY2, is already passed and is not found.
  SxbResult r = h.Translate(Lines{"CALL HELLO", "CALL MY_SUB", "CALL BLK(1)", "CALL EARLY2"}, a);
  EXPECT_EQ(r.xb,
            "100 CALL HELLO\n110 CALL MY_SUB\n120 CALL BLK(1)\n130 CALL EARLY2\n140 END\n"
            // taken in file order; WORLD (called by HELLO, further down) too
            "30000 SUB EARLY2\n30010 CALL EARLY1\n30020 SUBEND\n"
            "30030 SUB HELLO\n30040 CALL WORLD\n30050 SUBEND\n"
            "30060 SUB MY_SUB\n30070 PRINT \"MY\"\n30080 SUBEND\n"
            // the block of a library subprogram stays inside it
            "30090 SUB BLK(X)\n30100 IF X THEN GOSUB 30120\n30110 SUBEXIT\n30120 PRINT X\n30130 RETURN\n"
            "30140 SUBEND\n"
            "30150 SUB WORLD\n30160 PRINT \"WORLD\"\n30170 SUBEND\n");
  // EARLY1 stands before EARLY2 in the file and is not found.
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{1, "Warning: Subroutine EARLY1 not declared."}}));
  // Every subprogram taken from a library is logged at level 4.
  EXPECT_TRUE(r.Logged(4, "Found Sub-Routine HELLO"));
}

TEST(SxbLibraries, AssemblerProcedureFromALibrary) {
  SxbHarness h;
  SxbRunArgs a;
  a.library_file = (kFixtures / "user.xblib").string();
  a.options = "-ASMFILE=\"" + h.Path("custom.txt") + "\"";
  // An ASM procedure from the library writes assembler source, so the result is 1 and the XB keeps
  // only the CALL, with no SUB for it.
  SxbResult r = h.Translate(Lines{"CALL LIBASM(1)"}, a);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.xb, "100 CALL LIBASM(1)\n110 END\n");
  std::string asm_text, list;
  ReadFileBytes(h.Path("custom.txt"), asm_text);
  ReadFileBytes(h.Path("custom.lst"), list);
  EXPECT_EQ(asm_text, " \r\nLIBASM BL @GET1       Get parameter: LIBASM(N)\r\n       INC  R6\r\n\r\n"
                      "       B @RTN         Back to compiler.\r\n");
  EXPECT_EQ(list, "LIBASM\r\n");
}

TEST(SxbLibraries, DeclaredSubprogramsAreNeverLookedUp) {
  SxbHarness h;
  SxbRunArgs a;
  a.library_file = (kFixtures / "user.xblib").string();
  // WORLD is declared before the CALL in a later SUB; HELLO is called before
  // its declaration.
  SxbResult r = h.Translate(Lines{"CALL HELLO", "END", "SUB WORLD", "SUBEND", "SUB HELLO", "CALL WORLD", "SUBEND"}, a);
  // Names declared in the program are not taken from the library, even when the CALL comes before
  // the declaration.
  EXPECT_EQ(r.xb,
            "100 CALL HELLO\n110 END\n30000 SUB WORLD\n30010 SUBEND\n30020 SUB HELLO\n30030 CALL WORLD\n"
            "30040 SUBEND\n");
  EXPECT_TRUE(r.AtMost(1).empty());

  // A name declared before its CALL is still checked for the XB compiler.
  r = h.Translate(Lines{"X=1", "END", "SUB SEARCH", "SUBEND", "SUB HELLO", "CALL SEARCH", "SUBEND", "CALL HELLO"}, a);
  // The reserved-word check still applies to a name declared in the program.
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{1, "Warning: SEARCH is a reserved word in XB Compiler."}}));

  a.library_file = h.Path("none.xblib");
  r = h.Translate(Lines{"X=1"}, a);
  // A missing library file is only a level-1 warning; the translation goes on.
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{1, "WARNING: Library " + a.library_file +
                                                          " not found. Check installation."}}));
}

// The assembler source of the translator, line by line.
class SxbAssembler : public ::testing::Test {
 protected:
  // Each call rewrites custom.txt in the fixture's folder; the text is split at CR LF, and start
  // ends at the file size only if the last line ends with CR LF.
  std::vector<std::string> Asm(const Lines& sxb, SxbResult* result = nullptr) {
    SxbRunArgs a;
    a.options = "-ASMFILE=\"" + h.Path("custom.txt") + "\"";
    SxbResult r = h.Translate(sxb, a);
    if (result) *result = r;
    std::string text;
    ReadFileBytes(h.Path("custom.txt"), text);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", start)) {
      lines.push_back(text.substr(start, p - start));
      start = p + 2;
    }
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
  }
  // Reads the routine list written by the last Asm call.
  std::string List() {
    std::string text;
    ReadFileBytes(h.Path("custom.lst"), text);
    return text;
  }
  SxbHarness h;
};

TEST_F(SxbAssembler, StringParameterAndResult) {
  SxbResult r;
  // Two parameters fetch through GET2, A into R5 and B$ into R6; because B$ is the result, its
  // buffer BUF is passed to STRSTR with R6 as the target.
  auto lines = Asm(Lines{"CALL FOO(1,A$)", "ASM FOO(A,B$)", "       CLR  R0", "ASMEND B$(BUF)"}, &r);
  // Label to column 7, instruction to column 20, two blanks, comment.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       " ",
                       "FOO    BL @GET2       Get parameter: FOO(A,B$)",
                       "       CLR  R0",
                       "",
                       "       LI R0,BUF      Prepare to return string buffer",
                       "       MOV R6,R1      ",
                       "       BLWP @STRSTR   ",
                       "",
                       "       B @RTN         Back to compiler.",
                   }));
  EXPECT_EQ(List(), "FOO\r\n");
  EXPECT_EQ(r.result, 1);
  // A run that writes assembler returns 1; the XB keeps the CALL as written.
  EXPECT_EQ(r.xb, "100 CALL FOO(1,A$)\n110 END\n");
  EXPECT_TRUE(r.AtMost(1).empty());
}

TEST_F(SxbAssembler, ParameterForms) {
  // No parameter; "()" is none either.
  EXPECT_EQ(Asm(Lines{"ASM CLS", "ASMEND"}),
            (std::vector<std::string>{" ", "CLS                   * No parameter.", "", "       B @RTN         Back to compiler."}));
  EXPECT_EQ(Asm(Lines{"ASM CLS()", "ASMEND"})[1], "CLS                   * No parameter.");
  // Six parameters are fetched by GET4; a long name is cut to six characters.
  EXPECT_EQ(Asm(Lines{"ASM LONGNAME(A,B,C,D,E,F)", "ASMEND"})[1],
            "LONGNA BL @GET4       Get parameter: LONGNAME(A,B,C,D,E,F)");
  EXPECT_EQ(List(), "LONGNA\r\n");
  // The string parameter that is not the result gets its address loaded.
  auto lines = Asm(Lines{"ASM SW(A$, B$)", "ASMEND B$(BUF)"});
  EXPECT_EQ(lines[1], "SW     BL @GET2       Get parameter: SW(A$, B$)");
  EXPECT_EQ(lines[2], "       MOV *R5,R5     Load actual string address.");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[5], "       MOV R6,R1      ");
  // A numeric result gets only the return.
  EXPECT_EQ(Asm(Lines{"ASM NUM(X)", "ASMEND X"}),
            (std::vector<std::string>{" ", "NUM    BL @GET1       Get parameter: NUM(X)", "",
                                      "       B @RTN         Back to compiler."}));
}

TEST_F(SxbAssembler, BreakAndErrors) {
  // Only BREAK at column 8, after seven blanks, becomes DATA >0113; "  BREAK" is copied as it is.
  auto lines = Asm(Lines{"ASM BRK", "       BREAK", "  BREAK", "ASMEND"});
  EXPECT_EQ(lines[2], "       DATA >0113");
  EXPECT_EQ(lines[3], "  BREAK");
  SxbResult r;
  Asm(Lines{"ASM BAD(A$)", "ASMEND Z$(BUF)"}, &r);
  // Naming a result that is not among the parameters is a level-0 error.
  EXPECT_EQ(r.AtMost(1), (std::vector<SxbMessage>{{0, "Return variable Z$ is not a parameter"}}));
  // Tabs in assembler lines become seven blanks.
  EXPECT_EQ(Asm(Lines{"ASM T", "\tCLR R1", "ASMEND"})[2], "       CLR R1");
  // Two procedures, the routine list in order.
  Asm(Lines{"ASM ONE", "ASMEND", "ASM TWO", "ASMEND"});
  // The routine list holds the procedures in source order, one per CR LF line.
  EXPECT_EQ(List(), "ONE\r\nTWO\r\n");
}

// "ASM" inside a name (PLASM, CHASM) opens no assembler block: the rest of
// the program stays XB.
TEST_F(SxbAssembler, AsmInsideANameIsNoBlock) {
  SxbResult r;
  Asm(Lines{"PLASM=1", "IF CHASM THEN 100", "PRINT PLASM"}, &r);
  // Result 0 means no assembler source was written.
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.xb, "100 PLASM=1\n110 IF CHASM THEN 100\n120 PRINT PLASM\n130 END\n");
}

// The generated source assembles with zelk (wrapped with the compiler's
// runtime names as references).
TEST_F(SxbAssembler, ZelkAssemblesTheGeneratedSource) {
  fs::path zelk = fs::path(QUORVEL_DIST_DIR) / "asm" / "zelk";
  // The test needs the built assembler and is skipped without it.
  if (!fs::exists(zelk)) GTEST_SKIP() << "zelk not built";
  auto lines = Asm(Lines{"ASM FOO(A,B$,C$)", "       CLR  R0", "       BREAK", "ASMEND C$(BUF)", "ASM CLS", "ASMEND",
                         "ASM NUM(X)", "       INC  R6", "ASMEND X"});
  // REF declares the runtime routines the generated code calls, so the assembler can resolve them.
  std::string src = "       REF  GET1,GET2,GET3,GET4,STRSTR,RTN\r\n";
  for (const auto& l : lines) src += l + "\r\n";
  // BUF, the buffer named in ASMEND C$(BUF), is reserved here, followed by the END the assembler
  // expects.
  src += "BUF    BSS  256\r\n       END\r\n";
  h.Write("wrapped.a99", src);
  std::string cmd = zelk.string() + " -I " + h.Path("wrapped.a99") + " -O " + h.Path("wrapped.obj") + " -R > " +
                    h.Path("zelk.out") + " 2>&1";
  // The assembler's output goes to zelk.out, which is shown when the exit code is not 0.
  int rc = std::system(cmd.c_str());
  std::string out;
  ReadFileBytes(h.Path("zelk.out"), out);
  EXPECT_EQ(rc, 0) << out;
}

// Every subprogram of the shipped standard library, called alone, translates
// without a warning and its XB tokenizes without errors.
TEST(SxbStandardLibrary, EverySubprogramTranslatesAndTokenizes) {
  const std::pair<const char*, const char*> calls[] = {
      {"CLS", "CALL CLS"},
      {"CENTER", "CALL CENTER(12,\"HELLO\")"},
      {"CLRROW", "CALL CLRROW(12)"},
      {"PAUSE", "CALL PAUSE(5)"},
      {"WAITKEY", "CALL WAITKEY(K)"},
      {"ANYKEY", "CALL ANYKEY(24)"},
      {"YESNO", "CALL YESNO(20,\"OK\",A)"},
      {"FMTNUM", "CALL FMTNUM(3.5,8,R$)"},
      {"ZEROPAD", "CALL ZEROPAD(7,3,R$)"},
      {"UCASE", "CALL UCASE(\"abc\",R$)"},
      {"RNDINT", "CALL RNDINT(1,6,R)"},
      {"BOX", "CALL BOX(1,1,24,32,42)"},
      {"BEEPS", "CALL BEEPS(2)"},
  };
  // A fresh harness for each call, so each library subprogram is checked on its own.
  for (const auto& [name, call] : calls) {
    SxbHarness h;
    h.env.program_dir = kSourceRoot;
    SxbRunArgs a;
    a.options = " -STDLIB ";
    SxbResult r = h.Translate(Lines{call}, a);
    // The message after << is only built when the check fails, so [0] is read only when there is a
    // message.
    EXPECT_TRUE(r.AtMost(1).empty()) << name << ": " << r.AtMost(1)[0].text;
    EXPECT_TRUE(r.Logged(4, std::string("Found Sub-Routine ") + name)) << name;
    // The SUB line follows a line number and a blank, hence the leading blank.
    EXPECT_NE(r.xb.find(std::string(" SUB ") + name), std::string::npos) << name;
    // Loops and blocks are resolved to line numbers.
    for (const char* left : {"BLOCK", "REPEAT", "WHILE", " CASE ", " IN["})
      EXPECT_EQ(r.xb.find(left), std::string::npos) << name << ": " << left << "\n" << r.xb;
    EXPECT_EQ(XbProblems(r.xb), std::vector<std::string>()) << name;
    // A CASE without ELSE gives the index 0 when no case matches, which stops
    // the program with BAD VALUE: every CASE of the library has an ELSE.
    EXPECT_EQ(r.xb.find("ON -"), std::string::npos) << name << "\n" << r.xb;

    std::vector<SxbMessage> errors;
    xbt::Tokenizer tok([&](int level, const std::string& m) {
      // Only tokenizer errors (level 0 or below) are collected; lower-level notes are ignored.
      if (level <= 0) errors.push_back({level, m});
    });
    int32_t rc = tok.TokenizeFile(h.Path("prog.xb"), h.Path("PROG"), h.Path("PROG-M"), h.Path("prog.vxr"), "");
    EXPECT_EQ(rc, 0) << name;
    // As above, errors[0] is only read when the check fails and the vector is not empty.
    EXPECT_TRUE(errors.empty()) << name << ": " << errors[0].text << "\n" << r.xb;
  }
}

TEST(SxbStandardLibrary, ExamplePackageLoads) {
  SxbHarness h;
  h.env.program_dir = kSourceRoot;
  SxbRunArgs a;
  std::vector<fs::path> packages;
  // All .xbpkg files in lib are loaded together, joined by ";".
  for (const auto& e : fs::directory_iterator(kSourceRoot / "lib"))
    if (e.path().extension() == ".xbpkg") packages.push_back(e.path());
  // ASSERT stops here if no package is found, so a missing folder cannot pass as an empty load.
  ASSERT_FALSE(packages.empty());
  for (const auto& p : packages) a.packages += p.string() + ";";
  SxbResult r = h.Translate(Lines{"X=1"}, a);
  EXPECT_TRUE(r.AtMost(1).empty());
}

}  // namespace
