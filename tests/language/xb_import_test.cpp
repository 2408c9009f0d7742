// Import of numbered XB listings as SXB: the exact converted lines (leading
// and trailing blanks matter), the label table, renaming, the transfer into
// the editor, and a program that survives the way back through the SXB
// translator and the tokenizer.
#include "language/xb_import.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "common/file_util.h"
#include "language/tokenizer.h"
#include "tests/language/log_capture.h"
#include "tests/language/sxb_test_support.h"

namespace {

using namespace xbimport;
using Lines = std::vector<std::string>;

// Builds a fresh importer for each call, so labels gathered in one test never carry into another;
// without a Logged the importer gets a default-constructed TLogProc.
XbImportResult ConvertText(const std::string& text, Logged* logged = nullptr) {
  XbImport import(logged ? logged->Proc() : TLogProc());
  return import.Convert(text);
}

TEST(XbImport, FirstExampleGivesLabelsAndLabelLines) {
  Logged logged;
  XbImportResult r = ConvertText(
      "100 IF A=1 THEN 200 ELSE 300\r\n"
      "110 ON K GOTO 100,200, 300\r\n"
      "120 PRINT A\r\n"
      "200 RETURN\r\n"
      "300 SUB X(A)\r\n",
      &logged);
  EXPECT_EQ(r.lines, (Lines{"",
                            "LABEL00100:",
                            " 100 IF A=1 THEN LABEL00200 ELSE LABEL00300",
                            " 110 ON K GOTO LABEL00100, LABEL00200, LABEL00300",
                            " 120 PRINT A",
                            "",
                            "LABEL00200:",
                            "200 RETURN ",
                            "",
                            "LABEL00300:",
                            " 300 SUB X(A)"}));
  EXPECT_EQ(r.labels, (Lines{"LABEL00100", "LABEL00200", "LABEL00300"}));
  EXPECT_TRUE(logged.Has(kLogVeryVerbose, "Import: 100 IF A=1 THEN 200 ELSE 300"));
  EXPECT_TRUE(logged.Has(kLogVeryVerbose, "    -->  100 IF A=1 THEN LABEL00200 ELSE LABEL00300"));
  EXPECT_EQ(logged.Count(kLogVerbose, kLogLabelError), 0);

  Logged transfer;
  // The transfer removes the numbers and indents statements under a label by two blanks. A bare
  // RETURN moves to column one, and SUB gets its own empty line in front of it, so 11 input lines
  // give 12.
  EXPECT_EQ(TransferToSxb(r.lines, transfer.Proc()), (Lines{"",
                                                            "LABEL00100:",
                                                            "  IF A=1 THEN LABEL00200 ELSE LABEL00300",
                                                            "  ON K GOTO LABEL00100, LABEL00200, LABEL00300",
                                                            "  PRINT A",
                                                            "",
                                                            "LABEL00200:",
                                                            "RETURN",
                                                            "",
                                                            "LABEL00300:",
                                                            "",
                                                            "SUB X(A)"}));
  // The count in the message is the 11 lines handed in, not the 12 that come out.
  EXPECT_EQ(transfer.messages, (std::vector<std::pair<int, std::string>>{
                                   {kLogVerbose, "Remove line-numbers and adjust indention."},
                                   {kLogVerbose, "Lines transfered to SXB: 11"}}));
}

// Targets inside quotes or after "!" stay as they are, a name after GOTO is no line number, an
// empty ON item is kept, and only RETURN followed by a number is rewritten.
TEST(XbImport, SecondExampleKeepsQuotesCommentsNamesAndEmptyItems) {
  Logged logged;
  XbImportResult r = ConvertText(
      "100 PRINT \"GOTO 100\" ! GOTO 200\n"
      "110 ON ERROR 500\n"
      "120 GOSUB 500 :: GOSUB 510\n"
      "130 GOTO LOOP\n"
      "140 ON K GOTO 100,,130\n"
      "500 RETURN NEXT\n"
      "510 RETURN 120\n",
      &logged);
  EXPECT_EQ(r.lines, (Lines{"", "LABEL00100:", " 100 PRINT \"GOTO 100\" ! GOTO 200",
                            " 110 ON ERROR LABEL00500",
                            "", "LABEL00120:", " 120 GOSUB LABEL00500 :: GOSUB LABEL00510",
                            "", "LABEL00130:", " 130 GOTO LOOP",
                            " 140 ON K GOTO LABEL00100, , LABEL00130",
                            "", "LABEL00500:", "500 RETURN NEXT",
                            "", "LABEL00510:", "510 RETURN LABEL00120 "}));
  // The reference order was 500, 510, 100, 130, 120, but the list comes out sorted by line.
  EXPECT_EQ(r.labels, (Lines{"LABEL00100", "LABEL00120", "LABEL00130", "LABEL00500", "LABEL00510"}));
  // Only the empty list item is reported; GOTO LOOP logs nothing.
  int label_errors = 0;
  for (const auto& [level, msg] : logged.messages)
    if (msg.rfind(kLogLabelError, 0) == 0) {
      ++label_errors;
      EXPECT_EQ(level, kLogVerbose);
      EXPECT_EQ(msg, "Info : Label Error ");
    }
  EXPECT_EQ(label_errors, 1);

  // Index 13 is the line after "LABEL00500:". Unlike a bare RETURN, a RETURN with an operand stays
  // indented, and the trailing blank of "RETURN LABEL00120 " is kept.
  Lines sxb = TransferToSxb(r.lines, {});
  EXPECT_EQ(sxb[13], "  RETURN NEXT");
  EXPECT_EQ(sxb[16], "  RETURN LABEL00120 ");
}

// One importer serves all calls here, so Labels() builds up in order of first reference: 200 from
// USING, then 100 and 130 from the list, then the three single numbers.
TEST(XbImport, DirectFunctionChecks) {
  XbImport import;
  // A line with nothing to rewrite still gets a single leading blank; for RETURN that blank moves
  // to the end of the line.
  EXPECT_EQ(import.ReplaceLineRefs("X=1", "GOTO"), " X=1");
  EXPECT_EQ(import.ReplaceLineRefs(" 210 RETURN", "RETURN"), "210 RETURN ");
  // A blank is put between the new label and the ":" that followed the number.
  EXPECT_EQ(import.ReplaceLineRefs("100 PRINT USING 200:A", "USING"), "100 PRINT USING LABEL00200 :A");
  EXPECT_EQ(import.LineListToLabels("100,,130"), "LABEL00100, , LABEL00130");
  EXPECT_EQ(import.LineToLabel("32000"), "LABEL32000");
  EXPECT_EQ(import.LineToLabel(" 7 "), "LABEL00007");
  // Numbers longer than five digits are kept whole rather than cut, and blanks around a number are
  // dropped before padding.
  EXPECT_EQ(import.LineToLabel("123456"), "LABEL123456");
  EXPECT_EQ(import.Labels(), (Lines{"LABEL00200", "LABEL00100", "LABEL00130", "LABEL32000", "LABEL00007",
                                    "LABEL123456"}));
}

// An item that does not read as a 32-bit number is handed back unchanged, logged as "Info : Label
// Error " followed by the item, and registers no label.
TEST(XbImport, ItemsThatAreNoNumbersStayAndAreLogged) {
  Logged logged;
  XbImport import(logged.Proc());
  EXPECT_EQ(import.LineToLabel("99999999999"), "99999999999");  // too large for 32 bits
  // The empty item after the comma is logged with empty text and kept as ", ".
  EXPECT_EQ(import.LineListToLabels("100,"), "LABEL00100, ");
  EXPECT_EQ(import.LineToLabel("100 200"), "100 200");
  EXPECT_EQ(logged.messages, (std::vector<std::pair<int, std::string>>{
                                 {kLogVerbose, "Info : Label Error 99999999999"},
                                 {kLogVerbose, "Info : Label Error "},
                                 {kLogVerbose, "Info : Label Error 100 200"}}));
  EXPECT_EQ(import.Labels(), (Lines{"LABEL00100"}));
}

TEST(XbImport, LabelLinesGoOnlyBeforeNumberedLines) {
  XbImportResult r = ConvertText("100 GOTO 0\n0 PRINT\n\n  \nREM x\n");
  // Only the numbered line 0 is labelled, not every line without a number.
  EXPECT_EQ(r.lines, (Lines{" 100 GOTO LABEL00000", "", "LABEL00000:", " 0 PRINT", " ", " ", " REM x"}));
}

// Keywords are whole words; the character after a keyword is taken only
// when it is a blank; REM, DATA and IMAGE text is never rewritten.
TEST(XbImport, KeywordsAreWholeWordsOutsideRemarksAndData) {
  // Each case pairs an input line with the exact line ConvertLine must return.
  struct Case {
    const char* line;
    const char* converted;
  };
  // THEN200 is still found because the number may follow directly. In "A=1THEN" the keyword
  // follows a digit, so it is no whole word. GO TO and go sub with a blank or in lower case count
  // as keywords, REMARK is no REM, and a DATA after "::" protects only what follows it.
  const Case cases[] = {
      {"100 ATHEN=5", " 100 ATHEN=5"},
      {"110 IF X THEN200", " 110 IF X THEN LABEL00200"},
      {"115 IF A=1THEN 200", " 115 IF A=1THEN LABEL00200"},
      {"120 REM GOTO 200", " 120 REM GOTO 200"},
      {"130 DATA GOTO 200,THEN 300", " 130 DATA GOTO 200,THEN 300"},
      {"140 IMAGE GOTO 200", " 140 IMAGE GOTO 200"},
      {"150 X=1 :: REM GOSUB 200", " 150 X=1 :: REM GOSUB 200"},
      {"160 GOSUB 200 :: DATA 300", " 160 GOSUB LABEL00200 :: DATA 300"},
      {"170 GOTOX=2", " 170 GOTOX=2"},
      {"180 XGOSUB 1", " 180 XGOSUB 1"},
      {"190 RETURN::PRINT", "190 RETURN ::PRINT"},
      {"200 ON ERROR STOP", " 200 ON ERROR STOP"},
      {"210 GO TO 300", " 210 GO TO LABEL00300"},
      {"220 RESTORE 300", " 220 RESTORE LABEL00300"},
      {"230 go sub 300", " 230 go sub LABEL00300"},
      {"240 REMARK=1 :: GOTO 300", " 240 REMARK=1 :: GOTO LABEL00300"},
  };
  // A new importer per case keeps labels from earlier cases out of each result.
  for (const Case& c : cases) {
    XbImport import;
    EXPECT_EQ(import.ConvertLine(c.line), c.converted) << c.line;
  }
  // Nothing found in the protected text registers a label.
  XbImport import;
  import.ConvertLine("120 REM GOTO 200");
  import.ConvertLine("130 DATA GOTO 200,THEN 300");
  import.ConvertLine("100 ATHEN=5");
  // Only ConvertLine calls that rewrite something register labels, and none of the three lines
  // above does.
  EXPECT_TRUE(import.Labels().empty());
}

// The result is how many leading characters may be rewritten. It ends where a REM, DATA or IMAGE
// statement word begins, in any case and also after "::".
TEST(XbImport, RewritableLengthStopsAtRemarkDataAndImage) {
  EXPECT_EQ(RewritableLength("100 PRINT X"), 11u);
  EXPECT_EQ(RewritableLength("100 REM GOTO 1"), 4u);
  EXPECT_EQ(RewritableLength(" 100  data 1"), 6u);
  EXPECT_EQ(RewritableLength("100 X=1 ::IMAGE #"), 10u);
  // The quoted "::REM" is skipped; the real REM begins at offset 21, after "100 PRINT \"::REM\" ::
  // ".
  EXPECT_EQ(RewritableLength("100 PRINT \"::REM\" :: REM"), 21u);
  // After "!" no statement word is looked for, so the whole length of 18 comes back.
  EXPECT_EQ(RewritableLength("100 PRINT ! :: REM"), 18u);
  EXPECT_EQ(RewritableLength("REM"), 0u);
}

// --- renaming ---

struct RenameFixture {
  // Traps for renaming: a quoted "DATA A", the variables AB and A$, a lower-case spelling of the
  // label, and a DATA line that names it.
  Lines lines{"",
              "LABEL00200:",
              " 200 PRINT \"DATA A\" :: X=AB+A$",
              " 210 IF label00200 THEN LABEL00200 ELSE LABEL00300",
              " 220 DATA A,LABEL00200",
              "",
              "LABEL00300:",
              "300 RETURN "};
  // Rows with an empty new_label are left alone by ApplyLabelRenames.
  std::vector<LabelRow> rows{{"LABEL00200", ""}, {"LABEL00300", ""}};
};

// The match ignores case (label00200 is renamed as well) but spares DATA text. The definition line
// becomes "LOOP:" and the row takes the new name as current, with new_label cleared.
TEST(XbImport, RenameReplacesWholeNamesAndTheDefinition) {
  RenameFixture f;
  Logged logged;
  f.rows[0].new_label = "LOOP";
  EXPECT_TRUE(ApplyLabelRenames(f.lines, f.rows, logged.Proc()));
  EXPECT_EQ(f.lines, (Lines{"", "LOOP:", " 200 PRINT \"DATA A\" :: X=AB+A$", " 210 IF LOOP THEN LOOP ELSE LABEL00300",
                            " 220 DATA A,LABEL00200", "", "LABEL00300:", "300 RETURN "}));
  EXPECT_EQ(logged.messages, (std::vector<std::pair<int, std::string>>{{kLogVerbose, "Label : LABEL00200 -> LOOP"}}));
  EXPECT_EQ(f.rows[0].current, "LOOP");
  EXPECT_EQ(f.rows[0].new_label, "");
  // FindLabelDefinition gives the index of the "NAME:" line, or -1 when no such line exists.
  EXPECT_EQ(FindLabelDefinition(f.lines, "LOOP"), 1);
  EXPECT_EQ(FindLabelDefinition(f.lines, "LABEL00300"), 6);
  EXPECT_EQ(FindLabelDefinition(f.lines, "LABEL00200"), -1);
}

// A substring replacement would turn DATA into DBTB, LABEL00300 into
// LBBEL00300 and A$ into B$.
TEST(XbImport, RenamingTwiceTouchesNoOtherWord) {
  // The second rename looks for the row's current name "A", so only whole-word uses outside quotes
  // and DATA can change.
  RenameFixture f;
  f.rows[0].new_label = "A";
  ASSERT_TRUE(ApplyLabelRenames(f.lines, f.rows, {}));
  // The new name is trimmed before use, so " B " is stored and written as "B".
  f.rows[0].new_label = " B ";
  ASSERT_TRUE(ApplyLabelRenames(f.lines, f.rows, {}));
  EXPECT_EQ(f.lines, (Lines{"", "B:", " 200 PRINT \"DATA A\" :: X=AB+A$", " 210 IF B THEN B ELSE LABEL00300",
                            " 220 DATA A,LABEL00200", "", "LABEL00300:", "300 RETURN "}));
  EXPECT_EQ(f.rows[0].current, "B");
}

TEST(XbImport, RefusedNamesLeaveTextAndRowAlone) {
  // Refused in turn: only blanks, a leading digit, an inner blank, a minus sign, and another row's
  // name in either case.
  for (const char* bad : {"  ", "1X", "A B", "X-1", "label00300", "LABEL00300"}) {
    RenameFixture f;
    const Lines before = f.lines;
    Logged logged;
    std::string refusal;
    f.rows[0].new_label = bad;
    EXPECT_FALSE(ApplyLabelRenames(f.lines, f.rows, logged.Proc(), &refusal)) << bad;
    EXPECT_EQ(f.lines, before) << bad;
    EXPECT_EQ(f.rows[0].current, "LABEL00200");
    EXPECT_EQ(f.rows[0].new_label, bad);
    // A refusal writes one warning whose text equals what is returned through refusal, and it
    // changes neither the lines nor the row.
    ASSERT_EQ(logged.messages.size(), 1u);
    EXPECT_EQ(logged.messages[0].first, kLogWarning);
    EXPECT_EQ(logged.messages[0].second, refusal);
  }
  RenameFixture f;
  EXPECT_EQ(RefuseLabelName(f.rows, 0, " "), kRefusedEmpty);
  EXPECT_EQ(RefuseLabelName(f.rows, 0, "9A"), kRefusedNotName);
  EXPECT_EQ(RefuseLabelName(f.rows, 0, "Label00300"), kRefusedTaken);
  EXPECT_EQ(RefuseLabelName(f.rows, 0, "label00200"), "");  // its own name in another case
  // Underscore and "@" are accepted in names.
  EXPECT_EQ(RefuseLabelName(f.rows, 0, "_LOOP@2"), "");
  // Rows are renamed in order: the first is refused (the second row still
  // has that name), the second is renamed all the same.
  f.rows[0].new_label = "LABEL00300";
  f.rows[1].new_label = "START";
  std::string refusal;
  EXPECT_FALSE(ApplyLabelRenames(f.lines, f.rows, {}, &refusal));
  EXPECT_EQ(refusal, "Label : LABEL00200 -> LABEL00300 refused: the new name is already a label");
  EXPECT_EQ(f.rows[0].current, "LABEL00200");
  EXPECT_EQ(f.rows[1].current, "START");
  EXPECT_EQ(f.lines[6], "START:");
}

// END and SUBEND are upper-cased, trimmed and moved to column one. SUB gets an empty line before
// it, and a line holding only a number keeps it. RETURN with an operand and SUBPROG, which only
// begins with SUB, stay indented.
TEST(XbImport, TransferDropsNumbersAndIndents) {
  Lines in{" 120 PRINT A", "200 RETURN ", " 210 end", "  220   SUBEND  ", " 300 SUB X(A)", "LABEL00100:", "",
           "400", " 410 RETURN 5", " 420 SUBPROG=1"};
  EXPECT_EQ(TransferToSxb(in, {}), (Lines{"  PRINT A", "RETURN", "END", "SUBEND", "", "SUB X(A)", "LABEL00100:", "",
                                         "400", "  RETURN 5", "  SUBPROG=1"}));
  // Lines are joined with "\n" and no final line end, so a leading empty line gives a leading
  // "\n".
  EXPECT_EQ(JoinEditorLines({"", "A", "B"}), "\nA\nB");
  EXPECT_EQ(JoinEditorLines({}), "");
}

TEST(XbImport, FileIsReadOrReportsItsName) {
  TempDir dir;
  const std::string name = (dir / "prog.xb").string();
  // The CR LF ending in the file is handled as in ConvertText.
  WriteFileAtomic(name, "100 GOTO 100\r\n");
  XbImportResult r = ImportXbFile(name, {});
  EXPECT_EQ(r.lines, (Lines{"", "LABEL00100:", " 100 GOTO LABEL00100"}));
  try {
    ImportXbFile((dir / "missing.xb").string(), {});
    FAIL() << "no error";
  } catch (const FileError& e) {
    // A file that cannot be read throws FileError, and its message names the file.
    EXPECT_NE(std::string(e.what()).find("missing.xb"), std::string::npos);
  }
}

// --- the way back ---

// The line number of the first XB line whose statement is `stmt`.
int LineOf(const std::string& xb, const std::string& stmt) {
  // Each line is split at its first blank, and the rest must equal stmt exactly; -1 when no line
  // matches.
  std::istringstream in(xb);
  std::string line;
  while (std::getline(in, line)) {
    size_t blank = line.find(' ');
    if (blank != std::string::npos && line.substr(blank + 1) == stmt) return std::stoi(line.substr(0, blank));
  }
  return -1;
}

std::vector<std::string> TokenizerProblems(SxbHarness& h) {
  std::vector<std::string> errors;
  // Messages at level 0 or below are collected as problems; higher levels are ignored.
  xbt::Tokenizer tok([&](int level, const std::string& m) {
    if (level <= 0) errors.push_back(m);
  });
  int32_t rc = tok.TokenizeFile(h.Path("prog.xb"), h.Path("PROG"), h.Path("PROG-M"), h.Path("prog.vxr"), "");
  // A non-zero result of TokenizeFile is reported as a problem too.
  if (rc != 0) errors.push_back("tokenizer result " + std::to_string(rc));
  return errors;
}

TEST(XbImport, ImportedProgramTranslatesBackAndTokenizes) {
  XbImportResult r = ConvertText(
      "100 CALL CLEAR\n"
      "110 X=0\n"
      "120 X=X+1\n"
      "130 IF X<3 THEN 120 ELSE 140\n"
      "140 GOSUB 200\n"
      "150 ON X GOTO 160,160,170\n"
      "160 PRINT \"NEVER\"\n"
      "170 CALL SHOW(X)\n"
      "180 END\n"
      "200 PRINT X\n"
      "210 RETURN\n"
      "300 SUB SHOW(A)\n"
      "310 PRINT A\n"
      "320 SUBEND\n");
  std::vector<LabelRow> rows;
  for (const std::string& l : r.labels) rows.push_back({l, ""});
  rows[0].new_label = "LOOP";  // LABEL00120
  ASSERT_TRUE(ApplyLabelRenames(r.lines, rows, {}));
  const std::string sxb = JoinEditorLines(TransferToSxb(r.lines, {}));

  SxbHarness h;
  // The translator numbers the lines anew, so the checks below look up the new numbers by
  // statement text instead of using 120 or 200.
  SxbResult x = h.Translate(sxb + "\n");
  // No translator message at level 1 or below is expected.
  EXPECT_EQ(x.AtMost(1), std::vector<SxbMessage>());
  EXPECT_EQ(XbProblems(x.xb), std::vector<std::string>());
  EXPECT_EQ(TokenizerProblems(h), std::vector<std::string>());
  // The jumps reach the statements they reached before the import.
  const int loop = LineOf(x.xb, "X=X+1");
  const int gosub = LineOf(x.xb, "GOSUB " + std::to_string(LineOf(x.xb, "PRINT X")));
  ASSERT_GT(loop, 0);
  ASSERT_GT(gosub, 0);
  EXPECT_GT(LineOf(x.xb, "IF X<3 THEN " + std::to_string(loop) + " ELSE " + std::to_string(gosub)), 0) << x.xb;
  const std::string never = std::to_string(LineOf(x.xb, "PRINT \"NEVER\""));
  const std::string show = std::to_string(LineOf(x.xb, "CALL SHOW(X)"));
  EXPECT_GT(LineOf(x.xb, "ON X GOTO " + never + ", " + never + ", " + show), 0) << x.xb;
}

}  // namespace
