#include "language/ti_headers.h"

#include <gtest/gtest.h>

#include "tests/language/hex_bytes.h"

using namespace ti;

namespace {
std::string Fields(const std::string& header, size_t from) { return ToHex(header.substr(from, 8)); }
}  // namespace

// Header field values of the tokenizer's three kinds of file.
TEST(TiHeaders, DescriptorValues) {
  struct Case {
    const char* what;
    TFileDescriptor desc;
    const char* bytes8to15;
  } cases[] = {
      // MERGE of 300 bytes: (300-1) div 256 + 1 = 2 sectors, EOF (299 mod 256) = 43 = 2B,
      // flags 80, 1 record a sector, record length A3, level-3 count 2 (low byte first).
      {"merge 300", MergeDescriptor(300), "00 02 80 01 2B A3 02 00"},
      // Short PROGRAM image of 1000 bytes: 4 sectors, EOF 1000 mod 256 = 232 = E8.
      {"short 1000", ProgramShortDescriptor(1000), "00 04 01 00 E8 00 00 00"},
      // Long image of 20000 bytes: 19992 = 78*254 + 180 -> 80 (50) sectors, EOF 181 (B5).
      {"long 20000", ProgramLongDescriptor(20000), "00 50 82 01 B5 FE 50 00"},
      // Exact multiples of 256 occupy exactly size/256 sectors, EOF offset 0 (full).
      {"short 512", ProgramShortDescriptor(512), "00 02 01 00 00 00 00 00"},
      // MERGE of 256 bytes: the closing FF is byte 255 of the only sector.
      {"merge 256", MergeDescriptor(256), "00 01 80 01 FF A3 01 00"},
      // Empty MERGE data 02 FF FF FF: one sector, EOF 3.
      {"merge 4", MergeDescriptor(4), "00 01 80 01 03 A3 01 00"},
  };
  for (const auto& c : cases) {
    std::string h = BuildFileHeader(c.desc, false, "IGNORED");
    ASSERT_EQ(h.size(), 128u);
    EXPECT_EQ(h.substr(0, 8), Hex("07 54 49 46 49 4C 45 53")) << c.what;  // 07 "TIFILES"
    EXPECT_EQ(Fields(h, 8), c.bytes8to15) << c.what;
    EXPECT_EQ(h.substr(16), std::string(112, '\0')) << c.what;  // name left zero, rest reserved
  }
}

TEST(TiHeaders, V9T9Layout) {
  TFileDescriptor d = MergeDescriptor(300);
  std::string h = BuildFileHeader(d, true, "HELLO");
  ASSERT_EQ(h.size(), 128u);
  // Name padded with blanks to 10 bytes, two zero bytes, then flags 80, records 01,
  // sectors 00 02 (big-endian), EOF 2B, record length A3, level-3 count 02 00.
  EXPECT_EQ(ToHex(h.substr(0, 20)), "48 45 4C 4C 4F 20 20 20 20 20 00 00 80 01 00 02 2B A3 02 00");
  EXPECT_EQ(h.substr(20), std::string(108, '\0'));
  // An empty name gives ten blanks.
  EXPECT_EQ(BuildFileHeader(d, true, "").substr(0, 10), std::string(10, ' '));
}

TEST(TiHeaders, ParseAndRebuild) {
  // A TIFILES header of a DISPLAY FIXED 80 file with a name: sectors 0x0102,
  // flags 00, 3 records a sector, EOF 0, record length 50, level-3 count 0x0304.
  std::string raw = Hex("07 54 49 46 49 4C 45 53 01 02 00 03 00 50 04 03") + "MYFILE" + std::string(4, '\0');
  raw += std::string(128 - raw.size(), '\0');
  raw[40] = 0x11;  // a reserved byte survives
  TTiFilesHeader h;
  ASSERT_TRUE(ParseTiFilesHeader(raw, h));
  EXPECT_EQ(h.Desc.Sectors, 0x0102);
  EXPECT_EQ(h.Desc.Flags, 0);
  EXPECT_EQ(h.Desc.RecordsPerSector, 3);
  EXPECT_EQ(h.Desc.RecordLength, 0x50);
  EXPECT_EQ(h.Desc.Level3Records, 0x0304);
  EXPECT_EQ(h.FileName, "MYFILE");
  EXPECT_EQ(BuildTiFilesHeader(h), raw);

  TV9T9Header v;
  std::string vraw = std::string("PROG") + std::string(6, ' ') + Hex("00 00 01 00 00 21 19 00 00 00");
  vraw += std::string(128 - vraw.size(), '\0');
  ASSERT_TRUE(ParseV9T9Header(vraw, v));
  EXPECT_EQ(v.FileName, "PROG");
  EXPECT_EQ(v.Desc.Flags, kFlagProgram);
  EXPECT_EQ(v.Desc.Sectors, 0x21);
  EXPECT_EQ(v.Desc.EofOffset, 0x19);
  EXPECT_EQ(BuildV9T9Header(v), vraw);

  // Too short, or no signature.
  EXPECT_FALSE(ParseTiFilesHeader(raw.substr(0, 127), h));
  EXPECT_FALSE(ParseV9T9Header(vraw.substr(0, 100), v));
  EXPECT_FALSE(ParseTiFilesHeader(vraw, h));
  EXPECT_TRUE(HasTiFilesSignature(raw));
  EXPECT_FALSE(HasTiFilesSignature("\x07TIFILE"));
}
