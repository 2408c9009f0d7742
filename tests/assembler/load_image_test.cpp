// Where every word of a program loads: the object file is loaded the way the
// TI-99/4A's loader does it (a load address, then one word after the other,
// whole words at even addresses) and the memory is compared, word by word,
// with an image worked out by hand from the source. The patterns are the
// everyday ones around byte data: flag bytes and pad bytes before words, odd
// TEXT lengths, BSS and BES between them, origin changes in the middle of a
// byte pair, and external references next to dummy sections.
#include <gtest/gtest.h>

#include "asm_test_support.h"

namespace {

// A word of a relocatable program: at base + offset; its value has base
// added when it is a relocatable address.
struct RelWord {
  uint16_t offset;
  uint16_t value;
  bool relocatable = false;
};

std::vector<ImageWord> AtBase(uint16_t base, const std::vector<RelWord>& words) {
  std::vector<ImageWord> image;
  for (const RelWord& w : words)
    image.push_back({static_cast<uint16_t>(base + w.offset),
                     static_cast<uint16_t>(w.relocatable ? base + w.value : w.value)});
  return image;
}

struct ImageCase {
  const char* what;
  std::vector<std::string> source;
  std::vector<ImageWord> image;  // loaded at base 0
};

void CheckCases(const std::vector<ImageCase>& cases) {
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.what);
    AsmRun r = Assemble(Lines(c.source), {"-R"});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(CompareImage(r.image, c.image), "") << r.obj;
  }
}

TEST(LoadImage, EachDataWordLoadsAtItsOwnAddress) {
  CheckCases({
      {"a flag byte, a pad byte and two words",
       {"FLAG   BYTE 0", "PAD    BSS  1", "SCORE  DATA >1234", "       DATA >5678", "       END"},
       {{0x0000, 0x0000}, {0x0002, 0x1234}, {0x0004, 0x5678}}},
      {"RORG to an odd address after a word",
       {"       DATA >1111", "       RORG 1", "       DATA >2222", "       END"},
       {{0x0000, 0x1111}, {0x0002, 0x2222}}},
      // 'C' is the high byte of the word at 2; BSS 1 covers 3
      {"odd-length TEXT, then BSS 1",
       {"       TEXT 'ABC'", "       BSS  1", "       DATA >1234", "       END"},
       {{0x0000, 0x4142}, {0x0002, 0x4300}, {0x0004, 0x1234}}},
      {"inside an AORG block",
       {"       AORG >A000", "       BYTE 1", "       BSS  1", "       DATA >1234", "       END"},
       {{0xA000, 0x0100}, {0xA002, 0x1234}}},
  });
}

TEST(LoadImage, EmptyBssAndBesChangeNothing) {
  CheckCases({
      {"BSS 0 between two bytes", {"       BYTE >11", "       BSS  0", "       BYTE >22", "       END"}, {{0x0000, 0x1122}}},
      // L is the address after the empty block: 1
      {"BES 0 between two bytes",
       {"       BYTE >33", "L      BES  0", "       BYTE >44", "       DATA L", "       END"},
       {{0x0000, 0x3344}, {0x0002, 0x0001}}},
      {"BSS 0 after a byte, then a word",
       {"       BYTE >11", "       BSS  0", "       DATA >2222", "       END"},
       {{0x0000, 0x1100}, {0x0002, 0x2222}}},
  });
}

TEST(LoadImage, DummySectionReferencesStayOutOfTheChain) {
  AsmRun r = Assemble(Lines({"       REF  VSBW", "       DORG $", "ALT    BLWP @VSBW", "       RORG", "START  CLR  R0",
                             "       BLWP @VSBW", "       END  START"}),
                      {"-R"});
  ASSERT_EQ(r.rc, 0) << r.out;
  LoadedObject o = LoadObject(r.obj, 0xA000);
  // the chain holds only the word at >A004
  EXPECT_EQ(o.refs["VSBW"], (std::vector<uint16_t>{0xA004}));
  LinkReferences(o, {{"VSBW", 0x2020}});
  // CLR R0 = >04C0; BLWP @VSBW = >0400 | Ts=2 >0020, then VSBW's address
  EXPECT_EQ(CompareImage(o, {{0xA000, 0x04C0}, {0xA002, 0x0420}, {0xA004, 0x2020}}), "") << r.obj;
  EXPECT_EQ(o.entry, 0xA000);
}

TEST(LoadImage, BytePairSplitByAnOriginChangeIsWarned) {
  // 'C' waits at 2 when the AORG block starts and is written alone as >4300;
  // after RORG, 'D' at 3 can only be written as the word >0044 at 2, which
  // clears the 'C'.
  AsmRun r = Assemble(Lines({"       TEXT 'ABC'", "       AORG >A000", "       DATA >1234", "       RORG",
                             "       TEXT 'DEF'", "       END"}),
                      {"-R", "-L"});
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(CompareImage(r.image, {{0x0000, 0x4142}, {0x0002, 0x0044}, {0x0004, 0x4546}, {0xA000, 0x1234}}), "");
  const std::string warning = "*****  WARNING: BYTE AT >0002 LOST, THE LONE BYTE AT >0003 IS WRITTEN AS A WHOLE WORD - 0005\n";
  EXPECT_TRUE(r.Has(warning)) << r.out;
  std::string listed = warning;
  listed.insert(listed.size() - 1, "\r");
  EXPECT_NE(r.lst.find("         TEXT 'DEF'\r\n" + listed), std::string::npos) << r.lst;

  // Writing the same byte again after an origin change loses nothing.
  r = Assemble(Lines({"       BYTE 1", "       RORG 0", "       BYTE 2", "       END"}), {});
  EXPECT_EQ(CompareImage(r.image, {{0x0000, 0x0200}}), "");
  EXPECT_FALSE(r.Has("WARNING")) << r.out;
}

// A game's data section: flag bytes, pad bytes, score words, text tables of
// odd lengths and BSS tables, loaded at two bases.
TEST(LoadImage, GameDataSection) {
  const std::vector<std::string> source = {
      "       IDT  'GAMEDATA'",
      "       DEF  GDATA,SCORES,NAMES,HEIGHT",
      "GDATA",
      "FLAG1  BYTE 0",                        // 0000
      "FLAG2  BYTE >FF",                      // 0001: word 0000 = 00FF
      "LIVES  BYTE 3",                        // 0002
      "PAD1   BSS  1",                        // 0003: word 0002 = 0300
      "SCORES DATA >1234",                    // 0004
      "HISCR  DATA >5678,>9ABC",              // 0006, 0008
      "LEVEL  BYTE 1",                        // 000A
      "PAD2   BSS  1",                        // 000B: word 000A = 0100
      "TIMER  DATA 600",                      // 000C: 0258
      "TITLE  TEXT 'SPACE'",                  // 000E: 5350, 0010: 4143, 0012: 45..
      "TABLE  BSS  8",                        // 0013-001A: word 0012 = 4500
      "NAMES  DATA NAME1,NAME2,NAME3",        // 001C (aligned): 0022' 0026' 0029'
      "NAME1  BYTE 3",                        // 0022
      "       TEXT 'ACE'",                    // 0023-0025: 0022 = 0341, 0024 = 4345
      "NAME2  BYTE 2",                        // 0026
      "       TEXT 'JO'",                     // 0027-0028: 0026 = 024A
      "NAME3  BYTE 4",                        // 0029: 0028 = 4F04
      "       TEXT 'ZOLA'",                   // 002A: 5A4F, 002C: 4C41
      "SCRBUF BSS  32",                       // 002E-004D
      "       EVEN",
      "HEIGHT BES  4",                        // 004E-0051, HEIGHT = 0052
      "FLAGS  BYTE >80,>40",                  // 0052: 8040
      "CURPTR DATA SCRBUF",                   // 0054: 002E'
      "ENDPTR DATA HEIGHT",                   // 0056: 0052'
      "       END",
  };
  const std::vector<RelWord> words = {
      {0x00, 0x00FF},       {0x02, 0x0300},       {0x04, 0x1234},       {0x06, 0x5678},       {0x08, 0x9ABC},
      {0x0A, 0x0100},       {0x0C, 0x0258},       {0x0E, 0x5350},       {0x10, 0x4143},       {0x12, 0x4500},
      {0x1C, 0x0022, true}, {0x1E, 0x0026, true}, {0x20, 0x0029, true}, {0x22, 0x0341},       {0x24, 0x4345},
      {0x26, 0x024A},       {0x28, 0x4F04},       {0x2A, 0x5A4F},       {0x2C, 0x4C41},       {0x52, 0x8040},
      {0x54, 0x002E, true}, {0x56, 0x0052, true},
  };
  AsmRun r = Assemble(Lines(source), {"-R"});
  ASSERT_EQ(r.rc, 0) << r.out;
  for (uint16_t base : {uint16_t{0xA000}, uint16_t{0x3000}}) {
    SCOPED_TRACE(base);
    LoadedObject o = LoadObject(r.obj, base);
    EXPECT_EQ(CompareImage(o, AtBase(base, words)), "") << r.obj;
    EXPECT_EQ(o.idt, "GAMEDATA");
    EXPECT_EQ(o.program_size, 0x58);
    EXPECT_EQ(o.defs, (std::map<std::string, uint16_t>{{"GDATA", base},
                                                        {"SCORES", base + 0x04},
                                                        {"NAMES", base + 0x1C},
                                                        {"HEIGHT", base + 0x52}}));
  }
}

// A module that describes its player record with a dummy section and calls
// the console routines of the Editor/Assembler cartridge by REF, loaded at two
// bases and linked with VSBW >2020, VMBW >2024 and KSCAN >201C.
TEST(LoadImage, ModuleWithDummyRecordAndConsoleRoutines) {
  const std::vector<std::string> source = {
      "       IDT  'PLAYERS'",
      "       DEF  SHOWPL,PLAYER",
      "       REF  VSBW,VMBW,KSCAN",
      "* Player record: a dummy section lays down nothing",
      "       DORG 0",
      "PNAME  TEXT 'PLAYER'",                 // 0000-0005
      "PSCORE DATA 0",                        // 0006
      "PLIVES BYTE 0",                        // 0008
      "PFLAGS BYTE 0",                        // 0009
      "PSIZE  EQU  $",                        // >000A
      "PHOOK  BLWP @VSBW",                    // not written, not chained
      "       RORG",
      "WS     BSS  32",                       // 0000-001F
      "PLAYER BSS  PSIZE",                    // 0020-0029
      "SHOWPL LWPI WS",                       // 002A: 02E0 0000'
      "       LI   R1,PLAYER",                // 002E: 0201 0020'
      "       LI   R0,>0100",                 // 0032: 0200 0100
      "       LI   R2,PSIZE",                 // 0036: 0202 000A
      "       BLWP @VMBW",                    // 003A: 0420 VMBW
      "       MOVB @PLIVES(R1),R1",           // 003E: D000|D=1 >0040|Ts=2 >0020|S=1 = D061, 0008
      "       LI   R0,>0140",                 // 0042: 0200 0140
      "       BLWP @VSBW",                    // 0046: 0420 VSBW
      "       MOVB @PFLAGS+PLAYER,R1",        // 004A: D060 0029'
      "       INC  R0",                       // 004E: 0580
      "       BLWP @VSBW",                    // 0050: 0420 VSBW
      "WAIT   BLWP @KSCAN",                   // 0054: 0420 KSCAN
      "       MOVB @>8375,R1",                // 0058: D060 8375
      "       CI   R1,>FF00",                 // 005C: 0281 FF00
      "       JEQ  WAIT",                     // 0060: (>54 - >60 - 2)/2 = -7: 13F9
      "       RTWP",                          // 0062: 0380
      "       END",
  };
  const std::vector<RelWord> words = {
      {0x2A, 0x02E0}, {0x2C, 0x0000, true}, {0x2E, 0x0201}, {0x30, 0x0020, true}, {0x32, 0x0200},
      {0x34, 0x0100}, {0x36, 0x0202},       {0x38, 0x000A}, {0x3A, 0x0420},       {0x3C, 0x2024},
      {0x3E, 0xD061}, {0x40, 0x0008},       {0x42, 0x0200}, {0x44, 0x0140},       {0x46, 0x0420},
      {0x48, 0x2020}, {0x4A, 0xD060},       {0x4C, 0x0029, true}, {0x4E, 0x0580}, {0x50, 0x0420},
      {0x52, 0x2020}, {0x54, 0x0420},       {0x56, 0x201C}, {0x58, 0xD060},       {0x5A, 0x8375},
      {0x5C, 0x0281}, {0x5E, 0xFF00},       {0x60, 0x13F9}, {0x62, 0x0380},
  };
  AsmRun r = Assemble(Lines(source), {"-R"});
  ASSERT_EQ(r.rc, 0) << r.out;
  for (uint16_t base : {uint16_t{0xA000}, uint16_t{0x3000}}) {
    SCOPED_TRACE(base);
    LoadedObject o = LoadObject(r.obj, base);
    // chains from their heads: the last reference first
    EXPECT_EQ(o.refs, (std::map<std::string, std::vector<uint16_t>>{
                          {"VSBW", {static_cast<uint16_t>(base + 0x52), static_cast<uint16_t>(base + 0x48)}},
                          {"VMBW", {static_cast<uint16_t>(base + 0x3C)}},
                          {"KSCAN", {static_cast<uint16_t>(base + 0x56)}}}));
    LinkReferences(o, {{"VSBW", 0x2020}, {"VMBW", 0x2024}, {"KSCAN", 0x201C}});
    EXPECT_EQ(CompareImage(o, AtBase(base, words)), "") << r.obj;
    EXPECT_EQ(o.program_size, 0x64);
    EXPECT_EQ(o.defs, (std::map<std::string, uint16_t>{{"SHOWPL", base + 0x2A}, {"PLAYER", base + 0x20}}));
  }
}

}  // namespace
