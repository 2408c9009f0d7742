#include "language/tokenizer.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include "common/file_util.h"
#include "common/text.h"
#include "language/char_classes.h"
#include "language/merge_writer.h"
#include "language/program_writer.h"
#include "language/token_table.h"
#include "language/tokenizer_messages.h"

namespace xbt {

namespace {

// Token bytes the pass looks at.
constexpr uint8_t kTokElse = 0x81, kTokSep = 0x82, kTokBang = 0x83, kTokGo = 0x85, kTokGoto = 0x86,
                  kTokGosub = 0x87, kTokReturn = 0x88, kTokBreak = 0x8E, kTokUnbreak = 0x8F, kTokData = 0x93,
                  kTokRestore = 0x94, kTokRem = 0x9A, kTokCall = 0x9D, kTokSub = 0xA1, kTokImage = 0xA3,
                  kTokError = 0xA5, kTokRun = 0xA9, kTokThen = 0xB0, kTokTo = 0xB1, kTokComma = 0xB3,
                  kTokOpen = 0xB7, kTokEquals = 0xBE, kTokUsing = 0xED;

enum class Src : uint8_t { Text, Blank, Quoted, Comment };
enum class Conv : uint8_t { None, Token, LineNumber, Unquoted, Quoted, Variable, Comment, Other };

inline unsigned char U8(char c) { return static_cast<unsigned char>(c); }

std::string Dec(int64_t v) { return std::to_string(v); }

// Digits, periods, an E (either case) that is not first, and a sign directly
// after such an E: 12, 1.5, .5, 1E10, 1e-5, 1.5E+3.
bool IsNumericAtom(std::string_view s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = U8(s[i]);
    if (IsDigit(c) || c == '.') continue;
    if ((c == 'E' || c == 'e') && i > 0) continue;
    if ((c == '+' || c == '-') && i > 0 && (s[i - 1] == 'E' || s[i - 1] == 'e')) continue;
    return false;
  }
  return true;
}

// A number up to its exponent letter: "1E", "1.5e", ".5E" (the sign may follow).
bool IsMantissaWithE(std::string_view s) {
  if (s.size() < 2 || (s.back() != 'E' && s.back() != 'e')) return false;
  bool digit = false;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    unsigned char c = U8(s[i]);
    if (IsDigit(c))
      digit = true;
    else if (c != '.')
      return false;
  }
  return digit;
}

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

// Expands BIN$("hex") literals into quoted text with those bytes (a quote
// byte doubled). The search goes on after each expanded literal, so decoded
// bytes are never read as a literal again. False on a bad hex digit.
bool ExpandBinLiterals(std::string& work) {
  size_t from = 0;
  for (;;) {
    const size_t p = FindNoCase(work, "BIN$(\"", from);
    if (p == std::string::npos) return true;
    std::string nw = work.substr(0, p) + '"';
    size_t q = p + 6;
    while (q + 1 < work.size() && work[q] != '"') {
      if (!IsHexDigit(U8(work[q])) || !IsHexDigit(U8(work[q + 1]))) return false;
      char b = static_cast<char>(HexValue(U8(work[q])) * 16 + HexValue(U8(work[q + 1])));
      nw += b;
      if (b == '"') nw += '"';
      q += 2;
    }
    nw += '"';
    const size_t resume = nw.size();
    if (q + 2 < work.size()) nw += work.substr(q + 2);
    if (nw.size() > kMaxText) nw.resize(kMaxText);
    work = std::move(nw);
    from = std::min(resume, work.size());
  }
}

std::string TiNameOf(std::string_view file) {
  const size_t cut = file.find_last_of("/\\:");
  std::string_view name = cut == std::string_view::npos ? file : file.substr(cut + 1);
  return UpperAscii(name.substr(0, 9));
}

// Bytes 0 shown as "#" for the log.
std::string Visible(std::string s) {
  std::replace(s.begin(), s.end(), '\0', '#');
  return s;
}

bool IsKnownMemSetting(std::string_view v) {
  for (std::string_view k : {"AUTO", "FILES(0)", "FILES(1)", "FILES(2)", "FILES(3)", "IV254"})
    if (v == k) return true;
  return false;
}

// Reads a whole file: 0 done, 1 cannot open, 2 cannot read.
int ReadWhole(const std::string& name, std::string& out) {
  std::error_code ec;
  if (name.empty() || fs::is_directory(name, ec)) return 1;
  std::ifstream in(name, std::ios::binary);
  if (!in) return 1;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.bad() ? 2 : 0;
}

}  // namespace

struct Tokenizer::Atom {
  std::string text;
  Src src = Src::Text;
  Conv conv = Conv::None;
  bool numeric = false;
  std::string out;

  bool Is(uint8_t token) const { return conv == Conv::Token && U8(out[0]) == token; }
};

Tokenizer::Tokenizer(TLogProc log) : log_(std::move(log)) {}

void Tokenizer::Log(int level, std::string_view msg) const {
  if (Wants(level)) TokenizerLog(log_, level, msg);
}

void Tokenizer::ParseOptions(std::string_view options, std::string_view program_file, std::string_view merge_file) {
  ApplyOptions(ParseTokenizeOptions(options), program_file, merge_file);
}

void Tokenizer::ApplyOptions(const TokenizeOptions& options, std::string_view program_file,
                             std::string_view merge_file) {
  mem_setting_ = "AUTO";
  long_format_ = false;
  if (options.mem_base) {
    std::string value = UpperAscii(*options.mem_base);
    if (!IsKnownMemSetting(value)) {
      Log(kLogWarning, std::string(msg::kUnknownMem) + "[" + value + "]");
      value = "AUTO";
    }
    mem_setting_ = value;
    Log(kLogUnbelievable, std::string(msg::kMemBase) + mem_setting_);
    if (mem_setting_ == "FILES(0)") Log(kLogWarning, msg::kFiles0Warning);
    if (mem_setting_ == "IV254") long_format_ = true;
  }
  tibas_ = options.ti_basic;
  v9t9_ = options.header == HeaderForm::kV9T9;
  program_ti_name_ = TiNameOf(program_file);
  merge_ti_name_ = TiNameOf(merge_file);
}

void Tokenizer::ReadLines(std::string_view text) {
  lines_.clear();
  too_many_lines_ = false;
  for (const std::string& raw : SplitLines(text)) {
    const std::string line = TrimCtl(raw);
    if (line.empty()) continue;
    size_t p = 0;  // first non-digit; the search stops at the last character
    while (p + 1 < line.size() && IsDigit(U8(line[p]))) ++p;
    const bool digits_only = p + 1 == line.size() && IsDigit(U8(line[p]));
    int nr = 0;
    if (p == 0 || digits_only || !ParseInt32(std::string_view(line).substr(0, p), nr)) {
      Log(kLogWarning, std::string(msg::kLine) + Dec(static_cast<int64_t>(lines_.size()) + 1) + std::string(msg::kIsStrange) +
                           line + "]");
      continue;
    }
    if (lines_.size() >= kMaxLines) {
      too_many_lines_ = true;
      continue;
    }
    std::string rest = line.substr(p);
    if (rest.size() > kMaxText) {
      Log(kLogWarning, std::string(msg::kLineCut) + Dec(nr));
      rest.resize(kMaxText);
    }
    if (nr < 1 || nr > 32767) Log(kLogWarning, std::string(msg::kLineNrRange) + Dec(nr));
    lines_.push_back(TLine{nr, TrimCtl(rest), {}});
  }
  if (too_many_lines_) Log(kLogError, msg::kTooManyLines);
  Log(kLogInfo, Dec(static_cast<int64_t>(lines_.size())) + std::string(msg::kLinesRead));
  Log(kLogVerbose, "");
}

bool Tokenizer::LoadShortNames(std::string_view text, std::string_view file_name) {
  std::vector<VxrLine> rows;
  for (const std::string& raw : SplitLines(text)) rows.push_back(ParseVxrLine(raw));
  std::vector<std::string> accepted;  // short names and long names taken
  for (size_t i = 0; i < rows.size(); ++i) {
    VxrLine& row = rows[i];
    if (row.ShortName.empty()) continue;
    row.ShortName = UpperAscii(row.ShortName);
    std::vector<std::string> in_use = accepted;
    for (size_t j = 0; j < rows.size(); ++j)
      if (j != i && rows[j].LongName != row.LongName) in_use.push_back(rows[j].LongName);
    std::string why = CheckShortName(row.LongName, row.ShortName, in_use);
    if (why.empty() && row.LongName.empty()) why = "no long name";
    if (why.empty())
      for (const auto& e : vars_.Entries())
        if (e.LongName == row.LongName) why = "long name listed twice";
    if (!why.empty()) {
      Log(kLogError, std::string(msg::kBadShortName) + std::string(file_name) + ": " + row.LongName + " -> " +
                         row.ShortName + " (" + why + ")");
      continue;
    }
    if (vars_.Full()) {
      Log(kLogError, std::string(msg::kErrorReading) + std::string(file_name));
      return false;
    }
    Log(kLogVeryVerbose, "  " + row.LongName + " -> " + row.ShortName);
    accepted.push_back(row.ShortName);
    vars_.AddShortName(row.LongName, row.ShortName);
  }
  return true;
}

void Tokenizer::ConvertDataLine(TLine& line, const std::string& work, const std::string& keyword) {
  const bool image = UpperAscii(keyword) == "IMAGE";
  std::vector<std::string> items;
  size_t counted = 1;  // the keyword
  auto add = [&](std::string item) {
    if (!TrimCtl(item).empty() && ++counted > kMaxAtoms) {
      Log(kLogError, std::string(msg::kErrorLine) + Dec(line.LineNr) + std::string(msg::kTooLong));
      throw TokenizeError("line too long");
    }
    items.push_back(std::move(item));
  };
  // After the keyword and the character after it, unless that character is
  // the opening quote of the first item: DATA"A" holds the string A.
  size_t c = keyword.size();
  if (c < work.size() && work[c] != '"') ++c;
  while (c < work.size()) {
    while (c < work.size() && work[c] == ' ') ++c;
    std::string item;
    if (c < work.size() && work[c] == '"') {
      item = "\"";
      ++c;
      while (c < work.size()) {
        if (work[c] == '"') {
          if (c + 1 < work.size() && work[c + 1] == '"') {
            item += '"';
            c += 2;
            continue;
          }
          break;
        }
        item += work[c++];
      }
      item += '"';
      ++c;  // past the closing quote
      // Blanks before the comma that follows: `DATA "A" ,"B"` has two items.
      while (c < work.size() && work[c] == ' ') ++c;
    } else {
      size_t e = work.find(',', c);
      if (e == std::string::npos) e = work.size();
      item = work.substr(std::min(c, work.size()), e - std::min(c, e));
      c = e;
    }
    add(item);
    if (c < work.size()) {
      add(",");
      ++c;
    }
  }
  std::string tokens(1, static_cast<char>(image ? kTokImage : kTokData));
  for (const std::string& item : items) {
    if (Wants(kLogUnbelievable)) Log(kLogUnbelievable, std::string(image ? "  IMAGE [" : "  DATA [") + item + "]");
    const std::string t = TrimCtl(item);
    if (t == ",") {
      tokens += static_cast<char>(kTokComma);
    } else if (!t.empty() && t[0] == '"') {
      const std::string s = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string();
      tokens += static_cast<char>(kTokQuoted);
      tokens += static_cast<char>(s.size());
      tokens += s;
    } else if (!t.empty()) {
      tokens += static_cast<char>(kTokUnquoted);
      tokens += static_cast<char>(t.size());
      tokens += t;
    }
  }
  line.Tokens = std::move(tokens);
}

void Tokenizer::ConvertLine(TLine& line) {
  line.Tokens.clear();
  std::string work = line.Text;
  if (!ExpandBinLiterals(work)) {
    Log(kLogError, std::string(msg::kErrorAtomizing) + Dec(line.LineNr) + ".");
    ++line_errors_;
    return;  // stored without tokens
  }

  // The first atom decides between a data line and a statement line.
  size_t first_end = 0;
  while (first_end < work.size() && !IsAtomDelimiter(U8(work[first_end])) && work[first_end] != '"') ++first_end;
  const std::string first = work.substr(0, first_end);
  const std::string first_up = UpperAscii(first);
  const bool data_line = first_up == "DATA" || first_up == "IMAGE";

  // Atomizing: delimiters are atoms of their own, quoted text is one atom,
  // everything else runs together. A number keeps the sign of its exponent.
  // After REM or "!" the rest of the line is one comment atom, as written.
  std::vector<Atom> atoms;
  size_t counted = 0;
  bool too_long = false;
  std::string cur;
  auto push = [&](std::string text, Src src) {
    if (too_long) return;
    if (src != Src::Blank && ++counted > kMaxAtoms) {
      too_long = true;
      return;
    }
    Atom a;
    a.text = std::move(text);
    a.src = src;
    atoms.push_back(std::move(a));
  };
  bool comment = false;
  std::string comment_text;
  auto close_current = [&]() -> bool {  // true when it was the comment keyword REM
    if (cur.empty()) return false;
    // The keyword may carry control characters such as a tab: "REM\t".
    const bool rem = !data_line && EqualsNoCase(TrimCtl(cur), "REM");
    push(std::move(cur), Src::Text);
    cur.clear();
    return rem;
  };
  for (size_t i = 0; i < work.size() && !too_long && !comment; ++i) {
    const char c = work[i];
    if (c == '"') {
      if (close_current()) {
        comment = true;
        comment_text = work.substr(i);
        break;
      }
      size_t e = work.find('"', i + 1);
      if (e == std::string::npos) e = work.size();
      push(work.substr(i, e - i) + '"', Src::Quoted);
      i = e;
    } else if ((c == '+' || c == '-') && IsMantissaWithE(cur)) {
      cur += c;
    } else if (IsAtomDelimiter(U8(c))) {
      if (close_current()) {
        comment = true;
        comment_text = work.substr(i);
        break;
      }
      push(std::string(1, c), c == ' ' ? Src::Blank : Src::Text);
      if (c == '!' && !data_line) {
        comment = true;
        comment_text = work.substr(i + 1);
      }
    } else {
      cur += c;
    }
  }
  if (!comment && close_current()) comment = true;
  if (comment && !comment_text.empty()) {
    if (tibas_) comment_text += ' ';
    push(std::move(comment_text), Src::Comment);
  }
  // A data line's items are read again below, under their own limit; the
  // delimiters inside its items (the "-" of negative numbers) do not count.
  if (too_long && !data_line) {
    Log(kLogError, std::string(msg::kErrorLine) + Dec(line.LineNr) + std::string(msg::kTooLong));
    throw TokenizeError("line too long");
  }

  if (data_line) {
    ConvertDataLine(line, work, first);
    if (Wants(kLogUnbelievable))
      Log(kLogUnbelievable, Dec(line.LineNr) + " " + Visible(work) + " ->  -> " + DumpTokens(line.Tokens));
    return;
  }

  // "::" from two adjacent colons.
  for (size_t p = 0; p + 1 < atoms.size(); ++p)
    if (atoms[p].src == Src::Text && atoms[p + 1].src == Src::Text && atoms[p].text == ":" && atoms[p + 1].text == ":") {
      atoms[p].text = "::";
      atoms[p + 1].text.clear();
    }
  // Adjacent quoted atoms are one string with a doubled quote: "A""B".
  for (size_t p = 0; p + 1 < atoms.size(); ++p)
    if (atoms[p].src == Src::Quoted && atoms[p + 1].src == Src::Quoted) {
      atoms[p + 1].text = atoms[p].text + atoms[p + 1].text.substr(1);
      atoms[p].text.clear();
    }
  // Blank and emptied atoms go.
  std::erase_if(atoms, [](const Atom& a) { return a.src != Src::Comment && TrimCtl(a.text).empty(); });

  std::string listing;
  for (size_t k = 0; k < atoms.size(); ++k) {
    Atom& a = atoms[k];
    if (listing.size() < 255) listing += a.text + "|";
    const Atom* prev = k > 0 ? &atoms[k - 1] : nullptr;
    const Atom* prev2 = k > 1 ? &atoms[k - 2] : nullptr;
    if (a.src == Src::Comment) {
      a.conv = Conv::Comment;
      a.out = a.text;
      continue;
    }
    if (a.src == Src::Quoted) {
      const std::string s = a.text.substr(1, a.text.size() - 2);
      a.conv = Conv::Quoted;
      a.out = std::string(1, static_cast<char>(kTokQuoted)) + static_cast<char>(s.size()) + s;
      continue;
    }
    a.numeric = IsNumericAtom(a.text);
    if (a.numeric) {
      bool line_ref = false;
      if (prev) {
        for (uint8_t t : {kTokElse, kTokGoto, kTokGosub, kTokReturn, kTokBreak, kTokUnbreak, kTokRestore, kTokError,
                          kTokRun, kTokThen, kTokUsing, kTokSub})
          if (prev->Is(t)) line_ref = true;
        if (prev2 && prev->Is(kTokTo) && prev2->Is(kTokGo)) line_ref = true;
        if (prev2 && prev->Is(kTokComma) && prev2->conv == Conv::LineNumber) line_ref = true;
      }
      if (line_ref) {
        int64_t n = 0;
        if (a.text.find_first_not_of("0123456789") == std::string::npos)
          for (char d : a.text) n = std::min<int64_t>(n * 10 + (d - '0'), 1000000);
        if (n > 0xFFFF) {
          Log(kLogError, std::string(msg::kBadLineRef) + Dec(line.LineNr));
          throw TokenizeError("line number too large");
        }
        a.conv = Conv::LineNumber;
        a.out = {static_cast<char>(kTokLineNumber), static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
        continue;
      }
    }
    if (a.numeric || (prev && (prev->Is(kTokCall) || prev->Is(kTokSub)))) {
      const std::string s = UpperAscii(a.text);
      a.conv = Conv::Unquoted;
      a.out = std::string(1, static_cast<char>(kTokUnquoted)) + static_cast<char>(s.size()) + s;
      continue;
    }
    const int32_t tok = LookupToken(a.text);
    if (tok >= 1) {
      a.conv = Conv::Token;
      a.out = std::string(1, static_cast<char>(tok));
      continue;
    }
    const bool after_comment = atoms[0].Is(kTokRem) || (prev ? (prev->Is(kTokRem) || prev->Is(kTokBang)) : false);
    if (U8(a.text[0]) < 123 && !after_comment) {
      std::string name = UpperAscii(a.text);
      if (!vars_.AddVarRef(name, line.LineNr)) {
        Log(kLogError, std::string(msg::kTooManyVars) + Dec(line.LineNr));
        throw TokenizeError("too many variables");
      }
      a.conv = Conv::Variable;
      a.out = std::move(name);
      continue;
    }
    a.conv = Conv::Other;
    a.out = a.text;
  }
  for (const Atom& a : atoms) line.Tokens += a.out;

  CheckLabels(line, atoms);

  if (Wants(kLogUnbelievable))
    Log(kLogUnbelievable, Dec(line.LineNr) + " " + Visible(work) + " -> " + Visible(listing.substr(0, 255)) + " -> " +
                              DumpTokens(line.Tokens));
}

// A name where a line number belongs: after GOTO, GOSUB, GO TO, GO SUB,
// RESTORE, BREAK, UNBREAK and in the lists that follow them, and after THEN or
// ELSE unless "=" or "(" follows (an assignment).
void Tokenizer::CheckLabels(const TLine& line, const std::vector<Atom>& atoms) {
  std::vector<bool> item(atoms.size(), false);
  for (size_t k = 1; k < atoms.size(); ++k) {
    const Atom& a = atoms[k];
    const Atom& prev = atoms[k - 1];
    const Atom* prev2 = k > 1 ? &atoms[k - 2] : nullptr;
    const bool go_pair = prev2 && prev2->Is(kTokGo) && (prev.Is(kTokTo) || prev.Is(kTokSub));
    const bool jump = prev.Is(kTokGoto) || prev.Is(kTokGosub) || prev.Is(kTokRestore) || prev.Is(kTokBreak) ||
                      prev.Is(kTokUnbreak) || go_pair || (prev.Is(kTokComma) && prev2 && item[k - 2]);
    const bool name = a.conv == Conv::Variable || (go_pair && prev.Is(kTokSub) && a.conv == Conv::Unquoted && !a.numeric);
    item[k] = jump && (name || a.conv == Conv::LineNumber);
    bool report = jump && name;
    if (!report && a.conv == Conv::Variable && (prev.Is(kTokThen) || prev.Is(kTokElse))) {
      const bool assignment = k + 1 < atoms.size() && (atoms[k + 1].Is(kTokEquals) || atoms[k + 1].Is(kTokOpen));
      report = !assignment;
    }
    if (report) {
      Log(kLogError, std::string(msg::kUnresolvedLabel) + line.Text + ">");
      Log(kLogVerbose, std::string(msg::kUnresolvedMark) + a.text);
      ++line_errors_;
    }
  }
}

std::string Tokenizer::TokenizeLine(int32_t line_nr, std::string_view text) {
  TLine line{line_nr, std::string(text), {}};
  ConvertLine(line);
  return line.Tokens;
}

void Tokenizer::TokenizeLines() {
  size_total_ = 0;
  line_errors_ = 0;
  bool rising = true;
  for (size_t i = 1; i < lines_.size(); ++i)
    if (lines_[i].LineNr <= lines_[i - 1].LineNr) {
      Log(kLogError, std::string(msg::kNotRising) + Dec(lines_[i].LineNr) + std::string(msg::kNotRisingAfter) +
                         Dec(lines_[i - 1].LineNr));
      rising = false;
    }
  if (!rising) throw TokenizeError("line numbers do not rise");
  for (TLine& line : lines_) {
    ConvertLine(line);
    const uint32_t next = size_total_ + static_cast<uint32_t>(line.Tokens.size()) + 6;
    if (next > kMaxSizeTotal) {
      Log(kLogError, std::string(msg::kProgramTooBig) + Dec(line.LineNr));
      throw TokenizeError("program too large");
    }
    size_total_ = next;
  }
  const int64_t n = static_cast<int64_t>(lines_.size());
  Log(kLogInfo, "");
  Log(kLogInfo, msg::kStatistics);
  Log(kLogInfo, std::string(msg::kCodeSize) + Dec(size_total_ - 6 * n));
  Log(kLogInfo, std::string(msg::kLineNrTable) + Dec(4 * n) + " for " + Dec(n) + " lines.");
  Log(kLogInfo, std::string(msg::kLengthStop) + Dec(2 * n));
  Log(kLogInfo, std::string(msg::kTotalSize) + Dec(size_total_));
  Log(kLogInfo, "");
  program_size_ = size_total_;
  Log(kLogVerbose, msg::kXrefHeading);
  if (Wants(kLogVerbose))
    for (const auto& e : vars_.Entries()) Log(kLogVerbose, FormatVarRefLine(e));
  Log(kLogVerbose, "");
}

int32_t Tokenizer::TokenizeFile(const std::string& in_file, const std::string& program_file,
                                const std::string& merge_file, const std::string& vxr_file,
                                std::string_view options) {
  return TokenizeFile(in_file, program_file, merge_file, vxr_file, ParseTokenizeOptions(options));
}

int32_t Tokenizer::TokenizeFile(const std::string& in_file, const std::string& program_file,
                                const std::string& merge_file, const std::string& vxr_file,
                                const TokenizeOptions& options) {
  int32_t rc = kResultOk;
  auto fail = [&rc](int32_t code) {
    if (rc == kResultOk) rc = code;
  };
  lines_.clear();
  too_many_lines_ = false;
  size_total_ = 0;
  line_errors_ = 0;
  tibas_ = v9t9_ = false;
  ApplyOptions(options, program_file, merge_file);

  // The XB text.
  std::string text;
  const int read = ReadWhole(in_file, text);
  if (read == 1) {
    Log(kLogError, std::string(msg::kErrorOpening) + in_file);
    fail(kResultOpenFailed);
  }
  Log(kLogVerbose, "");
  Log(kLogInfo, std::string(msg::kReadFile) + in_file + std::string(msg::kIntoMemory));
  if (read == 2) {
    Log(kLogError, std::string(msg::kErrorReading) + in_file);
    fail(kResultReadFailed);
  } else if (read == 0) {
    ReadLines(text);
  }

  // Short names from the cross-reference file.
  vars_.Clear();
  std::error_code ec;
  if (!vxr_file.empty() && fs::exists(vxr_file, ec)) {
    std::string vxr_text;
    const int vread = ReadWhole(vxr_file, vxr_text);
    if (vread == 1) {
      Log(kLogError, std::string(msg::kErrorOpening) + vxr_file);
      fail(kResultVxrOpenFailed);
    }
    Log(kLogVerbose, "");
    Log(kLogInfo, std::string(msg::kReadVxr) + vxr_file + std::string(msg::kForShortnames));
    if (vread != 1) {
      if (rc == kResultOk) {
        if (vread == 2) {
          Log(kLogError, std::string(msg::kErrorReading) + vxr_file);
          fail(kResultVxrReadFailed);
        } else if (!LoadShortNames(vxr_text, vxr_file)) {
          fail(kResultVxrReadFailed);
        }
      }
      Log(kLogInfo, Dec(static_cast<int64_t>(vars_.Size())) + std::string(msg::kShortnamesRead));
      Log(kLogVerbose, "");
    }
  } else {
    Log(kLogInfo, msg::kNoVxr);
  }

  if (rc == kResultOk) {
    try {
      if (too_many_lines_) throw TokenizeError("too many lines");
      TokenizeLines();
    } catch (const TokenizeError&) {
      Log(kLogError, std::string(msg::kErrorConverting) + in_file);
      fail(kResultConvertFailed);
    }
  }
  Log(kLogVerbose, "");

  // No output may be the input or another output.
  auto same = [&](const std::string& out, std::initializer_list<const std::string*> others) -> const std::string* {
    for (const std::string* o : others)
      if (!o->empty() && SameFile(out, *o)) return o;
    return nullptr;
  };
  if (rc == kResultOk && !merge_file.empty())
    if (const std::string* o = same(merge_file, {&in_file, &program_file, &vxr_file})) {
      Log(kLogError, std::string(msg::kErrorWritingMerge) + merge_file + std::string(msg::kSameFileAs) + *o);
      fail(kResultMergeFailed);
    }
  if (rc == kResultOk && !program_file.empty())
    if (const std::string* o = same(program_file, {&in_file, &vxr_file})) {
      Log(kLogError, std::string(msg::kErrorWritingProgram) + program_file + std::string(msg::kSameFileAs) + *o);
      fail(kResultProgramFailed);
    }
  if (rc == kResultOk && !vxr_file.empty())
    if (const std::string* o = same(vxr_file, {&in_file})) {
      Log(kLogError, std::string(msg::kErrorWritingVxr) + vxr_file + std::string(msg::kSameFileAs) + *o);
      fail(kResultVxrWriteFailed);
    }

  // Each output is built in memory and written whole or not at all.
  auto write = [&](const std::string& file, std::string_view err_msg, int32_t code, auto build) {
    std::string error;
    try {
      const std::string data = build();
      if (TryWriteFileAtomic(file, data, &error)) return;
      Log(kLogInfo, error);
    } catch (const WriteError& e) {
      Log(kLogError, e.what());
    }
    Log(kLogError, std::string(err_msg) + file);
    fail(code);
  };
  if (!merge_file.empty() && rc == kResultOk) {
    Log(kLogInfo, std::string(msg::kWritingMerge) + merge_file);
    write(merge_file, msg::kErrorWritingMerge, kResultMergeFailed,
          [&] { return BuildMergeFile(lines_, v9t9_, merge_ti_name_, log_); });
  }
  if (!program_file.empty() && rc == kResultOk) {
    Log(kLogInfo, std::string(msg::kWritingProgram) + program_file);
    write(program_file, msg::kErrorWritingProgram, kResultProgramFailed, [&] {
      ProgramFileSettings s{mem_setting_, long_format_, v9t9_, program_ti_name_};
      return BuildProgramFile(lines_, s, log_);
    });
  }
  if (!vxr_file.empty() && rc == kResultOk) {
    Log(kLogInfo, std::string(msg::kWritingVxr) + vxr_file);
    write(vxr_file, msg::kErrorWritingVxr, kResultVxrWriteFailed, [&] { return vars_.FileText(); });
  }
  if (rc > 0) Log(kLogInfo, std::string(msg::kErrorsFound) + Dec(rc));
  return rc;
}

int32_t TokenizeFile(const std::string& in_file, const std::string& program_file, const std::string& merge_file,
                     const std::string& vxr_file, const TLogProc& log, std::string_view options) {
  Tokenizer t(log);
  return t.TokenizeFile(in_file, program_file, merge_file, vxr_file, options);
}

}  // namespace xbt
