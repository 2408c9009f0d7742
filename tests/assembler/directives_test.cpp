// Directives and segments.
#include <gtest/gtest.h>

#include "asm_test_support.h"

namespace {

TEST(Directives, OriginsContinueWhereTheyWereLeft) {
  AsmRun r = Assemble(Lines({"       DATA 1", "       AORG >A000", "       DATA 2", "       RORG", "       DATA 3",
                             "       AORG", "       DATA 4", "       END"}),
                      {});
  ASSERT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.image.Words(0, 2), (std::vector<uint16_t>{1, 3}));
  EXPECT_EQ(r.image.Words(0xA000, 2), (std::vector<uint16_t>{2, 4}));
  EXPECT_EQ(r.image.program_size, 4);  // both stretches of the program segment
}

TEST(Directives, OriginLabels) {
  AsmRun r = Assemble(Lines({"       DATA 0", "ABSL   AORG >A000", "RELL   RORG >20", "DUM    DORG >10", "       RORG",
                             "       DATA ABSL,RELL,DUM", "       END"}),
                      {"-P"});
  ASSERT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.image.Words(0x20, 3), (std::vector<uint16_t>{0xA000, 0x20, 0x10}));
  EXPECT_TRUE(r.Has("  + ABSL    A000 ")) << r.out;
  EXPECT_TRUE(r.Has("  ' RELL    0020 ")) << r.out;
}

TEST(Directives, CommonSegmentsByName) {
  std::vector<std::string> src = {"       CSEG 'ABC'", "       DATA 1", "       CEND", "       CSEG 'abc'",
                                  "       DATA 2", "       CEND"};
  for (int i = 0; i < 123; ++i) src.push_back("       CSEG 'S" + std::to_string(i) + "'");
  src.push_back("       END");
  AsmRun r = Assemble(Lines(src), {});
  // rows 5 ('ABC') and 6..127 fill the table; the 124th distinct name overflows
  EXPECT_EQ(r.Count("COM TABLE OVERFLOW"), 1) << r.out;
  EXPECT_NE(r.obj.find("M0004ABC   0002"), std::string::npos) << r.obj.substr(0, 200);
}

TEST(Directives, SegmentEndsAssumed) {
  AsmRun r = Assemble(Lines({"       CSEG", "       DEND", "       DATA 1", "       DSEG", "       PEND", "       PSEG",
                             "       CEND", "       PEND", "       END"}),
                      {});
  EXPECT_EQ(r.Count("CEND ASSUMED"), 1);
  EXPECT_EQ(r.Count("DEND ASSUMED"), 1);
  EXPECT_EQ(r.Count("PEND ASSUMED"), 1);
  EXPECT_EQ(r.Count("SYNTAX ERROR"), 1);  // PEND outside any segment
  EXPECT_EQ(r.image.Word(0), 1);          // back in the program segment
}

TEST(Directives, BssAndBes) {
  AsmRun r = Assemble(Lines({"       BSS  -2", "       END"}), {"-P"});
  EXPECT_EQ(r.Count("VALUE OVERFLOW OR NEGATIVE"), 1) << r.out;
  r = Assemble(Lines({"       DATA LBL", "LBL    BES  10", "       DATA LBL", "       BSS", "       END"}), {});
  EXPECT_EQ(r.Count("PASS1 AND PASS2 SYMBOL ADDRESS OR VALUE OUT OF SYNC"), 0) << r.out;
  EXPECT_EQ(r.Count("SYNTAX ERROR"), 1);
  EXPECT_EQ(r.image.Word(0), 12);
  EXPECT_EQ(r.image.Word(12), 12);
}

TEST(Directives, EvenKeepsTheLabelBeforeAlignment) {
  AsmRun r = Assemble(Lines({"       BYTE 1", "LBL    EVEN", "       DATA LBL", "       END"}), {});
  EXPECT_EQ(r.image.Words(0, 2), (std::vector<uint16_t>{0x0100, 0x0001}));
}

TEST(Directives, TextForms) {
  struct C {
    const char* line;
    std::vector<uint16_t> words;
    bool error;
  } cases[] = {
      {"TEXT -'AB'", {0x41BE}, false},            // the last character negated: 256 - >42 = >BE
      {"TEXT -'ABC'", {0x4142, 0xBD00}, false},   // 256 - >43 = >BD
      {"TEXT ''", {0x0000}, false},               // one byte 0
      {"TEXT 'IT''S'", {0x4954, 0x2753}, false},  // a doubled quote is one quote
      {"TEXT 'ABC", {0x4142, 0x4320, 0x2000}, true},
      {"TEXT ABC", {}, true},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.line);
    AsmRun r = Assemble(Lines({std::string("       ") + c.line, "       END"}), {});
    EXPECT_EQ(r.image.Words(0, c.words.size()), c.words);
    EXPECT_EQ(r.image.BytesWritten(), 2 * c.words.size());
    EXPECT_EQ(r.rc, c.error ? 1 : 0);
  }
}

TEST(Directives, ByteTruncatesAndReportsAtOnce) {
  AsmRun r = Assemble(Lines({"       BYTE 1,256,-1", "       END"}), {});
  EXPECT_EQ(r.Count("SYMBOL TRUNCATION"), 2) << r.out;
  // 01 00 FF
  EXPECT_EQ(r.image.Words(0, 2), (std::vector<uint16_t>{0x0100, 0xFF00}));
}

TEST(Directives, DataAlignsItsLabel) {
  AsmRun r = Assemble(Lines({"       BYTE 7", "LBL    DATA 1", "       DATA LBL", "       END"}), {});
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.image.Words(0, 3), (std::vector<uint16_t>{0x0700, 1, 2}));
}

TEST(Directives, RefAndDefConflicts) {
  AsmRun r = Assemble(Lines({"LBL    DATA 1", "       REF  LBL", "       END"}), {});
  EXPECT_EQ(r.Count("INVALID REF"), 1) << r.out;  // found in pass 1 only
  EXPECT_EQ(r.rc, 1);
  r = Assemble(Lines({"       REF  LBL", "LBL    DATA 1", "       END"}), {});
  EXPECT_GE(r.Count("MULTIPLE SYMBOLS"), 1) << r.out;
  r = Assemble(Lines({"       REF  EXT", "       DEF  EXT", "       END"}), {});
  EXPECT_GE(r.Count("MULTIPLE SYMBOLS"), 1) << r.out;
}

TEST(Directives, EquForwardReference) {
  AsmRun r = Assemble(Lines({"X      EQU  Y", "Y      EQU  5", "       DATA X", "       END"}), {});
  EXPECT_EQ(r.Count("BAD FWD REFERENCE"), 1) << r.out;
  EXPECT_EQ(r.image.Word(0), 5);
  r = Assemble(Lines({"       REF  EXT", "X      EQU  EXT", "       END"}), {});
  EXPECT_EQ(r.Count("INVALID REF"), 2) << r.out;  // reported in pass 1 and again in pass 2
  r = Assemble(Lines({"       EQU  5", "       END"}), {});
  EXPECT_EQ(r.Count("SYNTAX ERROR"), 1) << r.out;
}

TEST(Directives, EndStartSymbol) {
  struct C {
    std::vector<std::string> lines;
    const char* error;
  } cases[] = {
      {{"START  DATA 1", "       END  START"}, nullptr},
      {{"STARTP DATA 1", "       END  STARTPROG"}, nullptr},  // truncated to six like every symbol
      {{"       DATA 1", "       END  START"}, "SYNTAX ERROR"},
      {{"       DEF  START", "       END  START"}, "UNDEFINED SYMBOL"},
      {{"       REF  START", "       END  START"}, "UNDEFINED SYMBOL"},
      {{"       DXOP START,1", "       END  START"}, "INVALID REF"},
  };
  for (const C& c : cases) {
    std::vector<std::string> lines = c.lines;
    AsmRun r = Assemble(Lines(lines), {});
    SCOPED_TRACE(lines.back());
    if (c.error) {
      EXPECT_GE(r.Count(c.error), 1) << r.out;
      EXPECT_FALSE(r.image.entry.has_value());
    } else {
      EXPECT_EQ(r.rc, 0) << r.out;
      EXPECT_EQ(r.image.entry, 0);
    }
  }
}

TEST(Directives, LinesAfterEndAreNotRead) {
  AsmRun r = Assemble(Lines({"       DATA 1", "       END", "       DATA 2", "GARBAGE LINE"}), {"-L"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.image.BytesWritten(), 2u);
  EXPECT_EQ(r.lst.find("GARBAGE"), std::string::npos);
}

TEST(Directives, DsegLabelNamesTheSegmentStart) {
  AsmRun r = Assemble(Lines({"       DATA 0,0", "DS     DSEG", "       DATA 7", "       DEND", "       DATA DS", "       END"}),
                      {});
  ASSERT_EQ(r.rc, 0) << r.out;
  // the program is 6 bytes; the data segment follows at 6; DS is its start
  EXPECT_EQ(r.image.Word(4), 6);
  EXPECT_EQ(r.image.Word(6), 7);
}

TEST(Directives, DxopErrors) {
  AsmRun r = Assemble(Lines({"       DXOP A,16", "       DXOP B", "       DXOP", "       DXOP A,1", "       END"}), {});
  EXPECT_EQ(r.Count("INVALID REGISTER"), 1) << r.out;
  EXPECT_GE(r.Count("MULTIPLE SYMBOLS"), 1) << r.out;
  EXPECT_EQ(r.Count("SYNTAX ERROR"), 2) << r.out;
}

}  // namespace

namespace {

TEST(Directives, ProgramCounterBeyondFfff) {
  AsmRun r = Assemble(Lines({"       AORG >FFFE", "       DATA 1", "       DATA 2", "       END"}), {});
  EXPECT_EQ(r.Count("PROGRAM COUNTER OUT OF RANGE (GT >FFFF)"), 1) << r.out;
  EXPECT_EQ(r.image.Word(0xFFFE), 1);
  EXPECT_EQ(r.image.Word(0x0000), 2);  // the counter keeps its low 16 bits
}

TEST(Directives, DxopNameUsedBeforeItsDefinition) {
  AsmRun r = Assemble(Lines({"       SVC  R1", "       DXOP SVC,3", "       END"}), {"-R"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_GE(r.Count("MULTIPLE SYMBOLS"), 1) << r.out;
}

}  // namespace

namespace {

TEST(Directives, ByteOfAnAddressIsAnError) {
  // The loader relocates and links whole words, so a byte cannot hold a
  // relocatable address or a REF symbol: each such item is an error and lays
  // down 0; a difference of two addresses is absolute and stays.
  AsmRun r = Assemble(Lines({"       REF  EXT", "       DATA 0", "L1     DATA 0", "       BYTE L1,EXT,5,L2-L1",
                             "L2     EQU  $", "       END"}),
                      {});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.Count("INVALID TERM"), 1) << r.out;
  EXPECT_EQ(r.Count("INVALID REF"), 1) << r.out;
  LoadedObject o = LoadObject(r.obj, 0xA000);
  ASSERT_TRUE(o.problems.empty()) << o.problems[0];
  // L2 = 8, L2-L1 = 6; the bytes at 4..7 are 00 00 05 06, all absolute
  EXPECT_EQ(CompareImage(o, {{0xA000, 0}, {0xA002, 0}, {0xA004, 0x0000}, {0xA006, 0x0506}}), "");
}

}  // namespace

namespace {

TEST(Directives, ReferenceIsNoOriginOrSize) {
  // A REF symbol's value is the head of its reference chain, not an address
  // or a size known to the assembler: as the operand of an origin or a
  // reservation it is an error and changes nothing.
  struct Case {
    const char* line;
    uint16_t data_at;  // where the "DATA >1234" after the line lands
  };
  const Case cases[] = {
      {"       AORG EXT", 0x0002},  // stays in the program segment
      {"       RORG EXT", 0x0002},
      {"       BSS  EXT", 0x0002},  // reserves nothing
      {"       BES  EXT", 0x0002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // "B @EXT" makes the chain head 2, a plausible but meaningless value
    AsmRun r = Assemble(Lines({"       REF  EXT", "       B    @EXT", c.line, "       DATA >1234", "       END"}), {});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.Count("INVALID REF"), 1) << r.out;
    EXPECT_EQ(r.image.Word(4), 0x1234);
  }
}

}  // namespace
