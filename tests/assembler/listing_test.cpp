// The paged listing and the error reports.
#include <gtest/gtest.h>

#include "asm_test_support.h"

namespace {

std::string PageHeader(const std::string& title, int page) {
  // The title is padded to 60 columns so that the page field always starts at the same column. For
  // example, "NEW TITLE" has 9 characters and gets 51 spaces. A title longer than 60 characters
  // must not be passed.
  std::string t = title + std::string(60 - title.size(), ' ');
  char buf[16];
  std::snprintf(buf, sizeof buf, " PAGE %04d", page);
  return "\f\r\n Zelk Cross Assembler\r\n" + t + buf + "\r\n";
}

// The next search starts at p + 1, so overlapping matches also count. For example, "aa" occurs
// twice in "aaa".
size_t CountOf(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
  return n;
}

// The CLR line takes two words, and the second is listed on a continuation line with a blank line
// number. BYTE 1,2 lists each byte at its own address, 4 and then 5. EQU shows its value with no
// address. The trailing apostrophe in 0000' marks START as relocatable.
TEST(Listing, LineFormats) {
  AsmRun r = Assemble(Lines({"* a comment", "START  CLR  @>1234(R1)", "V      EQU  >10", "       BYTE 1,2", "       DATA START",
                             "       END"}),
                      {"-R", "-L"});
  ASSERT_EQ(r.rc, 0) << r.out;
  std::string expected = PageHeader("VERSION 3.5/D", 1) +
                         "  0001            * a comment\r\n"
                         "  0002 0000 04E1  START  CLR  @>1234(R1)\r\n"
                         "       0002 1234 \r\n"
                         "  0003      0010  V      EQU  >10\r\n"
                         "  0004 0004   01         BYTE 1,2\r\n"
                         "       0005   02 \r\n"
                         "  0005 0006 0000'        DATA START\r\n"
                         "  0006                   END\r\n"
                         "  0000 ERRORS\r\n";
  EXPECT_EQ(r.lst, expected);
}

TEST(Listing, SixtiethLineOpensPageTwo) {
  std::vector<std::string> src;
  for (int i = 1; i <= 60; ++i) src.push_back("* line " + std::to_string(i));
  src.push_back("       END");
  AsmRun r = Assemble(Lines(src), {"-L"});
  size_t p2 = r.lst.find(PageHeader("VERSION 3.5/D", 2));
  // The position comparisons below only make sense once the header is known to be found.
  ASSERT_NE(p2, std::string::npos);
  EXPECT_LT(r.lst.find("* line 59\r\n"), p2);
  EXPECT_GT(r.lst.find("* line 60\r\n"), p2);
}

TEST(Listing, TitleAndPage) {
  // Each PAGE directive starts a new page, so three pages result, and every header shows the same
  // title.
  AsmRun r = Assemble(Lines({"       TITL 'FIRST'", "       DATA 1", "       PAGE", "       TITL 'NEW TITLE'",
                             "       DATA 2", "       PAGE", "       DATA 3", "       END"}),
                      {"-L"});
  EXPECT_NE(r.lst.find(PageHeader("NEW TITLE", 1)), std::string::npos) << r.lst;  // the title of pass 1's end
  EXPECT_NE(r.lst.find(PageHeader("NEW TITLE", 2)), std::string::npos);
  EXPECT_NE(r.lst.find(PageHeader("NEW TITLE", 3)), std::string::npos);
  EXPECT_EQ(r.lst.find("TITL '"), std::string::npos);  // TITL lines are not listed
  // A listed PAGE directive would end in " PAGE" followed directly by CRLF. The page headers don't
  // match this because their " PAGE" is followed by a number.
  EXPECT_EQ(r.lst.find(" PAGE\r\n"), std::string::npos);
}

TEST(Listing, PassOneErrorsOnAPageOfTheirOwn) {
  // Defining LBL twice puts the pass-1 error on its own page at the very start of the listing. The
  // console gets the same text with plain newlines.
  AsmRun r = Assemble(Lines({"LBL    DATA 1", "LBL    DATA 2", "       END"}), {"-L"});
  EXPECT_EQ(r.rc, 1);
  std::string first = "\f\r\n Zelk Cross Assembler\r\n PASS 1 ERRORS\r\n*****  MULTIPLE SYMBOLS - 0002\r\n";
  EXPECT_EQ(r.lst.substr(0, first.size()), first) << r.lst;
  EXPECT_TRUE(r.Has(" PASS 1 ERRORS\n*****  MULTIPLE SYMBOLS - 0002\n")) << r.out;
  // pass 2 re-values the label and says so, with a detail line that does not count
  EXPECT_TRUE(r.Has("*****  PASS1 AND PASS2 SYMBOL ADDRESS OR VALUE OUT OF SYNC - 0002\n"
                    "*****  NAME: LBL, PREVIOUS VALUE: >0000, NEW VALUE: >0002\n"))
      << r.out;
  // The count is two: the multiple-symbols error and the out-of-sync error. The NAME detail line
  // is not counted.
  EXPECT_NE(r.lst.find("  0002 ERRORS"), std::string::npos);
}

TEST(Listing, UnlStopsSourceLinesNotErrors) {
  // The hidden DATA line still reports its undefined symbol. The UNL and LIST directives still
  // appear in the listing.
  AsmRun r = Assemble(Lines({"       UNL", "       DATA HIDDEN", "       LIST", "       END"}), {"-L"});
  EXPECT_EQ(r.lst.find("DATA HIDDEN"), std::string::npos);
  EXPECT_NE(r.lst.find("*****  UNDEFINED SYMBOL - 0002"), std::string::npos);
  EXPECT_NE(r.lst.find("UNL"), std::string::npos);
  EXPECT_NE(r.lst.find("LIST"), std::string::npos);
}

TEST(Listing, LongSourceLineIsCutAtSixty) {
  // The line is 14 + 70 = 84 characters long, but only its first 60 appear after the address and
  // value columns.
  std::string line = "       DATA 1 " + std::string(70, 'C');
  AsmRun r = Assemble(Lines({line, "       END"}), {"-L"});
  EXPECT_NE(r.lst.find("  0001 0000 0001  " + line.substr(0, 60) + "\r\n"), std::string::npos);
}

TEST(Listing, SymbolAndSegmentDumps) {
  AsmRun r = Assemble(Lines({"       DEF  A", "       REF  E", "A      DATA 1", "B      EQU  2", "       DSEG", "       DATA 3",
                             "       END"}),
                      {"-L", "-S", "-s"});
  ASSERT_EQ(r.rc, 0) << r.out;
  // "  %c %-6.6s  %04X  " per symbol
  std::string dump = "  D A       0000      B       0002    E E       0000  \r\n";
  size_t p2 = r.lst.find(PageHeader("VERSION 3.5/D", 2));
  size_t pd = r.lst.find(dump);
  ASSERT_NE(pd, std::string::npos) << r.lst;
  EXPECT_EQ(p2 + PageHeader("VERSION 3.5/D", 2).size(), pd);
  // These 16 characters show that the error trailer follows the dump directly and ends with the
  // form feed that opens page 3.
  EXPECT_EQ(r.lst.substr(pd + dump.size(), 16), "  0000 ERRORS\r\n\f");
  EXPECT_NE(r.lst.find(PageHeader("VERSION 3.5/D", 3) + "  SEGMENT RORG     SIZE 00002 (>0002) BYTES\r\n"
                                                         "  SEGMENT $DATA    SIZE 00002 (>0002) BYTES\r\n"),
            std::string::npos)
      << r.lst;
}

TEST(Listing, ConsoleSymbolDump) {
  // With -P the dump goes to the console. A's marker column shows an apostrophe, and B's column is
  // blank.
  AsmRun r = Assemble(Lines({"A      DATA 1", "B      EQU  2", "       END"}), {"-P"});
  EXPECT_TRUE(r.Has("\nSymbol table dump:\n\n  ' A       0000     B       0002 \n")) << r.out;
}

TEST(Listing, ConditionalLines) {
  // The #if and #else lines show FALSE or TRUE where an address would go. DATA 1 is listed without
  // an address or value and writes nothing, so word 0 holds 2.
  AsmRun r = Assemble(Lines({"#if 0", "       DATA 1", "#else", "       DATA 2", "#endif", "       END"}), {"-L"});
  ASSERT_EQ(r.rc, 0) << r.out;
  EXPECT_NE(r.lst.find("  0001 FALSE      #if 0\r\n"), std::string::npos) << r.lst;
  EXPECT_NE(r.lst.find("  0002                   DATA 1\r\n"), std::string::npos);
  EXPECT_NE(r.lst.find("  0003 TRUE       #else\r\n"), std::string::npos);
  EXPECT_NE(r.lst.find("  0004 0000 0002         DATA 2\r\n"), std::string::npos);
  EXPECT_NE(r.lst.find("  0005 TRUE       #endif\r\n"), std::string::npos);
  EXPECT_EQ(r.image.Word(0), 2);
}

TEST(Listing, MissingEndAndInvalidMnemonic) {
  AsmRun r = Assemble(Lines({"       FOO  1,2", "       DATA 1"}), {"-L"});
  EXPECT_NE(r.lst.find("  0001 0000 1000         FOO  1,2\r\n*****  INVALID MNEMONIC - 0001\r\n"), std::string::npos)
      << r.lst;
  EXPECT_NE(r.lst.find("  0003                   END\r\n*****  END ASSUMED - 0003\r\n"), std::string::npos);
  EXPECT_EQ(r.image.Word(2), 1);  // FOO takes two bytes but writes nothing
  EXPECT_EQ(r.image.BytesWritten(), 2u);
  EXPECT_TRUE(r.Has("THE FOLLOWING SYMBOLS ARE UNDEFINED:\nFOO\n"));
  // The undefined-symbol list appears exactly once in the listing.
  EXPECT_EQ(CountOf(r.lst, "   THE FOLLOWING SYMBOLS ARE UNDEFINED:\r\nFOO\r\n"), 1u);
}

}  // namespace
