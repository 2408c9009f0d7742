#include "language/program_writer.h"

#include <gtest/gtest.h>

#include "tests/language/hex_bytes.h"
#include "tests/language/log_capture.h"

using namespace xbt;

namespace {

// Line 10 PRINT "A" (9C C7 01 41) and line 20 END (8B): n = 2, SizeTotal 17, L = 25.
std::vector<TLine> TwoLines() { return {{10, "PRINT \"A\"", Hex("9C C7 01 41")}, {20, "END", Hex("8B")}}; }

}  // namespace

TEST(ProgramWriter, ShortImageBelowFiles3) {
  // top 37D7. Line 10 (first read) ends at the top: A = 37D7 - (4+2) = 37D1, its
  // length byte at 37D2, first token at 37D3. Line 20: A = 37D1 - 3 = 37CE, token
  // at 37D0. Table: start 37D0 - 4*2 - 1 = 37C7, end 37D0 - 2 = 37CE, check
  // 37CE xor 37C7 = 0009. Entries and lines run from the last line read.
  ProgramImage img = BuildProgramImage(TwoLines(), 0x37D7);
  EXPECT_EQ(ToHex(img.Bytes),
            "00 09 37 CE 37 C7 37 D7 "  // check, table end, table start, top
            "00 14 37 D0 00 0A 37 D3 "  // line 20 at 37D0, line 10 at 37D3
            "02 8B 00 05 9C C7 01 41 00");
}

TEST(ProgramWriter, ShortFileWithTiFilesHeader) {
  Logged log;
  std::string f = BuildProgramFile(TwoLines(), {"AUTO", false, false, ""}, log.Proc());
  ASSERT_EQ(f.size(), 384u);  // header, 25 image bytes, 231 zeros
  // 1 sector, flags 01 (PROGRAM), EOF offset 25 = 19.
  EXPECT_EQ(ToHex(f.substr(8, 8)), "00 01 01 00 19 00 00 00");
  EXPECT_EQ(f.substr(128, 8), Hex("00 09 37 CE 37 C7 37 D7"));
  EXPECT_EQ(f.substr(153), std::string(231, '\0'));
  EXPECT_TRUE(log.messages.empty());
}

TEST(ProgramWriter, LongFormIv254) {
  // top FFE7: line 10 token at FFE3, line 20 at FFE0; table FFD7..FFDE; check 0009.
  EXPECT_EQ(ToHex(BuildProgramImage(TwoLines(), 0xFFE7).Bytes),
            "00 09 FF DE FF D7 FF E7 00 14 FF E0 00 0A FF E3 02 8B 00 05 9C C7 01 41 00");
  Logged log;
  std::string f = BuildProgramFile(TwoLines(), {"IV254", true, false, ""}, log.Proc());
  ASSERT_EQ(f.size(), 128u + 2 * 256u);
  // (25-8) div 254 + 2 = 2 sectors, flags 82 (INTERNAL VARIABLE), EOF 17 mod 254 + 1 = 12,
  // record length FE, level-3 count 2.
  EXPECT_EQ(ToHex(f.substr(8, 8)), "00 02 82 01 12 FE 02 00");
  // First record: length 0A, AB CD, table start, table end, check word, FF E7; then FF.
  EXPECT_EQ(f.substr(128, 256), Hex("0A AB CD FF D7 FF DE 00 09 FF E7 FF") + std::string(244, '\0'));
  // Last record: 17 = 11 bytes of the image after its first 8, then FF.
  EXPECT_EQ(f.substr(384, 256), Hex("11 00 14 FF E0 00 0A FF E3 02 8B 00 05 9C C7 01 41 00 FF") + std::string(237, '\0'));
  EXPECT_TRUE(log.Has(kLogInfo, "Info: Program too large for VDP RAM, use Long Format for CPU RAM"));
  EXPECT_TRUE(log.Has(kLogInfo, "      Program requires 32k Extension to load."));
}

TEST(ProgramWriter, LongFormWith254ByteSlice) {
  // Two lines of 200 token bytes (C9 each), IV254. Line 10: A = FFE7 - 202 = FF1D,
  // token at FF1F; line 20: A = FF1D - 202 = FE53, token at FE55. Table start
  // FE55 - 9 = FE4C, end FE53, check FE53 xor FE4C = 001F. L = 8 + 8 + 2*202 = 420.
  std::vector<TLine> lines = {{10, "", Fill(200, 0xC9)}, {20, "", Fill(200, 0xC9)}};
  const std::string body = Hex("00 14 FE 55 00 0A FF 1F") + Hex("C9") + Fill(200, 0xC9) + Hex("00") + Hex("C9") +
                           Fill(200, 0xC9) + Hex("00");
  ASSERT_EQ(body.size(), 412u);
  std::string f = BuildProgramFile(lines, {"IV254", true, false, ""}, {});
  // 412 = 254 + 158: sectors 412 div 254 + 2 = 3, EOF 158 + 1 = 159 = 9F.
  EXPECT_EQ(ToHex(f.substr(8, 8)), "00 03 82 01 9F FE 03 00");
  ASSERT_EQ(f.size(), 128u + 3 * 256u);
  EXPECT_EQ(f.substr(128, 12), Hex("0A AB CD FE 4C FE 53 00 1F FF E7 FF"));
  EXPECT_EQ(f.substr(384, 256), Hex("FE") + body.substr(0, 254) + Hex("FF"));
  EXPECT_EQ(f.substr(640, 160), Hex("9E") + body.substr(254) + Hex("FF"));  // 9E = 158
  EXPECT_EQ(f.substr(800), std::string(96, '\0'));
}

TEST(ProgramWriter, LongFormBodyOfExactly254Bytes) {
  // One line of 248 token bytes (41 each), IV254: A = FFE7 - 250 = FEED, token
  // at FEEF; table FEEA..FEED, check FEED xor FEEA = 0007. The body after
  // the 8 leading bytes is 4 + 1 + 248 + 1 = 254: one whole slice, then a
  // last record of 0 bytes. Sectors 254 div 254 + 2 = 3, EOF offset 0 + 1.
  std::vector<TLine> lines = {{10, "", Fill(248, 0x41)}};
  std::string f = BuildProgramFile(lines, {"IV254", true, false, ""}, {});
  ASSERT_EQ(f.size(), 128u + 3 * 256u);
  EXPECT_EQ(ToHex(f.substr(8, 8)), "00 03 82 01 01 FE 03 00");
  EXPECT_EQ(f.substr(128, 256), Hex("0A AB CD FE EA FE ED 00 07 FF E7 FF") + std::string(244, '\0'));
  EXPECT_EQ(f.substr(384, 256), Hex("FE 00 0A FE EF F9") + Fill(248, 0x41) + Hex("00 FF"));
  EXPECT_EQ(f.substr(640, 256), Hex("00 FF") + std::string(254, '\0'));
}

TEST(ProgramWriter, LongFormTableFromA000) {
  // The table starts at FFE8 - SizeTotal. 99 lines of 240 bytes (246 each) and
  // one of 192 (198): SizeTotal 24552 = 5FE8, table start A000 exactly, the
  // lowest address of the expansion's high part. Table end = A000 + 4 x 100
  // + 1 - 2 = A18F, check A18F xor A000 = 018F.
  std::vector<TLine> lines;
  for (int i = 1; i <= 99; ++i) lines.push_back({i, "", Fill(240, 0x41)});
  lines.push_back({100, "", Fill(192, 0x41)});
  std::string f = BuildProgramFile(lines, {"IV254", true, false, ""}, {});
  EXPECT_EQ(f.substr(128, 12), Hex("0A AB CD A0 00 A1 8F 01 8F FF E7 FF"));
  // One byte more puts the table at 9FFF, outside the expansion.
  lines.back().Tokens += 'A';
  try {
    BuildProgramFile(lines, {"IV254", true, false, ""}, {});
    ADD_FAILURE() << "a table at 9FFF was written";
  } catch (const WriteError& e) {
    EXPECT_STREQ(e.what(), "Error: Program does not fit in the 32K memory expansion.");
  }
}

TEST(ProgramWriter, TopFollowsMemSetting) {
  EXPECT_EQ(TopAddress("FILES(3)", 0), 0x37D7);
  EXPECT_EQ(TopAddress("FILES(2)", 0), 0x39DD);
  EXPECT_EQ(TopAddress("FILES(1)", 0), 0x3BE3);
  EXPECT_EQ(TopAddress("FILES(0)", 0), 0x3FFF);
  EXPECT_EQ(TopAddress("AUTO", 0x2DFF), 0x37D7);
  EXPECT_EQ(TopAddress("AUTO", 0x2E00), 0xFFE7);
  EXPECT_FALSE(UseLongForm("AUTO", false, 0x2DFF));
  EXPECT_TRUE(UseLongForm("AUTO", false, 0x2E00));
  EXPECT_FALSE(UseLongForm("FILES(3)", false, 0x2E00));
  EXPECT_TRUE(UseLongForm("FILES(3)", true, 0));

  // FILES(1): line 10 ends at 3BE3, so its token sits at 3BE3 - 4 = 3BDF.
  std::string f = BuildProgramFile(TwoLines(), {"FILES(1)", false, false, ""}, {});
  EXPECT_EQ(ToHex(f.substr(128, 25)),
            "00 09 3B DA 3B D3 3B E3 00 14 3B DC 00 0A 3B DF 02 8B 00 05 9C C7 01 41 00");
}

TEST(ProgramWriter, AutoSwitchesToLongFormAbove2DFF) {
  // 50 lines of 230 token bytes: 50 * 236 = 11800 (2E18) > 2DFF.
  std::vector<TLine> lines;
  for (int i = 1; i <= 50; ++i) lines.push_back({i, "", Fill(230, 0x41)});
  std::string f = BuildProgramFile(lines, {"AUTO", false, false, ""}, {});
  EXPECT_EQ(static_cast<unsigned char>(f[10]), 0x82);
  EXPECT_EQ(f.substr(128 + 9, 2), Hex("FF E7"));
  // FILES(3) keeps the short form below 37D7.
  f = BuildProgramFile(lines, {"FILES(3)", false, false, ""}, {});
  EXPECT_EQ(static_cast<unsigned char>(f[10]), 0x01);
  EXPECT_EQ(f.substr(128 + 6, 2), Hex("37 D7"));
}

TEST(ProgramWriter, ImageOfExactlyOneSectorHasNoPadding) {
  // One line of 242 tokens: L = 8 + 4 + 1 + 242 + 1 = 256. A = 37D7 - 244 = 36E3,
  // token at 36E5; table 36E0..36E3; check 0003.
  std::vector<TLine> lines = {{10, "", Fill(242, 0x41)}};
  std::string f = BuildProgramFile(lines, {"AUTO", false, false, ""}, {});
  ASSERT_EQ(f.size(), 128u + 256u);
  EXPECT_EQ(ToHex(f.substr(8, 8)), "00 01 01 00 00 00 00 00");
  EXPECT_EQ(f.substr(128, 13), Hex("00 03 36 E3 36 E0 37 D7 00 0A 36 E5 F3"));
  EXPECT_EQ(f.substr(128 + 255), Hex("00"));
}

TEST(ProgramWriter, V9T9HeaderAndLog) {
  Logged log;
  std::string f = BuildProgramFile(TwoLines(), {"AUTO", false, true, "HELLO.X"}, log.Proc());
  EXPECT_EQ(f.substr(0, 20), std::string("HELLO.X   ") + Hex("00 00 01 00 00 01 19 00 00 00"));
  EXPECT_TRUE(log.Has(kLogInfo, "Info: Using V9T9 Header."));
}

TEST(ProgramWriter, Failures) {
  auto fails = [](std::vector<TLine> lines, const char* mem, bool long_format) {
    try {
      BuildProgramFile(lines, {mem, long_format, false, ""}, {});
    } catch (const WriteError&) {
      return true;
    }
    return false;
  };
  EXPECT_TRUE(fails({}, "AUTO", false));
  EXPECT_TRUE(fails({{10, "", Fill(255, 0x41)}}, "AUTO", false));
  EXPECT_FALSE(fails({{10, "", Fill(254, 0x41)}}, "AUTO", false));
  EXPECT_TRUE(fails({{65536, "", "\x8B"}}, "AUTO", false));
  EXPECT_FALSE(fails({{65535, "", "\x8B"}}, "AUTO", false));
  // 60 lines of 240 bytes = 14760 do not fit below 37D7 with FILES(3)? They do
  // (37D7 = 14295 < 14760: no).
  std::vector<TLine> big;
  for (int i = 1; i <= 60; ++i) big.push_back({i, "", Fill(240, 0x41)});
  EXPECT_TRUE(fails(big, "FILES(3)", false));
  // Long form: 100 lines of 240 bytes = 24600; the table would start at
  // FFE7 - 24600 + 1 = 9FD0, below A000: no room in the 32K expansion.
  std::vector<TLine> huge;
  for (int i = 1; i <= 100; ++i) huge.push_back({i, "", Fill(240, 0x41)});
  EXPECT_TRUE(fails(huge, "IV254", true));
  huge.pop_back();  // 24354 bytes: table at A0CA
  EXPECT_FALSE(fails(huge, "IV254", true));
}

TEST(ProgramWriter, FreeVdpMemoryWarningAtItsBoundary) {
  // FILES(3) leaves 11840 bytes: 48 lines of 240 bytes (246 each) and one of
  // 26 (32) make exactly 11840, no warning; one byte more warns.
  std::vector<TLine> lines;
  for (int i = 1; i <= 48; ++i) lines.push_back({i, "", Fill(240, 0x41)});
  lines.push_back({49, "", Fill(26, 0x41)});
  Logged at, above;
  BuildProgramFile(lines, {"FILES(3)", false, false, ""}, at.Proc());
  lines.back().Tokens += 'A';
  BuildProgramFile(lines, {"FILES(3)", false, false, ""}, above.Proc());
  EXPECT_FALSE(at.Has(kLogWarning, "free VDP memory"));
  EXPECT_EQ(above.Count(kLogWarning, "Warning: Program larger than the free VDP memory, bytes: 11841 > 11840"), 1);
}

TEST(ProgramWriter, WarnsAboveFreeVdpMemory) {
  // 49 lines of 240 bytes = 12054 > 11840 free with FILES(3); FILES(1) frees
  // two more buffers (3BE3 - 37D7 = 1036 bytes): 12876, enough.
  std::vector<TLine> lines;
  for (int i = 1; i <= 49; ++i) lines.push_back({i, "", Fill(240, 0x41)});
  Logged a, b;
  BuildProgramFile(lines, {"FILES(3)", false, false, ""}, a.Proc());
  BuildProgramFile(lines, {"FILES(1)", false, false, ""}, b.Proc());
  EXPECT_TRUE(a.Has(kLogWarning, "free VDP memory"));
  EXPECT_FALSE(b.Has(kLogWarning, "free VDP memory"));
}
