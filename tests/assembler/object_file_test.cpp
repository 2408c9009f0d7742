// The tagged object file, byte for byte where the format is fixed, and through
// the loader where only the loaded program matters.
#include <gtest/gtest.h>

#include "asm_test_support.h"

namespace {

std::string Record(const std::string& fields, int seq) {
  std::string r = fields;
  r += std::string(76 - fields.size(), ' ');
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", seq);
  return r + buf + "\r\n";
}

// Checksum field: "7" and the two's complement of the 16-bit sum of every
// character code of the record up to and including the "7" tag.
TEST(ObjectFile, SingleWordProgram) {
  AsmRun r = Assemble(Lines({"       IDT  'PROG'", "       DATA >1234", "       END"}), {});
  ASSERT_EQ(r.rc, 0) << r.out;
  // "0" size 0002, IDT "PROG    "; "A0000" load address; "B1234" the word.
  // Sum of "00002PROG    A0000B1234" + "7" = >04EE; 65536 - >04EE = >FB12.
  std::string expected = Record("00002PROG    A0000B12347FB12F", 1) + Record(":       ZELK v3.5/d", 2);
  EXPECT_EQ(r.obj, expected);
}

TEST(ObjectFile, EntryDefAndRefRecords) {
  AsmRun r = Assemble(Lines({"       IDT  'GOLD'", "       DEF  START", "       REF  EXT", "START  DATA START",
                             "       DATA EXT", "       END  START"}),
                      {});
  ASSERT_EQ(r.rc, 0) << r.out;
  // word 0: START relocatable 0 -> "C0000"; word 2: end of EXT's chain, absolute 0 -> "B0000"
  // sums: "00004GOLD    A0000C0000B0000"+"7" -> >05D7 -> >FA29; "20000"+"7" -> >0129 -> >FED7;
  // "50000START 30002EXT   "+"7" -> >0520 -> >FAE0
  std::string expected = Record("00004GOLD    A0000C0000B00007FA29F", 1) + Record("200007FED7F", 2) +
                         Record("50000START 30002EXT   7FAE0F", 3) + Record(":       ZELK v3.5/d", 4);
  EXPECT_EQ(r.obj, expected);
  EXPECT_EQ(r.image.entry, 0);
  EXPECT_EQ(r.image.defs["START"], 0);
  EXPECT_EQ(r.image.refs["EXT"], (std::vector<uint16_t>{2}));
}

TEST(ObjectFile, LongDataRunContinuesWithItsLoadAddress) {
  std::string items;
  for (int i = 1; i <= 12; ++i) items += (i > 1 ? "," : "") + std::to_string(i);
  AsmRun r = Assemble(Lines({"       IDT  'LONG'", "       DATA " + items, "       END"}), {});
  ASSERT_EQ(r.rc, 0) << r.out;
  // Header (13) + A0000 (5) + 9 words (45) = 63 columns; a tenth word would
  // reach column 68 > 66, so the second record starts with "A0012".
  std::string expected =
      Record("00018LONG    A0000B0001B0002B0003B0004B0005B0006B0007B0008B00097F2E0F", 1) +
      Record("A0012B000AB000BB000C7FB89F", 2) + Record(":       ZELK v3.5/d", 3);
  EXPECT_EQ(r.obj, expected);
}

TEST(ObjectFile, EveryRecordOfABigProgramLoads) {
  std::vector<std::string> src = {"       DEF  A1,A2,A3,A4,A5,A6,A7", "       REF  E1,E2"};
  for (int i = 1; i <= 7; ++i) src.push_back("A" + std::to_string(i) + "     DATA " + std::to_string(i));
  src.push_back("       AORG >A000");
  for (int i = 0; i < 100; ++i) src.push_back("       LI   R1,>" + std::to_string(1000 + i));
  src.push_back("       BL   @E1");
  src.push_back("       RORG");
  src.push_back("       BL   @E2");
  src.push_back("       BYTE 1,2,3");
  src.push_back("       END");
  AsmRun r = Assemble(Lines(src), {"-R"});
  ASSERT_EQ(r.rc, 0) << r.out;
  EXPECT_TRUE(r.image.problems.empty()) << r.image.problems[0];
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(r.image.defs["A" + std::to_string(i)], 2 * (i - 1));
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(r.image.Word(0xA000 + 4 * i), 0x0201);
    EXPECT_EQ(r.image.Word(0xA002 + 4 * i), std::stoi(std::to_string(1000 + i), nullptr, 16));
  }
  EXPECT_EQ(r.image.refs["E1"], (std::vector<uint16_t>{0xA000 + 400 + 2}));
  // after the absolute block the program segment resumes at >000E
  EXPECT_EQ(r.image.Words(0x0E, 4), (std::vector<uint16_t>{0x06A0, 0x0000, 0x0102, 0x0300}));
  EXPECT_EQ(r.image.refs["E2"], (std::vector<uint16_t>{0x10}));
  EXPECT_EQ(r.image.program_size, 0x15);
}

TEST(ObjectFile, BytesPairOnlyWithTheNextAddress) {
  // BSS 1 then TEXT 'AB': >0041 at 0 (low half) and >4200 at 2
  AsmRun r = Assemble(Lines({"       BSS  1", "       TEXT 'AB'", "       END"}), {});
  EXPECT_EQ(r.image.Words(0, 2), (std::vector<uint16_t>{0x0041, 0x4200}));
  EXPECT_NE(r.obj.find("B0041"), std::string::npos);
  // TEXT 'ABC' last: >4142 and, at the end of pass 2, >4300
  r = Assemble(Lines({"       TEXT 'ABC'", "       END"}), {});
  EXPECT_EQ(r.image.Words(0, 2), (std::vector<uint16_t>{0x4142, 0x4300}));
}

TEST(ObjectFile, PendingByteIsWrittenBeforeASegmentChange) {
  // Without the flush the byte at 0 would pair with the byte at >A000.
  AsmRun r = Assemble(Lines({"       BYTE 1", "       AORG >A000", "       BYTE 2", "       DORG >B000", "       BYTE 4",
                             "       END"}),
                      {});
  ASSERT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.image.Word(0), 0x0100);
  EXPECT_EQ(r.image.Word(0xA000), 0x0200);
  EXPECT_EQ(r.image.BytesWritten(), 4u);  // dummy code is never written
}

TEST(ObjectFile, ProgramSizeIsTheHighestAddressReached) {
  AsmRun r = Assemble(Lines({"       RORG >100", "       DATA 1", "       RORG 0", "       DATA 2", "       END"}), {});
  ASSERT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.obj.substr(0, 5), "00102");
  EXPECT_EQ(r.image.Word(0x100), 1);
  EXPECT_EQ(r.image.Word(0), 2);
}

TEST(ObjectFile, SegmentsAndCommons) {
  AsmRun r = Assemble(Lines({"       DATA D1", "       DSEG", "D1     DATA >1111,D1", "       DEND", "       CSEG 'COM'",
                             "C1     DATA >2222,C1", "       CEND", "       DEF  D1,C1", "       END"}),
                      {});
  ASSERT_EQ(r.rc, 0) << r.out;
  EXPECT_NE(r.obj.find("M0004$DATA 0000"), std::string::npos) << r.obj;
  EXPECT_NE(r.obj.find("M0004COM   0002"), std::string::npos) << r.obj;
  EXPECT_NE(r.obj.find("S0000"), std::string::npos);
  EXPECT_NE(r.obj.find("P00000002"), std::string::npos);
  EXPECT_NE(r.obj.find("N00000002"), std::string::npos);
  EXPECT_NE(r.obj.find("W0000D1    0000"), std::string::npos);
  EXPECT_NE(r.obj.find("W0000C1    0002"), std::string::npos);
  // program of 2 bytes at 0, data at 2, common COM at 6
  EXPECT_EQ(r.image.Word(0), 2);
  EXPECT_EQ(r.image.Words(2, 2), (std::vector<uint16_t>{0x1111, 2}));
  EXPECT_EQ(r.image.Words(6, 2), (std::vector<uint16_t>{0x2222, 6}));
}

TEST(ObjectFile, UndefinedDefIsAnErrorWithoutDefField) {
  AsmRun r = Assemble(Lines({"       DEF  NOWHER", "       DATA 1", "       END"}), {"-L"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.obj.find("NOWHER"), std::string::npos);
  EXPECT_TRUE(r.Has("THE FOLLOWING SYMBOLS ARE UNDEFINED:\nNOWHER\n")) << r.out;
}

TEST(ObjectFile, NoDefRefRecordWithoutDefOrRef) {
  AsmRun r = Assemble(Lines({"       DATA 1", "       END"}), {});
  EXPECT_EQ(r.image.records, 2);
}

}  // namespace
