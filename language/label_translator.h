#pragma once
// The label translator: BASIC written in the TIdBit dialect (no line numbers,
// "name:" labels as jump targets, ".." and "::" continuation lines, IF/ELSE
// lines, line-number overrides, "//" and "!" comments) becomes numbered
// Extended BASIC, one program line per text line. Two passes: the first
// numbers the lines and collects the labels, the second replaces every word
// that names a label by its line number. Everything is reported through the
// log callback.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/log.h"

namespace tidbit {

// Table sizes: labels, stored code lines, label-only lines waiting for their
// code line, characters of a label name (with its ":").
inline constexpr size_t kMaxLabels = 100;
inline constexpr size_t kMaxCodeLines = 1000;
inline constexpr size_t kMaxPending = 10;
inline constexpr size_t kMaxLabelName = 32;
inline constexpr int32_t kMaxLineNr = 32767;

// Log texts, byte for byte.
inline constexpr const char* kLogPass1 = "Pass 1, find all labels and assign line numbers";
inline constexpr const char* kLogLookAheadSkip = "Look-ahead skipping blank line, comment, or pseudo token.";
inline constexpr const char* kLogSkip = "Skipping blank line, comment, or pseudo token.";
inline constexpr const char* kLogFatal = "FATAL ERROR: line number exceeds maximum of 32767";
inline constexpr const char* kLogTooManyLabels = "Error: More than 100 labels used!";
inline constexpr const char* kLogTooManyLines = "Error: More than 1000 code lines, the rest of the file was ignored!";
inline constexpr const char* kLogTooManyPending = "Error: More than 10 labels wait for a code line, label ignored: [";
inline constexpr const char* kLogFalseLine1 = "Warning: source line [";
inline constexpr const char* kLogFalseLine2 = "] reads FALSE, the rest of the file was ignored.";
inline constexpr const char* kLogPass2 = "Pass 2, replace labels with line numbers...";
inline constexpr const char* kAnyOptions = "Any Options";

class LabelTranslator {
 public:
  explicit LabelTranslator(TLogProc log = {});

  // Both passes over the source text with the given first line number and
  // step (out of range: 100 and 10). Returns the XB lines: the line number,
  // a blank and the statement.
  std::vector<std::string> ResolveLabels(std::string_view source, int32_t start_line, int32_t step);

  // The label at the start of a line including its ":", or empty.
  static std::string ExtractLabel(std::string_view line);
  // The line number of a label (with its ":"), or -1.
  int32_t FindLabel(std::string_view name) const;
  // Stores a label or gives a known one a new number. False (logged) when
  // the table is full.
  bool AddLabel(std::string_view name, int32_t line_nr);
  int32_t LabelCount() const { return static_cast<int32_t>(labels_.size()); }

  // One code line with every label reference replaced by its line number.
  std::string ScanLabelLine(const std::string& text, int32_t line_nr) const;

 private:
  struct Label {
    std::string name;
    int32_t line_nr;
  };
  struct Code {
    std::string text;
    int32_t line_nr;
  };
  void LabelLog(const std::string& msg) const;
  std::vector<Code> Pass1(std::string_view source, int32_t start_line, int32_t step);

  TLogProc log_;
  std::vector<Label> labels_;
};

// Translates the input file into the output file (XB text, CR LF line ends,
// written whole or not at all). Throws FileError when the input cannot be
// read, the output cannot be written or both name the same file.
void ResolveLabelsFile(const std::string& input_file, const std::string& output_file, int32_t start_line, int32_t step,
                       const TLogProc& log, const std::string& options);

}  // namespace tidbit
