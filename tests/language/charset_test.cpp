/*
 * Tests the character set store: three sets of 256 codes, each holding a hex pattern and grouping
 * fields, mirrored into a bitmap where set s fills the 8-pixel column at x = s*8 and code c the
 * rows from c*8. The tests check the starting contents against the standard font, that setters
 * check their ranges and redraw the glyph, the hex and padding helpers, and the lookups that
 * report changed patterns or join runs of patterns from a #CHAR reference.
 */
#include "language/charset.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Glyph of [set][code] read back from the bitmap as 8 rows of "#" (ink) and
// "." (paper).
std::vector<std::string> GlyphRows(const CharSetStore& store, int set, int code) {
  std::vector<std::string> rows;
  for (int r = 0; r < 8; ++r) {
    std::string row;
    for (int c = 0; c < 8; ++c) {
      // Each glyph cell is addressed as set*8 across and code*8 down; any value other than ink or
      // paper would mean the drawing wrote something else.
      uint8_t px = store.Bitmap().Pixel(set * 8 + c, code * 8 + r);
      EXPECT_TRUE(px == CharSetBitmap::kInk || px == CharSetBitmap::kPaper);
      row += px == CharSetBitmap::kInk ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

std::string HexOfRows(const uint8_t (&rows)[8]) {
  // Builds the 16-digit upper-case hex form used for patterns, two digits a row; the 3-byte buffer
  // holds the two digits and the terminator.
  std::string s;
  char buf[3];
  for (uint8_t b : rows) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    s += buf;
  }
  return s;
}

}  // namespace

TEST(CharSet, InitialContents) {
  CharSetStore store;
  // Only sets 0 and 1 start with the standard font, for codes 32..126; set 2 code 0 alone starts
  // as a 1x1 group of itself with mode 0 and first 0, and every other entry is ungrouped, with
  // mode and first -1 and no size.
  for (int set = 0; set < kCharSetCount; ++set) {
    for (int code = 0; code < kCharCodeCount; ++code) {
      const TCharDef& e = store.Entry(set, code);
      bool standard = set <= 1 && code >= 32 && code <= 126;
      EXPECT_EQ(e.Pattern, standard ? std::string(DefaultPatterns[code - 32]) : std::string()) << set << "/" << code;
      if (set == 2 && code == 0) {
        EXPECT_EQ(e, (TCharDef{"", 0, 0, 1, 1}));
      } else {
        EXPECT_EQ(e.Mode, -1);
        EXPECT_EQ(e.First, -1);
        EXPECT_EQ(e.Cols, 0);
        EXPECT_EQ(e.Rows, 0);
      }
    }
  }
  // Code 32, the blank, is sixteen zeros rather than empty, unlike the codes outside 32..126.
  EXPECT_EQ(store.Entry(0, 32).Pattern, "0000000000000000");
  EXPECT_EQ(store.Entry(1, 32).Pattern, "0000000000000000");
  EXPECT_STREQ(kCharSetNames[0], "XB");
  EXPECT_STREQ(kCharSetNames[1], "XB256");
  EXPECT_STREQ(kCharSetNames[2], "Auxiliary");
}

TEST(CharSet, InitResetsChangesAndStoresAreIndependent) {
  // Changing a leaves b at the defaults, so the stores share no state; InitCharSets then restores
  // pattern and grouping fields and redraws, as row 0 of A shows, inked under the FF pattern and
  // blank in the standard glyph.
  CharSetStore a, b;
  a.SetEntry(0, 65, {"FFFFFFFFFFFFFFFF", 0, 65, 1, 1});
  a.SetPattern(2, 10, "18");
  EXPECT_EQ(b.Entry(0, 65).Pattern, DefaultPattern(65));
  EXPECT_EQ(b.Entry(2, 10).Pattern, "");
  a.InitCharSets();
  EXPECT_EQ(a.Entry(0, 65), (TCharDef{DefaultPattern(65), -1, -1, 0, 0}));
  EXPECT_EQ(a.Entry(2, 10).Pattern, "");
  EXPECT_EQ(GlyphRows(a, 2, 10)[3], "........");
  EXPECT_EQ(GlyphRows(a, 0, 65)[0], "........");
}

// The console's standard characters, written out row by row from the
// TI-99/4A's character set: every glyph keeps the top row blank, letters are
// five pixels wide in columns 1..5, lower-case letters are small capitals in
// rows 3..7.
TEST(CharSet, StandardPatternsAreTheConsoleFont) {
  struct Case {
    int code;
    uint8_t rows[8];
  } cases[] = {
      {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {'!', {0x00, 0x10, 0x10, 0x10, 0x10, 0x10, 0x00, 0x10}},
      {'"', {0x00, 0x28, 0x28, 0x28, 0x00, 0x00, 0x00, 0x00}},
      {'#', {0x00, 0x28, 0x28, 0x7C, 0x28, 0x7C, 0x28, 0x28}},
      {'$', {0x00, 0x38, 0x54, 0x50, 0x38, 0x14, 0x54, 0x38}},
      {',', {0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x10, 0x20}},
      {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x30}},
      {'/', {0x00, 0x00, 0x04, 0x08, 0x10, 0x20, 0x40, 0x00}},
      {'0', {0x00, 0x38, 0x44, 0x44, 0x44, 0x44, 0x44, 0x38}},
      {'1', {0x00, 0x10, 0x30, 0x10, 0x10, 0x10, 0x10, 0x38}},
      {'4', {0x00, 0x08, 0x18, 0x28, 0x48, 0x7C, 0x08, 0x08}},
      {'7', {0x00, 0x7C, 0x04, 0x08, 0x10, 0x20, 0x20, 0x20}},
      {'9', {0x00, 0x38, 0x44, 0x44, 0x3C, 0x04, 0x08, 0x30}},
      {'?', {0x00, 0x38, 0x44, 0x04, 0x08, 0x10, 0x00, 0x10}},
      {'@', {0x00, 0x38, 0x44, 0x5C, 0x54, 0x5C, 0x40, 0x38}},
      {'A', {0x00, 0x38, 0x44, 0x44, 0x7C, 0x44, 0x44, 0x44}},
      {'B', {0x00, 0x78, 0x24, 0x24, 0x38, 0x24, 0x24, 0x78}},
      {'G', {0x00, 0x3C, 0x40, 0x40, 0x5C, 0x44, 0x44, 0x38}},
      {'M', {0x00, 0x44, 0x6C, 0x54, 0x54, 0x44, 0x44, 0x44}},
      {'O', {0x00, 0x7C, 0x44, 0x44, 0x44, 0x44, 0x44, 0x7C}},
      {'Q', {0x00, 0x38, 0x44, 0x44, 0x44, 0x54, 0x48, 0x34}},
      {'W', {0x00, 0x44, 0x44, 0x44, 0x54, 0x54, 0x54, 0x28}},
      {'Z', {0x00, 0x7C, 0x04, 0x08, 0x10, 0x20, 0x40, 0x7C}},
      {'\\', {0x00, 0x00, 0x40, 0x20, 0x10, 0x08, 0x04, 0x00}},
      {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7C}},
      {'a', {0x00, 0x00, 0x00, 0x38, 0x44, 0x7C, 0x44, 0x44}},
      {'g', {0x00, 0x00, 0x00, 0x3C, 0x40, 0x5C, 0x44, 0x38}},
      {'j', {0x00, 0x00, 0x00, 0x08, 0x08, 0x08, 0x48, 0x30}},
      {'s', {0x00, 0x00, 0x00, 0x3C, 0x40, 0x38, 0x04, 0x78}},
      {'z', {0x00, 0x00, 0x00, 0x7C, 0x08, 0x10, 0x20, 0x7C}},
      {'{', {0x00, 0x18, 0x20, 0x20, 0x40, 0x20, 0x20, 0x18}},
      {'|', {0x00, 0x10, 0x10, 0x10, 0x00, 0x10, 0x10, 0x10}},
      {'~', {0x00, 0x00, 0x20, 0x54, 0x08, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultPattern(c.code), HexOfRows(c.rows)) << "code " << c.code;

  // Every standard pattern is sixteen upper-case hex digits with a blank top row; codes outside
  // 32..126, negative or large, give an empty string rather than an error.
  for (int code = 32; code <= 126; ++code) {
    std::string p = DefaultPattern(code);
    ASSERT_EQ(p.size(), 16u) << code;
    EXPECT_EQ(p.substr(0, 2), "00") << code;
    EXPECT_EQ(p.find_first_not_of("0123456789ABCDEF"), std::string::npos) << code;
  }
  EXPECT_EQ(DefaultPattern(31), "");
  EXPECT_EQ(DefaultPattern(127), "");
  EXPECT_EQ(DefaultPattern(-1), "");
  EXPECT_EQ(DefaultPattern(1000), "");
}

TEST(CharSet, BitmapShowsGlyphsAtTheirPlace) {
  CharSetStore store;
  // "A" in set 1 lies at x 8..15, y 520..527.
  std::vector<std::string> a = {"........", "..###...", ".#...#..", ".#...#..",
                                ".#####..", ".#...#..", ".#...#..", ".#...#.."};
  EXPECT_EQ(GlyphRows(store, 1, 'A'), a);
  // Row 1 of A is hex 38, 00111000, so column 2 is ink and column 1 is paper.
  EXPECT_EQ(store.Bitmap().Pixel(8 + 2, 65 * 8 + 1), CharSetBitmap::kInk);
  EXPECT_EQ(store.Bitmap().Pixel(8 + 1, 65 * 8 + 1), CharSetBitmap::kPaper);
  // The same code of set 2 is empty: all paper.
  EXPECT_EQ(GlyphRows(store, 2, 'A'), std::vector<std::string>(8, "........"));

  // An 8-digit pattern draws rows 0..3 only; lower case digits count.
  store.SetPattern(2, 255, "ff81a55a");
  // Each hex pair is one row, leftmost bit first: a5 is 10100101, drawn #.#..#.#, and rows without
  // digits stay paper.
  std::vector<std::string> g = {"########", "#......#", "#.#..#.#", ".#.##.#.",
                                "........", "........", "........", "........"};
  EXPECT_EQ(GlyphRows(store, 2, 255), g);
  // An empty pattern redraws the cell as all paper, so old ink does not stay behind.
  store.SetPattern(2, 255, "");
  EXPECT_EQ(GlyphRows(store, 2, 255), std::vector<std::string>(8, "........"));

  // The bitmap is 24 pixels wide (three sets of 8) and 2048 tall (256 codes of 8), and reads
  // outside it throw.
  EXPECT_THROW(store.Bitmap().Pixel(24, 0), CharSetError);
  EXPECT_THROW(store.Bitmap().Pixel(0, 2048), CharSetError);
  EXPECT_THROW(store.Bitmap().Pixel(-1, 0), CharSetError);
}

TEST(CharSet, HexBinConversions) {
  // Each character becomes four bits, case does not matter, and any other character gives 0000, so
  // "x " gives eight zeros.
  EXPECT_EQ(HexToBin("a1"), "10100001");
  EXPECT_EQ(HexToBin("G"), "0000");
  EXPECT_EQ(HexToBin("09Ff"), "0000100111111111");
  EXPECT_EQ(HexToBin(""), "");
  EXPECT_EQ(HexToBin("x "), "00000000");

  struct Case {
    const char* bits;
    char want;
  } cases[] = {{"0000", '0'}, {"1001", '9'}, {"1010", 'A'}, {"1111", 'F'},
               {"101", 'X'},  {"10100", 'X'}, {"10a0", 'X'}, {"", 'X'}};
  // Only exactly four characters, each 0 or 1, give a digit; any other length or character gives
  // X.
  for (const Case& c : cases) EXPECT_EQ(BinToHexDigit(c.bits), c.want) << c.bits;

  // The width counts the minus sign as a character, so -1 at width 3 is 0-1, and a number wider
  // than the width is kept whole.
  EXPECT_EQ(ZeroPadInt(7, 3), "007");
  EXPECT_EQ(ZeroPadInt(65, 3), "065");
  EXPECT_EQ(ZeroPadInt(-1, 3), "0-1");
  EXPECT_EQ(ZeroPadInt(1234, 2), "1234");
  EXPECT_EQ(ZeroPadInt(5, 14), "00000000000005");  // not limited to ten zeros
}

TEST(CharSet, SettersCheckRangesAndCutPatterns) {
  CharSetStore store;
  const TCharDef before = store.Entry(0, 65);
  struct Case {
    int set, code;
    TCharDef def;
  } bad[] = {
      {3, 0, {}},  {-1, 0, {}}, {0, 256, {}}, {0, -1, {}},
      {0, 65, {"00", 4, 65, 1, 1}},  {0, 65, {"00", -2, 65, 1, 1}}, {0, 65, {"00", 0, 256, 1, 1}},
      {0, 65, {"00", 0, -2, 1, 1}},  {0, 65, {"00", 0, 65, 17, 1}}, {0, 65, {"00", 0, 65, 1, 9}},
      {0, 65, {"00", 0, 65, -1, 1}},
  };
  // Sets run 0..2 and codes 0..255; mode -2 or 4, first -2 or 256, columns -1 or 17 and rows 9 all
  // throw, and the failed calls leave the entry as it was.
  for (const Case& c : bad) EXPECT_THROW(store.SetEntry(c.set, c.code, c.def), CharSetError);
  EXPECT_EQ(store.Entry(0, 65), before);
  EXPECT_THROW(store.Entry(3, 0), CharSetError);
  EXPECT_THROW(store.SetPattern(0, 256, "00"), CharSetError);
  EXPECT_THROW(store.DrawCharBitmap(-1, 0), CharSetError);

  // Patterns longer than 16 digits are cut to 16, and SetPattern keeps the grouping fields already
  // stored.
  store.SetEntry(1, 200, {"0123456789ABCDEF77", 3, 100, 16, 8});
  EXPECT_EQ(store.Entry(1, 200), (TCharDef{"0123456789ABCDEF", 3, 100, 16, 8}));
  store.SetPattern(1, 200, "FEDCBA9876543210FF");
  EXPECT_EQ(store.Entry(1, 200).Pattern, "FEDCBA9876543210");
  EXPECT_EQ(store.Entry(1, 200).Mode, 3);
}

TEST(CharSet, GetCharPattern) {
  CharSetStore store;
  // An unchanged pattern reads as empty: A in set 0 equals its standard glyph, and code 200 has
  // neither a pattern nor a standard one.
  EXPECT_EQ(store.GetCharPattern(0, 65), "");
  EXPECT_EQ(store.GetCharPattern(0, 200), "");
  // A set-2 character holding the standard pattern of its code counts as unchanged.
  store.SetPattern(2, 66, DefaultPattern(66));
  EXPECT_EQ(store.GetCharPattern(2, 66), "");
  // Set 1 is trimmed of control characters and blanks before the comparison.
  store.SetPattern(1, 65, " " + DefaultPattern(65).substr(0, 14));
  // The trimmed 14 digits no longer match the 16-digit standard, so they are returned.
  EXPECT_EQ(store.GetCharPattern(1, 65), DefaultPattern(65).substr(0, 14));
  store.SetPattern(1, 67, " 0078242438242478");  // cut to 16: " 007824243824247"
  // Once the leading blank is trimmed, 15 digits remain, and they differ from the standard.
  EXPECT_EQ(store.GetCharPattern(1, 67), "007824243824247");
  store.SetPattern(0, 68, " 1");
  EXPECT_EQ(store.GetCharPattern(0, 68), " 1");  // other sets are taken as stored
  // Code 140 has no standard pattern, so any set-1 pattern there counts as changed.
  store.SetPattern(1, 140, "FF");
  EXPECT_EQ(store.GetCharPattern(1, 140), "FF");
  EXPECT_THROW(store.GetCharPattern(3, 0), CharSetError);
}

TEST(CharSet, CharPatternRun) {
  CharSetStore store;
  // A reference is #CHAR, a set digit, a three-digit first code and an optional :count that
  // defaults to 1; digit 1 means set 0 and digit 2 means set 1, as the standard A and B for 065
  // show, and an empty pattern comes back as sixteen zeros, so two empty codes give 32.
  EXPECT_EQ(store.CharPatternRun("#CHAR3000:2"), std::string(32, '0'));
  EXPECT_EQ(store.CharPatternRun("#CHAR1065"), "003844447C444444");
  EXPECT_EQ(store.CharPatternRun("#char2065:2"), "003844447C4444440078242438242478");
  EXPECT_EQ(store.CharPatternRun("#CHAR9065"), std::string(16, '0'));  // 3..9 all mean set 2
  EXPECT_EQ(store.CharPatternRun("#CHAR1065:0"), "");
  store.SetPattern(2, 254, "18");
  // A stored pattern is joined as it stands, not padded, so 18 stays two digits ahead of the
  // sixteen zeros for the empty code 255.
  EXPECT_EQ(store.CharPatternRun("#CHAR3254:2"), "18" + std::string(16, '0'));
  EXPECT_EQ(store.CharPatternRun("#CHAR2255:1"), std::string(16, '0'));

  // A run passing code 255, set digit 0 and fields that are not numbers fail.
  for (const char* ref : {"#CHAR2255:2", "#CHAR1250:9", "#CHAR0065", "#CHARX065", "#CHAR1A65", "#CHAR1065:X",
                          "#CHAR1065:", "#CHAR", "#CHAR1", "#CHAR1-01"}) {
    // 1250:9 runs from 250 past 255, and a colon with nothing after it or a reference cut short
    // also throws.
    EXPECT_THROW(store.CharPatternRun(ref), CharSetError) << ref;
  }
  try {
    // The error for a run past the set names the first code beyond it, 256.
    store.CharPatternRun("#CHAR2255:2");
    FAIL();
  } catch (const CharSetError& e) {
    EXPECT_NE(std::string(e.what()).find("code 256"), std::string::npos) << e.what();
  }
}
