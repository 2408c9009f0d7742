// Translation of one SXB statement into the program line table: assembler
// blocks, constants, hexadecimal numbers, CASE, BEGIN/END blocks, IN[...]
// lists, #CHAR references, line numbers and labels, debug lines, and the
// warnings about statement forms the XB compiler rejects.
#include <cstdlib>

#include "common/text.h"
#include "language/char_classes.h"
#include "language/sxb_translator_run.h"
#include "language/sxb_translator_texts.h"

using namespace sxb_text;

namespace sxb {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A statement that holds no code (a comment or nothing at all).
bool IsCommentStatement(const std::string& s) {
  std::string t = UpperAscii(TrimCtl(s));
  return t.empty() || StartsWith(t, "//") || StartsWith(t, "!") || t == "REM" || StartsWith(t, "REM ");
}

void ReplaceAllNoCase(std::string& s, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t p = FindNoCase(s, from); p != std::string::npos; p = FindNoCase(s, from, p + to.size()))
    s.replace(p, from.size(), to);
}

std::string BlockName(int32_t n) { return "BLOCK" + ZeroPad(n, 3); }

void CutTo255(std::string& s) {
  if (s.size() > 255) s.resize(255);
}

}  // namespace

void Run::TranslateStatement(const std::string& statement, int32_t& line_index) {
  if (line_index > kMaxLines && !too_many_lines_) {
    Log(kLogError, kTooManyLines);
    too_many_lines_ = true;
  }
  const int32_t my_index = line_index;
  auto advance = [&]() {
    if (line_index <= kMaxLines) ++line_index;
  };
  Entry(my_index) = TLine();
  Entry(my_index).SourceLine = current_source_line_;

  std::string s = statement;
  // (Messages are cut to 255 characters, so a long statement is cut first.)
  for (size_t i = 0; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 128)
      Log(kLogError, kBadChar1 + std::to_string(i + 1) + " <" + statement.substr(0, 255) + ">");
  for (char& c : s)
    if (c == '\t') c = ' ';

  // Embedded assembler blocks are stored as they are. A block opens with a
  // statement that begins with "ASM " and closes with one that begins with
  // "ASMEND": the words inside names (GOTO PLASM, IF CHASM THEN) never do.
  const std::string head = TrimLeftCtl(s) + " ";
  if (StartsWithNoCase(head, "ASM ")) {
    in_asm_block_ = true;
    ScanSubroutines(s);
  }
  if (in_asm_block_) {
    if (StartsWithNoCase(head, "ASMEND ")) in_asm_block_ = false;
    std::string code = "//ASM: " + s;
    Log(kLogUnbelievable, code);
    Entry(my_index).Code = code;
    advance();
    return;
  }

  s = TrimCtl(s) + " ";

  // Constants
  for (const auto& c : constant_list_) {
    size_t eq = c.find('=');
    if (eq == std::string::npos) continue;  // a CONST without "=" substitutes nothing
    std::string name = c.substr(0, eq);
    std::string value;
    for (const auto& d : constant_list_) {
      size_t e2 = d.find('=');
      if (e2 != std::string::npos && EqualsNoCase(d.substr(0, e2), name)) {
        value = d.substr(e2 + 1);
        break;
      }
    }
    ReplaceIdentifier(name, value, s);
  }

  ReplaceHexConstants(s);

  // Lines inside CASE
  if (in_case_ && block_depth_ == 0 && !IsCommentStatement(s)) {
    if (FindCodePos(" endcase ", " " + s + " ") == 0) {
      size_t colon = s.find(':');
      std::string value = colon == std::string::npos ? std::string() : TrimCtl(s.substr(0, colon));
      std::string b = BlockName(block_counter_);
      Log(kLogVeryVerbose, kCaseValue + value);
      std::string work = s;
      if (!StartsWith(UpperAscii(TrimCtl(s)), "ELSE")) {
        ++case_count_;
        case_expression_ +=
            "-" + std::to_string(case_count_) + "*(" + ListCondition(case_variable_, value, "=") + ")";
        case_targets_ += (case_targets_.empty() ? "" : ", ") + b;
      } else {
        size_t e = FindNoCase(work, "ELSE");
        work.replace(e, 4, ":");
        case_expression_ = "1" + case_expression_;
        case_targets_ = b + ", " + case_targets_;
      }
      size_t c2 = work.find(':');
      std::string r = TrimCtl(c2 == std::string::npos ? work : work.substr(c2 + 1));
      if (UpperAscii(r) != "BEGIN") {
        std::string c = b + ": " + r;
        if (UpperAscii(r) != "RETURN") c += ":: RETURN";
        out_of_sequence_queue_.push_back(QueuedStatement{c, current_source_line_});
        Log(kLogVeryVerbose, kCaseCommand + c);
      } else {
        Log(kLogVeryVerbose, kCaseBegin);
        ++block_depth_;
        out_of_sequence_queue_.push_back(QueuedStatement{b + ":", current_source_line_});
      }
      s = "// " + s;
      ++block_counter_;
    } else {
      Log(kLogVeryVerbose, kEndcase);
      in_case_ = false;
      size_t m = FindNoCase(case_expression_, "-1*(");
      if (m != std::string::npos) case_expression_.replace(m, 4, "-(");
      s = case_prefix_ + "ON " + case_expression_ + " GOSUB " + case_targets_;
    }
  }

  // CASE start
  {
    int e = FindCodePos(" case ", " " + s + " ");
    if (e > 0 && block_depth_ == 0) {
      size_t from = static_cast<size_t>(e) + 4;
      size_t to = from;
      while (to < s.size() && !IsLabelBoundary(s[to])) ++to;
      case_variable_ = from < s.size() ? s.substr(from, to - from) : std::string();
      in_case_ = true;
      case_targets_.clear();
      case_expression_.clear();
      case_count_ = 0;
      case_prefix_ = s.substr(0, static_cast<size_t>(e - 1));
      Log(kLogVeryVerbose, kCaseFound + case_variable_);
      s = "// " + s;
    }
  }

  // Inside a block: the statements are queued, its END closes it.
  if (block_depth_ > 0) {
    std::string padded = " " + s + " ";
    int n = FindCodePos(" end ", padded);
    if (n > 0 && !StartsWith(s, "//") && block_depth_ == 1) {
      Log(kLogVeryVerbose, kEndFound + s);
      std::string t = TrimCtl(s.substr(0, static_cast<size_t>(n - 1)));
      if (!t.empty()) {
        out_of_sequence_queue_.push_back(QueuedStatement{t, current_source_line_});
        Log(kLogVeryVerbose, " > " + t);
      }
      out_of_sequence_queue_.push_back(QueuedStatement{"RETURN", current_source_line_});
      Log(kLogVeryVerbose, " > RETURN");
      s = static_cast<size_t>(n) + 3 <= s.size() ? s.substr(static_cast<size_t>(n) + 3) : std::string();
      Log(kLogVeryVerbose, s);
      block_depth_ = 0;
      std::string st = UpperAscii(TrimCtl(s));
      if (StartsWith(st, "ELSE")) {
        std::string w = st.size() > 5 ? st.substr(5, 5) : std::string();
        if (w != "BEGIN") {
          Log(kLogVeryVerbose, kElseFound + std::to_string(block_call_line_));
          std::string tail = s;
          StatementTail(tail);
          TLine& call = Entry(block_call_line_);
          call.Code = call.Code + " " + tail;
          Log(kLogVeryVerbose, "--> " + call.Code);
        } else {
          Log(kLogVeryVerbose, kElseBeginFound + std::to_string(block_call_line_));
          block_depth_ = 1;
          std::string t2 = QueueBlock(s, FindCodePos(" begin ", " " + s + " "));
          TLine& call = Entry(block_call_line_);
          call.Code = call.Code + " " + t2;
        }
        s.clear();
      }
    } else {
      if (FindCodePos(" begin ", padded) > 0) ++block_depth_;
      if (FindCodePos(" end ", padded) > 0) --block_depth_;
      out_of_sequence_queue_.push_back(QueuedStatement{s, current_source_line_});
      Log(kLogVeryVerbose, " > // " + s);
      s = "// " + s;
    }
  }

  // BEGIN
  {
    std::string padded = " " + s + " ";
    int o = FindCodePos(" begin ", padded);
    if (o > 0 && !StartsWith(s, "//")) {
      if (FindCodePos(" end ", s) > o) {
        Log(kLogVeryVerbose, kSameLineBegin);
        Log(kLogVeryVerbose, "   " + s);
        padded.replace(static_cast<size_t>(o - 1), 7, " ");
        int en = FindCodePos(" end ", padded);
        if (en > 0) padded.replace(static_cast<size_t>(en - 1), 5, " ");
        s = padded.substr(1, padded.size() - 2);
        Log(kLogVeryVerbose, "-> " + s);
      } else {
        block_depth_ = 1;
        Log(kLogVeryVerbose, kSubstBegin);
        Log(kLogVeryVerbose, "  " + s);
        s = QueueBlock(s, o);
        block_call_line_ = my_index;
      }
    }
  }

  TranslateInLists(s);

  // CONST
  {
    int g = FindCodePos("CONST ", s);
    if (g > 0) {
      std::string d = TrimCtl(s.substr(static_cast<size_t>(g) + 5));
      if (d.find('=') == std::string::npos) Log(kLogWarning, kNoEqualConst + d);
      for (size_t p = d.find(" ="); p != std::string::npos; p = d.find(" =")) d.erase(p, 1);
      for (size_t p = d.find("= "); p != std::string::npos; p = d.find("= ")) d.erase(p + 1, 1);
      Log(kLogVeryVerbose, kConst + d);
      constant_list_.push_back(d);
      s = "// " + s;
    }
  }

  TranslateCharRefs(s);

  // Line number or label
  std::string code;
  {
    TLine& entry = Entry(my_index);
    size_t i = 0;
    while (i < s.size() && IsDigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i > 0 && i < s.size() && s[i] == ' ') {
      std::string digits = s.substr(0, i);
      Log(kLogVeryVerbose, kLineNr + digits);
      int v = 0;
      if (!ParseInt32(digits, v)) throw SxbTranslatorError(kLineNrTooLarge + digits);
      entry.LineNr = v;
      code = TrimCtl(s.substr(i + 1)) + " ";
    } else {
      size_t j = 0;
      while (j < s.size() && (IsAlphaNum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
      if (j > 0 && j < s.size() && s[j] == ':' && (j + 1 >= s.size() || s[j + 1] != ':')) {
        entry.Label = UpperAscii(s.substr(0, j)).substr(0, 32);
        Log(kLogVeryVerbose, kLabel + entry.Label);
        code = TrimCtl(s.substr(j + 1)) + " ";
      } else {
        code = s;
      }
    }
  }

  Log(kLogVeryVerbose, kStatement + code);
  if (packages_loaded_) ApplyPackages(code);
  if (use_library_file_ || use_std_lib_) ScanSubroutines(code);

  if (!code.empty() && code[0] == '#') {
    if (debug_lines_)
      code = TrimCtl(code.substr(1));
    else
      code = "// " + code;
  }
  CheckLine(code);
  Entry(my_index).Code = code;
  advance();
}

// The statement with its BEGIN (at the 1-based position begin_pos of the
// blank-padded statement) replaced by a GOSUB to the next block; the
// statements after BEGIN become the block's first queued line.
std::string Run::QueueBlock(const std::string& s, int begin_pos) {
  std::string nnn = ZeroPad(block_counter_, 3);
  size_t o = static_cast<size_t>(begin_pos);
  std::string t = s.substr(0, o - 1) + "GOSUB BLOCK" + nnn;
  std::string rest = o + 5 <= s.size() ? s.substr(o + 5) : "";
  out_of_sequence_queue_.push_back(QueuedStatement{"BLOCK" + nnn + ": " + rest, current_source_line_});
  Log(kLogVeryVerbose, "-> " + t);
  Log(kLogVeryVerbose, "-> BLOCK" + nnn + ": " + rest);
  ++block_counter_;
  return t;
}

// The later steps every statement goes through, for the statement that
// follows END ELSE and joins the IF line.
void Run::StatementTail(std::string& code) {
  TranslateInLists(code);
  TranslateCharRefs(code);
  if (packages_loaded_) ApplyPackages(code);
  if (use_library_file_ || use_std_lib_) ScanSubroutines(code);
  CheckLine(code);
}

void Run::ReplaceHexConstants(std::string& s) {
  bool quoted = false;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c != '$' || quoted || IsAlphaNum(static_cast<unsigned char>(s[i - 1]))) continue;
    size_t n = 0;
    while (n < 4 && i + 1 + n < s.size() && IsHexDigit(static_cast<unsigned char>(s[i + 1 + n]))) ++n;
    if (n != 2 && n != 4) continue;
    std::string digits = s.substr(i + 1, n);
    long v = std::strtol(digits.c_str(), nullptr, 16);
    if (v > 32767) v -= 65536;
    std::string t = std::to_string(v);
    Log(kLogUnbelievable, kHex1 + digits + kHex2 + t);
    s.replace(i, n + 1, t);
    i += t.size() - 1;
  }
}

void Run::TranslateInLists(std::string& s) {
  for (int guard = 0; guard < 256; ++guard) {
    int i = FindCodePos(" NOT IN[", s);
    int k = 8;
    std::string op = "<>";
    if (i == 0) {
      i = FindCodePos(" IN[", s);
      k = 4;
      op = "=";
    }
    if (i == 0) return;
    int j = i - 1;  // 1-based position before the blank
    while (j >= 1 && s[static_cast<size_t>(j - 1)] == ' ') --j;
    while (j >= 1 && (IsAlphaNum(static_cast<unsigned char>(s[static_cast<size_t>(j - 1)])) ||
                      s[static_cast<size_t>(j - 1)] == '$'))
      --j;
    int start = j + 1;
    std::string v = s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(i - start));
    std::string vt = TrimCtl(v);
    if (vt.empty() || !IsAlpha(static_cast<unsigned char>(vt[0]))) {
      Log(kLogError, kInNeedsVar);
      return;
    }
    int r = FindCodePosFrom("]", s, i + k);
    if (r == 0) {
      Log(kLogError, kInNoBracket + s);
      return;
    }
    std::string list = s.substr(static_cast<size_t>(i + k - 1), static_cast<size_t>(r - (i + k)));
    s = s.substr(0, static_cast<size_t>(start - 1)) + ListCondition(v, list, op) + s.substr(static_cast<size_t>(r));
    CutTo255(s);
  }
}

void Run::TranslateCharRefs(std::string& s) {
  for (int guard = 0; guard < 256; ++guard) {
    int c = FindCodePos("#CHAR", s);
    if (c == 0) return;
    size_t c0 = static_cast<size_t>(c - 1);
    std::string ref = (c0 + 9 < s.size() && s[c0 + 9] == ':') ? s.substr(c0, 11) : s.substr(c0, 9);
    std::string patterns;
    try {
      patterns = char_sets_.CharPatternRun(ref);
    } catch (const std::exception& e) {
      throw SxbTranslatorError(kBadCharRef + ref + ": " + e.what());
    }
    std::string x = "\"" + patterns + "\"";
    Log(kLogVeryVerbose, kCharReplace + ref + kWith + x + ".");
    ReplaceAllNoCase(s, ref, x);
  }
}

void Run::CheckLine(const std::string& line) {
  std::string up = UpperAscii(line);
  if (StartsWith(up, "DATA ")) return;
  int cpos = FindCodePos("//", up);
  std::string u = cpos > 0 ? up.substr(0, static_cast<size_t>(cpos - 1)) : up;
  std::string c;
  bool quoted = false;
  for (char ch : u) {
    if (ch == '"') {
      if (quoted) c += '"';
      quoted = !quoted;
      continue;
    }
    if (quoted || ch == ' ') continue;
    c += ch;
  }
  bool print = FindCodePos("PRINT", c) > 0;
  bool display = FindCodePos("DISPLAY", c) > 0;
  if (FindCodePos("::::", c) > 0 && !print) Log(kLogWarning, kDoubleDoubleColon + line);
  if (FindCodePos("::REM", c) > 0 && !print) Log(kLogWarning, kColonRem + line);
  if (!c.empty() && c.back() == ';' && !print && !display) Log(kLogWarning, kTrailingSemicolon + line);
  if (c.size() >= 2 && c.compare(c.size() - 2, 2, "::") == 0 && !print && !display)
    Log(kLogWarning, kTrailingColons + line);
  for (int p = FindCodePos(" CHAR(", line); p > 0; p = FindCodePosFrom(" CHAR(", line, p + 1)) {
    bool q = false;
    bool lower = false;
    for (size_t i = static_cast<size_t>(p - 1) + 6; i < line.size(); ++i) {
      char ch = line[i];
      if (ch == '"') q = !q;
      if (!q && ch == ')') break;
      if (q && ch >= 'a' && ch <= 'z') lower = true;
    }
    if (lower) {
      Log(kLogWarning, kLowerCaseChar + line);
      break;
    }
  }
}

}  // namespace sxb
