#include "language/merge_writer.h"

#include <gtest/gtest.h>

#include "tests/language/hex_bytes.h"

using namespace xbt;

namespace {

// A record of t token bytes: length t+3, line number, tokens (all 41), 00.
std::string Record(int nr, size_t t) {
  return std::string(1, static_cast<char>(t + 3)) + static_cast<char>(nr >> 8) + static_cast<char>(nr & 0xFF) +
         Fill(t, 0x41) + Hex("00");
}

bool Fails(const std::vector<TLine>& lines) {
  try {
    BuildMergeData(lines);
  } catch (const WriteError&) {
    return true;
  }
  return false;
}

}  // namespace

TEST(MergeWriter, WorkedExample) {
  std::vector<TLine> lines = {{10, "", Hex("9C C7 01 41")}, {20, "", Hex("8B")}};
  std::string f = BuildMergeFile(lines, false, "");
  ASSERT_EQ(f.size(), 384u);
  // M = 17: 1 sector, flags 80, 1 record a sector, EOF 16 = 10, length A3, count 1.
  EXPECT_EQ(ToHex(f.substr(8, 8)), "00 01 80 01 10 A3 01 00");
  EXPECT_EQ(ToHex(f.substr(128, 17)), "07 00 0A 9C C7 01 41 00 04 00 14 8B 00 02 FF FF FF");
  EXPECT_EQ(f.substr(145), std::string(239, '\0'));
}

TEST(MergeWriter, EmptyProgram) {
  EXPECT_EQ(BuildMergeData({}), Hex("02 FF FF FF"));
  EXPECT_EQ(ToHex(BuildMergeFile({}, false, "").substr(8, 8)), "00 01 80 01 03 A3 01 00");
}

TEST(MergeWriter, SectorBoundaries) {
  struct Case {
    const char* what;
    std::vector<size_t> tokens;  // token counts of lines 1, 2, ...
    std::string data;            // expected M bytes
  };
  std::vector<TLine> lines;
  std::string r25;
  for (int i = 1; i <= 25; ++i) r25 += Record(i, 6);  // 25 records of 10 bytes: 0..249
  std::vector<Case> cases = {
      // 26th record of 10 bytes: 6 left, so FF at 250, zeros 251..255, record at 256.
      {"26 x 6", std::vector<size_t>(26, 6), r25 + Hex("FF 00 00 00 00 00") + Record(26, 6) + Hex("02 FF FF FF")},
      // A 5-byte record fits the 6 bytes left with the sector's FF after it; then
      // one byte is left, too few for the end record.
      {"25 x 6 + 1", [] { auto v = std::vector<size_t>(25, 6); v.push_back(1); return v; }(),
       r25 + Record(26, 1) + Hex("FF") + Hex("02 FF FF FF")},
      // Record of 253 bytes ends at byte 252: 3 left -> FF 00 00, end record next sector.
      {"249", {249}, Record(1, 249) + Hex("FF 00 00") + Hex("02 FF FF FF")},
      // Record of 252 bytes, end record fills bytes 252..255 exactly (M = 256).
      {"248", {248}, Record(1, 248) + Hex("02 FF FF FF")},
      // A record that would fill exactly what is left of a partly used
      // sector leaves no room for its FF: a 10-byte record (0..9), then 246
      // bytes left and a 246-byte record (t = 242) -> FF at 10, next sector.
      // That record then ends at 501, and the end record follows it.
      {"6 + 242", {6, 242}, Record(1, 6) + Hex("FF") + std::string(245, '\0') + Record(2, 242) + Hex("02 FF FF FF")},
      // One byte less fits, with the sector's FF right after it.
      {"6 + 241", {6, 241}, Record(1, 6) + Record(2, 241) + Hex("FF") + Hex("02 FF FF FF")},
      // Records of 254 and 255 bytes (t = 250, 251) fit a sector with its FF.
      {"250", {250}, Record(1, 250) + Hex("FF 00") + Hex("02 FF FF FF")},
      {"251", {251}, Record(1, 251) + Hex("FF") + Hex("02 FF FF FF")},
  };
  for (const auto& c : cases) {
    std::vector<TLine> ls;
    int nr = 1;
    for (size_t t : c.tokens) ls.push_back({nr++, "", Fill(t, 0x41)});
    EXPECT_EQ(BuildMergeData(ls), c.data) << c.what;
  }
}

TEST(MergeWriter, DataFillingLastSectorGetsNoExtraSector) {
  // Records of 164 (t = 160, bytes 0..163) and 88 bytes (t = 84, 164..251),
  // then the end record at 252..255.
  std::vector<TLine> lines = {{1, "", Fill(160, 0x41)}, {2, "", Fill(84, 0x41)}};
  std::string f = BuildMergeFile(lines, false, "");
  ASSERT_EQ(f.size(), 128u + 256u);
  // M = 256: one sector, EOF 255 = FF.
  EXPECT_EQ(ToHex(f.substr(8, 8)), "00 01 80 01 FF A3 01 00");
}

TEST(MergeWriter, LimitsAndWarnings) {
  // A 256-byte record (t = 252) leaves no room for the sector's FF.
  EXPECT_TRUE(Fails({{1, "", Fill(252, 0x41)}}));
  EXPECT_TRUE(Fails({{1, "", Fill(253, 0x41)}}));
  EXPECT_FALSE(Fails({{1, "", Fill(251, 0x41)}}));
  EXPECT_TRUE(Fails({{65536, "", "\x8B"}}));
  // 130 records of 252 bytes: one a sector, 130 sectors > 32768 bytes.
  std::vector<TLine> many;
  for (int i = 1; i <= 130; ++i) many.push_back({i, "", Fill(248, 0x41)});
  EXPECT_TRUE(Fails(many));
  many.resize(127);  // 127 full sectors + the end record: 128 sectors
  EXPECT_FALSE(Fails(many));

  // The console merges records of at most 163 bytes: 160 tokens + 3 is the
  // longest; the file with longer records is refused, naming each such line.
  EXPECT_NO_THROW(BuildMergeFile({{100, "", Fill(160, 0x41)}}, false, ""));
  try {
    BuildMergeFile({{100, "", Fill(161, 0x41)}, {110, "", Hex("8B")}, {120, "", Fill(200, 0x41)}}, false, "");
    ADD_FAILURE() << "a 164-byte record was written";
  } catch (const WriteError& e) {
    EXPECT_STREQ(e.what(), "Error: MERGE record longer than 163 bytes in line 100, 120");
  }
}

TEST(MergeWriter, V9T9Header) {
  std::string f = BuildMergeFile({}, true, "PROG.MRG");
  EXPECT_EQ(f.substr(0, 20), std::string("PROG.MRG  ") + Hex("00 00 80 01 00 01 03 A3 01 00"));
}
