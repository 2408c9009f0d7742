#pragma once
// The state of one SXB translation run and the passes that work on it. Only
// the translator's own files include this header.
#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "common/log.h"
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
};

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
  void TranslateInLists(std::string& s);
  void TranslateCharRefs(std::string& s);
  void ReplaceHexConstants(std::string& s);
  void StatementTail(std::string& code);
  std::string QueueBlock(const std::string& s, int begin_pos);
  void CheckLine(const std::string& line);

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
  void RepeatPass();
  void WhilePass();
  void NumberLines(int32_t line_start, int32_t line_increment);
  void BuildLabelTable();
  void ReplaceLabels();
  std::string LineRef(int32_t index);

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

  std::vector<TLine> program_lines_;  // index 1..kMaxLines, [0] unused
  TLine scratch_line_;
  int32_t line_count_ = 0;
  bool too_many_lines_ = false;

  std::deque<QueuedStatement> out_of_sequence_queue_;
  std::vector<QueuedStatement> stranded_;
  std::vector<std::string> asm_source_;
  std::vector<std::string> asm_proc_names_;
  std::vector<std::string> constant_list_;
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
  std::string internal_subroutines_;
  std::vector<TPackageRule> package_table_;

  // statement state
  bool in_asm_block_ = false;
  bool in_case_ = false;
  std::string case_variable_;
  std::string case_expression_;
  std::string case_targets_;
  std::string case_prefix_;
  int32_t case_count_ = 0;
  int32_t block_depth_ = 0;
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
