#pragma once
// Import of a numbered Extended BASIC listing as SXB text: every line number
// a statement jumps to becomes a label "LABEL" + five digits, a label line is
// put in front of each referenced line, labels can be renamed, and the final
// transfer drops the line numbers and indents the statements.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/log.h"

namespace xbimport {

// Log texts, byte for byte.
inline constexpr const char* kLogImport = "Import: ";
inline constexpr const char* kLogConverted = "    --> ";
inline constexpr const char* kLogLabelError = "Info : Label Error ";
inline constexpr const char* kLogLabelRenamed = "Label : ";
inline constexpr const char* kLogArrow = " -> ";
inline constexpr const char* kLogModalResult = "Modal Result: ";
inline constexpr const char* kLogRemoveNumbers = "Remove line-numbers and adjust indention.";
inline constexpr const char* kLogLinesTransferred = "Lines transfered to SXB: ";
// Why a new label name is refused (after "Label : old -> new refused: ").
inline constexpr const char* kLogRefused = " refused: ";
inline constexpr const char* kRefusedEmpty = "the new name is empty";
inline constexpr const char* kRefusedNotName = "the new name is not a name";
inline constexpr const char* kRefusedTaken = "the new name is already a label";

// The keywords whose line numbers become labels, in the order they are
// handled.
inline constexpr const char* kRefKeywords[] = {"THEN",  "ELSE",   "GOTO",  "GO TO",    "RESTORE",
                                               "GOSUB", "GO SUB", "USING", "ON ERROR", "RETURN"};

// The converted listing: its lines (label lines inserted) and the labels,
// sorted.
struct XbImportResult {
  std::vector<std::string> lines;
  std::vector<std::string> labels;
};

// One run of the conversion: the label table grows while lines are read.
class XbImport {
 public:
  explicit XbImport(TLogProc log = {});

  // The label for one line number (registered in the label table); a text
  // that is not a decimal number comes back unchanged and is logged.
  std::string LineToLabel(const std::string& s);
  // The labels of a comma-separated list of line numbers, joined by ", ".
  std::string LineListToLabels(std::string s);
  // Replaces the line numbers after each occurrence of keyword (a whole word
  // in the code part, not inside a REM, DATA or IMAGE statement).
  std::string ReplaceLineRefs(std::string line, std::string_view keyword);
  // One listing line through every keyword, logged before and after.
  std::string ConvertLine(const std::string& line);
  // The whole listing: every line converted, the labels sorted and a label
  // line (after an empty line) put before each referenced line.
  XbImportResult Convert(std::string_view listing);

  const std::vector<std::string>& Labels() const { return labels_; }

 private:
  std::string ReplaceRefs(std::string line, std::string_view keyword, size_t limit);
  void Log(int level, const std::string& msg) const {
    if (log_) log_(level, msg);
  }

  TLogProc log_;
  std::vector<std::string> labels_;
};

// Reads an XB listing file (8-bit text, LF or CR LF line ends) and converts
// it. Throws FileError when the file cannot be read.
XbImportResult ImportXbFile(const std::string& file_name, const TLogProc& log);

// "LABEL" followed by the number with at least five digits.
std::string LabelName(int32_t number);

// Number of characters of an XB line before a REM, DATA or IMAGE statement
// (their text is never rewritten); the whole length when it has none.
size_t RewritableLength(std::string_view line);

// A row of the label table: the label as written in the text and the new
// name typed for it (empty: not renamed).
struct LabelRow {
  std::string current;
  std::string new_label;
};

// Why new_name may not replace the label of row `row`: empty when it may.
// A name is refused when it is empty, is not a name (a letter, "@" or "_",
// then letters, digits, "@" or "_"), or is already another row's label.
std::string RefuseLabelName(const std::vector<LabelRow>& rows, size_t row, const std::string& new_name);

// Replaces every whole-name occurrence of old_name (without regard to case)
// by new_name in the code parts of the lines, the "name:" definition lines
// included; quoted text, remarks and DATA and IMAGE text stay as they are.
void RenameLabel(std::vector<std::string>& lines, std::string_view old_name, std::string_view new_name);

// Renames, in row order, every label whose row has a new name: the text is
// rewritten, the rename logged, the row takes the new name as its label and
// an empty new name. A refused name is logged (level 1) and left in its row;
// the result is then false and `refusal` holds the last refusal message.
bool ApplyLabelRenames(std::vector<std::string>& lines, std::vector<LabelRow>& rows, const TLogProc& log,
                       std::string* refusal = nullptr);

// Index of the line that defines label (the label and ":" alone on the
// line), or -1.
int FindLabelDefinition(const std::vector<std::string>& lines, std::string_view label);

// The final step after OK: line numbers removed (one blank stays before the
// statement), RETURN, END and SUBEND alone, an empty line before each SUB.
// Logs the start and the number of lines transferred.
std::vector<std::string> TransferToSxb(const std::vector<std::string>& lines, const TLogProc& log);

// Lines joined by LF, without a line break after the last one, so that an
// editor given this text holds exactly these lines.
std::string JoinEditorLines(const std::vector<std::string>& lines);

}  // namespace xbimport
