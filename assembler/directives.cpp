// Directives and segments.
#include <cctype>
#include <cstring>

#include "assembler/asm_context.h"
#include "assembler/asm_format.h"
#include "assembler/asm_texts.h"
#include "common/file_util.h"
#include "common/text.h"

namespace zelk {

// Adds the distance moved since the row's saved location to its size, saves the location and
// raises high_water, all in 16-bit arithmetic. For example, saved_lc 0x0100 and location 0x0140
// add 0x40. The row is the low byte of current_segment_, so PSEG's 4098 (0x1002) maps to row 2.
void AsmContext::CloseSegmentStretch() {
  size_t row = current_segment_ & 0xFF;
  if (row >= segments_.size()) return;
  SegmentEntry& s = segments_[row];
  uint16_t lc = static_cast<uint16_t>(location_counter_);
  s.size = static_cast<uint16_t>(s.size + static_cast<uint16_t>(lc - s.saved_lc));
  s.saved_lc = lc;
  if (lc > s.high_water) s.high_water = lc;
}

// When the line's label is flagged label_is_ref_, pass 2 queues error 8 (multiple symbols).
void AsmContext::LabelCheck() {
  if (pass_ == 2 && label_is_ref_) QueueError(kErrMultiple);
}

// Closes the stretch in the segment being left before loading the new row's saved location and
// relocation, so each row resumes where it stopped.
void AsmContext::SwitchToRow(size_t row, uint16_t segment_type) {
  // A pending byte belongs to the segment it was laid down in.
  if (pass_ == 2) FlushByte();
  CloseSegmentStretch();
  current_segment_ = segment_type;
  location_counter_ = segments_[row].saved_lc;
  current_relocatable_ = segments_[row].relocatable;
}

int AsmContext::RejectReference(const ExprResult& r, int rc) {
  // A REF symbol's value is the head of its reference chain, not a number the
  // program can use here; the failure holds in both passes, the error is
  // reported once.
  if (rc != 0 || !r.external) return rc;
  if (pass_ == 2) QueueError(kErrInvalidRef);
  return kErrInvalidRef;
}

// AORG, RORG and DORG set the row's saved location from the operand, or resume the saved one when
// there is no operand. A failed operand leaves the location and segment unchanged and undefines
// the label. Only DORG's row 0 takes its relocation from the operand, so DORG follows either an
// absolute or a relocatable value.
void AsmContext::OriginDirective(size_t row) {
  if (pass_ == 2) FlushByte();
  CloseSegmentStretch();
  operand_field_ = nullptr;
  scan_position_ = TakeOperandFrom(scan_position_);
  bool failed = false;
  if (operand_field_) {
    ExprResult r;
    int rc = EvaluateExpression(operand_field_, r);
    rc = RejectReference(r, rc);
    if (rc != 0) {
      failed = true;
      if (current_label_) {
        current_label_->flags &= static_cast<uint8_t>(~(kDefined | kRelocatable));
        current_label_->value = 0;
      }
    } else {
      segments_[row].saved_lc = r.value;
      if (row == 0) segments_[0].relocatable = r.relocatable;
    }
  }
  if (!failed) {
    location_counter_ = segments_[row].saved_lc;
    current_segment_ = static_cast<uint16_t>(row);
    // AORG is always absolute and RORG always relocatable, while DORG is whatever its last operand
    // set.
    current_relocatable_ = row == 1 ? 0 : row == 2 ? 1 : segments_[0].relocatable;
    if (current_label_) {
      // In pass 2 the label's new address is compared with its pass-1 value before it is
      // overwritten.
      if (pass_ == 2) CheckPassSync(location_counter_);
      current_label_->value = static_cast<uint16_t>(location_counter_);
      current_label_->segment_type = current_segment_;
      current_label_->flags |= kDefined;
      current_label_->flags2 |= kDirectiveLabel;
      // Exactly one of kRelocatable and kAbsoluteOrigin stays set on the label.
      current_label_->flags &= static_cast<uint8_t>(~(kAbsoluteOrigin | kRelocatable));
      if (current_relocatable_) current_label_->flags |= kRelocatable;
      else current_label_->flags |= kAbsoluteOrigin;
    }
  }
  if (pass_ == 2) {
    ListCodeLine(static_cast<int32_t>(location_counter_ & 0xFFFF), -1);
    LabelCheck();
    WriteLoadAddress(location_counter_, current_relocatable_);
  }
}

void AsmContext::DirAorg() { OriginDirective(1); }
void AsmContext::DirRorg() { OriginDirective(2); }
void AsmContext::DirDorg() { OriginDirective(0); }

// PSEG resumes row 2 but marks the segment as kPsegType, which SegmentEnd checks to pair it with
// PEND.
void AsmContext::DirPseg() {
  SwitchToRow(2, kPsegType);
  if (pass_ == 2) {
    ListCodeLine(static_cast<int32_t>(location_counter_ & 0xFFFF), -1);
    WriteLoadAddress(location_counter_, current_relocatable_);
  }
}

namespace {
// The label of a DSEG or CSEG line names the start of the segment it opens.
void LabelToSegmentStart(SymbolRecord* label, uint16_t segment, uint32_t lc, uint16_t rel) {
  if (!label) return;
  label->segment_type = segment;
  label->value = static_cast<uint16_t>(lc);
  label->flags |= kDefined;
  label->flags2 |= kDirectiveLabel;
  if (rel) label->flags |= kRelocatable;
  else label->flags &= static_cast<uint8_t>(~kRelocatable);
}
}  // namespace

void AsmContext::DirDseg() {
  SwitchToRow(3, 3);
  if (current_label_ && pass_ == 2) CheckPassSync(location_counter_);
  LabelToSegmentStart(current_label_, 3, location_counter_, current_relocatable_);
  if (pass_ == 2) {
    ListCodeLine(static_cast<int32_t>(location_counter_ & 0xFFFF), -1);
    WriteLoadAddress(location_counter_, current_relocatable_);
  }
}

// Without a quoted name, CSEG selects the blank common in row 4. A name of up to 7 characters is
// looked up without regard to case among rows 5 and up, and a new one is appended. A bad name or a
// full table falls back to row 4.
void AsmContext::DirCseg() {
  operand_field_ = nullptr;
  TakeQuotedOperand('\'');
  size_t row = 4;
  if (operand_field_ && operand_field_[0] == '\'') {
    char name[8];
    int err = 0;
    ReadQuotedString('\'', name, 7, err);
    if (err) {
      QueueError(kErrSyntax);
    } else {
      size_t found = 0;
      for (size_t i = 5; i < segments_.size(); ++i)
        if (EqualsNoCase(segments_[i].name, name)) {
          found = i;
          break;
        }
      if (found) {
        row = found;
      } else if (segments_.size() >= kMaxSegments) {
        QueueError(kErrComOverflow);
      } else {
        SegmentEntry e;
        std::strncpy(e.name, name, 8);
        // Common numbers rise by one from the last row's number.
        e.common_number = static_cast<uint16_t>(segments_.back().common_number + 1);
        e.kind = 4;
        e.relocatable = 1;
        segments_.push_back(e);
        row = segments_.size() - 1;
      }
    }
  }
  SwitchToRow(row, static_cast<uint16_t>(row));
  if (current_label_ && pass_ == 2) CheckPassSync(location_counter_);
  LabelToSegmentStart(current_label_, static_cast<uint16_t>(row), location_counter_, current_relocatable_);
  if (pass_ == 2) {
    ListCodeLine(static_cast<int32_t>(location_counter_ & 0xFFFF), -1);
    WriteLoadAddress(location_counter_, current_relocatable_);
  }
}

// A segment closed by the wrong directive still returns to RORG but queues the "assumed" error for
// the segment actually open; for example, PEND inside DSEG gives DEND ASSUMED. With AORG, RORG or
// DORG active, any segment end is a syntax error.
void AsmContext::SegmentEnd(uint16_t which) {
  // which: 4098 PEND, 3 DEND, 4 CEND
  uint16_t cur = current_segment_;
  int err = 0;
  if (cur == kPsegType) err = which == kPsegType ? 0 : kErrPendAssumed;
  else if (cur == 3) err = which == 3 ? 0 : kErrDendAssumed;
  else if (cur >= 4) err = which == 4 ? 0 : kErrCendAssumed;
  else err = kErrSyntax;
  QueueError(err);
  if (pass_ == 2) ListCodeLine(static_cast<int32_t>(location_counter_ & 0xFFFF), -1);
  if (current_label_) {
    // For DEND, and for CEND unless PSEG was open, the label takes the closed segment as its
    // segment type.
    if (which == 3 || (which == 4 && cur != kPsegType)) current_label_->segment_type = cur;
  }
  SwitchToRow(2, 2);
}

void AsmContext::DirPend() { SegmentEnd(kPsegType); }
void AsmContext::DirDend() { SegmentEnd(3); }
void AsmContext::DirCend() { SegmentEnd(4); }

// A missing or failed size reserves nothing, and its overflow flag is dropped so that only a
// successful evaluation can report error 23.
void AsmContext::ReserveBlock(bool label_at_end) {
  operand_field_ = nullptr;
  scan_position_ = TakeOperandFrom(scan_position_);
  ExprResult r;
  uint16_t size = 0;
  bool ok = false;
  if (!operand_field_) {
    QueueError(kErrSyntax);
  } else if (RejectReference(r, EvaluateExpression(operand_field_, r)) == 0) {
    size = r.value;
    ok = true;
  } else {
    r.overflow = 0;
  }
  // An empty block changes nothing: a pending byte can still pair with the
  // next one.
  bool moves = size != 0;
  // For example, at 0x0200 with operand 16 the BES label gets 0x0210.
  if (label_at_end && ok) {
    // BES: the label names the address after the block
    if (pass_ == 2 && moves) WriteLoadAddress(location_counter_, current_relocatable_);
    location_counter_ += size;
    if (current_label_) {
      current_label_->value = static_cast<uint16_t>(location_counter_);
      current_label_->flags |= kDefined;
      if (current_relocatable_) current_label_->flags |= kRelocatable;
      else current_label_->flags &= static_cast<uint8_t>(~kRelocatable);
      current_label_->flags2 |= kDirectiveLabel;
    }
  }
  if (pass_ == 2) {
    ListCodeLine(static_cast<int32_t>(location_counter_ & 0xFFFF), -1);
    if (r.overflow) QueueError(kErrOverflow);
    // A non-empty block flushes a pending byte so that it cannot pair with a byte across the gap.
    if (moves) {
      FlushByte();
      WriteLoadAddress(location_counter_, current_relocatable_);
    }
    LabelCheck();
  }
  // BSS moves the counter only after the line is listed, so the listing shows the block's start.
  if (!label_at_end) location_counter_ += size;
}

void AsmContext::DirBss() { ReserveBlock(false); }
void AsmContext::DirBes() { ReserveBlock(true); }

// EVEN rounds an odd location up by one, so 0x0105 becomes 0x0106, and lists the line without an
// address.
void AsmContext::DirEven() {
  if (pass_ == 2) {
    ListCodeLine(-1, -1);
    LabelCheck();
  }
  if (location_counter_ & 1) ++location_counter_;
  if (pass_ == 2) FlushByte();
}

// UNL and LIST nest through list_level_: UNL lists its line before lowering the level, and LIST
// raises the level before listing its line.
void AsmContext::DirUnl() {
  if (pass_ != 2) return;
  ListCodeLine(-1, -1);
  --list_level_;
}

void AsmContext::DirList() {
  if (pass_ != 2) return;
  ++list_level_;
  ListCodeLine(-1, -1);
}

// The page break takes effect before the next listed line.
void AsmContext::DirPage() {
  if (pass_ == 2) page_lines_ = 999;
}

int AsmContext::ReadQuotedOperand(char quote, size_t max_chars, std::string& text) {
  operand_field_ = nullptr;
  TakeQuotedOperand(quote);
  std::vector<char> buf(max_chars + 2, 0);
  int err = 0;
  ReadQuotedString(quote, buf.data(), max_chars + 1, err);
  text = buf.data();
  return err;
}

// TITL takes up to 50 characters. A too-long text is a syntax error but still becomes the title.
// Any other error keeps the old title, and only in that case is the line listed here.
void AsmContext::DirTitl() {
  std::string text;
  int err = ReadQuotedOperand('\'', 50, text);
  if (err == 0) {
    page_title_ = text;
  } else if (err == kErrRange) {
    QueueError(kErrSyntax);
    page_title_ = text;
  } else {
    LabelCheck();
    if (pass_ == 2) ListCodeLine(-1, -1);
    QueueError(err);
  }
}

// IDT takes up to 8 characters for the first object record; a too-long name is kept cut and still
// reports its error.
void AsmContext::DirIdt() {
  std::string text;
  int err = ReadQuotedOperand('\'', 8, text);
  if (pass_ == 2) {
    ListCodeLine(-1, -1);
    LabelCheck();
  }
  if (err == 0 || err == kErrRange) idt_name_ = text;
  QueueError(err);
}

// The label first becomes a defined absolute EQU of 0, so any failure leaves it at 0, and a REF
// operand gives error 6. Pass 1 records whether the value used a symbol not yet defined, and pass
// 2 reports that as error 10 even when the value is now known.
void AsmContext::DirEqu() {
  if (current_label_) {
    current_label_->value = 0;
    current_label_->flags |= kDefined | kIsEqu;
    current_label_->flags &= static_cast<uint8_t>(~kRelocatable);
  }
  operand_field_ = nullptr;
  scan_position_ = TakeOperandFrom(scan_position_);
  ExprResult r;
  bool evaluated = false;
  if (!current_label_ || !operand_field_) {
    QueueError(kErrSyntax);
  } else {
    int rc = EvaluateExpression(operand_field_, r);
    evaluated = true;
    if (r.external) {
      if (rc == 0) QueueError(kErrInvalidRef);
      r.value = 0;
      r.relocatable = 0;
    } else if (rc != 0) {
      r.value = 0;
      r.relocatable = 0;
    }
    current_label_->value = r.value;
    if (r.relocatable) current_label_->flags |= kRelocatable;
    if (pass_ == 1) {
      if (r.undefined) current_label_->flags2 |= kForwardInEqu;
      else current_label_->flags2 &= static_cast<uint8_t>(~kForwardInEqu);
    }
  }
  if (pass_ == 2) {
    if (!evaluated) r = ExprResult{};
    ListValueLine(-1, &r);
    LabelCheck();
    if (current_label_ && (current_label_->flags2 & kForwardInEqu)) QueueError(kErrForward);
  }
}

// Splits at commas outside single quotes and keeps the quotes in the items; for example "1,'a,b',"
// gives "1", "'a,b'" and an empty item.
std::vector<std::string> AsmContext::SplitItems(char* operand) {
  std::vector<std::string> items;
  std::string cur;
  bool in_quote = false;
  for (char* p = operand; *p; ++p) {
    if (*p == '\'') in_quote = !in_quote;
    if (*p == ',' && !in_quote) {
      items.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  items.push_back(cur);
  return items;
}

bool AsmContext::TakeItemList(std::vector<std::string>& items) {
  operand_field_ = nullptr;
  scan_position_ = TakeOperandFrom(scan_position_);
  if (!operand_field_) {
    if (pass_ == 2) ListByteLine(-1, -1);
    QueueError(kErrSyntax);
    return false;
  }
  items = SplitItems(operand_field_);
  return true;
}

// Each item lays down one byte. Relocatable values and REF symbols become 0, and a value above 255
// keeps its low byte with error 14 reported at once, so 0x1234 gives 0x34.
void AsmContext::DirByte() {
  std::vector<std::string> items;
  if (!TakeItemList(items)) return;
  bool first = true;
  for (const std::string& item : items) {
    ExprResult r;
    int rc = RejectReference(r, EvaluateExpression(item.c_str(), r));
    uint16_t v = r.value;
    // The loader relocates and links whole words only: a byte can hold
    // neither a relocatable address nor a REF symbol.
    if (rc == 0 && r.relocatable && pass_ == 2) QueueError(kErrInvalidTerm);
    if (r.external || r.relocatable) {
      v = 0;
      r.relocatable = 0;
    }
    if (v > 255) {
      v &= 0xFF;
      if (pass_ == 2) ReportError(kErrTruncation);
    }
    if (pass_ == 2) {
      int32_t addr = static_cast<int32_t>(location_counter_ & 0xFFFF);
      if (first) {
        ListByteLine(addr, v);
        LabelCheck();
      } else {
        ListByteContinuation(addr, v);
      }
      PutByte(location_counter_, static_cast<uint8_t>(v), r.relocatable);
    }
    first = false;
    location_counter_ += 1;
  }
}

// DATA aligns to a word and then writes each item as one word. In pass 2, ChainReference links a
// REF item into the symbol's reference chain before the word is written.
void AsmContext::DirData() {
  AlignForWord();
  std::vector<std::string> items;
  if (!TakeItemList(items)) return;
  bool first = true;
  for (const std::string& item : items) {
    ExprResult r;
    EvaluateExpression(item.c_str(), r);
    if (pass_ == 2) {
      ChainReference(r, last_external_);
      int32_t addr = static_cast<int32_t>(location_counter_ & 0xFFFF);
      if (first) {
        ListValueLine(addr, &r);
        LabelCheck();
      } else {
        ListExtraWord(addr, r);
      }
      int rel = r.relocatable;
      // A REF whose value is still 0 is written as an absolute word.
      if (r.external && r.value == 0) rel = 0;
      WriteDataWord(location_counter_, current_relocatable_, r.value, rel, r.segment_type);
    }
    first = false;
    location_counter_ += 2;
  }
}

// TEXT lays down one byte per character, up to 49. A leading '-' takes the two's complement of the
// last character, so 'A' (0x41) becomes 0xBF. An empty text still lays down one zero byte, and a
// bad string adds two spaces and a zero.
void AsmContext::DirText() {
  operand_field_ = nullptr;
  TakeQuotedOperand('\'');
  bool negate = false;
  if (operand_field_ && operand_field_[0] == '-') {
    negate = true;
    ++operand_field_;
  }
  if (!operand_field_ || operand_field_[0] != '\'') {
    if (pass_ == 2) ListCodeLine(-1, -1);
    QueueError(kErrSyntax);
    return;
  }
  char buf[50];
  int err = 0;
  ReadQuotedString('\'', buf, 49, err);
  if (err) QueueError(kErrSyntax);
  size_t n = std::strlen(buf);
  std::string bytes(buf, n);
  if (n == 0) bytes.assign(1, '\0');
  if (negate) bytes.back() = static_cast<char>((256 - static_cast<uint8_t>(bytes.back())) & 0xFF);
  if (err) bytes += std::string("  \0", 3);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (pass_ == 2) {
      if (i == 0) {
        ListByteLine(static_cast<int32_t>(location_counter_ & 0xFFFF), static_cast<uint8_t>(bytes[0]));
        LabelCheck();
      }
      PutByte(location_counter_, static_cast<uint8_t>(bytes[i]), 0);
    }
    location_counter_ += 1;
  }
}

// Queues each name's check error, but returns only names that begin with a letter, cut to six
// characters.
std::vector<std::string> AsmContext::TakeLinkageNames() {
  std::vector<std::string> names;
  operand_field_ = nullptr;
  scan_position_ = TakeOperandFrom(scan_position_);
  if (pass_ == 2) ListCodeLine(-1, -1);
  if (!operand_field_) {
    QueueError(kErrSyntax);
    return names;
  }
  for (const std::string& item : SplitItems(operand_field_)) {
    char name[kMaxLineLength + 2];
    std::strncpy(name, item.c_str(), sizeof name - 1);
    name[sizeof name - 1] = 0;
    QueueError(CheckSymbolName(name));
    // a name that does not begin with a letter is not entered
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) continue;
    name[6] = 0;
    names.push_back(name);
  }
  return names;
}

// Pass 1 marks the names as DEF and numbers them in one sequence shared with REF names; a name
// already REF is error 8. Pass 2 only checks that each DEF name was defined.
void AsmContext::DirDef() {
  for (const std::string& name : TakeLinkageNames()) {
    SymbolRecord* s = FindSymbol(name.c_str(), false);
    if (pass_ == 1) {
      if (s && (s->flags & kIsRef)) {
        QueueError(kErrMultiple);
      } else {
        if (!s) s = FindSymbol(name.c_str(), true);
        s->flags |= kIsDef;
        s->ordinal = ++def_ref_counter_;
      }
    } else if (s && (s->flags & kIsDef) && !(s->flags & kDefined)) {
      // A name made public must be defined somewhere in the program.
      QueueError(kErrUndefined);
    }
  }
}

// REF enters new names with value 0, which is the empty chain. Naming an existing symbol that is
// not REF gives error 6 and strips its definition and linkage flags, while repeating a REF is
// accepted.
void AsmContext::DirRef() {
  for (const std::string& name : TakeLinkageNames()) {
    if (pass_ != 1) continue;
    SymbolRecord* s = FindSymbol(name.c_str(), false);
    if (s) {
      if (!(s->flags & kIsRef)) {
        QueueError(kErrInvalidRef);
        s->flags &= static_cast<uint8_t>(~(kDefined | kIsDef | kIsRef | kIsDxop));
      }
    } else {
      s = FindSymbol(name.c_str(), true);
      s->flags |= kIsRef;
      s->value = 0;
      s->ordinal = ++def_ref_counter_;
    }
  }
}

// Pushes the named file onto copy_stack_, at most kMaxCopyDepth deep. A file that cannot be opened
// ends the run with exit code 2. A file that is not regular or is too large, too deep a nesting,
// or a file already being read gives error 21.
void AsmContext::DirCopy() {
  operand_field_ = nullptr;
  TakeQuotedOperand('"');
  if (pass_ == 2) ListCodeLine(-1, -1);
  char name[261];
  int err = 0;
  ReadQuotedString('"', name, 260, err);
  if (err) {
    QueueError(kErrSyntax);
    return;
  }
  if (copy_stack_.size() >= kMaxCopyDepth) {
    QueueError(kErrCopy);
    return;
  }
  InputFile f;
  InputStatus status = ResolveCopyFile(name, f);
  if (status == InputStatus::kCannotOpen) {
    ReportMessage(Fmt(kMsgCantOpenInput, name));
    FatalExit(2);
  }
  if (status == InputStatus::kNotAFile) {
    QueueError(kErrCopy);
    return;
  }
  // A file that is already being read would copy itself without end.
  bool cycle = SameFile(f.path, source_.path);
  for (const InputFile& open : copy_stack_) cycle = cycle || SameFile(f.path, open.path);
  if (cycle) {
    QueueError(kErrCopy);
    return;
  }
  copy_stack_.push_back(std::move(f));
}

// For DXOP name,number, pass 1 enters the name flagged kIsDxop. Pass 2 gives it the number, which
// must be 0 to 15 (otherwise error 12 and 0), and marks it defined. Cutting at the comma leaves
// operand_field_ holding just the name.
void AsmContext::DirDxop() {
  operand_field_ = nullptr;
  scan_position_ = TakeOperandFrom(scan_position_);
  if (pass_ == 2) ListCodeLine(-1, -1);
  if (!operand_field_) {
    QueueError(kErrSyntax);
    return;
  }
  char* comma = std::strchr(operand_field_, ',');
  uint16_t number = 0;
  if (!comma) {
    QueueError(kErrSyntax);
  } else {
    *comma = 0;
    ExprResult r;
    EvaluateExpression(comma + 1, r);
    number = r.value;
    if (number > 15) {
      QueueError(kErrRegister);
      number = 0;
    }
  }
  char* name = operand_field_;
  int rc = CheckSymbolName(name);
  QueueError(rc);
  if (rc == kErrSyntax) return;
  SymbolRecord* s = FindSymbol(name, false);
  if (pass_ == 1) {
    if (s) {
      QueueError(kErrMultiple);
    } else {
      s = FindSymbol(name, true);
      s->flags |= kIsDxop;
    }
  } else if (s && (s->flags & kIsDxop) && !(s->flags & kDefined)) {
    s->value = number;
    s->flags |= kDefined;
  } else {
    QueueError(kErrMultiple);
  }
}

// END's optional operand names the start symbol by its first six characters; it must be defined
// and be neither REF nor DXOP. END also closes the current segment stretch.
void AsmContext::DirEnd() {
  operand_field_ = nullptr;
  scan_position_ = TakeOperandFrom(scan_position_);
  if (operand_field_) {
    char name[8] = {};
    std::strncpy(name, operand_field_, 6);  // symbols are 6 characters long
    SymbolRecord* s = FindSymbol(name, false);
    if (!s) QueueError(kErrSyntax);
    else if (!(s->flags & kDefined)) QueueError(kErrUndefined);
    else if (s->flags & (kIsRef | kIsDxop)) QueueError(kErrInvalidRef);
    else start_symbol_ = s;
  }
  if (pass_ == 2) ListCodeLine(-1, -1);
  end_seen_ = true;
  if (pass_ == 2) FlushByte();
  CloseSegmentStretch();
}

}  // namespace zelk
