#pragma once
// Double-click navigation of the SXB editor without any widget: where a
// label or subroutine is defined, the lines jumped from, and the first line
// to show so that a target stands five lines below the top of the view.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// The lines (1-based) jumped from, last pushed last. Cleared by New and by
// loading a program, so a jump back never scrolls to a line of another file.
class JumpHistory {
 public:
  void Push(int line) { lines_.push_back(line); }
  // Takes the last line off; 1 when the history is empty.
  int Pop();
  void Clear() { lines_.clear(); }
  size_t size() const { return lines_.size(); }

 private:
  std::vector<int> lines_;
};

// The byte range [start, end) to select for a jump from word: the first
// "<word>:" in text (the label and its colon), else the first "SUB <word>",
// both searched without regard to case. Nothing for an empty word or when
// neither occurs.
struct JumpTarget {
  size_t start;
  size_t end;
};
std::optional<JumpTarget> FindJumpTarget(std::string_view text, std::string_view word);

// "RETURN", "SUBEND" and "SUBEXIT" (any case) jump back.
bool IsJumpBackWord(std::string_view word);

// First visible line (0-based) that shows line (0-based) five lines below
// the top, or at the top near the start of the text.
inline int FirstVisibleLineFor(int line) { return line > 5 ? line - 5 : 0; }
