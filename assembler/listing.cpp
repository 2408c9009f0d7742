// The paged listing, error reporting and the end-of-run reports.
#include <cstring>

#include "assembler/asm_context.h"
#include "assembler/asm_format.h"
#include "assembler/asm_texts.h"

namespace zelk {

namespace {
// Stops at the first NUL in the buffer, so text after an inserted terminator is not listed, and
// then keeps at most 60 characters.
std::string Cut60(const std::string& s) {
  std::string t = s.substr(0, s.find('\0'));
  return t.size() > 60 ? t.substr(0, 60) : t;
}
// A negative value means there is no column content and gives four spaces. Otherwise only the low
// 16 bits are shown, so 0x1ABCD prints as "ABCD".
std::string Hex4OrBlank(int32_t v) { return v < 0 ? std::string(4, ' ') : Fmt("%04X", static_cast<unsigned>(v & 0xFFFF)); }
const char* ErrorText(int code) {
  return (code >= 0 && code < kErrorTextCount) ? kErrorTexts[code] : "UNKNOWN ERROR";
}
}  // namespace

// Every LF is written as CR LF.
void AsmContext::ListWrite(const std::string& text) {
  if (!list_file_) return;
  std::string t;
  t.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '\n') t += '\r';
    t += c;
  }
  if (std::fwrite(t.data(), 1, t.size(), list_file_) != t.size() || std::ferror(list_file_)) {
    // list_file_ is cleared before ReportMessage runs, because ReportMessage writes to the listing
    // whenever list_file_ is set and would otherwise land back here.
    std::FILE* f = list_file_;
    list_file_ = nullptr;  // no further writes to a failing file
    std::fclose(f);
    ReportMessage(Fmt(kMsgCantWrite, list_path_.c_str()));
    FatalExit(3);
  }
}

void AsmContext::OutWrite(const std::string& text) { out_ << text; }

// Breaks only when the page is full. The banner, and the title when requested, are counted in
// page_lines_, and only titled pages advance page_number_. Returns true when a break happened.
bool AsmContext::ListPageBreak(bool with_title) {
  if (!list_file_ || page_lines_ < page_length_) return false;
  page_lines_ = 0;
  ListWrite("\f\n");
  ListWrite(Fmt(" %s\n", kBanner));
  ++page_lines_;
  if (with_title) {
    ListWrite(Fmt("%-60.60s PAGE %04u\n", page_title_.c_str(), page_number_));
    ++page_lines_;
    ++page_number_;
  }
  return true;
}

// A list level below 1 suppresses every listing line in this group of methods.
void AsmContext::ListTextLine(const std::string& text) {
  if (!list_file_ || list_level_ < 1) return;
  ListPageBreak();
  ListWrite(Fmt("  %04u            %s\n", line_number_, Cut60(text).c_str()));
  ++page_lines_;
}

void AsmContext::ListCodeLine(int32_t address, int32_t word) {
  if (!list_file_ || list_level_ < 1) return;
  ListPageBreak();
  ListWrite(Fmt("  %04u %s %s  %s\n", line_number_, Hex4OrBlank(address).c_str(), Hex4OrBlank(word).c_str(),
                Cut60(line_).c_str()));
  ++page_lines_;
}

// Values that are not relocatable always get a blank. Relocatable values are marked by segment
// type, and unrecognised types get '+'.
char AsmContext::RelocationMark(const ExprResult& r) const {
  if (!r.relocatable) return ' ';
  if (r.segment_type == 2 || r.segment_type == kPsegType) return '\'';
  if (r.segment_type == 3) return '"';
  if (r.segment_type == 0 || r.segment_type == 1 || r.segment_type == kNoSegment) return ' ';
  return '+';
}

void AsmContext::ListValueLine(int32_t address, const ExprResult* value) {
  if (!list_file_ || list_level_ < 1) return;
  ListPageBreak();
  std::string field = value ? Fmt("%04X%c", value->value, RelocationMark(*value)) : std::string(4, ' ');
  ListWrite(Fmt("  %04u %s %s %s\n", line_number_, Hex4OrBlank(address).c_str(), field.c_str(), Cut60(line_).c_str()));
  ++page_lines_;
}

void AsmContext::ListByteLine(int32_t address, int32_t byte) {
  if (!list_file_ || list_level_ < 1) return;
  ListPageBreak();
  std::string field = byte < 0 ? std::string(4, ' ') : Fmt("  %02X", static_cast<unsigned>(byte & 0xFF));
  ListWrite(Fmt("  %04u %s %s  %s\n", line_number_, Hex4OrBlank(address).c_str(), field.c_str(), Cut60(line_).c_str()));
  ++page_lines_;
}

void AsmContext::ListExtraWord(int32_t address, const ExprResult& value) {
  if (!list_file_ || list_level_ < 1) return;
  ListPageBreak();
  // A chain end, meaning an external value of 0, is listed without a mark. This matches
  // EmitExtraWord, which writes it as not relocatable.
  char mark = (value.external && value.value == 0) ? ' ' : RelocationMark(value);
  ListWrite(Fmt("       %s %04X%c\n", Hex4OrBlank(address).c_str(), value.value, mark));
  ++page_lines_;
}

void AsmContext::ListByteContinuation(int32_t address, int32_t byte) {
  if (!list_file_ || list_level_ < 1) return;
  ListPageBreak();
  ListWrite(Fmt("       %s   %02X \n", Hex4OrBlank(address).c_str(), static_cast<unsigned>(byte & 0xFF)));
  ++page_lines_;
}

void AsmContext::ListConditionLine() {
  if (!list_file_ || list_level_ < 1) return;
  ListPageBreak();
  ListWrite(Fmt("  %04u %s     %s\n", line_number_, ConditionActive() ? "TRUE  " : "FALSE ", Cut60(line_).c_str()));
  ++page_lines_;
}

// In pass 1 only the listed codes are reported, and any other code returns before it is printed or
// counted. Each pass prints its heading once, before its first error.
void AsmContext::ReportError(int code) {
  if (pass_ == 1 && !(code == 6 || code == 8 || code == 1 || code == 3 || code == 4)) return;
  if (pass_ == 1 && !pass1_errors_out_) {
    pass1_errors_out_ = true;
    OutWrite(kPass1Errors);
  } else if (pass_ == 2 && !pass2_errors_out_) {
    pass2_errors_out_ = true;
    OutWrite(kPass2Errors);
  }
  std::string line = Fmt("*****  %s - %04u\n", ErrorText(code), line_number_);
  OutWrite(line);
  ++error_count_;
  if (!list_file_) return;
  if (pass_ == 1) {
    // Pass 1 makes its own untitled break here, and the pass-1 heading is repeated in the listing
    // only on the first such break.
    if (page_lines_ >= page_length_) {
      ListWrite("\f\n");
      ListWrite(Fmt(" %s\n", kBanner));
      page_lines_ = 1;
      if (!pass1_errors_list_) {
        pass1_errors_list_ = true;
        ListWrite(kPass1Errors);
        ++page_lines_;
      }
    }
  } else {
    ListPageBreak();
  }
  ListWrite(line);
  ++page_lines_;
}

// The text is cut to 259 characters and, unlike ReportError and ReportMessage, is not added to
// error_count_.
void AsmContext::ReportErrorText(const std::string& text) {
  std::string t = text.substr(0, 259);
  OutWrite(Fmt("*****  %s\n", t.c_str()));
  if (!list_file_) return;
  ListPageBreak();
  ListWrite(Fmt("*****  %s\n", t.c_str()));
  ++page_lines_;
}

// Goes to the error stream and is flushed at once, so the text appears even if FatalExit follows.
// The listing gets the same text.
void AsmContext::ReportMessage(const std::string& text) {
  std::string t = text.substr(0, 259);
  err_ << t;
  err_.flush();
  ++error_count_;
  if (list_file_) ListWrite(t);
}

// The first matching flag wins, in this order: DXOP, REF, DEF, absolute origin, undefined, then
// relocatable. Four entries go on each console line.
void AsmContext::PrintSymbolDump() {
  if (symbols_.empty()) return;
  OutWrite("\nSymbol table dump:\n\n");
  size_t n = 0;
  for (const auto& s : symbols_) {
    char flag = ' ';
    if (s->flags & kIsDxop) flag = 'X';
    else if (s->flags & kIsRef) flag = 'E';
    else if (s->flags & kIsDef) flag = 'D';
    else if (s->flags & kAbsoluteOrigin) flag = '+';
    else if (!(s->flags & kDefined)) flag = 'U';
    else if (s->flags & kRelocatable) flag = '\'';
    OutWrite(Fmt("  %c %-6.6s  %04X ", flag, s->name, s->value));
    if (++n % 4 == 0) OutWrite("\n");
  }
  if (n % 4 != 0) OutWrite("\n");
}

// Reports are produced in a fixed order: undefined symbols, the listing symbol dump, the error
// count, the segment sizes and then the console dump. Only the error-count line in the listing is
// unconditional.
void AsmContext::EndOfRunReports() {
  // 1. undefined symbols
  bool heading = false;
  for (const auto& s : symbols_) {
    // Both defined symbols and REF symbols are skipped, so this lists only symbols with neither
    // flag.
    if (s->flags & (kDefined | kIsRef)) continue;
    if (!heading) {
      heading = true;
      OutWrite(Fmt("%s\n", kUndefinedHeading));
      if (list_file_) {
        ListPageBreak();
        ListWrite(Fmt("   %s\n", kUndefinedHeading));
        ++page_lines_;
      }
    }
    OutWrite(Fmt("%s\n", s->name));
    if (list_file_) {
      ListPageBreak();
      ListWrite(Fmt("%s\n", s->name));
      ++page_lines_;
    }
  }
  // 2. symbol dump in the listing
  if (opt_.symbol_dump) {
    // The page length stays at 60 for the rest of the listing, even if the listing symbol dump is
    // not written.
    page_length_ = 60;
    if (list_file_) {
      // Setting 999 forces ListPageBreak to start a fresh titled page before the first row.
      page_lines_ = 999;
      std::string row;
      size_t n = 0;
      for (const auto& s : symbols_) {
        // Here the undefined test comes before DEF and absolute origin, so an undefined DEF symbol
        // is marked U in the listing but D on the console.
        char flag = ' ';
        if (s->flags & kIsDxop) flag = 'X';
        else if (s->flags & kIsRef) flag = 'E';
        else if (!(s->flags & kDefined)) flag = 'U';
        else if (s->flags & kIsDef) flag = 'D';
        else if (s->flags & kAbsoluteOrigin) flag = '+';
        else if (s->flags & kRelocatable) flag = '\'';
        row += Fmt("  %c %-6.6s  %04X  ", flag, s->name, s->value);
        // A row is flushed after every fourth symbol and after the last one, so a partial final
        // row is still written.
        if (++n % 4 == 0 || n == symbols_.size()) {
          ListPageBreak();
          ListWrite(row + "\n");
          ++page_lines_;
          row.clear();
        }
      }
    }
  }
  // 3. error count
  if (list_file_) {
    ListPageBreak();
    ListWrite(Fmt("  %04u ERRORS\n", static_cast<unsigned>(error_count_)));
    ++page_lines_;
  }
  // 4. segment dump
  if (opt_.segment_dump && list_file_) {
    // Forces a new page before the segment list.
    page_lines_ = 999;
    for (const auto& s : segments_) {
      ListPageBreak();
      if (s.size != 0) {
        // The size is printed in decimal and hex, so 300 bytes appears as "00300 (>012C)".
        // Zero-size segments are skipped.
        ListWrite(Fmt("  SEGMENT %-8.8s SIZE %05u (>%04X) BYTES\n", s.name, s.size, s.size));
        ++page_lines_;
      }
    }
  }
  // 5. console symbol dump
  if (opt_.print_symbols) PrintSymbolDump();
}

}  // namespace zelk
