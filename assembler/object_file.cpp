// The tagged object file: 80-column records with checksum and sequence number.
#include <algorithm>

#include "assembler/asm_context.h"
#include "assembler/asm_format.h"
#include "assembler/asm_texts.h"

namespace zelk {

void AsmContext::ResetObjectState() {
  obj_column_ = 0;
  obj_items_ = 0;
  obj_checksum_ = 0;
  obj_sequence_ = 1;
  obj_record_.clear();
  loader_row_ = -1;
  loader_addr_ = -1;
  loader_flag_ = -1;
  laid_bytes_.clear();
  byte_pending_ = false;
}

void AsmContext::WriteObjectText(const std::string& text) {
  if (!obj_file_) return;
  // Every record reaches the file at once, so a write failure shows here.
  if (std::fwrite(text.data(), 1, text.size(), obj_file_) != text.size() || std::fflush(obj_file_) != 0 ||
      std::ferror(obj_file_)) {
    std::string name = obj_path_;
    ReportMessage(Fmt(kMsgCantWrite, name.c_str()));
    FatalExit(3);
  }
}

bool AsmContext::CloseObjectRecord(int col_limit, int item_limit, size_t length) {
  size_t adjusted = (length >= 6 && length <= 9) ? length - 4 : length;
  if (static_cast<int>(adjusted) + obj_column_ < col_limit && obj_items_ < item_limit) return false;
  obj_checksum_ = static_cast<uint16_t>(obj_checksum_ + '7');
  std::string tail = Fmt("%c%04X%c", '7', static_cast<unsigned>((65536 - obj_checksum_) & 0xFFFF), 'F');
  obj_record_ += tail;
  obj_column_ += static_cast<int>(tail.size());
  int blanks = std::max(1, 76 - obj_column_);
  obj_record_ += std::string(static_cast<size_t>(blanks), ' ');
  obj_record_ += Fmt("%04u\r\n", static_cast<unsigned>(obj_sequence_));
  ++obj_sequence_;
  obj_column_ = 0;
  obj_items_ = 0;
  obj_checksum_ = 0;
  std::string rec;
  rec.swap(obj_record_);
  WriteObjectText(rec);
  return true;
}

void AsmContext::CloseRecordIfUsed() {
  if (obj_column_ >= 1 || obj_items_ >= 12) CloseObjectRecord(0, 0, 0);
}

void AsmContext::ObjField(const std::string& field, int col_limit, int item_limit) {
  if (!obj_file_) return;
  CloseObjectRecord(col_limit, item_limit, field.size());
  obj_record_ += field;
  for (unsigned char c : field) obj_checksum_ = static_cast<uint16_t>(obj_checksum_ + c);
  obj_column_ += static_cast<int>(field.size());
  ++obj_items_;
}

uint16_t AsmContext::CommonNumberOf(uint16_t segment_type) const {
  size_t row = segment_type & 0xFF;
  return row < segments_.size() ? segments_[row].common_number : 0;
}

void AsmContext::WriteLoadAddress(uint32_t address, int flag) {
  if (!obj_file_ || opt_.compressed) return;
  if (current_segment_ == 0) return;
  uint16_t addr = static_cast<uint16_t>(address);
  int32_t row = current_segment_ & 0xFF;
  // Left out only when the loader already stands at this address: after data
  // words it has moved on (an origin back to the same address overwrites what
  // was laid down there), and a new record always starts with one.
  if (obj_column_ > 0 && loader_row_ == row && loader_addr_ == addr && loader_flag_ == flag) return;
  loader_row_ = row;
  loader_addr_ = addr;
  loader_flag_ = flag;
  std::string f;
  switch (current_segment_) {
    case 1: f = Fmt("9%04X", addr); break;
    case 2:
    case kPsegType: f = Fmt("A%04X", addr); break;
    case 3: f = Fmt("S%04X", addr); break;
    default: f = Fmt("P%04X%04X", addr, CommonNumberOf(current_segment_)); break;
  }
  ObjField(f, 66, 11);
}

void AsmContext::WriteDataWord(uint32_t address, int loc_flag, uint16_t value, int value_rel, uint16_t value_seg) {
  WriteWord(address, loc_flag, value, value_rel, value_seg, 3);
}

int AsmContext::WriteWord(uint32_t address, int loc_flag, uint16_t value, int value_rel, uint16_t value_seg,
                          int laid_mask) {
  if (!obj_file_ || opt_.compressed) return 0;
  if (current_segment_ == 0) return 0;
  uint16_t addr = static_cast<uint16_t>(address);
  int32_t row = current_segment_ & 0xFF;
  // The loader puts a data word where its last load address, advanced by 2
  // per word, points; any other address needs a load address first (after an
  // odd one from BSS, BES or an origin, after another segment, after a gap).
  if (loader_row_ != row || loader_addr_ != addr || loader_flag_ != loc_flag) WriteLoadAddress(addr, loc_flag);
  std::string f;
  if (!value_rel) {
    f = Fmt("B%04X", value);
  } else if (value_seg == 3) {
    f = Fmt("T%04X", value);
  } else if (value_seg >= 4 && value_seg != kPsegType && value_seg != kNoSegment &&
             (value_seg & 0xFF) < segments_.size()) {
    f = Fmt("N%04X%04X", value, CommonNumberOf(value_seg));
  } else {
    f = Fmt("C%04X", value);
  }
  if (CloseObjectRecord(66, 12, f.size())) {
    // A new record starts with the load address of the word it carries.
    WriteLoadAddress(addr, loc_flag);
  }
  ObjField(f, 66, 12);
  loader_addr_ = static_cast<uint16_t>(addr + 2);
  // The loader writes whole words at even addresses.
  uint16_t even = static_cast<uint16_t>(addr & ~1u);
  if (laid_bytes_.size() <= static_cast<size_t>(row)) laid_bytes_.resize(static_cast<size_t>(row) + 1);
  std::vector<bool>& laid = laid_bytes_[static_cast<size_t>(row)];
  if (laid.empty()) laid.assign(65536, false);
  int before = (laid[even] ? 2 : 0) | (laid[even + 1u] ? 1 : 0);
  if (laid_mask & 2) laid[even] = true;
  if (laid_mask & 1) laid[even + 1u] = true;
  return before;
}

void AsmContext::PutByte(uint32_t address, uint8_t byte, int relocatable) {
  if (byte_pending_) {
    if ((pending_addr_ & 1) == 0 && address == pending_addr_ + 1) {
      byte_pending_ = false;
      WriteDataWord(pending_addr_, pending_loc_flag_, static_cast<uint16_t>(pending_byte_ * 256 + byte), pending_rel_,
                    2);
      return;
    }
    FlushByte();
  }
  byte_pending_ = true;
  pending_addr_ = address;
  pending_byte_ = byte;
  pending_rel_ = relocatable;
  pending_loc_flag_ = current_relocatable_;
  pending_line_ = line_number_;
}

void AsmContext::FlushByte() {
  if (!byte_pending_) return;
  byte_pending_ = false;
  // A lone byte is written as the half of its word; the format has no way to
  // leave the other half alone, so a byte laid down there before is lost.
  bool low = (pending_addr_ & 1) != 0;
  uint16_t word = low ? pending_byte_ : static_cast<uint16_t>(pending_byte_ * 256);
  int own = low ? 1 : 2;
  int before = WriteWord(pending_addr_ & ~1u, pending_loc_flag_, word, pending_rel_, 2, own);
  if (before & (3 - own))
    line_warnings_.push_back(Fmt(kMsgLoneByte, static_cast<unsigned>((pending_addr_ ^ 1u) & 0xFFFF),
                                 static_cast<unsigned>(pending_addr_ & 0xFFFF), static_cast<unsigned>(pending_line_)));
}

void AsmContext::WriteSegmentRecord(size_t row) {
  if (row >= segments_.size()) return;
  const SegmentEntry& s = segments_[row];
  if (s.size == 0) return;
  ObjField(Fmt("M%04X%-6.6s%04X", s.size, s.name, s.common_number), 66, 12);
}

void AsmContext::WriteDefRefRecords() {
  if (!obj_file_ || opt_.compressed) return;
  std::vector<SymbolRecord*> by_ordinal(static_cast<size_t>(def_ref_counter_) + 1, nullptr);
  for (const auto& s : symbols_)
    if (s->ordinal > 0 && s->ordinal <= def_ref_counter_) by_ordinal[s->ordinal] = s.get();
  for (size_t k = 1; k < by_ordinal.size(); ++k) {
    SymbolRecord* s = by_ordinal[k];
    if (!s) continue;
    bool other_segment = s->segment_type > 2 && s->segment_type != kPsegType;
    bool rel = (s->flags & kRelocatable) != 0;
    std::string f;
    if ((s->flags & kIsDef) && (s->flags & kDefined)) {
      if (other_segment)
        f = Fmt("W%04X%-6.6s%04X", s->value, s->name, CommonNumberOf(s->segment_type));
      else
        f = Fmt("%c%04X%-6.6s", rel ? '5' : '6', s->value, s->name);
    } else if (s->flags & kIsRef) {
      if (s->value == 0)
        f = Fmt("4%04X%-6.6s", 0u, s->name);
      else if (other_segment)
        f = Fmt("X%04X%-6.6s%04X", s->value, s->name, CommonNumberOf(s->segment_type));
      else
        f = Fmt("%c%04X%-6.6s", rel ? '3' : '4', s->value, s->name);
    } else {
      continue;
    }
    ObjField(f, 56, 5);
  }
  CloseRecordIfUsed();
}

}  // namespace zelk
