// "Hex to BIN$": the conversion into quoted BIN$ strings and the text tools.
#include "tools/hex_to_bin.h"

#include <gtest/gtest.h>

#include <string>

using namespace hex_to_bin;

namespace {

// UTF-16 text of plain ASCII, and back, for readable cases.
std::u16string U(std::string_view s) { return std::u16string(s.begin(), s.end()); }
// Narrows UTF-16 back to ASCII for comparison. Any code unit of 128 or more becomes '?', so an
// expected string shows a kept non-ASCII character such as U+2028 as '?'.
std::string A(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// Fields follow BinOptions order: max bytes per string, DATA prefix, ignore line breaks, ignore
// tabs, uppercase. The defaults give 96 bytes, a DATA prefix and uppercase digits.
BinOptions Opt(int max = 96, bool data = true, bool crlf = false, bool tab = false, bool upper = true) {
  return BinOptions{max, data, crlf, tab, upper};
}

// The cases show that CR LF, CR, VT, TAB and empty lines all end or separate strings alike, and
// that the output always joins strings with a single "\n". A max of 0 gives no output at all.
TEST(HexToBin, CreateBinStrings) {
  struct {
    const char* name;
    std::string input;
    BinOptions options;
    std::string output;
  } cases[] = {
      {"defaults", "12 34 AB cd", Opt(), "DATA \"1234ABCD\""},
      {"uppercase off", "12 34 AB cd", Opt(96, true, false, false, false), "DATA \"1234ABcd\""},
      {"data off", "12 34 AB cd", Opt(96, false), "\"1234ABCD\""},
      {"two lines", "0102\n0304", Opt(), "DATA \"0102\"\nDATA \"0304\""},
      {"two lines, CR LF", "0102\r\n0304\r\n", Opt(), "DATA \"0102\"\nDATA \"0304\""},
      {"two lines, CR", "0102\r0304", Opt(), "DATA \"0102\"\nDATA \"0304\""},
      {"vertical tab", "0102\v0304", Opt(), "DATA \"0102\"\nDATA \"0304\""},
      {"ignore CRLF", "0102\n0304", Opt(96, true, true), "DATA \"01020304\""},
      {"ignore CRLF, CR LF", "0102\r\n0304", Opt(96, true, true), "DATA \"01020304\""},
      {"tab separates", "01\t02", Opt(), "DATA \"01\"\nDATA \"02\""},
      {"ignore tab", "01\t02", Opt(96, true, false, true), "DATA \"0102\""},
      {"max 2", "0102030405", Opt(2), "DATA \"0102\"\nDATA \"0304\"\nDATA \"05\""},
      {"max 2, exact", "01020304", Opt(2), "DATA \"0102\"\nDATA \"0304\""},
      {"max 0", "0102030405", Opt(0), ""},
      {"empty lines add nothing", "\n\n01\n\n", Opt(), "DATA \"01\""},
      {"no digits", "xyz, ghi!", Opt(), ""},
      {"empty", "", Opt(), ""},
      {"other characters skipped", ">0A,>0F; g>1", Opt(), "DATA \"0A0F1\""},
  };
  // The case name is streamed so that a failing row identifies itself.
  for (const auto& c : cases) EXPECT_EQ(A(CreateBinStrings(U(c.input), c.options)), c.output) << c.name;
  // Unicode line and paragraph separators end a string too.
  EXPECT_EQ(A(CreateBinStrings(u"01\u202802\u202903", Opt())), "DATA \"01\"\nDATA \"02\"\nDATA \"03\"");
  // Ignoring line breaks also ignores U+2028, so "01" and "02" join into one string.
  EXPECT_EQ(A(CreateBinStrings(u"01\u202802", Opt(96, true, true))), "DATA \"0102\"");
  // Characters beyond ASCII are skipped.
  EXPECT_EQ(A(CreateBinStrings(u"0\u00e91", Opt())), "DATA \"01\"");
  // The default max gives lines of 192 digits.
  std::u16string digits(200, u'A');
  // Max counts bytes, two digits each: 96 bytes make 192 digits, so 200 digits split into 192 and
  // 8. With DATA off, each string is just quoted.
  EXPECT_EQ(A(CreateBinStrings(digits, Opt(96, false))),
            "\"" + std::string(192, 'A') + "\"\n\"" + std::string(8, 'A') + "\"");
}

// ParseMaxChars reports success by its return value and writes the number into v. Blanks around
// the number are accepted. Inner blanks, signs, letters and a ten-digit number are refused.
TEST(HexToBin, MaxChars) {
  int v = -1;
  EXPECT_TRUE(ParseMaxChars(u"96", v));
  EXPECT_EQ(v, 96);
  EXPECT_TRUE(ParseMaxChars(u" 7 ", v));
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(ParseMaxChars(u"0", v));
  EXPECT_EQ(v, 0);
  for (const char16_t* bad : {u"", u"   ", u"9a", u"-1", u"1 2", u"1234567890"}) EXPECT_FALSE(ParseMaxChars(bad, v)) << A(bad);
  EXPECT_EQ(MaxCharHint(96), kMaxCharHint);
  EXPECT_EQ(MaxCharHint(127), kMaxCharHint);
  // From 128 upward the hint gains the too-long warning. At 127 it does not.
  EXPECT_EQ(MaxCharHint(128), std::string(kMaxCharHint) + kMaxCharTooLong);
  EXPECT_EQ(MaxCharHint(999), std::string(kMaxCharHint) + kMaxCharTooLong);
}

TEST(HexToBin, RemoveNonHex) {
  struct {
    std::string input;
    bool sibling;
    std::string output;
  } cases[] = {
      {"A1,ZZ>3", false, "A1    3"},
      {"A1,ZZ>3", true, "A1     "},
      {"3", true, " "},
      {"3", false, "3"},
      {"ab\ncd", true, "ab\ncd"},        // line breaks stay
      {"a\nb", true, " \n "},            // but are no digits
      {"1\t2\r3\v4", false, "1\t2\r3\v4"},  // TAB, CR and VT stay
      {">0A,>0F", true, " 0A  0F"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    std::u16string out = RemoveNonHex(U(c.input), c.sibling);
    EXPECT_EQ(A(out), c.output) << c.input;
    EXPECT_EQ(out.size(), c.input.size());
  }
  // U+2028 survives, so A renders it as '?'. U+00E9 on the next line becomes a space.
  EXPECT_EQ(A(RemoveNonHex(u"1\u20282", false)), "1?2");  // U+2028 kept
  EXPECT_EQ(A(RemoveNonHex(u"1\u00e92", false)), "1 2");
}

// In the cases, a run of four spaces vanishes, while runs of three and five leave one space. Lines
// are trimmed of blanks and tabs, and empty lines are dropped.
TEST(HexToBin, CondenseText) {
  struct {
    std::string input, output;
  } cases[] = {
      {"    ", ""},
      {"a   b", "a b"},
      {"a    b", "ab"},
      {"a     b", "a b"},
      {"  x  \n    \n\ty\t", "x\ny"},
      {"a\n\n\nb", "a\nb"},
      {"a b", "a b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(A(CondenseText(U(c.input))), c.output) << c.input;
}

// Replacement runs left to right without overlap, so "aaa" with "aa" becomes "aa". An empty
// pattern leaves the text unchanged.
TEST(HexToBin, ReplaceAndByteList) {
  EXPECT_EQ(A(ReplaceAll(u"aXbXX", u"X", u"--")), "a--b----");
  EXPECT_EQ(A(ReplaceAll(u"aXbx", u"x", u"")), "aXb");  // case-sensitive
  EXPECT_EQ(A(ReplaceAll(u"aaa", u"aa", u"a")), "aa");
  EXPECT_EQ(A(ReplaceAll(u"abc", u"", u"z")), "abc");
  // Only a lowercase "byte" is removed; "BYTE" stays. ">0" before a single nibble is dropped along
  // with its comma.
  EXPECT_EQ(A(ByteListToHex(u"byte >0A,>0F")), " AF");
  EXPECT_EQ(A(ByteListToHex(u"        byte >01,>02,>03")), " 123");
  // Only nibbles lose their ">": ">1A" keeps it.
  EXPECT_EQ(A(ByteListToHex(u"byte >1A,>0B")), " >1AB");
  EXPECT_EQ(A(ByteListToHex(u"BYTE >0C")), "BYTE C");
}

// Columns from the first index up to, but not including, the second are cut from each line.
// Shorter lines lose only what they have, and an empty or reversed range changes nothing.
TEST(HexToBin, RemoveColumns) {
  EXPECT_EQ(A(RemoveColumns(u"abcdefg\n1234567\nxy\nabc", 2, 5)), "abfg\n1267\nxy\nab");
  EXPECT_EQ(A(RemoveColumns(u"abcdefg", 2, 2)), "abcdefg");
  EXPECT_EQ(A(RemoveColumns(u"abcdefg", 5, 2)), "abcdefg");
  EXPECT_EQ(A(RemoveColumns(u"abcdefg", 0, 10)), "");
  EXPECT_EQ(A(RemoveColumns(u"abcdefg\n", 6, 7)), "abcdef\n");
  EXPECT_EQ(RemoveColsLabel(2, 5), "Remove Cols: 2 to 5");
  // With equal bounds the label ends after "Remove Cols: ".
  EXPECT_EQ(RemoveColsLabel(3, 3), "Remove Cols: ");
}

}  // namespace
