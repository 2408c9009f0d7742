// Whole programs written the way TI-99/4A sources are written: workspaces and
// BLWP vectors, data tables, text runs at odd addresses, origins, segments,
// external references. Each program is assembled, its object is loaded (at a
// base other than 0 where relocation matters) and the memory image is compared
// with words worked out by hand from the TMS9900 instruction formats:
//   I    two general:     opcode | Td<<10 | D<<6 | Ts<<4 | S
//   II   jump / CRU bit:  opcode | (displacement & >FF), displacement in words
//                         from the address after the jump
//   III/IX COC..XOP MPY DIV:  opcode | D<<6 | Ts<<4 | S
//   IV   LDCR STCR:       opcode | C<<6 | Ts<<4 | S
//   V    shift:           opcode | C<<4 | W
//   VI   one general:     opcode | Ts<<4 | S
//   VIII immediate:       opcode | W, then the immediate word
// Modes T: 0 register, 1 *R, 2 @addr or @addr(R), 3 *R+.
#include <gtest/gtest.h>

#include "asm_test_support.h"

namespace {

using Word = ImageWord;

// Assembles source (-R), expects exit code rc, loads the object at base and
// checks every listed word and that nothing else was written.
LoadedObject CheckImage(const std::vector<std::string>& source, uint16_t base, const std::vector<Word>& words,
                        int rc = 0) {
  AsmRun r = Assemble(Lines(source), {"-R"});
  EXPECT_EQ(r.rc, rc) << r.out;
  LoadedObject o = LoadObject(r.obj, base);
  EXPECT_EQ(CompareImage(o, words), "");
  return o;
}

TEST(Idioms, WorkspaceAndBlwpVectorInAbsoluteCode) {
  LoadedObject o = CheckImage(
      {
          "       DEF  START",
          "       AORG >A000",
          "WS     BSS  32",            // A000-A01F: reserved, nothing written
          "VEC    DATA WS,START",      // A020: A000 A024 (absolute labels)
          "START  LWPI WS",            // A024: 02E0 A000
          "       LIMI 0",             // A028: 0300 0000
          "       BLWP @VEC",          // A02C: 0400|Ts2 >0020 = 0420, A020
          "       STWP R10",           // A030: 02A0|10 = 02AA
          "       STST R9",            // A032: 02C0|9 = 02C9
          "       RTWP",               // A034: 0380
          "       IDLE",               // A036: 0340
          "       RT",                 // A038: B *R11 = 0440|Ts1 >10|11 = 045B
          "       NOP",                // A03A: JMP $+2 = 1000
          "       CKOF",               // A03C: 03C0
          "       CKON",               // A03E: 03A0
          "       LREX",               // A040: 03E0
          "       RSET",               // A042: 0360
          "       END  START",
      },
      0x4000,  // absolute code does not move with the base
      {{0xA020, 0xA000}, {0xA022, 0xA024}, {0xA024, 0x02E0}, {0xA026, 0xA000}, {0xA028, 0x0300},
       {0xA02A, 0x0000}, {0xA02C, 0x0420}, {0xA02E, 0xA020}, {0xA030, 0x02AA}, {0xA032, 0x02C9},
       {0xA034, 0x0380}, {0xA036, 0x0340}, {0xA038, 0x045B}, {0xA03A, 0x1000}, {0xA03C, 0x03C0},
       {0xA03E, 0x03A0}, {0xA040, 0x03E0}, {0xA042, 0x0360}});
  ASSERT_TRUE(o.entry.has_value());
  EXPECT_EQ(*o.entry, 0xA024);  // "1" tag: absolute entry
  EXPECT_EQ(o.defs["START"], 0xA024);
  EXPECT_EQ(o.program_size, 0);  // nothing in the relocatable program segment
}

TEST(Idioms, DataExpressionsLeftToRightAndRelocation) {
  // Loaded at >A000: relocatable words get >A000 added, absolute ones not.
  LoadedObject o = CheckImage(
      {
          "TABLE  DATA 1,2,3",        // 0000: 0001 0002 0003
          "TEND   EQU  $",            // 6, relocatable
          "LEN    EQU  TEND-TABLE",   // 6, absolute (reloc - reloc)
          "       DATA LEN/2",        // 0006: 0003
          "       DATA TABLE+2",      // 0008: 0002 relocatable -> A002
          "       DATA -1",           // 000A: FFFF
          "       DATA 10-4*2",       // 000C: (10-4)*2 = 12 = 000C, no precedence
          "       DATA -4+10/2",      // 000E: (-4+10)/2 = 3
          "       DATA 'AB'",         // 0010: >41*256+>42 = 4142
          "       DATA 'A'",          // 0012: 0041
          "       DATA >8300+>20",    // 0014: 8320
          "       DATA -'A'",         // 0016: 65536-65 = FFBF
          "       DATA LEN*2+1",      // 0018: 000D
          "       DATA $",            // 001A: 001A relocatable -> A01A
          "       DATA FWD",          // 001C: forward label 0020 -> A020
          "       DATA FWD-TABLE",    // 001E: 0020 absolute
          "FWD    DATA 7/-2",         // 0020: -3 = FFFD
          "       DATA >ff00",        // 0022: operand upper-cased: FF00
          "       DATA ''''",         // 0024: a doubled quote is one quote: 0027
          "       DATA -32768",       // 0026: 65536-32768 = 8000
          "       DATA 65535",        // 0028: FFFF
          "       DATA '  '",         // 002A: two blanks 2020
          "       END",
      },
      0xA000,
      {{0xA000, 0x0001}, {0xA002, 0x0002}, {0xA004, 0x0003}, {0xA006, 0x0003}, {0xA008, 0xA002},
       {0xA00A, 0xFFFF}, {0xA00C, 0x000C}, {0xA00E, 0x0003}, {0xA010, 0x4142}, {0xA012, 0x0041},
       {0xA014, 0x8320}, {0xA016, 0xFFBF}, {0xA018, 0x000D}, {0xA01A, 0xA01A}, {0xA01C, 0xA020},
       {0xA01E, 0x0020}, {0xA020, 0xFFFD}, {0xA022, 0xFF00}, {0xA024, 0x0027}, {0xA026, 0x8000},
       {0xA028, 0xFFFF}, {0xA02A, 0x2020}});
  EXPECT_EQ(o.program_size, 0x2C);
}

TEST(Idioms, ByteAndTextRunsAtOddAddressesThenEven) {
  CheckImage(
      {
          "       BYTE >01",          // 0000: 01
          "MSG    TEXT 'HELLO'",      // 0001-0005: 48 45 4C 4C 4F
          "       EVEN",              // 0006
          "       DATA MSG",          // 0006: 0001 relocatable -> 1001
          "       BYTE 5,>FF",        // 0008: 05 FF
          "       TEXT -'AB'",        // 000A: 41, 256->42 = BE
          "       BYTE 0",            // 000C: 00, low half 00 written by EVEN's flush
          "       EVEN",              // 000D -> 000E
          "       DATA >1234",        // 000E
          "       BYTE 'A','Z'+1",    // 0010: 41 5B
          "       TEXT 'IT''S'",      // 0012: 49 54 27 53
          "       BYTE ','",          // 0016: 2C, a comma inside quotes is no separator
          "NEXT   MOV  R1,R2",        // 0017 -> 0018: label moves, 2C00 flushed at 0016
          "       DATA NEXT",         // 001A: 0018 -> 1018
          "       END",
      },
      0x1000,
      {{0x1000, 0x0148}, {0x1002, 0x454C}, {0x1004, 0x4C4F}, {0x1006, 0x1001}, {0x1008, 0x05FF},
       {0x100A, 0x41BE}, {0x100C, 0x0000}, {0x100E, 0x1234}, {0x1010, 0x415B}, {0x1012, 0x4954},
       {0x1014, 0x2753}, {0x1016, 0x2C00}, {0x1018, 0xC081}, {0x101A, 0x1018}});
}

TEST(Idioms, ReservedBlocks) {
  CheckImage(
      {
          "BUF    BSS  10",           // 0000-0009, BUF = 0
          "BEND   BES  6",            // 000A-000F, BEND = 0010
          "       DATA BUF,BEND",     // 0010: 0000 0010, relocatable
          "       BSS  1",            // 0014
          "       BYTE 7",            // 0015: low half of the word at 0014
          "       DATA BEND-BUF",     // 0016: 0010 absolute
          "       END",
      },
      0x2000, {{0x2010, 0x2000}, {0x2012, 0x2010}, {0x2014, 0x0007}, {0x2016, 0x0010}});
}

TEST(Idioms, AorgThenRorgResumeTheirOwnCounters) {
  LoadedObject o = CheckImage(
      {
          "       DATA >1111",        // rel 0000
          "       AORG >A000",
          "ABS1   DATA >2222",        // A000
          "       RORG",              // program segment again at 0002
          "REL1   DATA >3333,ABS1",   // rel 0002: 3333, A000 (absolute label)
          "       AORG",              // absolute again at A002
          "       DATA >4444,REL1",   // A002: 4444, A004: relocatable 0002 -> B002
          "       RORG >10",          // program segment at 0010
          "       DATA >5555",
          "       END",
      },
      0xB000,
      {{0xB000, 0x1111}, {0xA000, 0x2222}, {0xB002, 0x3333}, {0xB004, 0xA000}, {0xA002, 0x4444},
       {0xA004, 0xB002}, {0xB010, 0x5555}});
  EXPECT_EQ(o.program_size, 0x12);  // highest program address reached
}

TEST(Idioms, DataAndCommonSegmentSwitches) {
  // Program 000A bytes, so with base 0 the data segment loads at 000A and the
  // common segment COM1 (common number 2) after it at 000C.
  LoadedObject o = CheckImage(
      {
          "START  MOV  @DVAR,R1",     // 0000: C000|D1 >40|Ts2 >20 = C060, DVAR (T 0000)
          "       MOV  @CVAR,R2",     // 0004: C0A0, CVAR (N 0000 0002)
          "       DSEG",
          "DVAR   DATA >AAAA",        // data 0000
          "       DEND",
          "       CSEG 'COM1'",
          "CVAR   DATA >BBBB",        // common 0000
          "       CEND",
          "       B    *R11",         // 0008: 045B, program segment resumed
          "       END",
      },
      0,
      {{0x0000, 0xC060}, {0x0002, 0x000A}, {0x0004, 0xC0A0}, {0x0006, 0x000C}, {0x0008, 0x045B},
       {0x000A, 0xAAAA}, {0x000C, 0xBBBB}});
  EXPECT_EQ(o.program_size, 0x0A);
  EXPECT_EQ(o.segment_sizes["$DATA"], 2);
  EXPECT_EQ(o.segment_sizes["COM1"], 2);
}

TEST(Idioms, DefAndRefChainsThroughInstructionsAndData) {
  LoadedObject o = CheckImage(
      {
          "       DEF  ENTRY,COUNT",
          "       REF  VSBW,VMBW",
          "COUNT  EQU  >20",           // absolute DEF
          "ENTRY  LI   R0,>0400",      // 0000: 0200 0400
          "       LI   R1,'A'*256",    // 0004: 0201 4100
          "       BLWP @VSBW",         // 0008: 0420, 000A: 0000 (chain end)
          "       BLWP @VSBW",         // 000C: 0420, 000E: 000A (previous reference)
          "       BLWP @VMBW",         // 0010: 0420, 0012: 0000
          "       DATA VSBW",          // 0014: 000E
          "       LI   R2,VMBW",       // 0016: 0202, 0018: 0012
          "       END  ENTRY",
      },
      0,
      {{0x0000, 0x0200}, {0x0002, 0x0400}, {0x0004, 0x0201}, {0x0006, 0x4100}, {0x0008, 0x0420},
       {0x000A, 0x0000}, {0x000C, 0x0420}, {0x000E, 0x000A}, {0x0010, 0x0420}, {0x0012, 0x0000},
       {0x0014, 0x000E}, {0x0016, 0x0202}, {0x0018, 0x0012}});
  EXPECT_EQ(o.refs["VSBW"], (std::vector<uint16_t>{0x0014, 0x000E, 0x000A}));
  EXPECT_EQ(o.refs["VMBW"], (std::vector<uint16_t>{0x0018, 0x0012}));
  EXPECT_EQ(o.defs["ENTRY"], 0x0000);
  EXPECT_EQ(o.defs["COUNT"], 0x0020);
  ASSERT_TRUE(o.entry.has_value());
  EXPECT_EQ(*o.entry, 0x0000);
}

TEST(Idioms, EquChainsAndImmediates) {
  CheckImage(
      {
          "A1     EQU  5",
          "A2     EQU  A1*2",          // 10
          "A3     EQU  A2+A1",         // 15
          "       LI   R1,A3",         // 0000: 0201 000F
          "       AI   R2,-A1",        // 0004: 0222 FFFB
          "       ANDI R3,>00FF",      // 0008: 0243 00FF
          "       ORI  R4,>8000",      // 000C: 0264 8000
          "       CI   R5,LATER",      // 0010: 0285 0007, an EQU further down
          "       LI   R6,LATER*2-1",  // 0014: 0206 000D
          "LATER  EQU  7",
          "       END",
      },
      0,
      {{0x0000, 0x0201}, {0x0002, 0x000F}, {0x0004, 0x0222}, {0x0006, 0xFFFB}, {0x0008, 0x0243},
       {0x000A, 0x00FF}, {0x000C, 0x0264}, {0x000E, 0x8000}, {0x0010, 0x0285}, {0x0012, 0x0007},
       {0x0014, 0x0206}, {0x0016, 0x000D}});
}

TEST(Idioms, AddressingModesOfVdpAccess) {
  CheckImage(
      {
          "VDPWD  EQU  >8C00",
          "VDPWA  EQU  >8C02",
          "       SWPB R0",            // 0000: 06C0
          "       MOVB R0,@VDPWA",     // 0002: D000|Td2 >0800 = D800, 8C02
          "       SWPB R0",            // 0006: 06C0
          "       ORI  R0,>4000",      // 0008: 0260 4000
          "       MOVB R0,@VDPWA",     // 000C: D800 8C02
          "LOOP   MOVB *R1+,@VDPWD",   // 0010: D800|Ts3 >30|1 = D831, 8C00
          "       DEC  R2",            // 0014: 0600|2 = 0602
          "       JNE  LOOP",          // 0016: (10-16-2)/2 = -4 -> 16FC
          "       MOV  @TABLE(R1),R2", // 0018: C000|D2 >80|Ts2 >20|1 = C0A1, TABLE 002A
          "       MOV  R0,@2(R13)",    // 001C: C000|Td2 >800|D13 >340 = CB40, 0002
          "       CLR  *R1+",          // 0020: 04C0|>30|1 = 04F1
          "       INCT R10",           // 0022: 05C0|10 = 05CA
          "       MOV  @-2(R1),@TABLE+2(R3)",  // 0024: C000|>800|D3 >C0|>20|1 = C8E1, FFFE, TABLE+2 002C
          "TABLE  DATA 0",             // 002A
          "       END",
      },
      0,
      {{0x0000, 0x06C0}, {0x0002, 0xD800}, {0x0004, 0x8C02}, {0x0006, 0x06C0}, {0x0008, 0x0260},
       {0x000A, 0x4000}, {0x000C, 0xD800}, {0x000E, 0x8C02}, {0x0010, 0xD831}, {0x0012, 0x8C00},
       {0x0014, 0x0602}, {0x0016, 0x16FC}, {0x0018, 0xC0A1}, {0x001A, 0x002A}, {0x001C, 0xCB40},
       {0x001E, 0x0002}, {0x0020, 0x04F1}, {0x0022, 0x05CA}, {0x0024, 0xC8E1}, {0x0026, 0xFFFE},
       {0x0028, 0x002C}, {0x002A, 0x0000}});
}

TEST(Idioms, ShiftsCruXopMultiplyDivide) {
  CheckImage(
      {
          "       SRL  R1,0",          // 0000: 0900|C0|1 = 0901 (count taken from R0)
          "       SRC  R5,8",          // 0002: 0B00|>80|5 = 0B85
          "       SRA  R3,15",         // 0004: 0800|>F0|3 = 08F3
          "       SLA  R0,1",          // 0006: 0A10
          "       SBO  0",             // 0008: 1D00
          "       SBZ  1",             // 000A: 1E01
          "       TB   7",             // 000C: 1F07
          "       SBZ  -2",            // 000E: -2 & >FF = 1EFE
          "       LDCR R1,8",          // 0010: 3000|8<<6 >200|1 = 3201
          "       LDCR *R12,0",        // 0012: 3000|Ts1 >10|12 = 301C (0 = 16 bits)
          "       STCR @>8300,15",     // 0014: 3400|15<<6 >3C0|>20 = 37E0, 8300
          "       XOP  @>1234,2",      // 0018: 2C00|2<<6 >80|>20 = 2CA0, 1234
          "       XOP  R1,15",         // 001C: 2C00|>3C0|1 = 2FC1
          "       MPY  R1,R2",         // 001E: 3800|>80|1 = 3881
          "       DIV  @>0040,R4",     // 0020: 3C00|>100|>20 = 3D20, 0040
          "       COC  R3,R4",         // 0024: 2000|>100|3 = 2103
          "       CZC  *R3,R4",        // 0026: 2400|>100|>10|3 = 2513
          "       XOR  @>10(R5),R6",   // 0028: 2800|>180|>20|5 = 29A5, 0010
          "       ABS  R7",            // 002C: 0747
          "       NEG  *R8",           // 002E: 0500|>10|8 = 0518
          "       INV  R9",            // 0030: 0549
          "       SETO @>8300",        // 0032: 0700|>20 = 0720, 8300
          "       BL   @>6000",        // 0036: 0680|>20 = 06A0, 6000
          "       X    R1",            // 003A: 0481
          "       END",
      },
      0,
      {{0x0000, 0x0901}, {0x0002, 0x0B85}, {0x0004, 0x08F3}, {0x0006, 0x0A10}, {0x0008, 0x1D00},
       {0x000A, 0x1E01}, {0x000C, 0x1F07}, {0x000E, 0x1EFE}, {0x0010, 0x3201}, {0x0012, 0x301C},
       {0x0014, 0x37E0}, {0x0016, 0x8300}, {0x0018, 0x2CA0}, {0x001A, 0x1234}, {0x001C, 0x2FC1},
       {0x001E, 0x3881}, {0x0020, 0x3D20}, {0x0022, 0x0040}, {0x0024, 0x2103}, {0x0026, 0x2513},
       {0x0028, 0x29A5}, {0x002A, 0x0010}, {0x002C, 0x0747}, {0x002E, 0x0518}, {0x0030, 0x0549},
       {0x0032, 0x0720}, {0x0034, 0x8300}, {0x0036, 0x06A0}, {0x0038, 0x6000}, {0x003A, 0x0481}});
}

TEST(Idioms, CruTransferOfSixteenBitsIsCountZero) {
  // The count field holds 0 to 15 (0 transfers 16 bits); "16" is out of the
  // field's range: error 12 and the field 0, which is the same word.
  CheckImage({"       LDCR @>8300,16", "       END"}, 0, {{0x0000, 0x3020}, {0x0002, 0x8300}}, 1);
}

TEST(Idioms, JumpsAtTheirLimits) {
  CheckImage(
      {
          "TOP    JMP  BOT",           // 0000: (0100-0000-2)/2 = 127 -> 107F
          "MID    BSS  >FE",           // 0002-00FF
          "BOT    JNE  MID",           // 0100: (0002-0100-2)/2 = -128 -> 1680
          "       JMP  $",             // 0102: -1 -> 10FF
          "       JGT  $+2",           // 0104: 0 -> 1500
          "       JOC  $-2",           // 0106: -2 -> 18FE
          "       END",
      },
      0, {{0x0000, 0x107F}, {0x0100, 0x1680}, {0x0102, 0x10FF}, {0x0104, 0x1500}, {0x0106, 0x18FE}});
  // One word further in either direction is out of range: the displacement is 0.
  CheckImage(
      {
          "TOP    JMP  BOT",           // (0102-0000-2)/2 = 128: error 7 -> 1000
          "MID    BSS  >100",
          "BOT    JEQ  TOP",           // 0102: (0000-0102-2)/2 = -130: error 7 -> 1300
          "       END",
      },
      0, {{0x0000, 0x1000}, {0x0102, 0x1300}}, 1);
}

TEST(Idioms, LabelsOnTheirOwnLineAndLowerCaseSource) {
  CheckImage(
      {
          "loop",                      // label alone: value 0000
          "       inc  r1             count it",
          "       jmp  loop           back",  // 0002: (0-2-2)/2 = -2 -> 10FE
          "msg    text 'Hi'",          // 0004: 48 69, quoted text keeps its case
          "       data msg,loop",      // 0006: 0004 0000 relocatable
          "       end",
      },
      0x3000, {{0x3000, 0x0581}, {0x3002, 0x10FE}, {0x3004, 0x4869}, {0x3006, 0x3004}, {0x3008, 0x3000}});
}

TEST(Idioms, ProgramResumedAfterSegmentEndsGetsItsOwnLoadAddress) {
  // The word after DEND continues the program at 0002 right where the data
  // segment's last word (data 0000) would be followed: it must still load in
  // the program. Program 4 bytes, so the data segment loads at 0004.
  CheckImage(
      {
          "       DATA >1111",        // program 0000
          "       DSEG",
          "       DATA >2222",        // data 0000 -> 0004
          "       DEND",
          "       DATA >3333",        // program 0002
          "       CSEG 'C'",
          "       DATA >4444",        // common 0000 -> 0006
          "       CEND",
          "       END",
      },
      0, {{0x0000, 0x1111}, {0x0002, 0x3333}, {0x0004, 0x2222}, {0x0006, 0x4444}});
  CheckImage(
      {
          "       PSEG",
          "       DATA >1111",        // program 0000
          "       PEND",              // back to the program segment, same row
          "       DATA >2222",        // program 0002
          "       DSEG",
          "       DATA >3333,>4444",  // data 0000, 0002 -> 0106, 0108 (program 6 bytes)
          "       DEND",
          "       DATA >5555",        // program 0004, just after data 0002
          "       END",
      },
      0x100, {{0x0100, 0x1111}, {0x0102, 0x2222}, {0x0104, 0x5555}, {0x0106, 0x3333}, {0x0108, 0x4444}});
}

TEST(Idioms, DummySectionsDescribeWorkspacesAndRecords) {
  CheckImage(
      {
          "       DORG >8300",          // absolute dummy section: labels only
          "PADWS  BSS  32",             // 8300
          "FAC    BSS  8",              // 8320
          "       DORG 0",              // record layout by offsets
          "NEXT   BSS  2",              // 0
          "VALUE  BSS  2",              // 2
          "       RORG",                // program resumes at 0000
          "       LWPI PADWS",          // 0000: 02E0 8300
          "       LI   R1,FAC",         // 0004: 0201 8320
          "       MOV  @VALUE(R2),R3",  // 0008: C000|D3 >C0|Ts2 >20|2 = C0E2, 0002
          "       MOV  *R2,R2",         // 000C: C000|D2 >80|>10|2 = C092 (follow NEXT at offset 0)
          "       DATA $,$",            // 000E: 000E, 0010: 0010 ($ is each word's own address)
          "       END",
      },
      0x2000,
      {{0x2000, 0x02E0}, {0x2002, 0x8300}, {0x2004, 0x0201}, {0x2006, 0x8320}, {0x2008, 0xC0E2},
       {0x200A, 0x0002}, {0x200C, 0xC092}, {0x200E, 0x200E}, {0x2010, 0x2010}});
}

TEST(Idioms, CartridgeHeader) {
  LoadedObject o = CheckImage(
      {
          "       AORG >6000",
          "       BYTE >AA,1,0,0",      // 6000: AA01, 6002: 0000 (valid header, version 1)
          "       DATA 0,PROG,0,0",     // 6004: 0000 600C 0000 0000 (program list at 6006)
          "PROG   DATA 0,START",        // 600C: 0000 (no next), 600E: 6016
          "       BYTE 5",              // 6010: name length 5
          "       TEXT 'HELLO'",        // 6011-6015: 48 45 4C 4C 4F
          "       EVEN",                // 6016
          "START  LIMI 0",              // 6016: 0300 0000
          "       JMP  $",              // 601A: 10FF
          "       END",
      },
      0,
      {{0x6000, 0xAA01}, {0x6002, 0x0000}, {0x6004, 0x0000}, {0x6006, 0x600C}, {0x6008, 0x0000},
       {0x600A, 0x0000}, {0x600C, 0x0000}, {0x600E, 0x6016}, {0x6010, 0x0548}, {0x6012, 0x454C},
       {0x6014, 0x4C4F}, {0x6016, 0x0300}, {0x6018, 0x0000}, {0x601A, 0x10FF}});
  EXPECT_FALSE(o.entry.has_value());
}

TEST(Idioms, OriginBackToTheSameAddressOverwrites) {
  // A second origin to the address of the last load address field must be
  // written again: the loader has moved on with the words laid down since.
  CheckImage(
      {
          "       AORG >A000",
          "       DATA >1111,>2222",   // A000, A002
          "       AORG >A000",         // patch the first word
          "       DATA >3333",         // A000
          "       END",
      },
      0, {{0xA000, 0x3333}, {0xA002, 0x2222}});
  CheckImage({"       DATA >1111", "       RORG 0", "       DATA >2222", "       END"}, 0x1000, {{0x1000, 0x2222}});
}

}  // namespace
