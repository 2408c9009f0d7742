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

using namespace sxb_text;

namespace sxb {

namespace {
std::string Nr(int32_t n) { return ZeroPad(n, 3); }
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
  if (kind == kLoopWhile && condition.size() > static_cast<size_t>(kMaxCondition)) Log(kLogError, kWhileTooLong);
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

void Run::RepeatPass() {
  for (int32_t i = 1; i <= line_count_; ++i) {
    TLine& e = program_lines_[static_cast<size_t>(i)];
    std::string up = UpperAscii(e.Code);
    if (up.rfind("REPEAT ", 0) == 0) {
      e.Code = TrimCtl(e.Code.substr(6)) + " ";
      int32_t n = ++loop_counter_;
      PushLoop(kLoopRepeat, n, "", e.SourceLine);
      if (!e.Label.empty()) e.MoreLabels.push_back(e.Label);
      e.Label = "REPEAT" + Nr(n);
      Log(kLogVerbose, kRepeat + e.Label + ":");
    } else if (up.rfind("UNTIL ", 0) == 0) {
      int32_t kind = 0, n = 0;
      std::string cond;
      if (!PopLoop(kind, n, cond)) continue;
      size_t l = static_cast<size_t>(FirstStatementEnd(e.Code));
      std::string c = TrimCtl(e.Code.substr(6, l > 6 ? l - 6 : 0));
      if (kind == kLoopWhile) Log(kLogError, kEndwhileExpected + LineRef(i));
      Log(kLogVerbose, "UNTIL [" + c + "]");
      e.Code = "IF NOT (" + c + ") THEN REPEAT" + Nr(n) + " " + e.Code.substr(std::min(l, e.Code.size()));
      if (e.Code.size() > 255) e.Code.resize(255);
      Log(kLogVeryVerbose, e.Code);
    }
  }
}

void Run::WhilePass() {
  for (int32_t i = 1; i <= line_count_; ++i) {
    TLine& e = program_lines_[static_cast<size_t>(i)];
    std::string up = UpperAscii(e.Code);
    if (up.rfind("WHILE ", 0) == 0) {
      int32_t n = ++loop_counter_;
      size_t l = static_cast<size_t>(FirstStatementEnd(e.Code));
      std::string c = e.Code.substr(6, l > 6 ? l - 6 : 0);
      while (!c.empty() && c.back() == ' ') c.pop_back();
      PushLoop(kLoopWhile, n, c, e.SourceLine);
      Log(kLogVerbose, "WHILE [" + c + "]");
      e.Code = "GOTO ENDWHILE" + Nr(n);
      if (i < line_count_) {
        TLine& next = program_lines_[static_cast<size_t>(i + 1)];
        if (!next.Label.empty()) next.MoreLabels.push_back(next.Label);
        next.Label = "WHILE" + Nr(n);
      }
    } else if (up.rfind("ENDWHILE ", 0) == 0 || up.rfind("WEND ", 0) == 0) {
      int32_t kind = 0, n = 0;
      std::string cond;
      if (!PopLoop(kind, n, cond)) continue;
      if (kind == kLoopRepeat) Log(kLogError, kUntilExpected + LineRef(i));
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
      for (int32_t j = i; j <= line_count_; ++j) {
        if (program_lines_[static_cast<size_t>(j)].LineNr != -1) {
          target = program_lines_[static_cast<size_t>(j)].LineNr;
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
      label_table_.push_back(LabelEntry{name, target});
    }
  }
  std::stable_sort(label_table_.begin(), label_table_.end(),
                   [](const LabelEntry& a, const LabelEntry& b) { return a.Name.size() > b.Name.size(); });
  for (const auto& l : label_table_) Log(kLogVerbose, "   " + l.Name + " -> " + std::to_string(l.LineNr));
}

// Every occurrence of a label that stands alone (a label boundary or the end
// of the line on both sides) becomes the label's line number. A search copy
// of the line masks the occurrences already looked at and the numbers put in,
// so each place is examined once.
void Run::ReplaceLabels() {
  for (int32_t i = 1; i <= line_count_; ++i) {
    TLine& e = program_lines_[static_cast<size_t>(i)];
    if (e.LineNr <= 0) continue;
    std::string& code = e.Code;
    std::string mask = code;
    for (const auto& label : label_table_) {
      if (FindNoCase(code, label.Name) == std::string::npos) continue;
      const size_t len = label.Name.size();
      int p = FindCodePos(label.Name, mask);
      while (p > 0) {
        size_t at = static_cast<size_t>(p - 1);
        bool counts = p > 1 && IsLabelBoundary(code[at - 1]) &&
                      (at + len >= code.size() || IsLabelBoundary(code[at + len]));
        if (!counts) {
          mask[at] = '\x01';
          p = FindCodePos(label.Name, mask);
          continue;
        }
        std::string num = std::to_string(label.LineNr);
        Log(kLogVeryVerbose, kLabelReplace1 + label.Name + kLabelReplace2 + num);
        Log(kLogVeryVerbose, "     " + code);
        code = code.substr(0, at) + num + code.substr(at + len);
        mask = mask.substr(0, at) + std::string(num.size(), '\x01') + mask.substr(at + len);
        if (code.size() > 255) {
          code.resize(255);
          mask.resize(255);
        }
        p = FindCodePos(label.Name, mask);
        Log(kLogVeryVerbose, "  -> " + code);
      }
    }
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
  RepeatPass();
  WhilePass();
  NumberLines(line_start, line_increment);
  Log(kLogVerbose, "");
  Log(kLogVerbose, kLineNumberTable);
  BuildLabelTable();
  ReplaceLabels();

  Log(kLogVeryVerbose, "");
  Log(kLogVeryVerbose, kStandardXb);
  Log(kLogVeryVerbose, "");
  std::string text;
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
