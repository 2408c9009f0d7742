#include "language/tokenizer.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <unordered_set>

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
constexpr uint8_t kTokElse = 0x81, kTokBang = 0x83, kTokGo = 0x85, kTokGoto = 0x86, kTokGosub = 0x87,
                  kTokReturn = 0x88, kTokBreak = 0x8E, kTokUnbreak = 0x8F, kTokRestore = 0x94, kTokRem = 0x9A,
                  kTokCall = 0x9D, kTokSub = 0xA1, kTokError = 0xA5, kTokRun = 0xA9, kTokThen = 0xB0,
                  kTokTo = 0xB1, kTokComma = 0xB3, kTokOpen = 0xB7, kTokEquals = 0xBE, kTokUsing = 0xED;

enum class Src : uint8_t { Text, Quoted, Comment };
enum class Conv : uint8_t { None, Token, LineNumber, Unquoted, Quoted, Variable, Comment, Other };

inline unsigned char U8(char c) { return static_cast<unsigned char>(c); }

std::string Dec(int64_t v) { return std::to_string(v); }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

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

// End of the number that starts at i: digits and periods, then an exponent
// (E, a sign, digits). A letter ends it, so "1TO" is 1 and TO; an E followed
// by a letter is not an exponent ("100ELSE" is 100 and ELSE).
size_t NumberEnd(std::string_view w, size_t i) {
  while (i < w.size() && (IsDigit(U8(w[i])) || w[i] == '.')) ++i;
  if (i < w.size() && (w[i] == 'E' || w[i] == 'e') && !(i + 1 < w.size() && IsAsciiLetter(w[i + 1]))) {
    ++i;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    while (i < w.size() && IsDigit(U8(w[i]))) ++i;
  }
  return i;
}

// End of the name or keyword that starts at i: up to a delimiter, a quote or a tab.
size_t WordEnd(std::string_view w, size_t i) {
  while (i < w.size() && !IsAtomDelimiter(U8(w[i])) && w[i] != '"' && w[i] != '\t') ++i;
  return i;
}

// The quoted string whose opening quote is at c, up to its closing quote or
// the end of the text ("" inside stands for one quote); c moves past it.
std::string ReadQuoted(std::string_view w, size_t& c) {
  std::string s;
  for (++c; c < w.size(); ++c) {
    if (w[c] == '"') {
      if (c + 1 < w.size() && w[c + 1] == '"') {
        s += '"';
        ++c;
        continue;
      }
      ++c;
      break;
    }
    s += w[c];
  }
  return s;
}

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

// True when BIN$(" (any case) starts at p.
bool StartsBinLiteral(std::string_view w, size_t p) {
  return p + 6 <= w.size() && EqualsNoCase(w.substr(p, 6), "BIN$(\"");
}

// The bytes of the BIN$ literal whose hex digits start at q: pairs of digits
// up to the closing quote. end: just after the closing quote and the
// character after it (the closing parenthesis). False on a bad digit.
bool DecodeBinLiteral(std::string_view w, size_t q, std::string& bytes, size_t& end) {
  bytes.clear();
  while (q + 1 < w.size() && w[q] != '"') {
    if (!IsHexDigit(U8(w[q])) || !IsHexDigit(U8(w[q + 1]))) return false;
    bytes += static_cast<char>(HexValue(U8(w[q])) * 16 + HexValue(U8(w[q + 1])));
    q += 2;
  }
  end = std::min(q + 2, w.size());
  return true;
}

// Replaces the BIN$ literals outside quoted strings of a DATA or IMAGE text
// by quoted strings of their bytes (a quote byte doubled). False on a bad digit.
bool ExpandBinLiterals(std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      size_t e = text.find('"', i + 1);
      e = e == std::string::npos ? text.size() : e + 1;
      out.append(text, i, e - i);
      i = e;
    } else if (StartsBinLiteral(text, i) && (i == 0 || WordEnd(text, i - 1) == i - 1)) {  // not inside a name
      std::string bytes;
      if (!DecodeBinLiteral(text, i + 6, bytes, i)) return false;
      out += '"';
      for (char b : bytes) out.append(b == '"' ? 2 : 1, b);
      out += '"';
    } else {
      out += text[i++];
    }
  }
  text = std::move(out);
  return true;
}

// TI file name of an output: the file's name without folder and extension,
// upper case, cut to 10 characters (cut tells whether it had to be).
std::string TiNameOf(std::string_view file, bool& cut) {
  const size_t sep = file.find_last_of("/\\:");
  std::string_view name = sep == std::string_view::npos ? file : file.substr(sep + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  cut = name.size() > kMaxTiName;
  return UpperAscii(name.substr(0, kMaxTiName));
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
  if (name.empty() || fs::is_directory(name, ec) || !std::ifstream(name, std::ios::binary)) return 1;
  return ReadFileBytes(name, out) ? 0 : 2;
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
  bool program_cut = false, merge_cut = false;
  program_ti_name_ = TiNameOf(program_file, program_cut);
  merge_ti_name_ = TiNameOf(merge_file, merge_cut);
  // The names go into V9T9 headers only.
  if (v9t9_) {
    if (!program_file.empty() && program_cut) Log(kLogWarning, std::string(msg::kTiNameCut) + program_ti_name_);
    if (!merge_file.empty() && merge_cut) Log(kLogWarning, std::string(msg::kTiNameCut) + merge_ti_name_);
    if (!program_file.empty() && !merge_file.empty() && program_ti_name_ == merge_ti_name_)
      Log(kLogWarning, std::string(msg::kSameTiName) + program_ti_name_);
  }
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
    // The whole text: how long a line may be is decided by its token bytes.
    // Numbers above 32767 are refused when the line is tokenized.
    if (nr < 1) Log(kLogWarning, std::string(msg::kLineNrRange) + Dec(nr));
    lines_.push_back(TLine{nr, TrimCtl(std::string_view(line).substr(p)), {}});
  }
  if (too_many_lines_) Log(kLogError, msg::kTooManyLines);
  Log(kLogInfo, Dec(static_cast<int64_t>(lines_.size())) + std::string(msg::kLinesRead));
  Log(kLogVerbose, "");
}

bool Tokenizer::LoadShortNames(std::string_view text, std::string_view file_name) {
  std::vector<VxrLine> rows;
  for (const std::string& raw : SplitLines(text)) rows.push_back(ParseVxrLine(raw));
  // A short name may not be another row's long name: every long name of the
  // file is counted once, so each row is checked in constant time.
  std::unordered_set<std::string> long_names;
  for (const VxrLine& row : rows) long_names.insert(row.LongName);
  std::unordered_set<std::string> accepted;  // short names taken
  std::unordered_set<std::string> loaded;    // long names with a short name
  for (VxrLine& row : rows) {
    if (row.ShortName.empty()) continue;
    row.ShortName = UpperAscii(row.ShortName);
    auto taken = [&](std::string_view name) {
      return accepted.count(std::string(name)) > 0 || (name != row.LongName && long_names.count(std::string(name)) > 0);
    };
    std::string why = CheckShortName(row.LongName, row.ShortName, taken);
    if (why.empty() && row.LongName.empty()) why = "no long name";
    if (why.empty() && loaded.count(row.LongName)) why = "long name listed twice";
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
    accepted.insert(row.ShortName);
    loaded.insert(row.LongName);
    vars_.AddShortName(row.LongName, row.ShortName);
  }
  return true;
}

// The text of a DATA or IMAGE statement, from just after its keyword.
bool Tokenizer::DataTokens(std::string text, bool image, std::string& tokens) {
  if (!ExpandBinLiterals(text)) return false;
  size_t c = 0;
  while (c < text.size() && IsBlankOrTab(text[c])) ++c;
  auto put = [&tokens](uint8_t kind, const std::string& s) {
    tokens += static_cast<char>(kind);
    tokens += static_cast<char>(s.size());
    tokens += s;
  };
  if (image) {
    // The format is one string: quoted when it is one quoted string (it may
    // then hold leading or trailing blanks), otherwise the text as written,
    // commas included.
    const std::string rest = TrimCtl(std::string_view(text).substr(c));
    if (Wants(kLogUnbelievable)) Log(kLogUnbelievable, "  IMAGE [" + rest + "]");
    if (rest.empty()) return true;
    if (rest[0] == '"') {
      size_t q = 0;
      std::string item = ReadQuoted(rest, q);
      if (q == rest.size()) {
        put(kTokQuoted, item);
        return true;
      }
    }
    put(kTokUnquoted, rest);
    return true;
  }
  while (c < text.size()) {
    while (c < text.size() && IsBlankOrTab(text[c])) ++c;
    std::string item;
    if (c < text.size() && text[c] == '"') {
      item = '"' + ReadQuoted(text, c) + '"';
      // Blanks before the comma that follows: `DATA "A" ,"B"` has two items.
      while (c < text.size() && text[c] == ' ') ++c;
    } else {
      size_t e = text.find(',', c);
      if (e == std::string::npos) e = text.size();
      item = text.substr(std::min(c, text.size()), e - std::min(c, e));
      c = e;
    }
    if (Wants(kLogUnbelievable)) Log(kLogUnbelievable, "  DATA [" + item + "]");
    const std::string t = TrimCtl(item);
    if (!t.empty() && t[0] == '"')
      put(kTokQuoted, t.substr(1, t.size() - 2));
    else if (!t.empty())
      put(kTokUnquoted, t);
    if (c < text.size()) {
      if (Wants(kLogUnbelievable)) Log(kLogUnbelievable, "  DATA [,]");
      tokens += static_cast<char>(kTokComma);
      ++c;
    }
  }
  return true;
}

bool Tokenizer::ConvertLine(TLine& line) {
  line.Tokens.clear();
  // Bit 15 of a line number in XB's line-number table is its breakpoint
  // flag: line 32768 would load as line 0 with a breakpoint.
  if (line.LineNr > 32767) {
    Log(kLogError, std::string(msg::kLineNrTooHigh) + Dec(line.LineNr));
    ++line_errors_;
    return false;
  }
  const std::string& work = line.Text;
  auto atomizing_error = [&] {
    Log(kLogError, std::string(msg::kErrorAtomizing) + Dec(line.LineNr) + ".");
    ++line_errors_;
    line.Tokens.clear();
    return true;  // stored without tokens
  };

  // Atomizing, left to right: blanks and tabs separate, delimiters are atoms
  // of their own, a quoted string is one atom ("" inside stands for one
  // quote), a number ends at a letter, names and keywords run to the next
  // delimiter. A statement begins the line, follows "::", THEN or ELSE:
  // there REM makes the rest of the line a comment and DATA or IMAGE the
  // rest of the line their text. "!" makes the rest a comment anywhere.
  std::vector<Atom> atoms;
  auto push = [&atoms](std::string text, Src src) {
    Atom a;
    a.text = std::move(text);
    a.src = src;
    atoms.push_back(std::move(a));
  };
  auto statement_start = [&atoms] {
    if (atoms.empty()) return true;
    const Atom& a = atoms.back();
    return a.src == Src::Text && (a.text == "::" || EqualsNoCase(a.text, "THEN") || EqualsNoCase(a.text, "ELSE"));
  };
  std::string comment;
  bool data = false, image = false;
  std::string data_text;
  const size_t n = work.size();
  size_t i = 0;
  while (i < n) {
    const char c = work[i];
    if (IsBlankOrTab(c)) {
      ++i;
    } else if (c == '"') {
      std::string s = ReadQuoted(work, i);
      push(std::move(s), Src::Quoted);
    } else if (c == '!') {
      push("!", Src::Text);
      comment = work.substr(i + 1);
      break;
    } else if (c == ':' && i + 1 < n && work[i + 1] == ':') {
      push("::", Src::Text);
      i += 2;
    } else if (IsAtomDelimiter(U8(c))) {
      push(std::string(1, c), Src::Text);
      ++i;
    } else {
      const size_t e = IsDigit(U8(c)) || c == '.' ? NumberEnd(work, i) : WordEnd(work, i);
      std::string word = work.substr(i, e - i);
      i = e;
      if (statement_start() && EqualsNoCase(word, "REM")) {
        push(std::move(word), Src::Text);
        comment = work.substr(i);
        if (!comment.empty() && comment[0] == '\t') comment[0] = ' ';  // the separating tab is a blank
        break;
      }
      if (statement_start() && (EqualsNoCase(word, "DATA") || EqualsNoCase(word, "IMAGE"))) {
        data = true;
        image = EqualsNoCase(word, "IMAGE");
        data_text = work.substr(i);
        push(std::move(word), Src::Text);
        break;
      }
      if (EqualsNoCase(word, "BIN$") && work.compare(i, 2, "(\"") == 0) {
        std::string bytes;
        if (!DecodeBinLiteral(work, i + 2, bytes, i)) return atomizing_error();
        push(std::move(bytes), Src::Quoted);
        continue;
      }
      push(std::move(word), Src::Text);
    }
  }
  if (!comment.empty()) {
    if (tibas_) comment += ' ';
    push(std::move(comment), Src::Comment);
  }

  std::string listing;
  for (size_t k = 0; k < atoms.size(); ++k) {
    Atom& a = atoms[k];
    if (listing.size() < 255) listing += (a.src == Src::Quoted ? '"' + a.text + '"' : a.text) + "|";
    const Atom* prev = k > 0 ? &atoms[k - 1] : nullptr;
    const Atom* prev2 = k > 1 ? &atoms[k - 2] : nullptr;
    if (a.src == Src::Comment) {
      a.conv = Conv::Comment;
      a.out = a.text;
      continue;
    }
    if (a.src == Src::Quoted) {
      a.conv = Conv::Quoted;
      a.out = std::string(1, static_cast<char>(kTokQuoted)) + static_cast<char>(a.text.size()) + a.text;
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
        // Only a whole number from 1 to 32767 is a line number; anything
        // else would be stored as a different line (1.5 as 0, 40000 as a
        // negative number).
        int64_t nr = 0;
        const bool digits = a.text.find_first_not_of("0123456789") == std::string::npos;
        if (digits)
          for (char d : a.text) nr = std::min<int64_t>(nr * 10 + (d - '0'), 1000000);
        if (!digits || nr < 1 || nr > 32767) {
          Log(kLogError, std::string(msg::kBadLineRef) + Dec(line.LineNr) + ": " + a.text);
          ++line_errors_;
          line.Tokens.clear();
          return false;
        }
        a.conv = Conv::LineNumber;
        a.out = {static_cast<char>(kTokLineNumber), static_cast<char>(nr >> 8), static_cast<char>(nr & 0xFF)};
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
  if (data && !DataTokens(std::move(data_text), image, line.Tokens)) return atomizing_error();
  if (data && atoms.size() == 1) listing.clear();  // a data line has no atom listing

  // The length byte of a line holds t + 1: more token bytes cannot be stored.
  if (line.Tokens.size() > kMaxLineTokens) {
    Log(kLogError, std::string(msg::kErrorLine) + Dec(line.LineNr) + std::string(msg::kTooLong));
    ++line_errors_;
    ++too_long_lines_;
    line.Tokens.clear();
    return false;
  }

  CheckLabels(line, atoms);

  if (Wants(kLogUnbelievable))
    Log(kLogUnbelievable, Dec(line.LineNr) + " " + Visible(work) + " -> " + Visible(listing.substr(0, 255)) + " -> " +
                              DumpTokens(line.Tokens));
  return true;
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
      Log(kLogError, std::string(msg::kUnresolvedLabel) + line.Text + std::string(msg::kUnresolvedInLine) +
                         Dec(line.LineNr));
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
  too_long_lines_ = 0;
  bool rising = true;
  for (size_t i = 1; i < lines_.size(); ++i)
    if (lines_[i].LineNr <= lines_[i - 1].LineNr) {
      Log(kLogError, std::string(msg::kNotRising) + Dec(lines_[i].LineNr) + std::string(msg::kNotRisingAfter) +
                         Dec(lines_[i - 1].LineNr));
      rising = false;
    }
  if (!rising) throw TokenizeError("line numbers do not rise");
  // Lines the pass refuses (logged at level 0) are left out of the program.
  std::vector<TLine> kept;
  kept.reserve(lines_.size());
  for (TLine& line : lines_) {
    if (!ConvertLine(line)) continue;
    const uint32_t next = size_total_ + static_cast<uint32_t>(line.Tokens.size()) + 6;
    if (next > kMaxSizeTotal) {
      Log(kLogError, std::string(msg::kProgramTooBig) + Dec(line.LineNr));
      throw TokenizeError("program too large");
    }
    size_total_ = next;
    kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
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
  too_long_lines_ = 0;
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

  bool converted = false;
  if (rc == kResultOk) {
    try {
      if (too_many_lines_) throw TokenizeError("too many lines");
      TokenizeLines();
      converted = true;
    } catch (const TokenizeError&) {
      Log(kLogError, std::string(msg::kErrorConverting) + in_file);
      fail(kResultConvertFailed);
    }
  }
  Log(kLogVerbose, "");

  // Each output stands on its own: one that cannot be written (or would
  // replace the input or another output) does not keep the others from
  // being written. Each is built in memory and written whole or not at all.
  if (converted) {
    int32_t failed = 0;
    auto output = [&](const std::string& file, std::string_view writing, std::string_view err_msg, int32_t code,
                      std::initializer_list<const std::string*> others, auto build) {
      if (file.empty()) return;
      Log(kLogInfo, std::string(writing) + file);
      for (const std::string* o : others)
        if (!o->empty() && SameFile(file, *o)) {
          Log(kLogError, std::string(err_msg) + file + std::string(msg::kSameFileAs) + *o);
          failed += code;
          return;
        }
      std::string error;
      try {
        if (TryWriteFileAtomic(file, build(), &error)) return;
        Log(kLogInfo, error);
      } catch (const WriteError& e) {
        Log(kLogError, e.what());
      }
      Log(kLogError, std::string(err_msg) + file);
      failed += code;
    };
    output(merge_file, msg::kWritingMerge, msg::kErrorWritingMerge, kResultMergeFailed,
           {&in_file, &program_file, &vxr_file}, [&] { return BuildMergeFile(lines_, v9t9_, merge_ti_name_); });
    output(program_file, msg::kWritingProgram, msg::kErrorWritingProgram, kResultProgramFailed, {&in_file, &vxr_file},
           [&] {
             ProgramFileSettings s{mem_setting_, long_format_, v9t9_, program_ti_name_};
             return BuildProgramFile(lines_, s, log_);
           });
    output(vxr_file, msg::kWritingVxr, msg::kErrorWritingVxr, kResultVxrWriteFailed, {&in_file},
           [&] { return vars_.FileText(); });
    rc = failed ? failed : line_errors_ > 0 ? kResultLineErrors : kResultOk;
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
