// The label translator: TIdBit sources into numbered XB, line by line with
// the exact blanks the scanner leaves, its log, its limits, and programs
// whose jumps reach the labelled statements and which the tokenizer takes.
#include "language/label_translator.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/file_util.h"
#include "language/tokenizer.h"
#include "tests/common/test_support.h"
#include "tests/language/log_capture.h"
#include "tests/language/sxb_test_support.h"

namespace {

using namespace tidbit;
using Lines = std::vector<std::string>;

// Runs one translation as soon as it is built and keeps the XB lines together with every logged
// message, so each test checks results without wiring up its own translator; start 100 and step 10
// are the numbering the expectations assume.
struct TidbitRun {
  ::Logged logged;
  Lines xb;
  TidbitRun(const std::string& source, int32_t start = 100, int32_t step = 10) {
    // The translator logs through the capture's callback, so messages collect in logged.messages
    // in the order they were emitted.
    LabelTranslator t(logged.Proc());
    xb = t.ResolveLabels(source, start, step);
  }
  // The whole message must match exactly, at the one level given, unlike Logged::Has, which
  // matches a substring at any position.
  bool Has(const std::string& msg, int level = kLogInfo) const {
    for (const auto& [l, m] : logged.messages)
      if (l == level && m == msg) return true;
    return false;
  }
  // Each line gets "\n", the last one too, which is the LF text that XbProblems checks.
  std::string Text() const {
    std::string s;
    for (const auto& l : xb) s += l + "\n";
    return s;
  }
};

TEST(LabelTranslator, ExampleALabelsStringsAndExpressions) {
  TidbitRun r(
      "// demo\n"
      "START: PRINT \"START\"\n"
      "X=A(START)\n"
      "IF X THEN START ELSE DONE\n"
      "DONE: END\n");
  EXPECT_EQ(r.xb, (Lines{"100 PRINT \"START\" ", "110 X=A(START)", "120 IF X THEN 100 ELSE 130 ", "130 END "}));
  EXPECT_TRUE(r.Has("Label: [START:] on line: 100"));
  EXPECT_TRUE(r.Has("Label: [DONE:] on line: 130"));
  EXPECT_TRUE(r.Has("Skipping blank line, comment, or pseudo token."));
  EXPECT_TRUE(r.Has("START: 100"));
  EXPECT_TRUE(r.Has("DONE: 130"));
  EXPECT_TRUE(r.Has("STRING: \"START\""));
  EXPECT_TRUE(r.Has("EXPRESSION: X=A(START)"));
  EXPECT_TRUE(r.Has("LABEL: [DONE] line 130"));
  EXPECT_TRUE(r.Has("120 IF X THEN 100 ELSE 130 "));
  EXPECT_EQ(XbProblems(r.Text()), Lines());
}

// LOOP: stands alone and waits for the next code line, whose 500 override replaces 100, so the
// fixup gives LOOP 500 and the next line becomes 510; " :: " with blanks around it closes up to
// "::".
TEST(LabelTranslator, ExampleBFixupOverrideCommentAndDoubleColon) {
  TidbitRun r(
      "LOOP:\n"
      "500 PRINT X ! note\n"
      "GOTO LOOP :: PRINT \"LOOP\"\n");
  EXPECT_EQ(r.xb, (Lines{"500 PRINT X ! note ", "510 GOTO 500::PRINT \"LOOP\" "}));
  EXPECT_TRUE(r.Has("Needs fixup: [LOOP:]"));
  EXPECT_TRUE(r.Has("Overriding line number: [100] with [500]."));
  EXPECT_TRUE(r.Has("Fixup: [LOOP:] = 500"));
  EXPECT_TRUE(r.Has("LITERAL: [::]"));
  EXPECT_EQ(XbProblems(r.Text()), Lines());
}

// IF…THEN lines are joined up to ENDIF, which is dropped; a line ending in ".." or "::" is
// continued by the next line, so nine source lines make three XB lines.
TEST(LabelTranslator, ExampleCContinuationsAndEndif) {
  TidbitRun r(
      "IF A THEN\n"
      "  PRINT 1\n"
      "ELSE\n"
      "  PRINT 2\n"
      "ENDIF\n"
      "PRINT A;..\n"
      "B\n"
      "A=1 ::\n"
      "B=2\n");
  EXPECT_EQ(r.xb, (Lines{"100 IF A THEN PRINT 1 ELSE PRINT 2 ", "110 PRINT A;B ", "120 A=1::B=2 "}));
  EXPECT_TRUE(r.Has("Continuation text: [IF A THEN ]"));
  EXPECT_TRUE(r.Has("Continuation text: [IF A THEN PRINT 1 ]"));
  EXPECT_TRUE(r.Has("Look-ahead skipping blank line, comment, or pseudo token."));
  EXPECT_TRUE(r.Has("Found line: [IF A THEN PRINT 1 ELSE PRINT 2]"));
  EXPECT_TRUE(r.Has("Continuation text: [PRINT A;]"));
  EXPECT_TRUE(r.Has("Continuation text: [A=1 :: ]"));
}

// One source each; the lines it gives (start 100, step 10).
TEST(LabelTranslator, SingleLines) {
  struct Case {
    const char* source;
    Lines xb;
  };
  // The first two cases differ only in the blanks around "::": without them LOOP stays as text,
  // with them it becomes 100. "//" comments are cut, "!" comments are kept, and a source of only
  // blanks, comments and ENDIF gives no lines.
  const Case cases[] = {
      {"LOOP: X=1\nGOTO LOOP::PRINT", {"100 X=1 ", "110 GOTO LOOP::PRINT "}},
      {"LOOP: X=1\nGOTO LOOP :: PRINT", {"100 X=1 ", "110 GOTO 100::PRINT "}},
      {"LOOP: PRINT \"LOOP\"\nX=A(LOOP)", {"100 PRINT \"LOOP\" ", "110 X=A(LOOP)"}},
      {"REM see //x", {"100 REM see //x "}},
      {"PRINT X // note", {"100 PRINT X "}},
      {"PRINT X ! note", {"100 PRINT X ! note "}},
      {"LOOP:\n\nPRINT X\nGOTO LOOP", {"100 PRINT X ", "110 GOTO 100 "}},
      {"A: X=1\nB: Y=2\nON X GOTO A,B", {"100 X=1 ", "110 Y=2 ", "120 ON X GOTO 100,110 "}},
      {"PRINT \"A\"\"B\" ! c", {"100 PRINT \"A\"\"B\" ! c "}},
      {"IF X THEN A=1 ENDIF", {"100 IF X THEN A=1 "}},
      {"   \n// only comments\nENDIF", {}},
      {"X=1 ..\n2", {"100 X=1 "}},  // digits that start a continued line are dropped
  };
  for (const Case& c : cases) {
    TidbitRun r(c.source);
    EXPECT_EQ(r.xb, c.xb) << c.source;
  }
}

TEST(LabelTranslator, LineNumberOverrides) {
  // 500 is taken; 0300 would go back below the next number, 510, so it is ignored; 0600 is above
  // 520 and is taken. Overrides only move the numbering forward.
  TidbitRun r("500 A=1\n0300 B=2\n0600 C=3\n");
  EXPECT_EQ(r.xb, (Lines{"500 A=1 ", "510 B=2 ", "600 C=3 "}));
  EXPECT_TRUE(r.Has("Ignoring line number override: [300].  keeping line number: [510]."));
  EXPECT_TRUE(r.Has("Overriding line number: [520] with [600]."));
}

TEST(LabelTranslator, StartAndStepOutOfRangeTakeDefaults) {
  // Each of these pairs is replaced by 100 and 10, while 1 and 100 are kept as given.
  for (auto [start, step] : {std::pair{0, 0}, {32768, 101}, {-5, -1}})
    EXPECT_EQ(TidbitRun("A=1\nB=2", start, step).xb, (Lines{"100 A=1 ", "110 B=2 "})) << start << " " << step;
  EXPECT_EQ(TidbitRun("A=1\nB=2", 1, 100).xb, (Lines{"1 A=1 ", "101 B=2 "}));
  // The second line would be 32777, above 32767, so the run stops with a fatal error after one
  // line.
  TidbitRun last("A=1\nB=2", 32767, 10);
  EXPECT_EQ(last.xb, (Lines{"32767 A=1 "}));
  EXPECT_TRUE(last.Has("FATAL ERROR: line number exceeds maximum of 32767"));
}

TEST(LabelTranslator, WarningsForReservedDuplicateAndLongLines) {
  TidbitRun r("PRINT:X\nA: X=1\nA: Y=2\nZ=\"" + std::string(300, '*') + "\"");
  EXPECT_EQ(r.xb[0], "100 PRINT:X ");
  EXPECT_EQ(r.xb[2], "120 A: Y=2 ");
  EXPECT_TRUE(r.Has("WARNING: Ignoring reserved word label [PRINT:] on line [1]"));
  EXPECT_TRUE(r.Has("WARNING: Ignoring duplicate label [A:] on line [3]"));
  EXPECT_TRUE(r.Has("WARNING: Source line [4], BASIC line [130] is too long"));
  // Every message goes at level 2 and is cut to 255 characters.
  for (const auto& [level, msg] : r.logged.messages) {
    EXPECT_EQ(level, kLogInfo);
    EXPECT_LE(msg.size(), 255u);
  }
}

TEST(LabelTranslator, SecondRunFindsNoLabelsOfTheFirst) {
  // FindLabel still sees the first run's table, ignoring case, but the next ResolveLabels starts
  // empty, so GOTO LOOP stays as text.
  LabelTranslator t;
  EXPECT_EQ(t.ResolveLabels("LOOP: X=1", 100, 10), (Lines{"100 X=1 "}));
  EXPECT_EQ(t.FindLabel("loop:"), 100);
  EXPECT_EQ(t.ResolveLabels("GOTO LOOP", 100, 10), (Lines{"100 GOTO LOOP "}));
  EXPECT_EQ(t.LabelCount(), 0);
}

TEST(LabelTranslator, ExtractFindAndAddLabel) {
  // A label is only a leading name followed by a single colon: a leading colon, a double colon, a
  // blank inside or no colon at all gives "".
  EXPECT_EQ(LabelTranslator::ExtractLabel("LOOP: X"), "LOOP:");
  EXPECT_EQ(LabelTranslator::ExtractLabel("MY_LOOP2:"), "MY_LOOP2:");
  EXPECT_EQ(LabelTranslator::ExtractLabel(":X"), "");
  EXPECT_EQ(LabelTranslator::ExtractLabel("A::B"), "");
  EXPECT_EQ(LabelTranslator::ExtractLabel("A B: X"), "");
  EXPECT_EQ(LabelTranslator::ExtractLabel("PRINT X"), "");
  LabelTranslator t;
  EXPECT_EQ(t.FindLabel("X:"), -1);
  // Names that differ only in case are one entry, and the later AddLabel sets its value: one
  // label, found as 200.
  EXPECT_TRUE(t.AddLabel("x:", 100));
  EXPECT_TRUE(t.AddLabel("X:", 200));
  EXPECT_EQ(t.FindLabel("x:"), 200);
  EXPECT_EQ(t.LabelCount(), 1);
}

// --- faults mended ---

TEST(LabelTranslator, LineEndingInExclamationMarkFinishes) {
  // A line ending in "!" is finished with the mark kept and one blank added, whether or not a
  // blank comes before it.
  EXPECT_EQ(TidbitRun("PRINT X!").xb, (Lines{"100 PRINT X! "}));
  EXPECT_EQ(TidbitRun("PRINT X !").xb, (Lines{"100 PRINT X ! "}));
  EXPECT_EQ(TidbitRun("!").xb, (Lines{"100 ! "}));
  LabelTranslator t;
  EXPECT_EQ(t.ScanLabelLine("A!", 100), "A! ");
}

TEST(LabelTranslator, CommentIsCutAtTheDoubleSlashFound) {
  // A single slash, or slashes inside a string, start no comment; a "//" outside a string cuts the
  // rest, the blank before it included.
  EXPECT_EQ(TidbitRun("X=A/B // half").xb, (Lines{"100 X=A/B "}));
  EXPECT_EQ(TidbitRun("PRINT \"A/B\" // c").xb, (Lines{"100 PRINT \"A/B\" "}));
  EXPECT_EQ(TidbitRun("PRINT \"A//B\"").xb, (Lines{"100 PRINT \"A//B\" "}));
}

TEST(LabelTranslator, TextOpenAtTheEndOfALineIsKept) {
  // An unclosed quote or parenthesis keeps the line as written, without the trailing blank added
  // to finished lines.
  EXPECT_EQ(TidbitRun("PRINT \"ABC").xb, (Lines{"100 PRINT \"ABC"}));
  EXPECT_EQ(TidbitRun("REM see (note").xb, (Lines{"100 REM see (note"}));
  EXPECT_EQ(TidbitRun("X=A(B(\"(\"").xb, (Lines{"100 X=A(B(\"(\""}));
}

TEST(LabelTranslator, OverridesStayValidLineNumbers) {
  TidbitRun big("A=1\n40000 B=2\nC=3");
  EXPECT_EQ(big.xb, (Lines{"100 A=1 "}));
  EXPECT_TRUE(big.Has("Ignoring line number override: [40000].  keeping line number: [110]."));
  EXPECT_TRUE(big.Has("FATAL ERROR: line number exceeds maximum of 32767"));
  // A 20-digit override is logged as ignored and yields no line; 32767 itself is accepted.
  TidbitRun huge("99999999999999999999 B=2");
  EXPECT_EQ(huge.xb, Lines());
  EXPECT_TRUE(huge.Has("Ignoring line number override: [99999999999999999999].  keeping line number: [100]."));
  EXPECT_EQ(TidbitRun("32767 B=2").xb, (Lines{"32767 B=2 "}));
}

TEST(LabelTranslator, LongLabelsAreFoundWithTheirStoredCut) {
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // A 36-character label is still found where it is used, so GOTO gets 100.
  TidbitRun r(name + ": X=1\nGOTO " + name);
  EXPECT_EQ(r.xb, (Lines{"100 X=1 ", "110 GOTO 100 "}));
}

TEST(LabelTranslator, LabelTableLimit) {
  std::string source;
  for (int i = 1; i <= 101; ++i) source += "L" + std::to_string(i) + ": X=" + std::to_string(i) + "\n";
  source += "GOTO L100\nGOTO L101\n";
  TidbitRun r(source, 1, 1);
  ASSERT_EQ(r.xb.size(), 103u);
  EXPECT_EQ(r.xb[101], "102 GOTO 100 ");  // the 100th label keeps its own line
  EXPECT_EQ(r.xb[102], "103 GOTO L101 ");
  EXPECT_TRUE(r.Has("Error: More than 100 labels used!"));
}

TEST(LabelTranslator, CodeTableLimit) {
  std::string source;
  for (int i = 1; i <= 1005; ++i) source += "X=" + std::to_string(i) + "\n";
  // Of 1005 code lines only 1000 are written, the last numbered 1000.
  TidbitRun r(source, 1, 1);
  ASSERT_EQ(r.xb.size(), 1000u);
  EXPECT_EQ(r.xb.back(), "1000 X=1000 ");
  EXPECT_TRUE(r.Has("Error: More than 1000 code lines, the rest of the file was ignored!"));
}

TEST(LabelTranslator, PendingLabelLimit) {
  std::string source;
  for (int i = 1; i <= 11; ++i) source += "A" + std::to_string(i) + ":\n";
  source += "500 X=1\nGOTO A10\n";
  // Ten waiting labels are accepted and all take 500 from the override line; the eleventh is
  // refused with an error.
  TidbitRun r(source);
  EXPECT_EQ(r.xb, (Lines{"500 X=1 ", "510 GOTO 500 "}));
  EXPECT_TRUE(r.Has("Fixup: [A10:] = 500"));
  EXPECT_TRUE(r.Has("Error: More than 10 labels wait for a code line, label ignored: [A11:]"));
}

TEST(LabelTranslator, LineReadingFalseEndsTheInputWithAWarning) {
  // A line reading exactly FALSE ends the input with a warning at kLogWarning; with a leading
  // blank it is an ordinary code line.
  TidbitRun r("A=1\nFALSE\nB=2\n");
  EXPECT_EQ(r.xb, (Lines{"100 A=1 "}));
  EXPECT_TRUE(r.Has("Warning: source line [2] reads FALSE, the rest of the file was ignored.", kLogWarning));
  EXPECT_EQ(TidbitRun("A=1\n FALSE\n").xb, (Lines{"100 A=1 ", "110 FALSE "}));
}

// --- files ---

TEST(LabelTranslator, FileIsWrittenWithCrLfWholeOrNotAtAll) {
  TempDir dir;
  const std::string in = (dir / "prog.sxb").string();
  const std::string out = (dir / "prog.xb").string();
  // The source has CRLF endings, and each output line ends in CRLF as well.
  WriteFileAtomic(in, "START: PRINT \"START\"\r\nX=A(START)\r\nIF X THEN START ELSE DONE\r\nDONE: END\r\n");
  ::Logged logged;
  ResolveLabelsFile(in, out, 100, 10, logged.Proc(), kAnyOptions);
  std::string xb;
  ASSERT_TRUE(ReadFileBytes(out, xb));
  EXPECT_EQ(xb, "100 PRINT \"START\" \r\n110 X=A(START)\r\n120 IF X THEN 100 ELSE 130 \r\n130 END \r\n");
  EXPECT_TRUE(logged.Has(kLogInfo, "Pass 2, replace labels with line numbers..."));

  // The failing calls each throw FileError (missing input, input equal to output, missing
  // directory) and leave the existing "OLD" output untouched.
  WriteFileAtomic(out, "OLD");
  EXPECT_THROW(ResolveLabelsFile((dir / "missing.sxb").string(), out, 100, 10, {}, kAnyOptions), FileError);
  EXPECT_THROW(ResolveLabelsFile(out, out, 100, 10, {}, kAnyOptions), FileError);
  ASSERT_TRUE(ReadFileBytes(out, xb));
  EXPECT_EQ(xb, "OLD");
  EXPECT_THROW(ResolveLabelsFile(in, (dir / "no" / "dir.xb").string(), 100, 10, {}, kAnyOptions), FileError);
}

// A TIdBit program: its jumps reach the statements their labels stand on,
// and the XB text is a program the tokenizer takes without an error.
TEST(LabelTranslator, ProgramRunsWhereItsLabelsPoint) {
  TempDir dir;
  const std::string in = (dir / "game.txt").string();
  const std::string out = (dir / "game.xb").string();
  // NEXTN waits across the blank line for 120; the bare NEXTN after THEN becomes 120, SHOW takes
  // its 1000 override and FAIL follows it at 1020.
  WriteFileAtomic(in,
                  "// count to three, then show the total\n"
                  "CALL CLEAR :: T=0 ! start\n"
                  "N=0\n"
                  "NEXTN:\n"
                  "\n"
                  "N=N+1 :: T=T+N\n"
                  "IF N<3 THEN\n"
                  "  NEXTN\n"
                  "ELSE\n"
                  "  GOSUB SHOW\n"
                  "ENDIF\n"
                  "ON ERROR FAIL\n"
                  "END\n"
                  "1000 SHOW: PRINT \"TOTAL\";T\n"
                  "RETURN\n"
                  "FAIL: PRINT \"ERROR\" :: STOP\n");
  ResolveLabelsFile(in, out, 100, 10, {}, kAnyOptions);
  std::string xb;
  ASSERT_TRUE(ReadFileBytes(out, xb));
  EXPECT_EQ(xb,
            "100 CALL CLEAR::T=0 ! start \r\n"
            "110 N=0 \r\n"
            "120 N=N+1::T=T+N \r\n"
            "130 IF N<3 THEN 120 ELSE GOSUB 1000 \r\n"
            "140 ON ERROR 1020 \r\n"
            "150 END \r\n"
            "1000 PRINT \"TOTAL\";T \r\n"
            "1010 RETURN \r\n"
            "1020 PRINT \"ERROR\"::STOP \r\n");
  std::string lf = xb;
  // The CRs are removed because XbProblems is given LF text, as Text() produces.
  for (size_t p = lf.find('\r'); p != std::string::npos; p = lf.find('\r')) lf.erase(p, 1);
  EXPECT_EQ(XbProblems(lf), Lines());
  std::vector<std::string> errors;
  // Messages at level 0 or below are collected as errors, and the tokenizer must report none and
  // return 0 for the written file.
  xbt::Tokenizer tok([&](int level, const std::string& m) {
    if (level <= 0) errors.push_back(m);
  });
  EXPECT_EQ(tok.TokenizeFile(out, (dir / "GAME").string(), "", "", ""), 0);
  EXPECT_EQ(errors, Lines());
}

}  // namespace
