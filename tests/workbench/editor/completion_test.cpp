// The completion list, the library scan, the rewrite of a chosen entry and
// the search for a jump target, without a widget.
#include "workbench/editor/completion.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../../common/test_support.h"
#include "common/file_util.h"
#include "workbench/editor/jump_history.h"

namespace {

// Parent folders are created first. Binary mode writes "\r\n" exactly as given.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

bool Has(const CompletionList& list, const std::string& entry) {
  for (const std::string& e : list.entries())
    if (e == entry) return true;
  return false;
}

// Log collects the level and message of each call made through the TLogProc it hands out.
struct Log {
  std::vector<std::pair<int, std::string>> lines;
  TLogProc proc() {
    return [this](int level, const std::string& msg) { lines.emplace_back(level, msg); };
  }
};

}  // namespace

TEST(Completion, BaseWordList) {
  const auto& words = BaseWordList();
  // 129 base words, of which 29 are entries ending in " - call".
  ASSERT_EQ(words.size(), 129u);
  EXPECT_EQ(words.front(), "ABS");
  EXPECT_EQ(words.back(), "XOR");
  int calls = 0;
  for (const std::string& w : words) calls += w.ends_with(" - call");
  EXPECT_EQ(calls, 29);
}

TEST(Completion, ListIsSortedWithoutCaseAndDropsCaseBlindDuplicates) {
  CompletionList list;
  // "hchar( - call" and "ABC" are dropped as case-blind duplicates of entries added earlier.
  for (const char* e : {"LOOP_2 - label", "loopa - label", "HCHAR( - call", "hchar( - call", "Abc", "ABC", "@X"})
    list.Add(e);
  // Upper-case fold: "_" (95) sorts after the letters, "@" (64) before them.
  EXPECT_EQ(list.entries(),
            (std::vector<std::string>{"@X", "Abc", "HCHAR( - call", "loopa - label", "LOOP_2 - label"}));
}

TEST(Completion, LibraryLines) {
  struct Case {
    std::string line;
    std::vector<std::string> entries;
  } cases[] = {
      {"INTERNAL: A B", {" - call", "A - call", "B - call"}},
      {"internal:x  y", {" - call", "X - call", "Y - call"}},
      {"CALL HCHAR(1,2,3)", {"HCHAR( - call"}},
      {"  call clear  ", {"CLEAR - call"}},
      {"SUB NAME (X)", {"NAME - call"}},
      {"ASM FOO(A)", {"FOO( - call (ASM)"}},
      {"LOOP1:", {"LOOP1 - label"}},
      {"LOOP_2: PRINT X", {"LOOP_2 - label"}},
      {"PRINT A$:B", {}},
      {":X", {" - label"}},
      {"PRINT X", {}},
      {"SUBEND", {}},
  };
  // Each case writes a library holding its one line. The wanted entries are added to a
  // CompletionList of their own, so both sides share the same order and the same duplicate rule.
  // An empty name still yields " - call" or " - label".
  TempDir dir;
  for (const Case& c : cases) {
    Write(dir / "lib.xblib", c.line + "\r\n");
    CompletionList list;
    ScanLibraryNames((dir / "lib.xblib").string(), list, nullptr);
    std::vector<std::string> want = c.entries;
    CompletionList sorted;
    for (const std::string& e : want) sorted.Add(e);
    EXPECT_EQ(list.entries(), sorted.entries()) << c.line;
  }
}

TEST(Completion, MissingAndEmptyLibraryNames) {
  Log log;
  CompletionList list;
  // An empty path is skipped without a log line. A missing file logs at level 2 and adds nothing.
  ScanLibraryNames("", list, log.proc());
  EXPECT_TRUE(log.lines.empty());
  ScanLibraryNames("/no/such/user.xblib", list, log.proc());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], (std::pair<int, std::string>{2, "Library /no/such/user.xblib not found."}));
  EXPECT_TRUE(list.entries().empty());
}

TEST(Completion, BuildFromEverySource) {
  TempDir dir;
  Write(dir / "prog" / "lib" / "Sprites.xbpkg", "SUB MOVESPRITE(N)\nCALL CLEAR\n");
  Write(dir / "prog" / "lib" / "Unticked.xbpkg", "SUB NEVER\n");
  Write(dir / "prog" / "lib" / "StdLib.xblib", "SUB STDSUB\n");
  Write(dir / "user.xblib", "ASM FASTFILL(A)\n");
  Write(dir / "game.sxb", "MAINLOOP: GOSUB DRAW\nPRINT A$:B\n");
  CompletionSources s;
  s.variableNames = {"AB", "ABC", "SCORE"};
  s.userLibrary = (dir / "user.xblib").string();
  s.programFolder = dir / "prog";
  s.tickedPackages = {"Sprites.xbpkg", "Missing.xbpkg"};
  s.standardLibrary = true;
  s.sxbFile = (dir / "game.sxb").string();
  Log log;
  // The two-letter "AB" gets no variable entry, while "ABC" does. The unticked package is not
  // read. The ticked but missing one logs a single line.
  CompletionList list = BuildCompletionList(s, log.proc());
  for (const char* e : {"ABC - variable", "SCORE - variable", "FASTFILL( - call (ASM)", "MOVESPRITE( - call",
                        "STDSUB - call", "MAINLOOP - label", "CLEAR - call", "PRINT"})
    EXPECT_TRUE(Has(list, e)) << e;
  EXPECT_FALSE(Has(list, "AB - variable"));
  EXPECT_FALSE(Has(list, "NEVER - call"));
  // The six new entries are ABC, SCORE, FASTFILL, MOVESPRITE, STDSUB and MAINLOOP.
  EXPECT_EQ(list.entries().size(), 129u + 6u);  // the library's CLEAR is the base list's
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].second, "Library " + (dir / "prog" / "lib" / "Missing.xbpkg").string() + " not found.");

  s.standardLibrary = false;
  EXPECT_FALSE(Has(BuildCompletionList(s, nullptr), "STDSUB - call"));
}

TEST(Completion, RewriteOfTheChosenEntry) {
  struct Case {
    const char* line;  // the prefix ends the line
    const char* prefix;
    const char* chosen;
    const char* inserted;
  } cases[] = {
      {"hch", "hch", "HCHAR( - call", "call hchar("},
      {"CALL HCH", "HCH", "HCHAR( - call", "HCHAR("},
      {"Hch", "Hch", "HCHAR( - call", "CALL HCHAR("},
      {"CO", "CO", "COUNT - variable", "COUNT"},
      {"call  hch", "hch", "HCHAR( - call", "call hchar("},  // the four bytes are "all "
      {"100 CALL SO", "SO", "SOUND( - call", "SOUND("},
      {"  IF X THEN FA", "FA", "FASTFILL( - call (ASM)", "CALL FASTFILL("},
      {"pr", "pr", "PRINT", "print"},
      {"", "", "LOOP1 - label", "loop1"},
      {"Go", "Go", "GOSUB", "GOSUB"},
  };
  for (const Case& c : cases) {
    std::string_view line = c.line;
    // Column is the 1-based start of the prefix. For "CALL HCH" with "HCH" that is 8-3+1 = 6.
    const int column = static_cast<int>(line.size() - std::string_view(c.prefix).size()) + 1;
    // The cases show the rules. A lower-case prefix gets lower-case text, and otherwise upper case
    // is used. A call gets "CALL " unless a CALL already comes before it. A plain keyword takes
    // the prefix's case only when the prefix is all lower case, so "Go" gives "GOSUB".
    EXPECT_EQ(RewriteCompletion(c.chosen, c.prefix, line, column), c.inserted) << c.line;
  }
}

TEST(Completion, PrefixBeforeTheCaret) {
  struct Case {
    const char* line;
    int caret;
    int start;
  } cases[] = {
      {"  CALL HCH", 10, 7}, {"X=HCH", 5, 0}, {"CALL HCHAR(1,VCH", 16, 11}, {"A(I).B", 6, 5}, {"PRINT CHR$", 10, 6},
      {"HCH  ", 5, 5},       {"", 0, 0},      {"SEG$(A$,1", 4, 0},
  };
  // Starts are 0-based. In "  CALL HCH" the blank before "HCH" makes the start 7. "$" stays part
  // of "CHR$". Trailing blanks give an empty prefix at the caret.
  for (const Case& c : cases) EXPECT_EQ(CompletionPrefixStart(c.line, c.caret), c.start) << c.line;
  // Matching is case-blind on the start of each entry, and an empty prefix matches every entry.
  EXPECT_EQ(MatchingEntries({"COINC( - call", "COLOR( - call", "COUNT - variable", "CHR$"}, "co"),
            (std::vector<std::string>{"COINC( - call", "COLOR( - call", "COUNT - variable"}));
  EXPECT_EQ(MatchingEntries({"A", "B"}, "").size(), 2u);
}

TEST(JumpTarget, LabelsAndSubroutines) {
  struct Case {
    const char* text;
    const char* word;
    bool found;
    size_t start, end;
  } cases[] = {
      {"GOSUB LOOP1\nLOOP1: PRINT", "loop1", true, 12, 18},
      {"A=MAX(1)\nMAX: X=1", "X", true, 11, 13},  // the "X:" inside "MAX:"
      {"CALL NAME(1)\nSUB NAME(A)", "NAME", true, 13, 21},
      {"sub name\nNAME: ", "NAME", true, 9, 14},  // a label wins over a subroutine
      {"GOTO NOWHERE", "NOWHERE", false, 0, 0},
      {"A: B", "", false, 0, 0},
  };
  for (const Case& c : cases) {
    // Offsets are in bytes. "GOSUB LOOP1\n" is 12 bytes, so the label "LOOP1:" spans 12 to 18,
    // colon included. The subroutine spans "SUB NAME", 13 to 21, without its parenthesis.
    auto t = FindJumpTarget(c.text, c.word);
    ASSERT_EQ(t.has_value(), c.found) << c.text;
    if (t) {
      EXPECT_EQ(t->start, c.start) << c.text;
      EXPECT_EQ(t->end, c.end) << c.text;
    }
  }
  // Jump-back words are matched case-blind and only as whole words, so "RETURNS" does not count.
  EXPECT_TRUE(IsJumpBackWord("return"));
  EXPECT_TRUE(IsJumpBackWord("SubEnd"));
  EXPECT_TRUE(IsJumpBackWord("SUBEXIT"));
  EXPECT_FALSE(IsJumpBackWord("RETURNS"));
  JumpHistory h;
  // The history is last-in, first-out. Popping it while empty gives 1.
  EXPECT_EQ(h.Pop(), 1);
  h.Push(31);
  h.Push(40);
  EXPECT_EQ(h.Pop(), 40);
  EXPECT_EQ(h.Pop(), 31);
  EXPECT_EQ(h.Pop(), 1);
  EXPECT_EQ(FirstVisibleLineFor(30), 25);
  EXPECT_EQ(FirstVisibleLineFor(5), 0);
}
