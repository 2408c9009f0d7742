// Translation of one SXB statement into the program line table: assembler
// blocks, constants, hexadecimal numbers, CASE, BEGIN/END blocks, IN[...]
// lists, #CHAR references, line numbers and labels, debug lines, and the
// warnings about statement forms the XB compiler rejects.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "common/text.h"
#include "language/char_classes.h"
#include "language/sxb_translator_run.h"
#include "language/sxb_translator_texts.h"

using namespace sxb_text;

namespace sxb {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

const char* const kLoopWords[] = {"REPEAT", "WHILE", "UNTIL", "ENDWHILE", "WEND"};

template <size_t N>
bool StartsWithAnyWord(std::string_view s, const char* const (&words)[N]) {
  for (const char* w : words)
    if (StartsWithWord(s, w)) return true;
  return false;
}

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

// Positions of the "::" separators of the code part (outside quoted text).
std::vector<size_t> StatementSeparators(const std::string& code) {
  std::vector<size_t> seps;
  bool quoted = false;
  for (size_t i = 0; i + 1 < code.size(); ++i) {
    if (code[i] == '"') quoted = !quoted;
    if (!quoted && code[i] == ':' && code[i + 1] == ':') {
      seps.push_back(i);
      ++i;
    }
  }
  return seps;
}

// Where a REM statement joined with "::" begins (at its "::"), npos if none.
size_t RemarkStart(const std::string& s) {
  if (s.find("::") == std::string::npos) return std::string::npos;
  for (size_t sep : StatementSeparators(s))
    if (StartsWithWord(std::string_view(s).substr(sep + 2), "REM")) return sep;
  return std::string::npos;
}

// The code part of a statement: without a "//" or "!" comment or a REM
// statement joined to it.
std::string CodePartOf(const std::string& s) {
  int c1 = FindCodeWord("//", s);
  int c2 = FindCodeWord("!", s);
  size_t c = c1 == 0 ? static_cast<size_t>(c2) : (c2 == 0 ? static_cast<size_t>(c1) : static_cast<size_t>(std::min(c1, c2)));
  size_t r = RemarkStart(s);
  if (r != std::string::npos && (c == 0 || r + 1 < c)) c = r + 1;
  return c > 0 ? s.substr(0, c - 1) : s;
}

// FindCodePos of word in the statement with a blank before and after it
// (so that a word at either end is found); the padded copy is made only when
// the word may be there.
int FindPadded(std::string_view word, const std::string& s) {
  if (!MayHaveWord(word, s)) return 0;
  return FindCodePos(word, " " + s + " ");
}

bool HasIf(const std::string& s) { return FindPadded(" IF ", s) > 0; }

// The "L:" in front of a statement, empty when it has none (a line number
// in front is no label).
std::string LabelPrefix(const std::string& statement) {
  std::string_view body = AfterPrefix(statement);
  std::string prefix = TrimCtl(statement.substr(0, statement.size() - body.size()));
  return !prefix.empty() && prefix.back() == ':' ? prefix : std::string();
}

// Finds the END that closes a block: a statement of the line that is END
// alone or END ELSE ..., not behind an IF on the same line (XB would make it
// part of the THEN branch). before: the statements in front of it; after:
// what follows END (ELSE ... or further statements, without their "::").
bool FindBlockEnd(const std::string& s, std::string& before, std::string& after) {
  std::string code = CodePartOf(s);
  std::vector<size_t> seps = StatementSeparators(code);
  size_t a = 0;
  for (size_t k = 0; k <= seps.size(); ++k) {
    size_t b = k < seps.size() ? seps[k] : code.size();
    std::string st = TrimCtl(code.substr(a, b - a));
    // A label on the END (L: END) is the block's last place: it stays in
    // front of the RETURN that ends the block.
    std::string label = k == 0 ? LabelPrefix(st) : std::string();
    if (!label.empty()) st = TrimCtl(std::string(AfterPrefix(st)));
    if (StartsWithWord(st, "END")) {
      std::string rest = TrimCtl(st.substr(3));
      if (rest.empty() || StartsWithWord(rest, "ELSE")) {
        before = k == 0 ? label : TrimCtl(code.substr(0, a - 2));
        after = rest;
        if (b < code.size()) after += (rest.empty() ? "" : "::") + code.substr(b + 2);
        after = TrimCtl(after);
        return true;
      }
    }
    if (HasIf(st)) return false;
    a = b + 2;
  }
  return false;
}

// Position of the word END (with a blank before it, a blank or "::" after it).
int FindEndWord(const std::string& s) {
  int a = FindCodeWord(" end ", s);
  int b = FindCodeWord(" end::", s);
  return a == 0 ? b : (b == 0 ? a : std::min(a, b));
}

// Makes the statements of a block on one line (IF X THEN BEGIN PRINT 1 END).
using BlockMaker = std::function<std::string(const std::string& body)>;

// Resolves the BEGIN ... END pairs that stand on one line: their statements
// stay in line, unless that would change what they do; then make_block turns
// them into a block of their own and gives the GOSUB that calls it. That is
// so for an empty body (THEN with nothing after it), for an IF in the body
// with an ELSE after END (in line, XB would give that ELSE to the inner IF)
// and for a body that begins with a label.
// Statements after
// "END ::" run after the line: they go to after and the line ends there.
// Returns the position (in the blank-padded statement) of a BEGIN left open,
// 0 when there is none.
int ResolveSameLineBlocks(std::string& s, std::string& after, const BlockMaker& make_block) {
  for (int guard = 0; guard < 64; ++guard) {
    int o = FindPadded(" begin ", s);
    if (o == 0) return 0;
    std::string padded = " " + s + " ";
    int en = FindEndWord(padded);
    if (en <= o) return o;
    const size_t begin_blank = static_cast<size_t>(o - 1);
    const size_t body_from = begin_blank + 6;
    const size_t end_blank = static_cast<size_t>(en - 1);
    std::string body = TrimCtl(padded.substr(body_from, end_blank - body_from));
    std::string rest = TrimCtl(padded.substr(end_blank + 4));
    const bool own_block =
        body.empty() || (HasIf(body) && StartsWithWord(rest, "ELSE")) || !LabelPrefix(body).empty();
    std::string head = TrimCtl(begin_blank > 0 ? padded.substr(1, begin_blank - 1) : std::string());
    std::string middle = own_block ? make_block(body) : body;
    s = TrimCtl(head + " " + middle);
    if (rest.rfind("::", 0) == 0) {
      after = TrimCtl(rest.substr(2));
      s += " ";
      return 0;
    }
    s = TrimCtl(s + " " + rest) + " ";
  }
  return 0;
}

// How a statement of a block body changes the nesting of blocks.
int BlockDelta(const std::string& s) {
  if (IsRemStatement(s)) return 0;
  std::string before, after;
  const bool ends = FindBlockEnd(s, before, after);
  std::string part = ends ? after : CodePartOf(s);
  const BlockMaker any_block = [](const std::string&) { return std::string("GOSUB BLOCK"); };
  bool opens = false;
  for (int guard = 0; guard < 64 && !opens && !part.empty(); ++guard) {
    std::string next;
    opens = ResolveSameLineBlocks(part, next, any_block) > 0;
    part = std::move(next);
  }
  return (opens ? 1 : 0) - (ends ? 1 : 0);
}

bool IsSimpleName(const std::string& v) {
  if (v.empty() || !IsNameStartChar(v[0])) return false;
  size_t i = 1;
  while (i < v.size() && IsNameCharacter(v[i])) ++i;
  if (i < v.size() && v[i] == '$') ++i;
  return i == v.size();
}

}  // namespace

std::string Run::Where() const {
  if (current_source_line_ > 0) return kInLine + std::to_string(current_source_line_);
  return from_library_ ? kInLibrary : "";
}

void Run::Queue(const std::string& text, int32_t block) {
  out_of_sequence_queue_.push_back(QueuedStatement{text, current_source_line_, block});
}

// The first statement of a block behind the block's label; a statement with
// a label of its own (BEGIN L: PRINT 1) comes on the line after the block's.
void Run::QueueLabelled(const std::string& label, const std::string& statement, int32_t block) {
  if (!LabelPrefix(statement).empty()) {
    Queue(label + ":", block);
    Queue(statement, block);
  } else {
    Queue(TrimCtl(label + ": " + statement), block);
  }
}

// A RETURN the program writes inside a BEGIN block or CASE branch would only
// leave the block (which XB runs as a GOSUB), not the program's own
// subroutine. Statements are checked when they are first put into a block
// (a nested block's statements are queued again when it is translated).
void Run::CheckReturnInBlock(const std::string& statement) {
  if (current_block_ >= 0 || !MayHaveWord("RETURN", statement)) return;
  bool found = false;
  ForEachName(CodePartOf(statement), [&](const NameToken& t) { found = found || t.Upper == "RETURN"; });
  if (found) Log(kLogError, kReturnInBlock + Where());
}

void Run::TranslateStatement(const std::string& statement, int32_t& line_index) {
  // Statements joined behind a loop word or ENDCASE run where the next line
  // would: they become statements of their own (one after the other, however
  // many a joined line holds).
  std::string current = statement;
  while (true) {
    std::string_view body = AfterPrefix(current);
    // (Inside a CASE every line is a case line, and only ENDCASE is split.)
    if (!in_asm_block_ && block_depth_ == 0 && !StartsWithWord(current, "ASM") &&
        (in_case_ ? StartsWithWord(body, "ENDCASE") : StartsWithAnyWord(body, kLoopWords))) {
      std::string code = CodePartOf(current);
      std::vector<size_t> seps = StatementSeparators(code);
      // A REM joined behind the structure word becomes a statement of its
      // own too (the word alone is what the loop passes look for).
      const size_t remark_at = RemarkStart(current);
      if (seps.empty() && remark_at != std::string::npos && remark_at == code.size()) seps.push_back(remark_at);
      if (!seps.empty()) {
        std::string rest = TrimCtl(current.substr(seps[0] + 2));
        TranslateSingle(code.substr(0, seps[0]), line_index);
        // (Here what TranslateSingle leaves over is the label of ENDCASE.)
        if (!after_block_.empty()) rest = TrimCtl(after_block_ + " " + rest);
        after_block_.clear();
        if (rest.empty()) return;
        current = std::move(rest);
        continue;
      }
    }
    TranslateSingle(current, line_index);
    // Statements after the END of a block on one line run after it.
    if (after_block_.empty()) return;
    current = std::move(after_block_);
    after_block_.clear();
  }
}

void Run::TranslateSingle(const std::string& statement, int32_t& line_index) {
  if (line_index > kMaxLines && !too_many_lines_) {
    Log(kLogError, kTooManyLines);
    too_many_lines_ = true;
  }
  const int32_t my_index = line_index;
  // A BEGIN ... END on one line whose statements cannot stay in line.
  const BlockMaker own_block = [this](const std::string& body) {
    const int32_t id = block_counter_++;
    CheckReturnInBlock(body);
    QueueLabelled(BlockName(id), body, id);
    Queue("RETURN", id);
    return "GOSUB " + BlockName(id);
  };
  auto advance = [&]() {
    if (line_index <= kMaxLines) ++line_index;
  };
  Entry(my_index) = TLine();
  Entry(my_index).SourceLine = current_source_line_;
  Entry(my_index).Library = from_library_;
  Entry(my_index).Block = current_block_;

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
  // A REM statement is a remark: nothing in it is translated, also when it
  // is joined behind other statements with "::" (it is put back at the end).
  const bool rem = IsRemStatement(s);
  std::string remark;
  if (!rem) {
    size_t r = RemarkStart(s);
    if (r != std::string::npos) {
      remark = TrimCtl(s.substr(r));
      s = TrimCtl(s.substr(0, r)) + " ";
    }
  }

  if (!rem) {
    if (!from_library_) ReplaceConstants(s, FindPadded(" CONST ", s) > 0);
    ReplaceHexConstants(s);
  }

  // Lines inside CASE
  if (in_case_ && block_depth_ == 0 && !IsCommentStatement(s)) {
    if (FindPadded(" endcase ", s) == 0) {
      CaseLine(s);
    } else {
      // A label on ENDCASE is the place after the CASE: it goes to the
      // statement that follows.
      after_block_ = LabelPrefix(s);
      s = EndCase();
    }
  } else if (!rem && block_depth_ == 0 && StartsWithWord(AfterPrefix(s), "ENDCASE")) {
    Log(kLogError, kStrayEndcase + Where());
  }

  // CASE start: the selector is everything between CASE and OF.
  if (!rem) {
    std::string code = CodePartOf(s);
    int e = FindPadded(" case ", code);
    if (e > 0 && block_depth_ == 0) {
      std::string sel = TrimCtl(code.substr(std::min(code.size(), static_cast<size_t>(e) + 4)));
      std::string up = UpperAscii(sel);
      if (up == "OF")
        sel.clear();
      else if (up.size() >= 3 && up.compare(up.size() - 3, 3, " OF") == 0)
        sel = TrimCtl(sel.substr(0, sel.size() - 3));
      if (sel.empty()) Log(kLogError, kCaseNoSelector + Where());
      case_variable_ = IsSimpleName(sel) ? sel : "(" + sel + ")";
      bool rnd = false;
      ForEachName(sel, [&](const NameToken& t) { rnd = rnd || t.Upper == "RND"; });
      if (rnd) Log(kLogError, kCaseSelectorRnd + Where());
      in_case_ = true;
      case_open_line_ = current_source_line_;
      case_targets_.clear();
      case_values_.clear();
      case_else_target_.clear();
      case_expression_.clear();
      case_count_ = 0;
      case_prefix_ = s.substr(0, static_cast<size_t>(e - 1));
      Log(kLogVeryVerbose, kCaseFound + case_variable_);
      s = "// " + s;
    }
  }

  // Inside a block: the statements are queued, its END closes it.
  if (block_depth_ > 0) {
    std::string before, after;
    if (!rem && block_depth_ == 1 && !case_branch_block_ && !StartsWith(s, "//") && FindBlockEnd(s, before, after)) {
      Log(kLogVeryVerbose, kEndFound + s);
      if (!before.empty()) {
        CheckReturnInBlock(before);
        Queue(before, open_block_);
        Log(kLogVeryVerbose, " > " + before);
      }
      Queue("RETURN", open_block_);
      Log(kLogVeryVerbose, " > RETURN");
      s = after;
      Log(kLogVeryVerbose, s);
      block_depth_ = 0;
      open_block_ = -1;
      if (StartsWithWord(s, "ELSE")) {
        if (block_call_line_ == 0) Log(kLogError, kElseAfterBlock + Where());
        std::string after_else;
        int b = ResolveSameLineBlocks(s, after_else, own_block);
        if (!after_else.empty()) after_block_ = after_else;
        std::string w = TrimCtl(s.substr(4));
        if (b == 0 || !StartsWithWord(w, "BEGIN")) {
          if (b > 0) Log(kLogError, kEndElseBegin + Where());
          Log(kLogVeryVerbose, kElseFound + std::to_string(block_call_line_));
          std::string tail = TrimCtl(s);
          StatementTail(tail);
          TLine& call = Entry(block_call_line_);
          call.Code = TrimCtl(call.Code) + " " + tail + " ";
          Log(kLogVeryVerbose, "--> " + call.Code);
        } else {
          Log(kLogVeryVerbose, kElseBeginFound + std::to_string(block_call_line_));
          block_depth_ = 1;
          std::string t2 = QueueBlock(s, b);
          TLine& call = Entry(block_call_line_);
          call.Code = TrimCtl(call.Code) + " " + t2 + " ";
        }
        // The ELSE block's own END takes no further ELSE.
        block_call_line_ = 0;
        s.clear();
      }
      s = TrimCtl(s) + " ";
    } else {
      block_depth_ += BlockDelta(s);
      CheckReturnInBlock(s);
      if (!remark.empty()) s = TrimCtl(s) + remark + " ";
      remark.clear();
      Queue(s, open_block_);
      Log(kLogVeryVerbose, " > // " + s);
      s = "// " + s;
      if (case_branch_block_ && block_depth_ <= 0) {
        // The block that the CASE branch's statement opened has ended: so
        // has the branch.
        Queue("RETURN", open_block_);
        block_depth_ = 0;
        open_block_ = -1;
        case_branch_block_ = false;
      }
    }
  }

  if (!rem) {
    // BEGIN
    int o = FindPadded(" begin ", s);
    if (o > 0 && !StartsWith(s, "//")) {
      Log(kLogVeryVerbose, kSameLineBegin);
      Log(kLogVeryVerbose, "   " + s);
      std::string after;
      o = ResolveSameLineBlocks(s, after, own_block);
      // IF X THEN PRINT 1::PRINT 3 would make PRINT 3 part of the IF.
      if (!after.empty()) after_block_ = after;
      Log(kLogVeryVerbose, "-> " + s);
      if (o > 0) {
        block_depth_ = 1;
        Log(kLogVeryVerbose, kSubstBegin);
        Log(kLogVeryVerbose, "  " + s);
        // Only the block of IF ... THEN BEGIN can be followed by END ELSE.
        std::string head = UpperAscii(TrimCtl(s.substr(0, static_cast<size_t>(o - 1))));
        const bool after_then = head.size() >= 4 && head.compare(head.size() - 4, 4, "THEN") == 0 &&
                                (head.size() == 4 || !IsNameCharacter(head[head.size() - 5]));
        s = QueueBlock(s, o);
        block_call_line_ = after_then ? my_index : 0;
      }
    }
    if (StartsWithWord(AfterPrefix(s), "ELSE")) Log(kLogError, kElseNoIf + Where());
    if (StartsWithWord(AfterPrefix(s), "END") && StartsWithWord(TrimCtl(std::string(AfterPrefix(s).substr(3))), "ELSE"))
      Log(kLogError, kEndElseNoBlock + Where());

    TranslateInLists(s);

    // CONST
    int g = FindPadded(" CONST ", s);
    if (g > 0) {
      std::string d = TrimCtl(s.substr(static_cast<size_t>(g) + 5));
      if (d.find('=') == std::string::npos) Log(kLogWarning, kNoEqualConst + d + Where());
      for (size_t p = d.find(" ="); p != std::string::npos; p = d.find(" =")) d.erase(p, 1);
      for (size_t p = d.find("= "); p != std::string::npos; p = d.find("= ")) d.erase(p + 1, 1);
      Log(kLogVeryVerbose, kConst + d);
      AddConstant(d);
      s = "// " + s;
    }

    TranslateCharRefs(s);
  }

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

  if (!remark.empty()) {
    // A remark left alone (END :: REM ...) does not begin with "::".
    code = TrimCtl(code).empty() ? TrimCtl(remark.substr(2)) + " " : TrimCtl(code) + remark + " ";
  }
  Log(kLogVeryVerbose, kStatement + code);
  if (!rem) {
    if (packages_loaded_) ApplyPackages(code);
    if (use_library_file_ || use_std_lib_)
      ScanSubroutines(code);
    else if (!std_lib_names_.empty())
      StdLibCalls(code);
  }

  if (!code.empty() && code[0] == '#') {
    if (debug_lines_)
      code = TrimCtl(code.substr(1));
    else
      code = "// " + code;
  }
  CheckLine(code);
  CheckStructure(code);
  Entry(my_index).Code = code;
  advance();
}

// A line of a CASE: a value list, a colon and a statement (or BEGIN), or ELSE
// and a statement. Each becomes a queued block called by the ON ... GOSUB of
// ENDCASE.
void Run::CaseLine(std::string& s) {
  int colon_pos = FindCodePos(":", s);
  size_t colon = colon_pos > 0 ? static_cast<size_t>(colon_pos - 1) : std::string::npos;
  std::string value = colon == std::string::npos ? std::string() : TrimCtl(s.substr(0, colon));
  const int32_t id = block_counter_;
  std::string b = BlockName(id);
  Log(kLogVeryVerbose, kCaseValue + value);
  std::string r;
  if (StartsWithWord(s, "ELSE")) {
    if (!case_else_target_.empty()) Log(kLogError, kElseTwice + Where());
    r = TrimCtl(TrimCtl(s).substr(4));
    if (!r.empty() && r[0] == ':') {
      Log(kLogError, kElseColon + Where());
      r = TrimCtl(r.substr(1));
    }
    case_else_target_ = b;
  } else {
    if (value.empty()) Log(kLogError, kCaseNoValue + Where());
    ++case_count_;
    for (const std::string& item : ListItems(value))
      // Quoted values compare as written, the others in any case (names).
      if (!case_values_.insert(item.find('"') == std::string::npos ? UpperAscii(item) : item).second)
        Log(kLogError, kCaseValueTwice + item + Where());
    case_expression_ += "-" + std::to_string(case_count_) + "*(" + ListCondition(case_variable_, value, "=") + ")";
    case_targets_.push_back(b);
    r = TrimCtl(colon == std::string::npos ? s : s.substr(colon + 1));
  }
  const std::string code = TrimCtl(CodePartOf(r));
  const int delta = MayHaveWord("BEGIN", r) ? BlockDelta(r) : 0;
  // (A branch that is RETURN alone is an empty branch.)
  if (UpperAscii(code) != "RETURN") CheckReturnInBlock(r);
  if (StartsWithAnyWord(code, kLoopWords)) Log(kLogError, kCaseBranchLoop + Where());
  if (delta > 0) {
    // value: BEGIN (statements after it on the line are the first of the
    // block), or a statement that opens a block (value: IF X THEN BEGIN):
    // the branch then ends with the END of that block.
    Log(kLogVeryVerbose, kCaseBegin);
    std::string first = r;
    case_branch_block_ = !StartsWithWord(code, "BEGIN");
    if (!case_branch_block_) {
      first = TrimCtl(r.substr(5));
      if (first.rfind("::", 0) == 0) first = TrimCtl(first.substr(2));
    }
    block_depth_ = case_branch_block_ ? delta : 1;
    block_call_line_ = 0;
    open_block_ = id;
    block_open_line_ = current_source_line_;
    QueueLabelled(b, first, id);
  } else {
    std::string c = r;
    // Behind an IF the RETURN would run only when the condition holds,
    // behind a remark never: it gets a line of its own.
    const bool own_return = !r.empty() && (HasIf(r) || CodePartOf(r).size() != r.size());
    if (r.empty())
      c = "RETURN";
    else if (!own_return && UpperAscii(r) != "RETURN")
      c += ":: RETURN";
    QueueLabelled(b, c, id);
    if (own_return) Queue("RETURN", id);
    Log(kLogVeryVerbose, kCaseCommand + b + ": " + c);
  }
  s = "// " + s;
  ++block_counter_;
}

// The ENDCASE line: ON 1-(match 1)-2*(match 2)... GOSUB else, case 1, case 2.
// Without an ELSE, an empty one (a RETURN) takes the values no case matches.
std::string Run::EndCase() {
  Log(kLogVeryVerbose, kEndcase);
  in_case_ = false;
  if (case_else_target_.empty()) {
    case_else_target_ = BlockName(block_counter_);
    Queue(case_else_target_ + ": RETURN", block_counter_);
    ++block_counter_;
  }
  std::string expression = "1" + case_expression_;
  size_t m = expression.find("-1*(");
  if (m != std::string::npos) expression.replace(m, 4, "-(");
  std::string targets = case_else_target_;
  for (const auto& t : case_targets_) targets += ", " + t;
  return case_prefix_ + "ON " + expression + " GOSUB " + targets;
}

// SUB ... SUBEND pairs of the stored statements.
void Run::CheckStructure(const std::string& code) {
  if (StartsWithWord(code, "SUB")) {
    if (in_sub_) Log(kLogError, kSubNoSubend + Where());
    in_sub_ = true;
    sub_line_where_ = Where();
  } else if (StartsWithWord(code, "SUBEND")) {
    if (!in_sub_) Log(kLogError, kStraySubend + Where());
    in_sub_ = false;
  }
}

// Without the standard library: the calls of its subprograms (XB stops with
// SUBPROGRAM NOT FOUND) and the subprograms the program declares itself.
void Run::StdLibCalls(const std::string& code) {
  ForEachName(code, [&](const NameToken& t) {
    if (t.PrevUpper == "CALL" && std_lib_names_.count(t.Upper) > 0) std_lib_calls_.emplace(t.Upper, current_source_line_);
    if (t.PrevUpper == "SUB" && t.PrevPrevUpper.empty()) own_subs_.insert(t.Upper);
  });
}

// The statement with its BEGIN (at the 1-based position begin_pos of the
// blank-padded statement) replaced by a GOSUB to the next block; the
// statements after BEGIN become the block's first queued line.
std::string Run::QueueBlock(const std::string& s, int begin_pos) {
  std::string nnn = ZeroPad(block_counter_, 3);
  size_t o = static_cast<size_t>(begin_pos);
  std::string t = s.substr(0, o - 1) + "GOSUB BLOCK" + nnn;
  std::string rest = TrimCtl(o + 5 <= s.size() ? s.substr(o + 5) : "");
  if (rest.rfind("::", 0) == 0) rest = TrimCtl(rest.substr(2));
  open_block_ = block_counter_;
  block_open_line_ = current_source_line_;
  CheckReturnInBlock(rest);
  QueueLabelled("BLOCK" + nnn, rest, open_block_);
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
    int i = FindCodeWord(" NOT IN[", s);
    int k = 8;
    std::string op = "<>";
    if (i == 0) {
      i = FindCodeWord(" IN[", s);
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
      Log(kLogError, kInNeedsVar + Where());
      return;
    }
    int r = FindCodePosFrom("]", s, i + k);
    if (r == 0) {
      Log(kLogError, kInNoBracket + TrimCtl(s) + Where());
      return;
    }
    std::string list = s.substr(static_cast<size_t>(i + k - 1), static_cast<size_t>(r - (i + k)));
    // The list in parentheses keeps its meaning inside a larger condition.
    std::string cond = ListCondition(v, list, op);
    if (FindCodePos(",", list) > 0) cond = "(" + cond + ")";
    s = s.substr(0, static_cast<size_t>(start - 1)) + cond + s.substr(static_cast<size_t>(r));
  }
}

void Run::TranslateCharRefs(std::string& s) {
  for (int guard = 0; guard < 256; ++guard) {
    int c = FindCodeWord("#CHAR", s);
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
  // Every warning needs a colon, a semicolon or CHAR( in the line.
  if (line.find_first_of(":;") == std::string::npos && FindNoCase(line, "CHAR(") == std::string::npos) return;
  std::string up = UpperAscii(line);
  if (StartsWith(up, "DATA ")) return;
  int cpos = FindCodeWord("//", up);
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
  bool print = FindCodeWord("PRINT", c) > 0;
  bool display = FindCodeWord("DISPLAY", c) > 0;
  if (FindCodeWord("::::", c) > 0 && !print) Log(kLogWarning, kDoubleDoubleColon + line);
  if (FindCodeWord("::REM", c) > 0 && !print) Log(kLogWarning, kColonRem + line);
  if (!c.empty() && c.back() == ';' && !print && !display) Log(kLogWarning, kTrailingSemicolon + line);
  if (c.size() >= 2 && c.compare(c.size() - 2, 2, "::") == 0 && !print && !display)
    Log(kLogWarning, kTrailingColons + line);
  for (int p = FindCodeWord(" CHAR(", line); p > 0; p = FindCodePosFrom(" CHAR(", line, p + 1)) {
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
