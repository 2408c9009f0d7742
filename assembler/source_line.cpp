// Source line fields, the symbol table, expressions and general operands.
#include <algorithm>
#include <cstring>
#include <new>

#include "assembler/asm_context.h"
#include "assembler/asm_texts.h"

namespace zelk {

namespace {
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexUpper(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }
bool IsSymbolChar(char c) { return IsLetter(c) || IsDigit(c) || c == '#' || c == '$' || c == '_'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
}  // namespace

bool AsmContext::IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Returns the first blank outside quotes, or the terminating NUL: for 'A B',X Y it stops at the
// blank before Y.
char* AsmContext::ScanField(char* p) {
  while (*p && !IsBlank(*p)) {
    if (*p == '\'') {
      // A quoted part belongs to the field, blanks included; it ends at the
      // next quote or at the end of the line.
      ++p;
      while (*p && *p != '\'') ++p;
      if (*p) ++p;
      continue;
    }
    ++p;
  }
  return p;
}

// Copies the quoted operand into buf without its quotes, a doubled quote giving one, and returns
// the position after the closing quote. buf stays NUL-terminated with at most cap - 1 characters;
// one more sets kErrRange.
char* AsmContext::ReadQuotedString(char quote, char* buf, size_t cap, int& error) {
  error = 0;
  size_t n = 0;
  buf[0] = 0;
  if (!operand_field_ || *operand_field_ != quote) {
    error = kErrSyntax;
    return operand_field_;
  }
  char* p = operand_field_ + 1;
  for (;;) {
    if (*p == 0) {
      // Text ending in a doubled quote at the end of the field, as 'AB'', counts as closed with
      // AB' as its text.
      if (!(n > 0 && buf[n - 1] == quote)) error = kErrSyntax;
      break;
    }
    char c = *p;
    if (c == quote) {
      if (p[1] == quote) {
        p += 2;  // a doubled quote stands for one quote character
      } else {
        ++p;  // closing quote
        break;
      }
    } else {
      ++p;
    }
    if (n + 1 >= cap) {
      error = kErrRange;
      break;
    }
    buf[n++] = c;
    buf[n] = 0;
  }
  return p;
}

// Zero is ignored, so a check's result can be passed on directly; codes beyond kMaxQueuedErrors
// are dropped.
void AsmContext::QueueError(int code) {
  if (code == 0) return;
  if (error_queue_count_ >= kMaxQueuedErrors) return;
  error_queue_[error_queue_count_++] = code;
}

std::vector<int> AsmContext::TakeQueuedErrors() {
  std::vector<int> v(error_queue_, error_queue_ + error_queue_count_);
  error_queue_count_ = 0;
  return v;
}

// Cuts the name in place at the first non-symbol character (kErrSyntax), then to 6 characters
// (kErrTruncation, replacing the syntax code). LOOP-1 becomes LOOP, and COUNTER1 becomes COUNTE.
int AsmContext::CheckSymbolName(char* name) {
  if (!IsLetter(name[0])) return kErrSyntax;
  int result = 0;
  size_t i = 1;
  while (name[i]) {
    if (!IsSymbolChar(name[i])) {
      name[i] = 0;
      result = kErrSyntax;
      break;
    }
    ++i;
  }
  if (std::strlen(name) > 6) {
    name[6] = 0;
    result = kErrTruncation;
  }
  return result;
}

// A quote of one kind inside a string of the other kind does not toggle the state.
void AsmContext::UpcaseOperand() {
  if (!operand_field_) return;
  bool in_single = false, in_double = false;
  for (char* p = operand_field_; *p; ++p) {
    if (*p == '\'' && !in_double) {
      in_single = !in_single;
    } else if (*p == '"' && !in_single) {
      in_double = !in_double;
    } else if (!in_single && !in_double) {
      *p = Upper(*p);
    }
  }
}

// Unlike TakeOperand, a field starting with '*' is a comment here and leaves operand_field_
// unchanged. scan_position_ is not updated.
char* AsmContext::TakeOperandFrom(char* p) {
  while (IsBlank(*p)) ++p;
  if (*p && *p != '*') {
    operand_field_ = p;
    p = ScanField(p);
    if (*p) {
      *p = 0;
      ++p;
    }
    UpcaseOperand();
  }
  return p;
}

char* AsmContext::TakeOperand() {
  char* p = scan_position_;
  while (IsBlank(*p)) ++p;
  if (*p) {
    operand_field_ = p;
    p = ScanField(p);
    if (*p) {
      *p = 0;
      ++p;
    }
    UpcaseOperand();
  }
  scan_position_ = p;
  return p;
}

// Only a space after the closing quote ends this operand; tabs do not, and the text is not
// upcased.
char* AsmContext::TakeQuotedOperand(char quote) {
  char* p = scan_position_;
  while (IsBlank(*p)) ++p;
  if (*p == 0) return p;
  operand_field_ = p;
  int state = 0;  // 0 before the string, 1 inside, 2 after it
  while (*p) {
    if (state == 2) {
      if (*p == ' ') {
        *p = 0;
        ++p;
        break;
      }
    } else if (*p == quote) {
      if (state == 0) {
        state = 1;
      } else if (p[1] == quote && p[2] != 0) {
        ++p;  // a doubled quote inside the string
      } else {
        state = 2;
      }
    }
    ++p;
  }
  scan_position_ = p;
  return p;
}

char* AsmContext::TakeComment(char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// symbols_ stays sorted by strcmp on the name, so lookup is a binary search and an insert goes to
// its sorted place. With insert set, an existing name returns null. Records live behind
// unique_ptr, so pointers in current_label_ or last_external_ survive the vector growing.
SymbolRecord* AsmContext::FindSymbol(const char* name, bool insert) {
  auto it = std::lower_bound(symbols_.begin(), symbols_.end(), name,
                             [](const std::unique_ptr<SymbolRecord>& s, const char* n) {
                               return std::strcmp(s->name, n) < 0;
                             });
  if (it != symbols_.end() && std::strcmp((*it)->name, name) == 0) return insert ? nullptr : it->get();
  if (!insert) return nullptr;
  if (symbols_.size() + 1 > kMaxSymbols) {
    ReportError(kErrSymbolOverflow);
    FatalExit(4);
  }
  std::unique_ptr<SymbolRecord> rec;
  try {
    rec = std::make_unique<SymbolRecord>();
    size_t pos = static_cast<size_t>(it - symbols_.begin());
    std::strncpy(rec->name, name, 6);
    rec->name[6] = 0;
    SymbolRecord* raw = rec.get();
    symbols_.insert(symbols_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(rec));
    return raw;
  } catch (const std::bad_alloc&) {
    ReportError(kErrNoMemory);
    FatalExit(5);
  }
}

// Keeps the first 6 characters and queues one truncation error for the rest. known is true only
// for a REF or defined symbol. An unknown, DXOP or not-yet-defined name queues an error and leaves
// the term 0 with no segment.
const char* AsmContext::SymbolTerm(const char* p, ExprResult& term, bool& known) {
  term = ExprResult{};
  term.segment_type = kNoSegment;
  known = false;
  char name[8] = {};
  size_t n = 0;
  bool truncated = false;
  while (IsSymbolChar(*p)) {
    if (n < 6) {
      name[n++] = *p;
    } else if (!truncated) {
      truncated = true;
      QueueError(kErrTruncation);
    }
    ++p;
  }
  SymbolRecord* s = FindSymbol(name, false);
  if (!s) {
    QueueError(kErrUndefined);
  } else if (s->flags & kIsDxop) {
    QueueError(kErrSyntax);
  } else if (s->flags & kIsRef) {
    term.value = s->value;
    term.segment_type = s->segment_type;
    known = true;
    term.external = 1;
    term.relocatable = (s->flags & kRelocatable) ? 1 : 0;
    last_external_ = s;
  } else if (s->flags & kDefined) {
    term.value = s->value;
    term.segment_type = s->segment_type;
    known = true;
    term.relocatable = (s->flags & kRelocatable) ? 1 : 0;
  } else {
    QueueError(kErrForward);
  }
  return p;
}

// Evaluates left to right without precedence, so 2+3*4 gives 20. v keeps the 16-bit result, while
// acc tracks the signed value for the overflow flag. plus and minus count added and subtracted
// relocatable terms: net 0 is absolute, net 1 relocatable, and anything else is a syntax error.
int AsmContext::EvaluateExpression(const char* text, ExprResult& r) {
  r = ExprResult{};
  last_external_ = nullptr;
  uint16_t v = 0;
  int64_t acc = 0;
  char op = 0;
  bool negate = false, op_seen = false, last_was_term = false, range_error = false;
  int plus = 0, minus = 0, e = 0;
  const char* p = text;
  if (*p == '-') {
    negate = true;
    op_seen = true;  // "-EXT" cannot be linked: an external must stand alone
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  if (!(IsDigit(*p) || IsLetter(*p) || *p == '>' || *p == '$' || *p == '\'')) e = kErrSyntax;
  while (e == 0 && *p) {
    char c = *p;
    uint32_t t = 0;
    uint8_t rel = 0, ext = 0;
    uint16_t seg = kNoSegment;
    bool is_term = true;
    if (last_was_term && (IsDigit(c) || IsLetter(c) || c == '>' || c == '\'' || c == '$')) {
      // A term directly after a term ("JMP $2", "12AB") is a syntax error.
      e = kErrSyntax;
      break;
    }
    if (IsDigit(c)) {
      while (IsDigit(*p)) {
        // Digits stop adding once past 65535, so t stays within 32 bits and is flagged out of
        // range below.
        if (t <= 65535) t = t * 10 + static_cast<uint32_t>(*p - '0');
        ++p;
      }
    } else if (c == '>') {
      ++p;
      if (*p == 0) QueueError(kErrSyntax);
      while (IsHexUpper(*p)) {
        if (t <= 65535) t = t * 16 + static_cast<uint32_t>(IsDigit(*p) ? *p - '0' : *p - 'A' + 10);
        ++p;
      }
    } else if (c == '\'') {
      // Two characters pack high byte first: 'AB' is 'A' * 256 + 'B'. A third character queues a
      // syntax error and makes the constant 0.
      ++p;
      int count = 0;
      bool too_long = false, closed = false;
      while (*p) {
        char ch = *p;
        if (ch == '\'') {
          if (p[1] == '\'') {
            ++p;  // a doubled quote is one quote character
          } else {
            ++p;
            closed = true;
            break;
          }
        }
        ++p;
        if (count < 2) {
          t = t * 256 + static_cast<uint8_t>(ch);
        } else {
          too_long = true;
        }
        ++count;
      }
      if (!closed) {
        e = kErrSyntax;  // a constant without its closing quote
      } else if (too_long) {
        QueueError(kErrSyntax);
        t = 0;
      }
    } else if (IsLetter(c)) {
      ExprResult term;
      bool known = false;
      p = SymbolTerm(p, term, known);
      if (!known) r.undefined = 1;
      t = term.value;
      rel = term.relocatable;
      ext = term.external;
      seg = term.segment_type;
    } else if (c == '$') {
      ++p;
      t = location_counter_ & 0xFFFF;
      seg = current_segment_;
      rel = current_relocatable_ ? 1 : 0;
    } else if (c == '+' || c == '*' || c == '/') {
      is_term = false;
      ++p;
      op_seen = true;
      if (op) e = kErrSyntax;
      else op = c;
      last_was_term = false;
    } else if (c == '-') {
      is_term = false;
      ++p;
      op_seen = true;
      if (!op) op = '-';
      else if (!negate) negate = true;
      else e = kErrSyntax;
      last_was_term = false;
    } else {
      e = kErrSyntax;
      break;
    }
    if (!is_term || e) continue;
    last_was_term = true;
    if (t > 65535) {
      // Constants are 16 bits: a larger one is out of range, not wrapped.
      if (!range_error) QueueError(kErrRange);
      range_error = true;
      t = 0;
    }
    bool term_negated = negate;
    uint32_t magnitude = t;
    int64_t acc_form;
    if (negate) {
      t = (65536 - t) & 0xFFFF;
      acc_form = static_cast<int16_t>(static_cast<uint16_t>(t));  // signed 16-bit reading
    } else {
      acc_form = t;
    }
    if (r.segment_type == kNoSegment && seg != kNoSegment) r.segment_type = seg;
    switch (op) {
      case 0:
        v = static_cast<uint16_t>(t);
        acc = acc_form;
        r.relocatable = rel;
        break;
      case '+':
        v = static_cast<uint16_t>(v + t);
        acc += acc_form;
        break;
      case '-':
        v = static_cast<uint16_t>(v - t);
        acc -= acc_form;
        break;
      case '*':
        if (r.relocatable || rel) {
          e = kErrSyntax;
        } else {
          v = static_cast<uint16_t>(static_cast<uint32_t>(v) * t);
          acc *= acc_form;
        }
        break;
      case '/':
        if (r.relocatable || rel) {
          e = kErrSyntax;
        } else if (t == 0) {
          QueueError(kErrRange);
          e = kErrRange;
        } else {
          // The quotient is taken on magnitudes, takes its sign from the running value's and the
          // term's, and truncates toward zero. For -7/2, v is 65529, m is 7 and q is 3, so v
          // becomes 65533, which is -3.
          bool running_negative = acc < 0;
          uint32_t m = running_negative ? 65536u - v : v;
          uint32_t d = magnitude;
          uint32_t q = d ? m / d : 0;
          v = static_cast<uint16_t>((running_negative != term_negated) ? 65536u - q : q);
          if (acc_form != 0) acc /= acc_form;
        }
        break;
      default:
        break;
    }
    // Keep the accumulator in a range where the next product cannot overflow;
    // only its sign and whether it exceeds 65535 matter.
    const int64_t kClamp = int64_t{1} << 40;
    if (acc > kClamp) acc = kClamp;
    if (acc < -kClamp) acc = -kClamp;
    // An added relocatable term counts toward plus and a subtracted one toward minus, and a
    // negation swaps the two: A-B with both relocatable nets 0 and is absolute.
    if (rel) {
      if (op == 0 || op == '+') {
        if (negate) ++minus;
        else ++plus;
      } else if (op == '-') {
        if (negate) ++plus;
        else ++minus;
      }
    }
    if (plus - minus == 0) r.relocatable = 0;
    else if (plus - minus == 1) r.relocatable = 1;
    if (ext) r.external = 1;
    negate = false;
    op = 0;
  }
  if (plus - minus != 0 && plus - minus != 1) e = kErrSyntax;
  if (e == kErrSyntax) {
    v = 0;
    r.relocatable = 0;
    r.external = 0;
    last_external_ = nullptr;
    QueueError(kErrSyntax);
  } else if (negate || op) {
    QueueError(kErrSyntax);
    e = kErrSyntax;
  }
  // An external must stand alone: EXT+2 or -EXT gives 0 and kErrInvalidRef.
  if (op_seen && r.external && e != kErrSyntax) {
    v = 0;
    last_external_ = nullptr;
    QueueError(kErrInvalidRef);
    e = kErrInvalidRef;
  }
  r.value = v;
  // -1 gives v 0xFFFF with overflow set, as does 300*300.
  r.overflow = (acc < 0 || acc > 65535) ? 1 : 0;
  if (e == 0 && range_error) e = kErrRange;
  return e;
}

// Sets mode as in the TMS9900 addressing field: 0 for a register, 1 for *R, 3 for *R+, and 2 for
// @ADDR with an optional (Rn) index. The text is cut in place at the trailing '+' and at '('. The
// index register goes to reg and the address to addr.
int AsmContext::ParseOperand(char* text, int& mode, ExprResult& reg, ExprResult& addr) {
  last_external_ = nullptr;
  reg = ExprResult{};
  addr = ExprResult{};
  int rc = 0;
  if (text[0] == '*') {
    mode = 1;
    size_t len = std::strlen(text);
    if (len > 1 && text[len - 1] == '+') {
      text[len - 1] = 0;
      mode = 3;
    }
    rc = EvaluateExpression(text + 1, reg);
  } else if (text[0] == '@') {
    mode = 2;
    char* paren = std::strchr(text, '(');
    if (paren) {
      *paren = 0;
      char* idx = paren + 1;
      size_t len = std::strlen(idx);
      if (len > 0 && idx[len - 1] == ')') {
        idx[len - 1] = 0;
        rc = EvaluateExpression(idx, reg);
        if (reg.value == 0) QueueError(kErrIndexR0);
      } else {
        // "@TABLE(R3" without the closing parenthesis
        QueueError(kErrSyntax);
      }
    }
    rc = EvaluateExpression(text + 1, addr);
  } else {
    mode = 0;
    rc = EvaluateExpression(text, reg);
  }
  return rc;
}

}  // namespace zelk
