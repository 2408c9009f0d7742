/*
 * Pops jump lines, returning 1 when the history is empty, and finds double-click targets, where a
 * label's colon form wins over a SUB line.
 */
#include "workbench/editor/jump_history.h"

#include <string>

#include "common/text.h"

int JumpHistory::Pop() {
  if (lines_.empty()) return 1;
  const int line = lines_.back();
  lines_.pop_back();
  return line;
}

std::optional<JumpTarget> FindJumpTarget(std::string_view text, std::string_view word) {
  if (word.empty()) return std::nullopt;
  const std::string w(word);
  // If "LOOP" is found at 40, the range is [40, 45): the name plus its colon.
  if (const size_t p = FindNoCase(text, w + ":"); p != std::string_view::npos) return JumpTarget{p, p + w.size() + 1};
  if (const size_t p = FindNoCase(text, "SUB " + w); p != std::string_view::npos)
    return JumpTarget{p, p + w.size() + 4};
  return std::nullopt;
}

bool IsJumpBackWord(std::string_view word) {
  return EqualsNoCase(word, "RETURN") || EqualsNoCase(word, "SUBEND") || EqualsNoCase(word, "SUBEXIT");
}
