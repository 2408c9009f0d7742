#pragma once
// The state of one SXB translation run and the passes that work on it. Only
// the translator's own files include this header.
#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/log.h"
#include "common/text.h"
#include "language/char_classes.h"
#include "language/charset.h"
#include "language/sxb_options.h"
#include "language/sxb_translator.h"

namespace sxb {

inline constexpr int kMaxLines = 2048;
inline constexpr int kMaxSubroutines = 256;
inline constexpr int kMaxPackageRules = 255;
inline constexpr int kMaxLabels = 501;
inline constexpr int kMaxLoops = 32;
inline constexpr int kMaxCondition = 64;
inline constexpr int kMaxAsmParams = 10;
inline constexpr int kMaxIncludeDepth = 16;
inline constexpr int kMaxSourceLines = 200000;

// One program line of the translation.
struct TLine {
  int32_t LineNr = 0;                  // 0 none yet, >0 XB number, -1 no XB line
  std::string Label;                   // label defined here, upper case, at most 32
  std::vector<std::string> MoreLabels;  // further labels of the same line (loops)
  std::string Code;
  int32_t SourceLine = 0;  // SXB source line the statement came from, 0 when generated
  bool Library = false;    // copied from a library: no constants, only its own labels
  int32_t Block = -1;      // generated block (CASE branch, BEGIN ... END) it runs in, -1 none
};

// A source line with where it came from.
struct SourceLine {
  std::string Text;
  int32_t LineNo = 0;  // line in the main source file (included lines: the #INCLUDE line)
  int32_t Depth = 0;   // include nesting
};

// A statement queued for later emission.
struct QueuedStatement {
  std::string Text;
  int32_t SourceLine = 0;
  int32_t Block = -1;  // the generated block the statement belongs to
};

struct TPackageRule {
  std::string From;
  bool WithParameters = false;
  std::string To;
};

struct AsmParam {
  std::string Name;
  bool IsString = false;
  bool Returned = false;
  int Register = 0;
};

enum LoopKind : int32_t { kLoopWhile = 0, kLoopRepeat = 1 };

struct LoopEntry {
  int32_t Kind = 0;
  int32_t Number = 0;
  std::string Condition;
  int32_t SourceLine = 0;
};

struct LabelEntry {
  std::string Name;
  int32_t LineNr = 0;
  bool Library = false;  // defined in a library subprogram
  int32_t Block = -1;    // block of the line it stands for
};

// One name of a statement's code part, as ForEachName finds it.
struct NameToken {
  size_t Start = 0;         // 0-based position in the line
  size_t End = 0;           // one past its last character (a "$" included)
  std::string Upper;        // the name in capitals
  std::string_view Before;  // the text between the previous name (or the line start) and this one
  std::string PrevUpper;    // the previous name in capitals, empty at the first
  std::string PrevPrevUpper;
};

// True when s, after leading blanks, begins with word (any case) not followed
// by a letter, digit, "_" or "@".
bool StartsWithWord(std::string_view s, std::string_view word);

// The statement after a leading line number or label ("100 ", "LOOP: ").
std::string_view AfterPrefix(std::string_view s);

// True when the word without its blanks occurs in line (any case, quoted
// text and comments included): a quick test before FindCodePos.
bool MayHaveWord(std::string_view word, std::string_view line);

// FindCodePos, after a quick look for the word without its blanks.
int FindCodeWord(std::string_view word, std::string_view line);

// True when the statement, after a line number or label, is a REM remark.
bool IsRemStatement(std::string_view statement);

inline bool IsNameStartChar(char c) {
  return IsAlpha(static_cast<unsigned char>(c)) || c == '_' || c == '@';
}
inline bool IsNameCharacter(char c) {
  return IsAlphaNum(static_cast<unsigned char>(c)) || c == '_' || c == '@';
}

// Calls fn for every name (a letter, "_" or "@" followed by letters, digits,
// "_", "@", and a "$" at the end) in the code part of line: not in quoted
// text, not after "!" or "//", none in a DATA line, a "*" comment line or a
// REM statement. Hexadecimal numbers ($FF) and the exponent of a number are
// no names.
template <typename Fn>
void ForEachName(std::string_view line, Fn&& fn) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::string_view first = line.substr(i);
  if (StartsWithWord(first, "DATA") || (!first.empty() && first[0] == '*') || IsRemStatement(line)) return;
  NameToken t;
  size_t prev_end = 0;
  bool quoted = false;
  while (i < line.size()) {
    char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    if (quoted) {
      ++i;
      continue;
    }
    if (c == '!' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/')) return;
    if (c == ':' && i + 1 < line.size() && line[i + 1] == ':' && StartsWithWord(line.substr(i + 2), "REM")) return;
    if (IsDigit(static_cast<unsigned char>(c)) || c == '.') {
      // A number; its exponent letter is no name.
      while (i < line.size() && (IsDigit(static_cast<unsigned char>(line[i])) || line[i] == '.')) ++i;
      if (i + 1 < line.size() && (line[i] == 'E' || line[i] == 'e')) {
        size_t d = i + 1;
        if (d < line.size() && (line[d] == '+' || line[d] == '-')) ++d;
        if (d < line.size() && IsDigit(static_cast<unsigned char>(line[d]))) {
          i = d;
          while (i < line.size() && IsDigit(static_cast<unsigned char>(line[i]))) ++i;
        }
      }
      continue;
    }
    if (!IsNameStartChar(c)) {
      ++i;
      continue;
    }
    size_t e = i + 1;
    while (e < line.size() && IsNameCharacter(line[e])) ++e;
    if (e < line.size() && line[e] == '$') ++e;
    if (i > 0 && line[i - 1] == '$') {  // $FF: a hexadecimal number
      i = e;
      continue;
    }
    t.Start = i;
    t.End = e;
    t.Upper = UpperAscii(line.substr(i, e - i));
    t.Before = line.substr(prev_end, i - prev_end);
    fn(t);
    t.PrevPrevUpper = std::move(t.PrevUpper);
    t.PrevUpper = t.Upper;
    prev_end = e;
    i = e;
  }
}


class Run {
 public:
  Run(const SxbTranslatorEnv& env, const TLogProc& log);

  // package_text: the package files, each followed by ";".
  int32_t Convert(const std::string& source_file, const std::string& xb_file, const SxbOptions& options,
                  const std::string& package_text);
  // Embedded assembler was found, but no assembler file was given.
  bool AsmFileMissing() const { return asm_file_missing_; }

  // Shared helpers
  void Log(int level, const std::string& msg) const;
  bool SourceAtEnd() const { return source_index_ >= static_cast<int32_t>(source_lines_.size()); }

 private:
  // run and main pass (sxb_translator.cpp)
  void TakeOptions(const SxbOptions& options);
  void ConvertProgram(int32_t line_start, int32_t line_increment, int32_t gosub_start, int32_t sub_start,
                      const std::string& library_file, const std::string& packages);
  void EmptyQueue(int32_t& line_index);
  void CloseOpenCase();
  void InsertOutOfSequence(std::string& line, int32_t& line_index, int32_t sub_start);
  void TranslateSubendWithQueue(const std::string& line, int32_t& line_index);
  void CheckSubroutineNames();
  void GenerateAutochar(int32_t& line_index);
  TLine& Entry(int32_t index);
  void WriteAsmFiles();

  // statement translation (sxb_statements.cpp)
  void TranslateStatement(const std::string& statement, int32_t& line_index);
  void TranslateSingle(const std::string& statement, int32_t& line_index);
  void TranslateInLists(std::string& s);
  void TranslateCharRefs(std::string& s);
  void ReplaceHexConstants(std::string& s);
  void StatementTail(std::string& code);
  std::string QueueBlock(const std::string& s, int begin_pos);
  void Queue(const std::string& text, int32_t block);
  void CheckReturnInBlock(const std::string& statement);
  void QueueLabelled(const std::string& label, const std::string& statement, int32_t block);
  void CheckLine(const std::string& line);
  void ReplaceConstants(std::string& s, bool const_line);
  const std::string* ConstantText(const std::string& name, std::vector<std::string>& visiting);
  void AddConstant(const std::string& declaration);
  void CaseLine(std::string& s);
  std::string EndCase();
  void CheckStructure(const std::string& code);
  void StdLibCalls(const std::string& code);
  std::string Where() const;
  std::string OpenedIn(int32_t line) const;

  // libraries, packages, includes (sxb_libraries.cpp)
  void ReadPackages(const std::string& packages, const std::string& library_file);
  void ScanSubroutines(const std::string& line);
  void ApplyPackages(std::string& line);
  void ExtractLibrarySubs(const std::string& file_name, int32_t& line_index);
  void IncludeFile(const std::string& line, int32_t depth, int32_t line_no);
  void AddSubroutine(const std::string& name);

  // embedded assembler (sxb_asm.cpp)
  void TranslateAsmProcedure(int32_t index);

  // loops, numbering, labels (sxb_loops.cpp)
  void PushLoop(int32_t kind, int32_t number, const std::string& condition, int32_t source_line);
  bool PopLoop(int32_t& kind, int32_t& number, std::string& condition);
  void FinalPasses(int32_t line_start, int32_t line_increment);
  void CheckLoopNesting();
  void RepeatPass();
  void WhilePass();
  void NumberLines(int32_t line_start, int32_t line_increment);
  void BuildLabelTable();
  void ReplaceLabels();
  void CheckLineLengths();
  void CheckEmptyBranches();
  std::string LineRef(int32_t index);
  std::string LineWhere(int32_t index);

  const SxbTranslatorEnv& env_;
  CharSetStore standard_sets_;
  const CharSetStore& char_sets_;
  TLogProc log_;

  std::vector<SourceLine> source_lines_;
  int32_t source_index_ = 0;
  std::string source_folder_;
  int32_t current_source_line_ = 0;
  std::string xb_text_;
  std::string xb_file_;

  // Index 1..kMaxLines, [0] unused; entries are made as they are first used
  // (a deque keeps references to entries valid meanwhile).
  std::deque<TLine> program_lines_;
  TLine scratch_line_;
  int32_t line_count_ = 0;
  bool too_many_lines_ = false;

  std::deque<QueuedStatement> out_of_sequence_queue_;
  std::vector<QueuedStatement> stranded_;
  std::vector<std::string> asm_source_;
  std::vector<std::string> asm_proc_names_;
  // Constants by name in capitals: the value as declared, and the value with
  // the constants in it replaced (made when first needed).
  std::unordered_map<std::string, std::string> constants_;
  std::unordered_map<std::string, std::string> constant_texts_;
  std::string asm_file_name_;
  bool asm_file_given_ = false;
  bool asm_file_missing_ = false;
  bool debug_lines_ = false;
  bool lower_case_link_ = false;
  bool std_lib_switch_ = false;
  bool first_insertion_done_ = false;

  // libraries and packages
  bool use_library_file_ = false;
  bool use_std_lib_ = false;
  bool packages_loaded_ = false;
  std::vector<std::string> subroutine_table_;
  bool too_many_subs_ = false;
  std::set<std::string> declared_subs_;
  // The source line of the first CALL of each subprogram the program calls.
  std::map<std::string, int32_t> sub_call_lines_;
  // Without the standard library ticked: its subprogram names, and those the
  // program calls (with the source line of the first call) or declares itself.
  std::set<std::string> std_lib_names_;
  std::map<std::string, int32_t> std_lib_calls_;
  std::set<std::string> own_subs_;
  std::string internal_subroutines_;
  std::vector<TPackageRule> package_table_;

  // statement state
  bool in_asm_block_ = false;
  bool in_case_ = false;
  std::string case_variable_;
  std::string case_expression_;
  std::vector<std::string> case_targets_;
  std::set<std::string> case_values_;  // the CASE's values so far, upper case
  std::string case_else_target_;
  std::string case_prefix_;
  int32_t case_count_ = 0;
  bool in_sub_ = false;
  std::string sub_line_where_;  // where the open SUB stands, for the message
  bool from_library_ = false;   // the statements come from a library file
  int32_t current_block_ = -1;  // block of the queued statement being translated
  int32_t open_block_ = -1;     // block whose statements are being queued
  int32_t block_open_line_ = 0;  // source line of its BEGIN
  int32_t case_open_line_ = 0;   // source line of the open CASE
  std::string after_block_;      // statements after BEGIN ... END on one line
  int32_t block_depth_ = 0;
  bool case_branch_block_ = false;  // the open block is a CASE branch's statement and its block
  int32_t block_counter_ = 0;
  int32_t block_call_line_ = 0;

  // embedded assembler
  std::array<AsmParam, kMaxAsmParams + 1> asm_params_{};
  int32_t asm_param_count_ = 0;
  int32_t asm_get_count_ = 0;
  size_t asm_get_index_ = 0;

  // loops and labels
  std::array<LoopEntry, kMaxLoops> loop_stack_{};
  int32_t loop_depth_ = 0;
  int32_t loop_overflow_ = 0;
  int32_t loop_counter_ = 0;
  std::vector<LabelEntry> label_table_;
};

// The characters that may end a label or a CASE variable.
inline bool IsLabelBoundary(char c) { return c == ' ' || c == '(' || c == ',' || c == ':'; }

// Lines of a text file (CR LF, LF or CR); throws SxbTranslatorError when the
// file cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);

// Searches word in the code part of line like FindCodePos, ignoring every
// occurrence that starts before the 1-based position from.
int FindCodePosFrom(const std::string& word, const std::string& line, int from);

}  // namespace sxb
