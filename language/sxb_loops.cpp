// The final passes of a translation: assembler lines and comments, REPEAT and
// WHILE loops, line numbering, the label table and label references, and the
// XB text file.
#include <algorithm>
#include <cstdint>

#include "common/file_util.h"
#include "common/text.h"
#include "language/char_classes.h"
#include "language/sxb_translator_run.h"
#include "language/sxb_translator_texts.h"
#include "language/token_table.h"
#include "language/tokenizer.h"

using namespace sxb_text;

namespace sxb {

namespace {
std::string Nr(int32_t n) { return ZeroPad(n, 3); }

// The end of the condition of UNTIL or WHILE: the first "::" or a "!"
// remark.
size_t ConditionEnd(const std::string& code) {
  size_t l = static_cast<size_t>(FirstStatementEnd(code));
  int bang = FindCodePos("!", code);
  if (bang > 0) l = std::min(l, static_cast<size_t>(bang - 1));
  return l;
}

// The labels of loops and blocks; one that is missing follows from an error
// already reported (a loop or block left open).
bool IsGeneratedLabel(const std::string& name) {
  for (const char* prefix : {"BLOCK", "REPEAT", "WHILE", "ENDWHILE"}) {
    size_t n = std::char_traits<char>::length(prefix);
    if (name.size() > n && name.compare(0, n, prefix) == 0 &&
        name.find_first_not_of("0123456789", n) == std::string::npos)
      return true;
  }
  return false;
}
}  // namespace

void Run::PushLoop(int32_t kind, int32_t number, const std::string& condition, int32_t source_line) {
  if (loop_depth_ >= kMaxLoops) {
    Log(kLogError, kTooManyLoops);
    ++loop_overflow_;
    return;
  }
  LoopEntry& e = loop_stack_[static_cast<size_t>(loop_depth_)];
  e.Kind = kind;
  e.Number = number;
  e.Condition = condition.substr(0, kMaxCondition);
  e.SourceLine = source_line;
  if (kind == kLoopWhile && condition.size() > static_cast<size_t>(kMaxCondition)) Log(kLogError, kWhileTooLong + (source_line > 0 ? kInLine + std::to_string(source_line) : std::string()));
  ++loop_depth_;
}

bool Run::PopLoop(int32_t& kind, int32_t& number, std::string& condition) {
  if (loop_overflow_ > 0) {  // a loop that did not fit the stack
    --loop_overflow_;
    return false;
  }
  if (loop_depth_ == 0) {
    Log(kLogError, kNestingError);
    return false;
  }
  --loop_depth_;
  const LoopEntry& e = loop_stack_[static_cast<size_t>(loop_depth_)];
  kind = e.Kind;
  number = e.Number;
  condition = e.Condition;
  return true;
}

// The SXB source line of a table entry for messages (the entry's index when
// the statement was generated).
std::string Run::LineRef(int32_t index) {
  int32_t src = Entry(index).SourceLine;
  return std::to_string(src > 0 ? src : index);
}

std::string Run::LineWhere(int32_t index) {
  const TLine& e = Entry(index);
  if (e.SourceLine > 0) return kInLine + std::to_string(e.SourceLine);
  return e.Library ? kInLibrary : kInLine + std::to_string(index);
}

// REPEAT ... UNTIL and WHILE ... ENDWHILE must nest: each pass below sees
// only its own kind, so crossed loops are found here. A loop (FOR ... NEXT
// too) must also end in the block (BEGIN ... END, CASE branch) and subprogram
// it began in: its jump back cannot go into another one.
void Run::CheckLoopNesting() {
  struct Open {
    int32_t kind;
    int32_t block;
    int32_t unit;
  };
  std::vector<Open> open;
  std::vector<std::pair<int32_t, int32_t>> for_lines;  // entry and its subprogram
  int32_t unit = 0;  // subprograms so far
  for (int32_t i = 1; i <= line_count_; ++i) {
    const TLine& e = program_lines_[static_cast<size_t>(i)];
    const std::string& code = e.Code;
    if (StartsWithWord(code, "SUB")) ++unit;
    if (MayHaveWord("FOR", code) || MayHaveWord("NEXT", code)) for_lines.push_back({i, unit});
    if (StartsWithWord(code, "REPEAT")) {
      open.push_back(Open{kLoopRepeat, e.Block, unit});
    } else if (StartsWithWord(code, "WHILE")) {
      open.push_back(Open{kLoopWhile, e.Block, unit});
    } else if (StartsWithWord(code, "UNTIL") || StartsWithWord(code, "ENDWHILE") || StartsWithWord(code, "WEND")) {
      if (open.empty()) continue;  // reported by the pass
      bool until = StartsWithWord(code, "UNTIL");
      if (until && open.back().kind == kLoopWhile) Log(kLogError, kEndwhileExpected + LineRef(i));
      if (!until && open.back().kind == kLoopRepeat) Log(kLogError, kUntilExpected + LineRef(i));
      if (open.back().block != e.Block || open.back().unit != unit) Log(kLogError, kLoopCrossesBlock + LineRef(i));
      open.pop_back();
    }
  }
  // FOR ... NEXT pairs as written (the blocks stand elsewhere in the XB);
  // NEXT in a block for a FOR outside it jumps out of the block's GOSUB.
  std::stable_sort(for_lines.begin(), for_lines.end(), [&](const auto& a, const auto& b) {
    auto key = [&](int32_t i) {
      int32_t src = program_lines_[static_cast<size_t>(i)].SourceLine;
      return src > 0 ? src : INT32_MAX;
    };
    return key(a.first) < key(b.first);
  });
  struct OpenFor {
    std::string var;
    int32_t block;
    int32_t unit;
  };
  std::vector<OpenFor> fors;
  for (const auto& [i, line_unit] : for_lines) {
    const TLine& e = program_lines_[static_cast<size_t>(i)];
    ForEachName(e.Code, [&, i = i, line_unit = line_unit](const NameToken& t) {
      if (t.PrevUpper == "FOR") {
        fors.push_back(OpenFor{t.Upper, e.Block, line_unit});
      } else if (t.PrevUpper == "NEXT") {
        auto it = std::find_if(fors.rbegin(), fors.rend(), [&](const OpenFor& f) { return f.var == t.Upper; });
        if (it == fors.rend()) return;
        if (it->block != e.Block || it->unit != line_unit) Log(kLogError, kLoopCrossesBlock + LineRef(i));
        fors.erase(std::next(it).base(), fors.end());
      }
    });
  }
}

void Run::RepeatPass() {
  for (int32_t i = 1; i <= line_count_; ++i) {
    TLine& e = program_lines_[static_cast<size_t>(i)];
    if (StartsWithNoCase(e.Code, "REPEAT ")) {
      e.Code = TrimCtl(e.Code.substr(6)) + " ";
      int32_t n = ++loop_counter_;
      PushLoop(kLoopRepeat, n, "", e.SourceLine);
      if (!e.Label.empty()) e.MoreLabels.push_back(e.Label);
      e.Label = "REPEAT" + Nr(n);
      Log(kLogVerbose, kRepeat + e.Label + ":");
    } else if (StartsWithNoCase(e.Code, "UNTIL ")) {
      int32_t kind = 0, n = 0;
      std::string cond;
      if (!PopLoop(kind, n, cond)) continue;
      size_t l = ConditionEnd(e.Code);
      std::string c = TrimCtl(e.Code.substr(6, l > 6 ? l - 6 : 0));
      if (c.empty()) Log(kLogError, kLoopNoCondition + LineWhere(i));
      Log(kLogVerbose, "UNTIL [" + c + "]");
      // XB's IF takes any value other than zero as true; NOT works bit by bit
      // (NOT 1 is -2), so the loop goes on exactly while the condition is 0.
      e.Code = "IF (" + c + ")=0 THEN REPEAT" + Nr(n) + " " + e.Code.substr(std::min(l, e.Code.size()));
      Log(kLogVeryVerbose, e.Code);
    }
  }
}

void Run::WhilePass() {
  for (int32_t i = 1; i <= line_count_; ++i) {
    TLine& e = program_lines_[static_cast<size_t>(i)];
    if (StartsWithNoCase(e.Code, "WHILE ")) {
      int32_t n = ++loop_counter_;
      size_t l = ConditionEnd(e.Code);
      std::string c = e.Code.substr(6, l > 6 ? l - 6 : 0);
      while (!c.empty() && c.back() == ' ') c.pop_back();
      if (TrimCtl(c).empty()) Log(kLogError, kLoopNoCondition + LineWhere(i));
      PushLoop(kLoopWhile, n, c, e.SourceLine);
      Log(kLogVerbose, "WHILE [" + c + "]");
      e.Code = "GOTO ENDWHILE" + Nr(n);
      if (i < line_count_) {
        TLine& next = program_lines_[static_cast<size_t>(i + 1)];
        if (!next.Label.empty()) next.MoreLabels.push_back(next.Label);
        next.Label = "WHILE" + Nr(n);
      }
    } else if (StartsWithNoCase(e.Code, "ENDWHILE ") || StartsWithNoCase(e.Code, "WEND ")) {
      int32_t kind = 0, n = 0;
      std::string cond;
      if (!PopLoop(kind, n, cond)) continue;
      if (!e.Label.empty()) e.MoreLabels.push_back(e.Label);
      e.Label = "ENDWHILE" + Nr(n);
      e.Code = "IF " + cond + " THEN WHILE" + Nr(n);
    }
  }
  // Loops never closed
  for (int32_t d = 0; d < loop_depth_; ++d) {
    const LoopEntry& le = loop_stack_[static_cast<size_t>(d)];
    Log(kLogError, (le.Kind == kLoopRepeat ? kRepeatOpen : kWhileOpen) + std::to_string(le.SourceLine));
  }
  loop_depth_ = 0;
  loop_overflow_ = 0;
}

void Run::NumberLines(int32_t line_start, int32_t line_increment) {
  int64_t cur = line_start;
  if (line_count_ >= 1 && program_lines_[1].LineNr != 0) cur = program_lines_[1].LineNr;
  bool has_last = false;
  int32_t last = 0;
  for (int32_t i = 1; i <= line_count_; ++i) {
    TLine& e = program_lines_[static_cast<size_t>(i)];
    int32_t n = e.LineNr;
    bool empty = TrimCtl(e.Code).empty();
    if (has_last && n == last) Log(kLogError, kNumbering + std::to_string(cur) + kUsedTwice);
    if (n == 0 && empty) {
      e.LineNr = -1;
    } else if (n == 0) {
      if (has_last && last == cur) cur += line_increment;
      e.LineNr = static_cast<int32_t>(std::min<int64_t>(cur, INT32_MAX));
    } else if (n > cur) {
      if (cur + line_increment != n) Log(kLogVeryVerbose, kOverwriting + std::to_string(cur) + kWith + std::to_string(n));
      cur = n;
      if (empty) e.LineNr = -1;
    } else if (n < cur) {
      Log(kLogError, kNumbering + std::to_string(cur) + kLargerThan + std::to_string(n));
    } else if (empty) {
      e.LineNr = -1;  // a number alone only sets the counter, also on the first line
    }
    if (e.LineNr > 0) {
      last = e.LineNr;
      has_last = true;
    }
  }
  if (cur > 32536) Log(kLogError, kOutOfRange);
}

void Run::BuildLabelTable() {
  label_table_.clear();
  bool too_many = false;
  for (int32_t i = 1; i <= line_count_; ++i) {
    const TLine& e = program_lines_[static_cast<size_t>(i)];
    std::vector<std::string> names;
    if (!e.Label.empty()) names.push_back(e.Label);
    for (const auto& m : e.MoreLabels)
      if (!m.empty()) names.push_back(m);
    for (const auto& name : names) {
      int32_t target = -1;
      int32_t block = e.Block;
      for (int32_t j = i; j <= line_count_; ++j) {
        if (program_lines_[static_cast<size_t>(j)].LineNr != -1) {
          target = program_lines_[static_cast<size_t>(j)].LineNr;
          block = program_lines_[static_cast<size_t>(j)].Block;
          break;
        }
      }
      if (target == -1) {
        Log(kLogWarning, kLabelNoLine1 + name + kLabelNoLine2);
        continue;
      }
      if (static_cast<int>(label_table_.size()) >= kMaxLabels) {
        if (!too_many) Log(kLogError, kTooManyLabels);
        too_many = true;
        continue;
      }
      for (const auto& other : label_table_) {
        if (other.Name == name) {
          Log(kLogError, kLabelErr1 + name + kNotUnique);
          break;
        }
      }
      label_table_.push_back(LabelEntry{name, target, e.Library, block});
    }
  }
  std::stable_sort(label_table_.begin(), label_table_.end(),
                   [](const LabelEntry& a, const LabelEntry& b) { return a.Name.size() > b.Name.size(); });
  for (const auto& l : label_table_) Log(kLogVerbose, "   " + l.Name + " -> " + std::to_string(l.LineNr));
}

// Every name that stands alone (a label boundary or the end of the line on
// both sides) and is a label becomes the label's line number, in one walk over
// the line's names. The name after CALL or SUB is a subprogram, never a label;
// a library line knows only the labels of the libraries, a program line only
// those of the program. A name where XB expects a line number that is no label
// is reported, and so is a GOTO from a generated block to another place or
// from outside into one.
void Run::ReplaceLabels() {
  std::unordered_map<std::string, const LabelEntry*> by_name[2];
  for (const auto& l : label_table_) by_name[l.Library ? 1 : 0].emplace(l.Name, &l);  // the first one counts
  for (int32_t i = 1; i <= line_count_; ++i) {
    TLine& e = program_lines_[static_cast<size_t>(i)];
    if (e.LineNr <= 0) continue;
    const auto& labels = by_name[e.Library ? 1 : 0];
    std::string& code = e.Code;
    std::string out;
    size_t copied = 0;
    bool go = false;          // GO seen: TO or SUB follows
    bool in_list = false;     // the names and numbers after GOTO, GOSUB, RESTORE ...
    bool list_is_goto = false;
    bool after_then = false;  // THEN or ELSE just before
    ForEachName(code, [&](const NameToken& t) {
      bool list_goes_on = in_list && t.Before.find_first_not_of(" ,0123456789") == std::string_view::npos;
      bool target = list_goes_on || (after_then && t.Before.find_first_not_of(' ') == std::string_view::npos);
      bool goto_target = (list_goes_on && list_is_goto) || (!list_goes_on && target);
      if (target && after_then) {
        // After THEN or ELSE a line number stands alone; a statement follows otherwise.
        size_t n = t.End;
        while (n < code.size() && code[n] == ' ') ++n;
        bool alone = n >= code.size() || code.compare(n, 2, "::") == 0 || StartsWithWord(std::string_view(code).substr(n), "ELSE");
        target = goto_target = alone;
      }
      if (target && LookupToken(t.Upper) >= 1) target = goto_target = false;  // a keyword: ELSE after GOSUB 100
      bool subprogram = t.PrevUpper == "CALL" || (t.PrevUpper == "SUB" && t.PrevPrevUpper != "GO");
      bool counts = t.Start > 0 && IsLabelBoundary(code[t.Start - 1]) &&
                    (t.End >= code.size() || IsLabelBoundary(code[t.End]));
      auto found = labels.find(t.Upper);
      if (!subprogram && counts && found != labels.end()) {
        const LabelEntry& label = *found->second;
        std::string num = std::to_string(label.LineNr);
        Log(kLogVeryVerbose, kLabelReplace1 + label.Name + kLabelReplace2 + num);
        if (goto_target && e.Block >= 0 && label.Block != e.Block)
          Log(kLogWarning, kGotoLeavesBlock1 + label.Name + kGotoLeavesBlock2 + LineWhere(i));
        else if (goto_target && e.Block < 0 && label.Block >= 0)
          Log(kLogError, kGotoIntoBlock1 + label.Name + kGotoIntoBlock2 + LineWhere(i));
        out.append(code, copied, t.Start - copied);
        out += num;
        copied = t.End;
      } else if (target && !subprogram && t.Upper.back() != '$' && !IsGeneratedLabel(t.Upper)) {
        Log(kLogError, kLabelUndefined + t.Upper + LineWhere(i));
      }
      // What the next name may be.
      const std::string& w = t.Upper;
      bool jump_word = w == "GOTO" || w == "GOSUB" || w == "RESTORE" || w == "BREAK" || w == "UNBREAK" ||
                       (go && (w == "TO" || w == "SUB"));
      if (w == "ERROR" && t.PrevUpper == "ON") jump_word = true;
      if (jump_word) {
        in_list = true;
        list_is_goto = w == "GOTO" || w == "TO";
      } else if (!list_goes_on || !target) {
        in_list = false;
      }
      after_then = w == "THEN" || w == "ELSE";
      go = w == "GO";
    });
    if (copied == 0) continue;
    out.append(code, copied, std::string::npos);
    Log(kLogVeryVerbose, "     " + code);
    code = std::move(out);
    Log(kLogVeryVerbose, "  -> " + code);
  }
}

// A line that tokenizes to more bytes than an XB line holds cannot be stored.
void Run::CheckLineLengths() {
  for (int32_t i = 1; i <= line_count_; ++i) {
    const TLine& e = program_lines_[static_cast<size_t>(i)];
    if (e.LineNr <= 0) continue;
    std::string text = TrimCtl(e.Code);
    // A token byte per character at most, but a number or name grows by two.
    if (text.size() * 3 <= 254) continue;
    try {
      xbt::Tokenizer tokenizer;
      tokenizer.TokenizeLine(e.LineNr, text);
      if (tokenizer.TooLongLineCount() > 0)
        Log(kLogError, kLineTooLong1 + std::to_string(text.size()) + kLineTooLong2 + LineWhere(i));
    } catch (const xbt::TokenizeError&) {
      Log(kLogError, kLineNotTokenizable + LineWhere(i));
    }
  }
}

// THEN or ELSE that ends its line is a syntax error in XB.
void Run::CheckEmptyBranches() {
  for (int32_t i = 1; i <= line_count_; ++i) {
    const TLine& e = program_lines_[static_cast<size_t>(i)];
    if (e.LineNr <= 0) continue;
    const std::string& code = e.Code;
    // Only a line that ends with one of the words needs the closer look.
    size_t last = code.find_last_not_of(' ');
    if (last == std::string::npos || last < 3) continue;
    std::string tail = UpperAscii(std::string_view(code).substr(last - 3, 4));
    if (tail != "THEN" && tail != "ELSE") continue;
    bool empty = false;
    ForEachName(code, [&](const NameToken& t) {
      if (t.Upper != "THEN" && t.Upper != "ELSE") return;
      size_t n = t.End;
      while (n < code.size() && code[n] == ' ') ++n;
      empty = empty || n >= code.size();
    });
    if (empty) Log(kLogError, kEmptyBranch + LineWhere(i));
  }
}

void Run::FinalPasses(int32_t line_start, int32_t line_increment) {
  for (int32_t i = 1; i <= line_count_; ++i) {
    if (program_lines_[static_cast<size_t>(i)].Code.rfind("//ASM:", 0) == 0) TranslateAsmProcedure(i);
    TLine& e = program_lines_[static_cast<size_t>(i)];
    int p = FindCodePos("//", e.Code);
    if (p > 0) {
      Log(kLogVeryVerbose, kRemoveComment + e.Code.substr(static_cast<size_t>(p - 1), 255));
      e.Code.resize(static_cast<size_t>(p - 1));
    }
  }
  CheckLoopNesting();
  RepeatPass();
  WhilePass();
  NumberLines(line_start, line_increment);
  Log(kLogVerbose, "");
  Log(kLogVerbose, kLineNumberTable);
  BuildLabelTable();
  ReplaceLabels();
  CheckEmptyBranches();
  CheckLineLengths();

  Log(kLogVeryVerbose, "");
  Log(kLogVeryVerbose, kStandardXb);
  Log(kLogVeryVerbose, "");
  std::string text;
  size_t size = 0;
  for (int32_t i = 1; i <= line_count_; ++i) size += program_lines_[static_cast<size_t>(i)].Code.size() + 8;
  text.reserve(size);
  for (int32_t i = 1; i <= line_count_; ++i) {
    const TLine& e = program_lines_[static_cast<size_t>(i)];
    if (e.LineNr <= 0) continue;
    Log(kLogVeryVerbose, std::to_string(e.LineNr) + " " + e.Code);
    text += std::to_string(e.LineNr) + " " + TrimCtl(e.Code) + "\r\n";
  }
  try {
    WriteFileAtomic(xb_file_, text);
  } catch (const std::exception& ex) {
    throw SxbTranslatorError(ex.what());
  }
  Log(kLogVeryVerbose, "");
  Log(kLogVeryVerbose, kLinesUsed + std::to_string(line_count_));
  WriteAsmFiles();
}

}  // namespace sxb
