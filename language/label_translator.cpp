/*
 * Turns source text without line numbers into numbered XB lines in two passes. SourceReader yields
 * lines with control characters blanked and stops at a "FALSE" line. Pass1 reads these with a
 * one-line look-ahead. It joins continuation lines, strips comments and applies line-number
 * overrides. It records labels in labels_ and holds label-only lines as pending until the next
 * code line gets its number. ResolveLabels clears labels_, runs Pass1, then gives each stored line
 * to ScanLabelLine, which replaces words naming a label with that label's number. labels_ is the
 * state the two passes share.
 */
#include "language/label_translator.h"

#include <algorithm>
#include <optional>

#include "common/file_util.h"
#include "common/text.h"
#include "language/char_classes.h"

namespace tidbit {
namespace {

bool IsCtl(char c) { return IsCtrlOrBlank(static_cast<unsigned char>(c)); }

// Name of a label as the directory holds it: upper case, cut to its size.
std::string DirectoryName(std::string_view name) {
  std::string n = UpperAscii(name);
  if (n.size() > kMaxLabelName) n.resize(kMaxLabelName);
  return n;
}

// The input lines with control characters turned into blanks. A line that
// reads exactly "FALSE" ends the input, as the end of the file does.
class SourceReader {
 public:
  // All lines are split up front; log_ is held by reference, so the reader must not outlive the
  // callback it was given.
  SourceReader(std::string_view source, const TLogProc& log) : lines_(SplitLines(source)), log_(log) {}

  std::optional<std::string> Next() {
    if (next_ >= lines_.size()) return std::nullopt;
    std::string s = std::move(lines_[next_++]);
    for (char& c : s)
      if (IsCtl(c)) c = ' ';
    // The comparison runs after blanking but without trimming, so " FALSE" does not end the input.
    // next_ is already the line's 1-based number, and moving it to the end keeps later calls
    // returning nothing.
    if (s == "FALSE") {
      if (log_) log_(kLogWarning, kLogFalseLine1 + std::to_string(next_) + kLogFalseLine2);
      next_ = lines_.size();
      return std::nullopt;
    }
    return s;
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
  const TLogProc& log_;
};

// Blank lines, "//" comment lines and ENDIF lines carry no code and get no line number.
bool IsSkipped(const std::string& trimmed) {
  return trimmed.empty() || StartsWithNoCase(trimmed, "//") || EqualsNoCase(trimmed, "ENDIF");
}

}  // namespace

LabelTranslator::LabelTranslator(TLogProc log) : log_(std::move(log)) {}

void LabelTranslator::LabelLog(const std::string& msg) const {
  // Every message goes at info level and is cut to 255 characters.
  if (log_) log_(kLogInfo, msg.size() > 255 ? msg.substr(0, 255) : msg);
}

std::string LabelTranslator::ExtractLabel(std::string_view line) {
  size_t p = line.find(':');
  // A colon at position 0 or a "::" separator marks no label, so "A::B" gives empty.
  if (p == std::string_view::npos || p == 0) return {};
  if (p + 1 < line.size() && line[p + 1] == ':') return {};
  for (size_t i = 0; i < p; ++i)
    if (!IsAlphaNum(static_cast<unsigned char>(line[i])) && line[i] != '_') return {};
  return std::string(line.substr(0, p + 1));
}

int32_t LabelTranslator::FindLabel(std::string_view name) const {
  const std::string n = DirectoryName(name);
  for (auto it = labels_.rbegin(); it != labels_.rend(); ++it)
    if (it->name == n) return it->line_nr;
  return -1;
}

// A known name is renumbered in place without counting against kMaxLabels; the pending fixups in
// Pass1 rely on this to move a label to its code line's number.
bool LabelTranslator::AddLabel(std::string_view name, int32_t line_nr) {
  const std::string n = DirectoryName(name);
  for (auto it = labels_.rbegin(); it != labels_.rend(); ++it) {
    if (it->name == n) {
      it->line_nr = line_nr;
      return true;
    }
  }
  if (labels_.size() >= kMaxLabels) {
    LabelLog(kLogTooManyLabels);
    return false;
  }
  labels_.push_back({n, line_nr});
  return true;
}

std::vector<LabelTranslator::Code> LabelTranslator::Pass1(std::string_view source, int32_t start_line, int32_t step) {
  int32_t line_nr = start_line;
  std::vector<Code> code;
  std::vector<std::string> pending;
  std::string continuation;
  std::string comment;
  // counter counts source lines for warnings, while line_nr counts BASIC line numbers.
  int32_t counter = 0;
  SourceReader reader(source, log_);

  LabelLog(kLogPass1);
  std::optional<std::string> s = reader.Next();
  while (s) {
    std::string d = TrimCtl(*s);
    ++counter;
    // Look ahead to the next line that holds code; lines without code are
    // passed over here.
    std::string next;
    // The look-ahead consumes lines until one holds code; s keeps it for the next round, and next
    // feeds the ELSE test below.
    for (;;) {
      s = reader.Next();
      if (!s) {
        next.clear();
        break;
      }
      next = TrimCtl(*s);
      if (!IsSkipped(next)) break;
      ++counter;
      LabelLog(kLogLookAheadSkip);
    }
    // Even a skipped line has already advanced the look-ahead, so the loop goes on with the line
    // found there.
    if (IsSkipped(d)) {
      LabelLog(kLogSkip);
      continue;
    }

    // Line-number override.
    size_t digits = 0;
    while (digits < d.size() && IsDigit(static_cast<unsigned char>(d[digits]))) ++digits;
    if (digits > 0) {
      // Inside a continuation the digits are cut off but the override is not applied.
      if (continuation.empty()) {
        size_t zeros = 0;
        while (zeros + 1 < digits && d[zeros] == '0') ++zeros;
        const std::string num = d.substr(zeros, digits - zeros);
        const bool too_big = num.size() > 5 || std::stoi(num) > kMaxLineNr;
        const int32_t value = too_big ? 0 : std::stoi(num);
        if (too_big || value < line_nr) {
          LabelLog("Ignoring line number override: [" + num + "].  keeping line number: [" + std::to_string(line_nr) +
                   "].");
          if (too_big) {  // the program asks for a line number XB does not have
            LabelLog(kLogFatal);
            break;
          }
        } else {
          LabelLog("Overriding line number: [" + std::to_string(line_nr) + "] with [" + num + "].");
          line_nr = value;
        }
      }
      d = TrimCtl(std::string_view(d).substr(digits));
    }

    // A REM line bypasses comment stripping and continuation handling.
    const bool remark = StartsWithNoCase(d, "REM") && (d.size() == 3 || d[3] == ' ');
    if (!remark) {
      // Comments: "!" is kept for the stored line, "//" is dropped.
      bool in_string = false;
      for (size_t i = 0; i < d.size(); ++i) {
        const char c = d[i];
        if (c == '"') {
          // Inside a string, a doubled quote is skipped as one quote and does not end the string.
          if (!in_string)
            in_string = true;
          else if (i + 2 < d.size() && d[i + 1] == '"')
            ++i;
          else
            in_string = false;
        } else if (!in_string && c == '!') {
          // Comment text gathers across joined lines until the next stored code line. "PRINT X !
          // show" leaves d as "PRINT X" and comment as " ! show".
          if (comment.empty()) comment = i > 0 && d[i - 1] == ' ' ? " !" : "!";
          comment += d.substr(i + 1);
          d = TrimCtl(std::string_view(d).substr(0, i));
          break;
        } else if (!in_string && c == '/' && i + 2 < d.size() && d[i + 1] == '/') {
          d = TrimCtl(std::string_view(d).substr(0, i));
          break;
        }
      }

      // Continuation lines.
      if (EndsWithNoCase(d, "..")) {
        // The ".." is dropped and the next line follows with no blank: "PRINT A;.." then "B" gives
        // "PRINT A;B".
        continuation += d.substr(0, d.size() - 2);
        LabelLog("Continuation text: [" + continuation + "]");
        continue;
      }
      // These join with a blank, and the look-ahead line counts too: "IF X THEN" then "GOTO DONE"
      // gives "IF X THEN GOTO DONE", and so does a line followed by "ELSE ...".
      if (EndsWithNoCase(d, "::") || EndsWithNoCase(d, "THEN") || EndsWithNoCase(d, "ELSE") ||
          EqualsNoCase(next, "ELSE") || StartsWithNoCase(next, "ELSE ")) {
        continuation += d + " ";
        LabelLog("Continuation text: [" + continuation + "]");
        continue;
      }
      if (!continuation.empty()) {
        d = continuation + d;
        continuation.clear();
        LabelLog("Found line: [" + d + "]");
      }
    }

    // Label.
    std::string label = ExtractLabel(d);
    bool stored = false;
    if (!label.empty()) {
      // Cleared like a duplicate, so "PRINT:" stays in the statement as code.
      if (UpperAscii(label) == "PRINT:") {
        LabelLog("WARNING: Ignoring reserved word label [" + label + "] on line [" + std::to_string(counter) + "]");
        label.clear();
      } else if (FindLabel(label) == -1) {
        stored = AddLabel(label, line_nr);
        if (stored) LabelLog("Label: [" + label + "] on line: " + std::to_string(line_nr));
      } else {
        LabelLog("WARNING: Ignoring duplicate label [" + label + "] on line [" + std::to_string(counter) + "]");
        label.clear();
      }
    }

    // Store.
    if (!label.empty() && d == label) {
      if (!stored) continue;
      if (pending.size() >= kMaxPending) {
        LabelLog(kLogTooManyPending + label + "]");
        continue;
      }
      pending.push_back(label);
      LabelLog("Needs fixup: [" + label + "]");
    } else if (d != label || !comment.empty()) {
      if (code.size() >= kMaxCodeLines) {
        LabelLog(kLogTooManyLines);
        break;
      }
      // Every waiting label takes the number of this code line.
      for (const std::string& p : pending) {
        AddLabel(p, line_nr);
        LabelLog("Fixup: [" + p + "] = " + std::to_string(line_nr));
      }
      pending.clear();
      // The label is cut from the statement: "LOOP: PRINT" is stored as "PRINT".
      if (!label.empty()) d = TrimCtl(std::string_view(d).substr(label.size()));
      d += comment;
      comment.clear();
      // This only warns; the long line is still stored.
      if (std::to_string(line_nr).size() + d.size() > 140)
        LabelLog("WARNING: Source line [" + std::to_string(counter) + "], BASIC line [" + std::to_string(line_nr) +
                 "] is too long");
      LabelLog("Code: " + std::to_string(line_nr) + " " + d);
      code.push_back({d, line_nr});
      line_nr += step;
      if (line_nr > kMaxLineNr) {
        LabelLog(kLogFatal);
        break;
      }
    }
  }
  return code;
}

std::vector<std::string> LabelTranslator::ResolveLabels(std::string_view source, int32_t start_line, int32_t step) {
  // Values out of range silently become 100 and 10.
  if (start_line < 1 || start_line > kMaxLineNr) start_line = 100;
  if (step < 1 || step > 100) step = 10;
  // Clearing the table keeps labels from an earlier call from resolving in this one.
  labels_.clear();
  const std::vector<Code> code = Pass1(source, start_line, step);

  LabelLog(" ");
  LabelLog("Labels:");
  for (const Label& l : labels_) LabelLog(l.name + " " + std::to_string(l.line_nr));
  LabelLog(" ");
  LabelLog("Program Code:");
  for (const Code& c : code) LabelLog(std::to_string(c.line_nr) + " " + c.text);

  LabelLog(" ");
  LabelLog(kLogPass2);
  std::vector<std::string> out;
  for (const Code& c : code) {
    std::string line = std::to_string(c.line_nr) + " " + ScanLabelLine(c.text, c.line_nr);
    LabelLog(line);
    out.push_back(std::move(line));
  }
  return out;
}

// Words end at blanks and commas, and a word that names a label (looked up with ":" appended)
// becomes its number. Text in strings and parentheses is copied unchanged, so labels there stay
// unreplaced. With LOOP at 120, "GOTO LOOP" gives "GOTO 120 ".
std::string LabelTranslator::ScanLabelLine(const std::string& text, int32_t /*line_nr*/) const {
  // The appended blank ends the last word, so it is looked up inside the loop.
  const std::string t = text + " ";
  const size_t size = t.size();
  enum { kCode = 1, kString = 2, kExpression = 3 };
  int state = kCode;
  int return_state = kCode;
  int depth = 0;
  std::string r;
  size_t w = 0;  // start of the current word
  for (size_t p = 0; p < size; ++p) {
    const char c = t[p];
    // The next character; the blank appended above never counts as one.
    const char next = p + 2 < size ? t[p + 1] : '\0';
    switch (state) {
      case kCode:
        // A blank at a word's start is dropped, so "A  B" gives "A B".
        if (IsCtl(c) && p == w) {
          w = p + 1;
        } else if (c == '!') {
          // The rest of the line joins the current word unchanged.
          if (p + 3 < size) p = size - 3;
        } else if (c == '"') {
          state = kString;
          return_state = kCode;
        } else if (c == '(') {
          state = kExpression;
          depth = 1;
        } else if (c == ':' && next == ':') {
          if (w < p) {
            const std::string literal = t.substr(w, p - w);
            r += literal;
            LabelLog("LITERAL: [" + literal + "]");
          }
          LabelLog("LITERAL: [::]");
          // The result is trimmed before the separator, and a blank keeps "::" from directly
          // following a single ':': "X:" becomes "X: ::".
          r = TrimCtl(r);
          if (!r.empty() && r.back() == ':') r += ' ';
          r += "::";
          ++p;
          w = p + 1;
        } else if (IsCtl(c) || c == ',') {
          const std::string word = t.substr(w, p - w);
          const std::string u = UpperAscii(word);
          const int32_t nr = FindLabel(u + ":");
          if (nr >= 0) {
            r += std::to_string(nr) + c;
            LabelLog("LABEL: [" + u + "] line " + std::to_string(nr));
          } else {
            LabelLog("LITERAL: [" + word + "]");
            // An ENDIF word is dropped together with its separator.
            if (u != "ENDIF") r += word + c;
          }
          w = p + 1;
        }
        break;
      case kString:
        if (c == '"') {
          if (next == '"') {
            ++p;
          } else {
            if (return_state == kCode) LabelLog("STRING: " + t.substr(w, p - w + 1));
            // return_state lets a string inside parentheses go back to the expression state.
            state = return_state;
            return_state = kCode;
          }
        }
        break;
      case kExpression:
        if (c == '"') {
          state = kString;
          return_state = kExpression;
        } else if (c == '(') {
          ++depth;
        } else if (c == ')' && --depth == 0) {
          const std::string expression = t.substr(w, p - w + 1);
          LabelLog("EXPRESSION: " + expression);
          r += expression;
          if (next == ' ') r += ' ';
          state = kCode;
          w = p + 1;
        }
        break;
    }
  }
  // A string or parenthesis still open at the end of the line is kept.
  if (w + 1 < size) r += t.substr(w, size - 1 - w);
  return r;
}

void ResolveLabelsFile(const std::string& input_file, const std::string& output_file, int32_t start_line, int32_t step,
                       const TLogProc& log, const std::string& /*options*/) {
  // The check runs before reading, so the source is never overwritten.
  if (SameFile(input_file, output_file)) throw FileError("The XB file may not be the source file: " + output_file);
  std::string source;
  if (!ReadFileBytes(input_file, source)) throw FileError("Cannot read " + input_file);
  LabelTranslator translator(log);
  std::string xb;
  for (const std::string& line : translator.ResolveLabels(source, start_line, step)) xb += line + "\r\n";
  WriteFileAtomic(output_file, xb);
}

}  // namespace tidbit
