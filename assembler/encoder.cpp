// The mnemonic table and the TMS9900 instruction encoders.
#include <cstring>

#include "assembler/asm_context.h"
#include "assembler/asm_format.h"
#include "assembler/asm_texts.h"

namespace zelk {

// Builds the table once, on the first call, as a function-local static, and returns a reference to
// it, so pointers into it stay valid for the whole run. Each entry holds a name, a base word, two
// numeric class fields and the member that handles it. Machine instructions carry their real
// opcode bits, while directives carry small codes. LOAD and SREF have a null handler.
const std::vector<MnemonicEntry>& MnemonicTable() {
  using C = AsmContext;
  static const std::vector<MnemonicEntry> table = {
      {"A", 0xA000, 1, 2, &C::EncodeTwoGeneral},
      {"AB", 0xB000, 1, 2, &C::EncodeTwoGeneral},
      {"C", 0x8000, 1, 2, &C::EncodeTwoGeneral},
      {"CB", 0x9000, 1, 2, &C::EncodeTwoGeneral},
      {"MOV", 0xC000, 1, 2, &C::EncodeTwoGeneral},
      {"MOVB", 0xD000, 1, 2, &C::EncodeTwoGeneral},
      {"S", 0x6000, 1, 2, &C::EncodeTwoGeneral},
      {"SB", 0x7000, 1, 2, &C::EncodeTwoGeneral},
      {"SOC", 0xE000, 1, 2, &C::EncodeTwoGeneral},
      {"SOCB", 0xF000, 1, 2, &C::EncodeTwoGeneral},
      {"SZC", 0x4000, 1, 2, &C::EncodeTwoGeneral},
      {"SZCB", 0x5000, 1, 2, &C::EncodeTwoGeneral},
      {"JEQ", 0x1300, 2, 1, &C::EncodeJump},
      {"JGT", 0x1500, 2, 1, &C::EncodeJump},
      {"JH", 0x1B00, 2, 1, &C::EncodeJump},
      {"JHE", 0x1400, 2, 1, &C::EncodeJump},
      {"JL", 0x1A00, 2, 1, &C::EncodeJump},
      {"JLE", 0x1200, 2, 1, &C::EncodeJump},
      {"JLT", 0x1100, 2, 1, &C::EncodeJump},
      {"JMP", 0x1000, 2, 1, &C::EncodeJump},
      {"JNC", 0x1700, 2, 1, &C::EncodeJump},
      {"JNE", 0x1600, 2, 1, &C::EncodeJump},
      {"JNO", 0x1900, 2, 1, &C::EncodeJump},
      {"JOC", 0x1800, 2, 1, &C::EncodeJump},
      {"JOP", 0x1C00, 2, 1, &C::EncodeJump},
      {"SBO", 0x1D00, 2, 1, &C::EncodeJump},
      {"SBZ", 0x1E00, 2, 1, &C::EncodeJump},
      {"TB", 0x1F00, 2, 1, &C::EncodeJump},
      {"COC", 0x2000, 3, 2, &C::EncodeRegisterGeneral},
      {"CZC", 0x2400, 3, 2, &C::EncodeRegisterGeneral},
      {"XOR", 0x2800, 3, 2, &C::EncodeRegisterGeneral},
      {"LDCR", 0x3000, 4, 2, &C::EncodeCruTransfer},
      {"STCR", 0x3400, 4, 2, &C::EncodeCruTransfer},
      {"SLA", 0x0A00, 5, 2, &C::EncodeShift},
      {"SRA", 0x0800, 5, 2, &C::EncodeShift},
      {"SRC", 0x0B00, 5, 2, &C::EncodeShift},
      {"SRL", 0x0900, 5, 2, &C::EncodeShift},
      {"ABS", 0x0740, 6, 1, &C::EncodeSingleGeneral},
      {"B", 0x0440, 6, 1, &C::EncodeSingleGeneral},
      {"BL", 0x0680, 6, 1, &C::EncodeSingleGeneral},
      {"BLWP", 0x0400, 6, 1, &C::EncodeSingleGeneral},
      {"CLR", 0x04C0, 6, 1, &C::EncodeSingleGeneral},
      {"DEC", 0x0600, 6, 1, &C::EncodeSingleGeneral},
      {"DECT", 0x0640, 6, 1, &C::EncodeSingleGeneral},
      {"INC", 0x0580, 6, 1, &C::EncodeSingleGeneral},
      {"INCT", 0x05C0, 6, 1, &C::EncodeSingleGeneral},
      {"INV", 0x0540, 6, 1, &C::EncodeSingleGeneral},
      {"NEG", 0x0500, 6, 1, &C::EncodeSingleGeneral},
      {"SETO", 0x0700, 6, 1, &C::EncodeSingleGeneral},
      {"SWPB", 0x06C0, 6, 1, &C::EncodeSingleGeneral},
      {"X", 0x0480, 6, 1, &C::EncodeSingleGeneral},
      {"MPYS", 0x01C0, 6, 1, &C::EncodeSingleGeneral},
      {"DIVS", 0x0180, 6, 1, &C::EncodeSingleGeneral},
      {"CKOF", 0x03C0, 7, 0, &C::EncodeNoOperand},
      {"CKON", 0x03A0, 7, 0, &C::EncodeNoOperand},
      {"IDLE", 0x0340, 7, 0, &C::EncodeNoOperand},
      {"LREX", 0x03E0, 7, 0, &C::EncodeNoOperand},
      {"RSET", 0x0360, 7, 0, &C::EncodeNoOperand},
      {"RTWP", 0x0380, 7, 0, &C::EncodeNoOperand},
      {"AI", 0x0220, 8, 2, &C::EncodeImmediate},
      {"ANDI", 0x0240, 8, 2, &C::EncodeImmediate},
      {"CI", 0x0280, 8, 2, &C::EncodeImmediate},
      {"LI", 0x0200, 8, 2, &C::EncodeImmediate},
      {"ORI", 0x0260, 8, 2, &C::EncodeImmediate},
      {"LWPI", 0x02E0, 8, 1, &C::EncodeLoadImmediate},
      {"LIMI", 0x0300, 8, 1, &C::EncodeLoadImmediate},
      {"STWP", 0x02A0, 8, 1, &C::EncodeRegisterOnly},
      {"STST", 0x02C0, 8, 1, &C::EncodeRegisterOnly},
      {"LWP", 0x0090, 8, 1, &C::EncodeRegisterOnly},
      {"LST", 0x0080, 8, 1, &C::EncodeRegisterOnly},
      {"XOP", 0x2C00, 9, 2, &C::EncodeRegisterGeneral},
      {"MPY", 0x3800, 9, 2, &C::EncodeRegisterGeneral},
      {"DIV", 0x3C00, 9, 2, &C::EncodeRegisterGeneral},
      {"RT", 0x045B, 99, 0, &C::EncodeNoOperand},
      {"NOP", 0x1000, 99, 0, &C::EncodeNoOperand},
      {"AORG", 0x0001, 110, 1, &C::DirAorg},
      {"RORG", 0x0002, 110, 10, &C::DirRorg},
      {"DORG", 0x0003, 110, 1, &C::DirDorg},
      {"PSEG", 0x0007, 110, 0, &C::DirPseg},
      {"PEND", 0x0008, 110, 0, &C::DirPend},
      {"CSEG", 0x0011, 111, 11, &C::DirCseg},
      {"CEND", 0x0012, 111, 0, &C::DirCend},
      {"DSEG", 0x0013, 111, 0, &C::DirDseg},
      {"DEND", 0x0014, 111, 0, &C::DirDend},
      {"BSS", 0x0004, 110, 1, &C::DirBss},
      {"BES", 0x0005, 110, 1, &C::DirBes},
      {"EVEN", 0x0006, 110, 0, &C::DirEven},
      {"UNL", 0x0021, 112, 0, &C::DirUnl},
      {"LIST", 0x0022, 112, 0, &C::DirList},
      {"PAGE", 0x0023, 112, 0, &C::DirPage},
      {"TITL", 0x0024, 112, 4, &C::DirTitl},
      {"IDT", 0x0025, 112, 4, &C::DirIdt},
      {"EQU", 0x0031, 113, 1, &C::DirEqu},
      {"BYTE", 0x0032, 113, 3, &C::DirByte},
      {"DATA", 0x0033, 113, 3, &C::DirData},
      {"TEXT", 0x0034, 113, 4, &C::DirText},
      {"DEF", 0x0041, 114, 3, &C::DirDef},
      {"REF", 0x0042, 114, 3, &C::DirRef},
      {"COPY", 0x0043, 114, 4, &C::DirCopy},
      {"LOAD", 0x0044, 114, 0, nullptr},
      {"SREF", 0x0045, 114, 0, nullptr},
      {"DXOP", 0x0051, 115, 2, &C::DirDxop},
      {"END", 0x0052, 115, 10, &C::DirEnd},
  };
  return table;
}

// Scans linearly and compares with strcmp, so the match is exact and case-sensitive against the
// uppercase names. The first match wins, and an unknown name yields nullptr.
const MnemonicEntry* AsmContext::LookupMnemonic(const char* name) const {
  for (const auto& e : MnemonicTable())
    if (std::strcmp(e.name, name) == 0) return &e;
  return nullptr;
}

// Instructions start on an even address. For example, a counter of 0x1001 becomes 0x1002, and a
// label defined on this line is moved to 0x1002 with kMovedEven set. FlushByte runs on every
// pass-2 call, even when the counter was already even.
void AsmContext::AlignForWord() {
  if (location_counter_ & 1) {
    ++location_counter_;
    if (current_label_) {
      current_label_->flags |= kMovedEven;
      current_label_->value = static_cast<uint16_t>(location_counter_);
    }
  }
  if (pass_ == 2) FlushByte();
}

// On failure the value becomes 0, so the caller still encodes a complete word (as R0) and
// addresses stay the same on both passes.
bool AsmContext::CheckRegister(ExprResult& r, int err) {
  // A REF symbol only gets its value from the loader, so it is no register
  // ("BLWP VSBW" without "@" must not become "BLWP R0").
  if (r.value > 15 || r.relocatable || r.external) {
    QueueError(err);
    r.value = 0;
    return false;
  }
  return true;
}

// Consider a REF symbol whose chain head is >0100, and a word at >0120 that uses it. The word
// receives >0100 together with that head's segment and relocation, and the symbol's head becomes
// >0120 in the current segment.
void AsmContext::ChainReference(ExprResult& a, SymbolRecord* x) {
  if (!x || !(x->flags & kIsRef)) return;
  // A dummy section writes nothing, so its words cannot carry a chain.
  if (current_segment_ == 0) return;
  // The word joins the symbol's reference chain: it holds the previous chain
  // address and becomes the new head.
  a.value = x->value;
  a.segment_type = x->segment_type;
  a.relocatable = (x->flags & kRelocatable) ? 1 : 0;
  x->value = static_cast<uint16_t>(location_counter_);
  x->segment_type = current_segment_;
  if (current_relocatable_) x->flags |= kRelocatable;
  else x->flags &= static_cast<uint8_t>(~kRelocatable);
  // The next reference's link would be 0, the end of the chain.
  if ((location_counter_ & 0xFFFF) == 0)
    line_warnings_.push_back(Fmt(kMsgRefAtZero, x->name));
}

// The counter advances on both passes, so labels computed in pass 1 match the addresses written in
// pass 2. Because `a` is taken by value, ChainReference only changes this local copy.
void AsmContext::EmitExtraWord(ExprResult a, SymbolRecord* x) {
  if (pass_ == 2) {
    ChainReference(a, x);
    ListExtraWord(static_cast<int32_t>(location_counter_ & 0xFFFF), a);
    int rel = a.relocatable;
    if (a.external && a.value == 0) rel = 0;  // end of a reference chain
    WriteDataWord(location_counter_, current_relocatable_, a.value, rel, a.segment_type);
  }
  location_counter_ += 2;
}

// The instruction word itself is written with a relocation flag of 0, and only its extra words can
// carry relocation.
void AsmContext::EmitWord(uint16_t word) {
  if (pass_ == 2) {
    ListCodeLine(static_cast<int32_t>(location_counter_ & 0xFFFF), word);
    WriteDataWord(location_counter_, current_relocatable_, word, 0, 2);
  }
  location_counter_ += 2;
}

// last_external_ is read straight after ParseOperand, so each operand keeps its own symbol for
// chaining in EmitExtraWord.
AsmContext::Operand AsmContext::ParseGeneral(char* text) {
  Operand op;
  op.rc = ParseOperand(text, op.mode, op.reg, op.addr);
  op.external = last_external_;
  CheckRegister(op.reg);
  return op;
}

// Used for fields that must be plain values (registers, counts, numbers and immediates). Passing
// range_error 0 skips the 0–15 check, so immediates keep their full 16-bit value.
AsmContext::Operand AsmContext::ParseModeZero(char* text, int range_error) {
  Operand op;
  op.rc = ParseOperand(text, op.mode, op.reg, op.addr);
  op.external = last_external_;
  if (op.mode != 0) {
    QueueError(kErrSyntax);
    op.reg = ExprResult{};
    op.external = nullptr;
  }
  if (range_error) CheckRegister(op.reg, range_error);
  return op;
}

// Splits the field in place at the first comma. For "R1,@TAB", operand_field_ becomes "R1" and the
// return value points at "@TAB". Without a comma the result is nullptr, and callers then emit the
// bare opcode so the counter still moves.
char* AsmContext::TakeOperandPair() {
  AlignForWord();
  operand_field_ = nullptr;
  TakeOperand();
  char* comma = operand_field_ ? std::strchr(operand_field_, ',') : nullptr;
  if (!comma) {
    QueueError(kErrSyntax);
    return nullptr;
  }
  *comma = 0;
  return comma + 1;
}

char* AsmContext::TakeSingleOperand() {
  AlignForWord();
  operand_field_ = nullptr;
  TakeOperand();
  if (!operand_field_) {
    QueueError(kErrSyntax);
    return nullptr;
  }
  // The instruction is still encoded from the part before the comma.
  char* comma = std::strchr(operand_field_, ',');
  if (comma) {
    *comma = 0;  // only the part before the comma is used
    QueueError(kErrSyntax);
  }
  return operand_field_;
}

// The word is laid out as destination mode << 10, destination register << 6, source mode << 4 and
// source register. For example, MOV R1,R2 gives 0xC000 | (2 << 6) | 1 = 0xC081. Mode-2 extra words
// follow in source-then-destination order.
void AsmContext::EncodeTwoGeneral() {
  uint16_t word = current_mnemonic_->opcode;
  char* second = TakeOperandPair();
  if (!second) return EmitWord(word);
  Operand s = ParseGeneral(operand_field_);
  Operand d = ParseGeneral(second);
  EmitWord(static_cast<uint16_t>(word | (d.mode << 10) | (d.reg.value << 6) | (s.mode << 4) | s.reg.value));
  if (s.mode == 2) EmitExtraWord(s.addr, s.external);
  if (d.mode == 2) EmitExtraWord(d.addr, d.external);
}

// In pass 1 the target may still be a forward reference, so only the two bytes are reserved and
// nothing is parsed.
void AsmContext::EncodeJump() {
  AlignForWord();
  if (pass_ == 1) {
    location_counter_ += 2;
    return;
  }
  operand_field_ = nullptr;
  scan_position_ = TakeOperandFrom(scan_position_);
  uint16_t opcode = current_mnemonic_->opcode;
  ExprResult r;
  int rc = 0;
  if (!operand_field_) {
    QueueError(kErrSyntax);
  } else {
    rc = EvaluateExpression(operand_field_, r);
    // A REF symbol's value is a chain address rather than a target, so it is rejected.
    if (last_external_ && (last_external_->flags & kIsRef)) {
      QueueError(kErrInvalidRef);
      r.value = 0;
      rc = kErrInvalidRef;
    }
  }
  int32_t disp;
  // Only SBO, SBZ and TB have opcodes at 0x1D00 or above. Their operand is used directly as a
  // signed bit displacement, not as an address.
  if (opcode >= 0x1D00) {
    disp = static_cast<int16_t>(r.value);  // CRU bit displacement
  } else {
    // The displacement counts words from the address after the jump. A jump at >0100 to >0108
    // gives (0x108 - 0x100 - 2) / 2 = 3, and a jump to >00F0 gives -9.
    disp = (static_cast<int32_t>(r.value) - static_cast<int32_t>(location_counter_ & 0xFFFF) - 2) / 2;
    // A jump cannot cross between relocatable and absolute code.
    if (operand_field_ && rc == 0 && !r.undefined && r.relocatable != (current_relocatable_ ? 1 : 0)) {
      QueueError(kErrRange);
      disp = 0;
    }
  }
  // The displacement must fit the signed 8-bit field. For example, -9 is packed as 0xF7 by the &
  // 0xFF. An out-of-range value is replaced by 0.
  if (disp > 127 || disp < -128) {
    QueueError(kErrRange);
    disp = 0;
  }
  EmitWord(static_cast<uint16_t>(opcode | (disp & 0xFF)));
}

// The second operand fills bits 6–9 as a plain value of 0–15. That value is a register for COC,
// CZC, XOR, MPY and DIV, and the extended-operation number for XOP. For example, COC R1,R3 gives
// 0x2000 | (3 << 6) | 1 = 0x20C1.
void AsmContext::EncodeRegisterGeneral() {
  uint16_t word = current_mnemonic_->opcode;
  char* second = TakeOperandPair();
  if (!second) return EmitWord(word);
  Operand s = ParseGeneral(operand_field_);
  Operand d = ParseModeZero(second, kErrRegister);
  EmitWord(static_cast<uint16_t>(word | (d.reg.value << 6) | (s.mode << 4) | s.reg.value));
  if (s.mode == 2) EmitExtraWord(s.addr, s.external);
}

// LDCR and STCR use the same layout, so their bit count goes in bits 6–9 and is limited to 0–15.
void AsmContext::EncodeCruTransfer() { EncodeRegisterGeneral(); }

// The count goes in bits 4–7 and the register in bits 0–3. For example, SLA R1,4 gives 0x0A00 | (4
// << 4) | 1 = 0x0A41.
void AsmContext::EncodeShift() {
  uint16_t word = current_mnemonic_->opcode;
  char* second = TakeOperandPair();
  if (!second) return EmitWord(word);
  Operand w = ParseModeZero(operand_field_, kErrRegister);
  Operand c = ParseModeZero(second, kErrSyntax);  // a count above 15 is a syntax error
  EmitWord(static_cast<uint16_t>(word | (c.reg.value << 4) | w.reg.value));
}

// The single operand fills the low six bits. For example, CLR R5 gives 0x04C5.
void AsmContext::EncodeSingleGeneral() {
  uint16_t word = current_mnemonic_->opcode;
  char* text = TakeSingleOperand();
  if (!text) return EmitWord(word);
  Operand s = ParseGeneral(text);
  EmitWord(static_cast<uint16_t>(word | (s.mode << 4) | s.reg.value));
  if (s.mode == 2) EmitExtraWord(s.addr, s.external);
}

// The operand field is never read. NOP shares JMP's word with a displacement of 0, and RT is the
// word B would produce with mode 1 and register 11.
void AsmContext::EncodeNoOperand() {
  AlignForWord();
  EmitWord(current_mnemonic_->opcode);
}

void AsmContext::EncodeImmediate() {
  uint16_t word = current_mnemonic_->opcode;
  char* second = TakeOperandPair();
  Operand w, imm;
  if (second) {
    w = ParseModeZero(operand_field_, kErrRegister);
    imm = ParseModeZero(second, 0);
  }
  EmitWord(static_cast<uint16_t>(word | w.reg.value));
  EmitExtraWord(imm.reg, imm.external);
}

// LWPI and LIMI have no register field, so the opcode is emitted unchanged and is always followed
// by the immediate word.
void AsmContext::EncodeLoadImmediate() {
  char* text = TakeSingleOperand();
  Operand imm;
  if (text) imm = ParseModeZero(text, 0);
  EmitWord(current_mnemonic_->opcode);
  EmitExtraWord(imm.reg, imm.external);
}

// These take one word, with the register in bits 0–3.
void AsmContext::EncodeRegisterOnly() {
  char* text = TakeSingleOperand();
  Operand w;
  if (text) w = ParseModeZero(text, kErrRegister);
  EmitWord(static_cast<uint16_t>(current_mnemonic_->opcode | w.reg.value));
}

// The DXOP symbol's value is the operation number and lands in bits 6–9 of the XOP word 0x2C00.
void AsmContext::EncodeDxopCall(SymbolRecord* dxop) {
  // Encoded as "XOP operand,number". A comma in the operand leaves a second
  // operand that is not a number: a syntax error with extended operation 0.
  AlignForWord();
  operand_field_ = nullptr;
  TakeOperand();
  uint16_t word = 0x2C00;
  if (!operand_field_) {
    QueueError(kErrSyntax);
    return EmitWord(word);
  }
  ExprResult d;
  d.value = dxop->value;
  char* comma = std::strchr(operand_field_, ',');
  if (comma) {
    *comma = 0;
    QueueError(kErrSyntax);
    d.value = 0;
  }
  Operand s = ParseGeneral(operand_field_);
  // An operation number above 15 is reported and replaced by 0.
  CheckRegister(d);
  EmitWord(static_cast<uint16_t>(word | (d.value << 6) | (s.mode << 4) | s.reg.value));
  if (s.mode == 2) EmitExtraWord(s.addr, s.external);
}

}  // namespace zelk
