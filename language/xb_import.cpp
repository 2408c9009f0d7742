/*
 * Converts a numbered Extended BASIC listing into label-based SXB text and edits those labels.
 * Convert passes every line through ConvertLine, which runs ReplaceRefs once per keyword of
 * kRefKeywords. FindKeyword locates each keyword within the part RewritableLength allows, and the
 * line numbers after it become names from LineToLabel, which records them in labels_. Label lines
 * are inserted only after every line is converted. RenameLabel, ApplyLabelRenames and
 * TransferToSxb then work on the resulting lines.
 */
#include "language/xb_import.h"

#include <algorithm>
#include <cstddef>

#include "common/file_util.h"
#include "common/text.h"
#include "language/char_classes.h"

namespace xbimport {
namespace {

bool IsNameChar(char c) { return IsAlphaNum(static_cast<unsigned char>(c)) || c == '_' || c == '@'; }
bool IsNameStart(char c) { return IsAlpha(static_cast<unsigned char>(c)) || c == '_' || c == '@'; }
bool IsDigitChar(char c) { return IsDigit(static_cast<unsigned char>(c)); }

// The number a line starts with (after leading blanks), when other text
// follows it: `after` is the index after its digits and `value` the number,
// -1 when it does not fit 32 bits.
bool LeadingNumber(std::string_view line, size_t& after, int32_t& value) {
  size_t i = 0;
  while (i < line.size() && static_cast<unsigned char>(line[i]) <= 32) ++i;
  size_t j = i;
  while (j < line.size() && IsDigitChar(line[j])) ++j;
  // Digits that reach the line end are no match: "100" alone gives false, while "100 PRINT" gives
  // after 3.
  if (j == i || j >= line.size()) return false;
  after = j;
  if (!ParseInt32(line.substr(i, j - i), value)) value = -1;
  return true;
}

// A text made only of digits (blanks around it allowed) that fits 32 bits.
bool IsDecimalNumber(const std::string& s, int32_t& value) {
  std::string t = TrimCtl(s);
  if (t.empty() || !std::all_of(t.begin(), t.end(), IsDigitChar)) return false;
  return ParseInt32(t, value);
}

// The word at position i (a name, compared without regard to case).
bool WordAt(std::string_view line, size_t i, std::string_view word) {
  // i may equal line.size(), and the size test then fails before anything is read. A following
  // name character rejects the match, so REMARK is not REM.
  if (line.size() - i < word.size() || !EqualsNoCase(line.substr(i, word.size()), word)) return false;
  return i + word.size() >= line.size() || !IsNameChar(line[i + word.size()]);
}

// 1-based position of keyword as a whole word in the code part of line,
// ending within the first `limit` characters; 0 when there is none. A
// keyword may touch digits ("1THEN200"), not a name.
int FindKeyword(std::string_view keyword, std::string_view line, size_t limit) {
  std::string copy(line);
  for (;;) {
    // Rejected occurrences are overwritten with \x01 in the copy, so the next search finds the one
    // after them.
    int p = FindCodePos(keyword, copy);
    if (p == 0) return 0;
    size_t i = static_cast<size_t>(p) - 1;
    size_t j = i + keyword.size();
    if (j > limit) return 0;
    // Before it: no name, but a number may end right there ("1THEN").
    size_t run = i;
    while (run > 0 && IsNameChar(line[run - 1])) --run;
    // In "IF A=1THEN200" the run before THEN is "1", all digits, so it counts; in "XTHEN" the run
    // "X" rejects it.
    bool starts = std::all_of(line.begin() + static_cast<std::ptrdiff_t>(run),
                              line.begin() + static_cast<std::ptrdiff_t>(i), IsDigitChar);
    bool ends = j >= line.size() || !IsNameStart(line[j]);
    if (starts && ends) return p;
    copy[i] = '\x01';  // not this occurrence: look for the next one
  }
}

bool IsName(std::string_view s) {
  if (s.empty() || !IsNameStart(s[0])) return false;
  return std::all_of(s.begin(), s.end(), IsNameChar);
}

// Replaces whole names in one line's code part (up to `limit`).
void RenameInLine(std::string& line, std::string_view old_name, std::string_view new_name) {
  const size_t limit = RewritableLength(line);
  std::string out;
  bool quoted = false;
  size_t i = 0;
  while (i < limit) {
    char c = line[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '!' || (c == '/' && i + 1 < limit && line[i + 1] == '/'))) break;  // remark
    if (!quoted && IsNameChar(c)) {
      // The whole run of name characters, digits included, is compared, so LABEL00100 inside
      // LABEL00100X is not renamed.
      size_t j = i;
      while (j < limit && IsNameChar(line[j])) ++j;
      std::string_view word(line.data() + i, j - i);
      bool string_name = j < line.size() && line[j] == '$';  // A$ is not the name A
      if (!string_name && EqualsNoCase(word, old_name))
        out.append(new_name);
      else
        out.append(word);
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  out.append(line, i, std::string::npos);
  line = std::move(out);
}

}  // namespace

std::string LabelName(int32_t number) { return "LABEL" + ZeroPad(number, 5); }

size_t RewritableLength(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && static_cast<unsigned char>(line[i]) <= 32) ++i;
  while (i < line.size() && IsDigitChar(line[i])) ++i;
  for (;;) {
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= 32) ++i;
    // Example: "100 A=1::DATA 1,2" skips the number, finds "::" at index 7, restarts at 9 on DATA
    // and returns 9.
    if (WordAt(line, i, "REM") || WordAt(line, i, "DATA") || WordAt(line, i, "IMAGE")) return i;
    bool quoted = false;
    size_t next = std::string_view::npos;
    for (size_t k = i; k < line.size(); ++k) {
      if (line[k] == '"') quoted = !quoted;
      if (quoted) continue;
      if (line[k] == '!') return line.size();
      if (line[k] == ':' && k + 1 < line.size() && line[k + 1] == ':') {
        next = k + 2;
        break;
      }
    }
    if (next == std::string_view::npos) return line.size();
    i = next;
  }
}

XbImport::XbImport(TLogProc log) : log_(std::move(log)) {}

std::string XbImport::LineToLabel(const std::string& s) {
  int32_t n = 0;
  if (!IsDecimalNumber(s, n)) {
    Log(kLogVerbose, kLogLabelError + s);
    return s;
  }
  std::string label = LabelName(n);
  if (std::find(labels_.begin(), labels_.end(), label) == labels_.end()) labels_.push_back(label);
  return label;
}

std::string XbImport::LineListToLabels(std::string s) {
  int p = FindCodePos(",", s);
  if (p == 0) return LineToLabel(s);
  std::string r;
  while (p > 0) {
    // Example: "100,200, 300" gives "LABEL00100, LABEL00200, LABEL00300"; IsDecimalNumber drops
    // the blanks around each piece.
    r += LineToLabel(s.substr(0, static_cast<size_t>(p) - 1)) + ", ";
    s = TrimCtl(std::string_view(s).substr(static_cast<size_t>(p)));
    p = FindCodePos(",", s);
  }
  return r + LineToLabel(s);
}

std::string XbImport::ReplaceLineRefs(std::string line, std::string_view keyword) {
  const size_t limit = RewritableLength(line);
  return ReplaceRefs(std::move(line), keyword, limit);
}

std::string XbImport::ReplaceRefs(std::string line, std::string_view keyword, size_t limit) {
  std::string out;
  // Trace with THEN on "10 IF A THEN200": p is 9 and head 12, so out becomes "10 IF A THEN"; the
  // list "200" follows, and out ends as "10 IF A THEN LABEL00200".
  for (int p = FindKeyword(keyword, line, limit); p > 0; p = FindKeyword(keyword, line, limit)) {
    // The head ends with the keyword and takes the character after it only
    // when that is a blank.
    size_t head = static_cast<size_t>(p) - 1 + keyword.size();
    if (head < line.size() && line[head] == ' ') ++head;
    out = out.empty() ? line.substr(0, head) : out + " " + line.substr(0, head);
    // The processed head is erased from line, so limit is reduced by the same amount to keep
    // counting from the new start, clamped at zero.
    line.erase(0, head);
    limit -= std::min(limit, head);
    size_t k = 0;
    while (k < line.size() && (line[k] == ' ' || line[k] == ',' || IsDigitChar(line[k]))) ++k;
    if (k > 0) {
      if (out.back() != ' ') out += ' ';  // "THEN200": the label stands apart
      out += LineListToLabels(line.substr(0, k));
      line.erase(0, k);
      limit -= std::min(limit, k);
    }
  }
  // With no occurrence, out is empty and the result is the trimmed line after one blank.
  return TrimCtl(out) + " " + TrimCtl(line);
}

std::string XbImport::ConvertLine(const std::string& line) {
  Log(kLogVeryVerbose, kLogImport + line);
  std::string l = line;
  for (const char* keyword : kRefKeywords) l = ReplaceLineRefs(std::move(l), keyword);
  Log(kLogVeryVerbose, kLogConverted + l);
  return l;
}

XbImportResult XbImport::Convert(std::string_view listing) {
  labels_.clear();
  std::vector<std::string> converted;
  // Every line is converted before any label line is placed, so a jump to a later line has already
  // registered its label.
  for (const std::string& line : SplitLines(listing)) converted.push_back(ConvertLine(line));
  std::sort(labels_.begin(), labels_.end());
  XbImportResult r;
  r.labels = labels_;
  for (std::string& line : converted) {
    size_t after = 0;
    int32_t n = 0;
    // n is -1 when the number overflows 32 bits, so that line gets no label line.
    if (LeadingNumber(line, after, n) && n >= 0) {
      std::string label = LabelName(n);
      if (std::binary_search(labels_.begin(), labels_.end(), label)) {
        r.lines.emplace_back();
        r.lines.push_back(label + ":");
      }
    }
    r.lines.push_back(std::move(line));
  }
  return r;
}

XbImportResult ImportXbFile(const std::string& file_name, const TLogProc& log) {
  std::string text;
  if (!ReadFileBytes(file_name, text)) throw FileError("Cannot read " + file_name);
  return XbImport(log).Convert(text);
}

std::string RefuseLabelName(const std::vector<LabelRow>& rows, size_t row, const std::string& new_name) {
  std::string name = TrimCtl(new_name);
  if (name.empty()) return kRefusedEmpty;
  if (!IsName(name)) return kRefusedNotName;
  // The row itself is skipped, so a row may take its own label in another case. Pending new names
  // of other rows are not checked.
  for (size_t i = 0; i < rows.size(); ++i)
    if (i != row && EqualsNoCase(TrimCtl(rows[i].current), name)) return kRefusedTaken;
  return {};
}

void RenameLabel(std::vector<std::string>& lines, std::string_view old_name, std::string_view new_name) {
  for (std::string& line : lines) RenameInLine(line, old_name, new_name);
}

bool ApplyLabelRenames(std::vector<std::string>& lines, std::vector<LabelRow>& rows, const TLogProc& log,
                       std::string* refusal) {
  bool all = true;
  // Rows are done in order and each success updates current at once, so later rows are checked
  // against it. Swapping two labels in one call refuses both renames.
  for (size_t i = 0; i < rows.size(); ++i) {
    LabelRow& row = rows[i];
    if (row.new_label.empty()) continue;
    std::string why = RefuseLabelName(rows, i, row.new_label);
    if (!why.empty()) {
      std::string msg = kLogLabelRenamed + row.current + kLogArrow + row.new_label + kLogRefused + why;
      if (log) log(kLogWarning, msg);
      if (refusal) *refusal = msg;
      all = false;
      continue;
    }
    std::string name = TrimCtl(row.new_label);
    RenameLabel(lines, TrimCtl(row.current), name);
    if (log) log(kLogVerbose, kLogLabelRenamed + row.current + kLogArrow + row.new_label);
    row.current = name;
    row.new_label.clear();
  }
  return all;
}

int FindLabelDefinition(const std::vector<std::string>& lines, std::string_view label) {
  const std::string definition = std::string(label) + ":";
  // The comparison is exact, so surrounding blanks or another case do not match.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == definition) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> TransferToSxb(const std::vector<std::string>& lines, const TLogProc& log) {
  if (log) log(kLogVerbose, kLogRemoveNumbers);
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string s = line;
    size_t after = 0;
    int32_t n = 0;
    // The digits are replaced by one blank and the text after them keeps its own blanks, so "100
    // PRINT" becomes "  PRINT". Label lines and empty lines have no leading number.
    if (LeadingNumber(s, after, n)) s = " " + s.substr(after);
    std::string word = UpperAscii(TrimCtl(s));
    if (word == "RETURN" || word == "END" || word == "SUBEND") {
      s = word;
    } else if (word.compare(0, 4, "SUB ") == 0) {
      s = TrimCtl(s);
      out.emplace_back();
    }
    out.push_back(std::move(s));
  }
  // The count is of input lines, not of out, which also holds the empty lines put before SUB.
  if (log) log(kLogVerbose, kLogLinesTransferred + std::to_string(lines.size()));
  return out;
}

std::string JoinEditorLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace xbimport
