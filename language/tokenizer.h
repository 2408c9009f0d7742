#pragma once
// The XB tokenizer: numbered Extended BASIC text in, the interpreter's token
// bytes out, written as MERGE and PROGRAM files with a variable
// cross-reference. All state of a run lives in one Tokenizer object, so a
// process may run any number of conversions (one at a time per object).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/log.h"
#include "language/tokenized_line.h"
#include "language/tokenizer_options.h"
#include "language/var_xref.h"

namespace xbt {

// Result codes of TokenizeFile.
enum TokenizeResult : int32_t {
  kResultOk = 0,
  kResultOpenFailed = 10,
  kResultReadFailed = 11,
  kResultVxrOpenFailed = 13,
  kResultVxrReadFailed = 14,
  kResultConvertFailed = 20,
  // Every wanted file written, but level-0 errors were logged inside program
  // lines (those lines are left out, or stored as far as they could be read).
  kResultLineErrors = 21,
  // An output that could not be written; the others are still written. When
  // several fail, the result is the sum of their codes (70: MERGE and PROGRAM).
  kResultMergeFailed = 30,
  kResultProgramFailed = 40,
  kResultVxrWriteFailed = 50,
};

constexpr size_t kMaxLines = 2048;
constexpr size_t kMaxLineTokens = 254;  // token bytes a line can hold (its length byte holds t + 1)
constexpr size_t kMaxTiName = 10;       // characters of a TI file name
constexpr uint32_t kMaxSizeTotal = 65535;

// The tokenizing pass failed (the message has been logged).
class TokenizeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Tokenizer {
 public:
  explicit Tokenizer(TLogProc log = {});

  // The whole run: options, reading the text and the .vxr file, tokenizing,
  // writing the MERGE, PROGRAM and .vxr files (each whole or not at all).
  // Empty output names mean "not wanted". Returns a TokenizeResult code.
  int32_t TokenizeFile(const std::string& in_file, const std::string& program_file, const std::string& merge_file,
                       const std::string& vxr_file, std::string_view options);
  int32_t TokenizeFile(const std::string& in_file, const std::string& program_file, const std::string& merge_file,
                       const std::string& vxr_file, const TokenizeOptions& options);

  // Steps of the run, public for tests and tools.
  void ParseOptions(std::string_view options, std::string_view program_file = {}, std::string_view merge_file = {});
  void ApplyOptions(const TokenizeOptions& options, std::string_view program_file = {},
                    std::string_view merge_file = {});
  // Fills the line table from the text of an XB file.
  void ReadLines(std::string_view text);
  // Reads short names from .vxr text; false (result 14 condition) when it
  // holds more than 128 valid short names.
  bool LoadShortNames(std::string_view text, std::string_view file_name);
  // Tokenizes every line of the table; throws TokenizeError when the run fails.
  void TokenizeLines();
  // Tokenizes one line's statement text with the current state (short
  // names, -TIBAS); throws TokenizeError where the run would fail. A line
  // the pass refuses (logged at level 0) gives no tokens.
  std::string TokenizeLine(int32_t line_nr, std::string_view text);

  // Messages above this level are not built at all (saves time when a host
  // shows only the first levels). Default: every level.
  void SetMaxLogLevel(int level) { max_level_ = level; }

  std::vector<TLine>& Lines() { return lines_; }
  const std::vector<TLine>& Lines() const { return lines_; }
  VarRefTable& VarRefs() { return vars_; }
  const VarRefTable& VarRefs() const { return vars_; }
  const std::string& MemSetting() const { return mem_setting_; }
  bool LongFormat() const { return long_format_; }
  bool TiBasMode() const { return tibas_; }
  void SetTiBasMode(bool on) { tibas_ = on; }
  bool UseV9T9Header() const { return v9t9_; }
  const std::string& ProgramTiName() const { return program_ti_name_; }
  const std::string& MergeTiName() const { return merge_ti_name_; }
  uint32_t SizeTotal() const { return size_total_; }
  // Size of the last program tokenized (token bytes plus 6 for every line).
  uint32_t ProgramSize() const { return program_size_; }
  // Level-0 messages logged inside program lines by the last pass.
  int LineErrorCount() const { return line_errors_; }

 private:
  struct Atom;
  void Log(int level, std::string_view msg) const;
  bool Wants(int level) const { return log_ && level <= max_level_; }
  bool ConvertLine(TLine& line);
  bool DataTokens(std::string text, bool image, std::string& tokens);
  void CheckLabels(const TLine& line, const std::vector<Atom>& atoms);

  TLogProc log_;
  int max_level_ = 5;
  std::vector<TLine> lines_;
  bool too_many_lines_ = false;
  VarRefTable vars_;
  std::string mem_setting_ = "AUTO";
  bool long_format_ = false;
  bool tibas_ = false;
  bool v9t9_ = false;
  std::string program_ti_name_;
  std::string merge_ti_name_;
  uint32_t size_total_ = 0;
  uint32_t program_size_ = 0;
  int line_errors_ = 0;
};

// One run with a fresh Tokenizer.
int32_t TokenizeFile(const std::string& in_file, const std::string& program_file, const std::string& merge_file,
                     const std::string& vxr_file, const TLogProc& log, std::string_view options);

}  // namespace xbt
