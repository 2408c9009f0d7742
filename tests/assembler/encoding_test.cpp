// Instruction encodings: source line -> words, for every format and every
// addressing mode. The expected words are built by hand from the TMS9900
// instruction formats (bit 0 = least significant):
//   I    two general:     opcode | Td<<10 | D<<6 | Ts<<4 | S
//   II   jump / CRU bit:  opcode | (displacement & >FF)
//   III  COC CZC XOR:     opcode | D<<6 | Ts<<4 | S
//   IV   LDCR STCR:       opcode | C<<6 | Ts<<4 | S
//   V    shift:           opcode | C<<4 | W
//   VI   one general:     opcode | Ts<<4 | S
//   VII  no operand:      opcode
//   VIII immediate:       opcode | W, then the immediate word
//   IX   XOP MPY DIV:     opcode | D<<6 | Ts<<4 | S
// Modes T: 0 register, 1 *R, 2 @addr or @addr(R), 3 *R+.
#include <gtest/gtest.h>

#include "asm_test_support.h"

namespace {

struct Case {
  const char* line;
  std::vector<uint16_t> words;
  const char* error;  // expected error text, or nullptr for none
};

// Symbols used by the cases, defined before the code: absolute values and a
// relocatable address.
const char* kPrelude =
    "TAB    EQU  >1234\r\n"
    "X      EQU  >0040\r\n"
    "RLBL   EQU  $\r\n";

void Check(const Case& c) {
  std::string src = std::string(kPrelude) + "       " + c.line + "\r\n       END\r\n";
  AsmRun r = Assemble(src, {"-R"});
  SCOPED_TRACE(c.line);
  ASSERT_TRUE(r.image.problems.empty()) << r.image.problems[0];
  EXPECT_EQ(r.image.Words(0, c.words.size()), c.words);
  EXPECT_EQ(r.image.BytesWritten(), 2 * c.words.size());
  if (c.error) {
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.Has(std::string("*****  ") + c.error + " - ")) << r.out;
  } else {
    EXPECT_EQ(r.rc, 0) << r.out;
  }
}

TEST(Encoding, FormatOneTwoGeneralOperands) {
  const Case cases[] = {
      // MOV C000; D=2 -> >0080; S=1
      {"MOV R1,R2", {0xC081}, nullptr},
      {"MOV *R1,R2", {0xC091}, nullptr},                  // Ts=1 -> >0010
      {"MOV *R1+,R2", {0xC0B1}, nullptr},                 // Ts=3 -> >0030
      {"MOV @>1234,R2", {0xC0A0, 0x1234}, nullptr},       // Ts=2 -> >0020, S=0
      {"MOV @>1234(R3),R2", {0xC0A3, 0x1234}, nullptr},   // indexed by R3
      {"MOV R1,*R2", {0xC481}, nullptr},                  // Td=1 -> >0400
      {"MOV R1,*R2+", {0xCC81}, nullptr},                 // Td=3 -> >0C00
      {"MOV R1,@>2000", {0xC801, 0x2000}, nullptr},       // Td=2 -> >0800, D=0
      // source word first, then destination word: Td=2 >0800, D=4 >0100, Ts=2 >0020
      {"MOV @>1000,@>2000(R4)", {0xC920, 0x1000, 0x2000}, nullptr},
      // Td=3 >0C00 | D=2 >0080 | Ts=2 >0020 | S=1
      {"MOV @TAB(R1),*R2+", {0xCCA1, 0x1234}, nullptr},
      {"A R1,R2", {0xA081}, nullptr},
      {"AB R1,R2", {0xB081}, nullptr},
      {"C R1,R2", {0x8081}, nullptr},
      {"CB R1,R2", {0x9081}, nullptr},
      {"MOVB R1,R2", {0xD081}, nullptr},
      {"S R1,R2", {0x6081}, nullptr},
      {"SB R1,R2", {0x7081}, nullptr},
      {"SOC R1,R2", {0xE081}, nullptr},
      {"SOCB R1,R2", {0xF081}, nullptr},
      {"SZC R1,R2", {0x4081}, nullptr},
      {"SZCB R1,R2", {0x5081}, nullptr},
      {"mov r1,r2", {0xC081}, nullptr},                   // case does not matter
      {"MOV 16,R1", {0xC040}, "INVALID REGISTER"},        // source taken as 0
      {"MOV R1", {0xC000}, "SYNTAX ERROR"},               // no comma: bare opcode
      {"MOV @TAB(R0),R1", {0xC060, 0x1234}, "INVALID INDEX REGISTER R0"},
      {"MOV @TAB(R3,R1", {0xC060, 0x1234}, "SYNTAX ERROR"},  // no ")": no index
  };
  for (const Case& c : cases) Check(c);
}

TEST(Encoding, FormatTwoJumpsAndCruBits) {
  const Case cases[] = {
      // displacement = (target - location - 2) / 2; "$" is the jump's own address: -1 -> >FF
      {"JMP $", {0x10FF}, nullptr},
      {"JEQ $", {0x13FF}, nullptr},
      {"JGT $", {0x15FF}, nullptr},
      {"JH $", {0x1BFF}, nullptr},
      {"JHE $", {0x14FF}, nullptr},
      {"JL $", {0x1AFF}, nullptr},
      {"JLE $", {0x12FF}, nullptr},
      {"JLT $", {0x11FF}, nullptr},
      {"JNC $+2", {0x1700}, nullptr},                     // displacement 0
      {"JNE $+4", {0x1601}, nullptr},
      {"JNO $", {0x19FF}, nullptr},
      {"JOC $", {0x18FF}, nullptr},
      {"JOP $", {0x1CFF}, nullptr},
      {"JMP $+256", {0x107F}, nullptr},                   // (256-2)/2 = 127
      {"JMP $+258", {0x1000}, "OUT OF RANGE"},            // 128
      {"JMP $-256", {0x1000}, "OUT OF RANGE"},            // -129
      {"JMP >0010", {0x1000}, "OUT OF RANGE"},            // absolute target from relocatable code
      // a faulty operand counts as value 0: (0 - 0 - 2)/2 = -1
      {"JMP $2", {0x10FF}, "SYNTAX ERROR"},               // a term after a term
      {"JMP", {0x10FF}, "SYNTAX ERROR"},
      // CRU bit: the signed value itself
      {"SBO 5", {0x1D05}, nullptr},
      {"SBZ >7F", {0x1E7F}, nullptr},
      {"TB -128", {0x1F80}, nullptr},
      {"SBO -1", {0x1DFF}, nullptr},
      {"SBO 200", {0x1D00}, "OUT OF RANGE"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Encoding, FormatsThreeFourAndNine) {
  const Case cases[] = {
      {"COC R1,R2", {0x2081}, nullptr},                   // D=2 >0080 | S=1
      {"CZC *R3,R4", {0x2513}, nullptr},                  // >2400 | D=4 >0100 | Ts=1 >0010 | 3
      {"XOR @>10(R5),R6", {0x29A5, 0x0010}, nullptr},     // >2800 | >0180 | >0020 | 5
      {"COC R1,*R2", {0x2001}, "SYNTAX ERROR"},           // destination must be a register
      {"COC R1,R16", {0x2001}, "UNDEFINED SYMBOL"},       // R16 is no symbol
      {"COC R1,16", {0x2001}, "INVALID REGISTER"},
      {"LDCR @X,8", {0x3220, 0x0040}, nullptr},           // >3000 | C=8 >0200 | Ts=2 >0020
      {"STCR *R1+,0", {0x3431}, nullptr},                 // >3400 | Ts=3 >0030 | 1
      {"LDCR R2,16", {0x3002}, "INVALID REGISTER"},
      {"LDCR @X", {0x3000}, "SYNTAX ERROR"},              // one word only
      {"XOP @>10,2", {0x2CA0, 0x0010}, nullptr},          // >2C00 | D=2 >0080 | Ts=2 >0020
      {"MPY R1,R2", {0x3881}, nullptr},                   // >3800 | >0080 | 1
      {"DIV *R3,R4", {0x3D13}, nullptr},                  // >3C00 | >0100 | >0010 | 3
  };
  for (const Case& c : cases) Check(c);
}

TEST(Encoding, FormatFiveShifts) {
  const Case cases[] = {
      {"SLA R1,3", {0x0A31}, nullptr},                    // C=3 >0030 | W=1
      {"SRA R2,0", {0x0802}, nullptr},
      {"SRC R15,15", {0x0BFF}, nullptr},
      {"SRL R3,R0", {0x0903}, nullptr},                   // count 0: taken from R0 at run time
      {"SLA R1,R2", {0x0A21}, nullptr},                   // R2 is the symbol of value 2
      {"SLA R1,16", {0x0A01}, "SYNTAX ERROR"},
      {"SLA *R1,2", {0x0A20}, "SYNTAX ERROR"},
      {"SLA R1", {0x0A00}, "SYNTAX ERROR"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Encoding, FormatSixOneGeneralOperand) {
  const Case cases[] = {
      {"B *R11", {0x045B}, nullptr},                      // >0440 | Ts=1 >0010 | 11
      {"BL @>6000", {0x06A0, 0x6000}, nullptr},           // >0680 | >0020
      {"BLWP @>A000", {0x0420, 0xA000}, nullptr},
      {"CLR *R1+", {0x04F1}, nullptr},                    // >04C0 | >0030 | 1
      {"ABS R0", {0x0740}, nullptr},
      {"DEC R1", {0x0601}, nullptr},
      {"DECT R2", {0x0642}, nullptr},
      {"INC R3", {0x0583}, nullptr},
      {"INCT R4", {0x05C4}, nullptr},
      {"INV R5", {0x0545}, nullptr},
      {"NEG R6", {0x0506}, nullptr},
      {"SETO R7", {0x0707}, nullptr},
      {"SWPB R8", {0x06C8}, nullptr},
      {"X R9", {0x0489}, nullptr},
      {"MPYS R10", {0x01CA}, nullptr},
      {"DIVS *R11", {0x019B}, nullptr},                   // >0180 | >0010 | 11
      {"CLR R1,R2", {0x04C1}, "SYNTAX ERROR"},            // only the part before the comma
      {"CLR", {0x04C0}, "SYNTAX ERROR"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Encoding, FormatsSevenAndEight) {
  const Case cases[] = {
      {"CKOF", {0x03C0}, nullptr},
      {"CKON", {0x03A0}, nullptr},
      {"IDLE", {0x0340}, nullptr},
      {"LREX", {0x03E0}, nullptr},
      {"RSET", {0x0360}, nullptr},
      {"RTWP", {0x0380}, nullptr},
      {"RT", {0x045B}, nullptr},                          // B *R11
      {"NOP", {0x1000}, nullptr},                         // JMP $+2
      {"RTWP anything here is comment", {0x0380}, nullptr},
      {"AI R1,>10", {0x0221, 0x0010}, nullptr},           // >0220 | W=1, immediate
      {"ANDI R2,>FF00", {0x0242, 0xFF00}, nullptr},
      {"CI R3,-1", {0x0283, 0xFFFF}, nullptr},
      {"LI R4,1", {0x0204, 0x0001}, nullptr},
      {"ORI R5,>8000", {0x0265, 0x8000}, nullptr},
      {"LI R4,'AB'", {0x0204, 0x4142}, nullptr},
      {"LI R4,TAB", {0x0204, 0x1234}, nullptr},
      {"LI R4,@TAB", {0x0204, 0x0000}, "SYNTAX ERROR"},   // the immediate must be mode 0
      {"LI R4", {0x0200, 0x0000}, "SYNTAX ERROR"},        // still 4 bytes
      {"LWPI >8300", {0x02E0, 0x8300}, nullptr},
      {"LIMI 2", {0x0300, 0x0002}, nullptr},
      {"LIMI", {0x0300, 0x0000}, "SYNTAX ERROR"},
      {"STWP R10", {0x02AA}, nullptr},
      {"STST R1", {0x02C1}, nullptr},
      {"LWP R2", {0x0092}, nullptr},
      {"LST R3", {0x0083}, nullptr},
      {"STST 16", {0x02C0}, "INVALID REGISTER"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Encoding, BackwardJumpLimit) {
  // at >0100: "JMP $-254" -> (>0002 - >0100 - 2)/2 = -128 -> >1080; "$-256" from >0102 is -129
  AsmRun r = Assemble(Lines({"       BSS  >100", "       JMP  $-254", "       JMP  $-256", "       END"}), {"-R"});
  EXPECT_EQ(r.Count("OUT OF RANGE"), 1) << r.out;
  EXPECT_EQ(r.image.Words(0x100, 2), (std::vector<uint16_t>{0x1080, 0x1000}));
}

TEST(Encoding, DxopNamesEncodeAsXop) {
  // DXOP SVC,15 then "SVC R1": >2C00 | D=15 >03C0 | 1 = >2FC1
  AsmRun r = Assemble(Lines({"       DXOP SVC,15", "       SVC  R1", "       SVC  @>10", "       END"}), {"-R"});
  EXPECT_EQ(r.rc, 0) << r.out;
  // "SVC @>10": >2C00 | >03C0 | Ts=2 >0020 = >2FE0, then >0010
  EXPECT_EQ(r.image.Words(0, 3), (std::vector<uint16_t>{0x2FC1, 0x2FE0, 0x0010}));
}

TEST(Encoding, SymbolicOperandsOfRelocatableLabels) {
  // A relocatable address word is written relative to the program segment; the
  // loader places the program at >A000.
  AsmRun r = Assemble(Lines({"START  B    @START", "       JMP  START", "       END"}), {"-R"});
  ASSERT_EQ(r.rc, 0) << r.out;
  LoadedObject at_a000 = LoadObject(r.obj, 0xA000);
  // B @START = >0460 >0000'; JMP START from 4: (0 - 4 - 2)/2 = -3 -> >10FD
  EXPECT_EQ(at_a000.Words(0xA000, 3), (std::vector<uint16_t>{0x0460, 0xA000, 0x10FD}));
}

TEST(Encoding, InstructionAfterByteFlushesAndAligns) {
  AsmRun r = Assemble(Lines({"       BYTE 1", "LBL    CLR  R1", "       DATA LBL", "       END"}), {"-R"});
  ASSERT_EQ(r.rc, 0) << r.out;
  // the pending byte >01 is the high half of the word at 0; the instruction moves to 2 with its label
  EXPECT_EQ(r.image.Words(0, 3), (std::vector<uint16_t>{0x0100, 0x04C1, 0x0002}));
}

TEST(Encoding, ExternalReferencesChainThroughTheirWords) {
  AsmRun r = Assemble(Lines({"       REF  EXT", "       B    @EXT", "       B    @EXT", "       END"}), {"-R"});
  ASSERT_EQ(r.rc, 0) << r.out;
  // first address word (2) holds 0 (end of chain), the second (6) holds 2; the REF record carries 6
  EXPECT_EQ(r.image.Words(0, 4), (std::vector<uint16_t>{0x0460, 0x0000, 0x0460, 0x0002}));
  EXPECT_EQ(r.image.refs["EXT"], (std::vector<uint16_t>{6, 2}));
  EXPECT_NE(r.obj.find("30006EXT   "), std::string::npos) << r.obj;
}

TEST(Encoding, ExternalJumpAndArithmeticAreInvalidRefs) {
  AsmRun r = Assemble(Lines({"       REF  EXT", "       JMP  EXT", "       LI   R1,EXT+2", "       END"}), {"-R"});
  EXPECT_EQ(r.rc, 1);
  // "EXT+2" is found in pass 1 already (reported there and again in pass 2)
  EXPECT_EQ(r.Count("INVALID REF"), 3) << r.out;
  // the jump takes value 0: (0 - 0 - 2)/2 = -1
  EXPECT_EQ(r.image.Words(0, 3), (std::vector<uint16_t>{0x10FF, 0x0201, 0x0000}));
}

TEST(Encoding, ReferenceAtAddressZeroIsWarned) {
  // The reference at relocatable 0 cannot be linked to: the next one holds 0,
  // which ends the chain there, so the loader never reaches it nor the one at
  // >A000 before it. Only the reference at 2 is resolved.
  AsmRun r = Assemble(Lines({"       REF  EXT", "       AORG >A000", "       DATA EXT", "       RORG 0", "       DATA EXT",
                             "       DATA EXT", "       END"}),
                      {"-R", "-L"});
  EXPECT_EQ(r.rc, 0) << r.out;
  LoadedObject o = LoadObject(r.obj, 0x3000);
  EXPECT_EQ(o.refs["EXT"], (std::vector<uint16_t>{0x3002}));
  LinkReferences(o, {{"EXT", 0x2020}});
  // >A000: end of the chain; >3000: the link to >A000 (absolute); >3002: linked
  EXPECT_EQ(CompareImage(o, {{0xA000, 0x0000}, {0x3000, 0xA000}, {0x3002, 0x2020}}), "");
  const std::string warning =
      "*****  WARNING: REFERENCE TO EXT AT ADDRESS >0000 ENDS ITS CHAIN, IT AND THE REFERENCES BEFORE IT ARE LOST\n";
  EXPECT_TRUE(r.Has(warning)) << r.out;
  // in the listing right after the line of that reference
  EXPECT_NE(r.lst.find("  0005 0000 A000         DATA EXT\r\n" + warning.substr(0, warning.size() - 1) + "\r\n"),
            std::string::npos)
      << r.lst;
}

TEST(Encoding, RelocatableLabelIsNoRegister) {
  // RLBL is relocatable 0: as a register it is taken as R0 with an error.
  const Case cases[] = {
      {"MOV RLBL,R1", {0xC040}, "INVALID REGISTER"},      // source (general operand)
      {"SLA RLBL,1", {0x0A10}, "INVALID REGISTER"},       // register-only operand: >0A00 | C=1 >0010
      {"LI RLBL,5", {0x0200, 0x0005}, "INVALID REGISTER"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Encoding, LoadAndSrefDoNothing) {
  AsmRun r = Assemble(Lines({"       LOAD X", "       SREF Y", "       CLR  R0", "       END"}), {"-R", "-L"});
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.image.Words(0, 1), (std::vector<uint16_t>{0x04C0}));
  EXPECT_EQ(r.lst.find("LOAD"), std::string::npos);
}

}  // namespace

namespace {

// Assembles the lines after "REF EXT" and returns the run.
AsmRun AssembleWithRef(const std::vector<std::string>& lines) {
  std::vector<std::string> src = {"       REF  EXT"};
  src.insert(src.end(), lines.begin(), lines.end());
  src.push_back("       END");
  return Assemble(Lines(src), {"-R"});
}

}  // namespace

TEST(Encoding, ExternalSymbolIsNoRegister) {
  // A REF symbol has no value until the loader links it, so it cannot fill a
  // register, index, count or operation number field: "BLWP VSBW" with the
  // "@" forgotten must not assemble silently as "BLWP R0".
  const Case cases[] = {
      {"BLWP EXT", {0x0400}, "INVALID REGISTER"},             // >0400 | Ts=0 | S=0
      {"MOV R1,EXT", {0xC001}, "INVALID REGISTER"},           // D taken as 0
      {"MOV @>10(EXT),R1", {0xC060, 0x0010}, "INVALID REGISTER"},  // no index: Ts=2, S=0
      {"LI EXT,5", {0x0200, 0x0005}, "INVALID REGISTER"},
      {"STWP EXT", {0x02A0}, "INVALID REGISTER"},
      {"COC R1,EXT", {0x2001}, "INVALID REGISTER"},
      {"XOP R1,EXT", {0x2C01}, "INVALID REGISTER"},
      {"SLA R1,EXT", {0x0A01}, "SYNTAX ERROR"},               // a faulty count: 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AsmRun r = AssembleWithRef({std::string("       ") + c.line});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.Has(std::string("*****  ") + c.error + " - ")) << r.out;
    EXPECT_EQ(r.image.Words(0, c.words.size()), c.words);
    EXPECT_EQ(r.image.BytesWritten(), 2 * c.words.size());
  }
}

TEST(Encoding, NegatedExternalIsNoReference) {
  // "-EXT" cannot be linked (the loader only puts the address in): it must not
  // join the chain as if it were "EXT".
  AsmRun r = AssembleWithRef({"       DATA 1", "       DATA -EXT", "       B    @-EXT"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.Count("INVALID REF"), 4) << r.out;  // found in both passes
  EXPECT_EQ(r.image.Words(0, 4), (std::vector<uint16_t>{0x0001, 0x0000, 0x0460, 0x0000}));
  EXPECT_TRUE(r.image.refs["EXT"].empty());
  EXPECT_NE(r.obj.find("40000EXT   "), std::string::npos) << r.obj;
}
