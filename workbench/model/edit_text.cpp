/*
 * Editing helpers on plain text: searching by 1-based position or across cells, replacing within
 * one line, toggling a "//" line comment, and the beautifier. BeautifierKeywords builds its word
 * list once, and BeautifyLine takes that list as a parameter, upper-casing only the words found in
 * it.
 */
#include "workbench/model/edit_text.h"

#include <algorithm>

#include "common/text.h"
#include "language/char_classes.h"
#include "language/token_table.h"

// Positions are 1-based and 0 means no match: "abcabc", "c" from 4 starts at index 3, finds index
// 5 and returns 6.
int FindInText(std::string_view text, std::string_view needle, int from, bool matchCase) {
  if (needle.empty() || from < 1) return 0;
  const size_t start = static_cast<size_t>(from - 1);
  if (start > text.size()) return 0;
  const size_t p = matchCase ? text.find(needle, start) : FindNoCase(text, needle, start);
  return p == std::string_view::npos ? 0 : static_cast<int>(p + 1);
}

// Returns the 0-based index of the first cell at or after from that holds needle, ignoring case; a
// negative from counts as 0.
int FindInCells(const std::vector<std::string>& cells, std::string_view needle, int from) {
  if (needle.empty()) return -1;
  for (int i = std::max(from, 0); i < static_cast<int>(cells.size()); ++i)
    if (FindNoCase(cells[static_cast<size_t>(i)], needle) != std::string_view::npos) return i;
  return -1;
}

// The search resumes after each replacement, so inserted text is never searched again ("aaa", "a"
// to "aa", all gives "aaaaaa"); an empty needle returns the line unchanged.
std::string ReplaceInLine(std::string_view line, std::string_view needle, std::string_view replacement, bool all,
                          bool matchCase) {
  std::string out;
  size_t copied = 0;
  while (!needle.empty()) {
    const size_t p = matchCase ? line.find(needle, copied) : FindNoCase(line, needle, copied);
    if (p == std::string_view::npos) break;
    out.append(line.substr(copied, p - copied));
    out.append(replacement);
    copied = p + needle.size();
    if (!all) break;
  }
  out.append(line.substr(copied));
  return out;
}

std::string ToggleCommentLine(std::string_view line) {
  std::string s(line);
  // The trimmed line is tested, but the first "//" is erased from the full line, so "  //x"
  // becomes "  x"; any other line gets "//" before its first character.
  if (StartsWithNoCase(TrimCtl(line), "//")) return s.erase(s.find("//"), 2);
  return "//" + s;
}

const std::vector<std::string>& BeautifierKeywords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> w;
    // The keywords between the three pseudo rows and the operators.
    for (size_t i = 3; i <= 94; ++i) w.emplace_back(TokenTable[i].Name);
    static const char* const kCalls =
        " CHAR HCHAR PATTERN CHARPAT INIT PEEK CHARSET JOYST POSITION CLEAR KEY SAY COINC LINK SCREEN COLOR LOAD "
        "SOUND DELSPRITE LOCATE SPGET DISTANCE MAGNIFY SPRITE ERR MOTION VCHAR GCHAR HCHAR VERSION REPEAT UNTIL "
        "WHILE WEND ENDWHILE CASE OF ENDCASE IN BEGIN BIN$ CONST ASM ASMEND";
    std::string_view rest = kCalls;
    // Splits the list at blanks; leading and repeated blanks are skipped.
    while (!rest.empty()) {
      const size_t b = rest.find_first_not_of(' ');
      if (b == std::string_view::npos) break;
      rest.remove_prefix(b);
      // The last word has no blank after it, so find gives npos and min takes the rest.
      const size_t e = std::min(rest.find(' '), rest.size());
      w.emplace_back(rest.substr(0, e));
      rest.remove_prefix(e);
    }
    return w;
  }();
  return words;
}

std::string BeautifyLine(std::string_view line, const std::vector<std::string>& keywords, const TLogProc& log) {
  auto say = [&log](const std::string& s) {
    if (log) log(kLogUnbelievable, s);
  };
  std::string out(line);
  say("before : " + out);
  // The scanned part: the code before a comment, and of a DATA line only
  // up to its keyword.
  std::string_view scan = line;
  // A positive FindCodePos result is a 1-based position, and the scan stops before it; each marker
  // cuts the part left by the earlier ones.
  for (const char* marker : {"//", "!", "REM "}) {
    const int p = FindCodePos(marker, scan);
    if (p > 0) scan = scan.substr(0, static_cast<size_t>(p - 1));
  }
  const size_t data = UpperAscii(scan).find("DATA ");
  // data + 4 keeps "DATA" itself, so the keyword is upper-cased but not its items.
  if (data != std::string::npos) scan = scan.substr(0, data + 4);
  size_t i = 0;
  while (i < scan.size()) {
    const unsigned char c = static_cast<unsigned char>(scan[i]);
    if (c == '"') {
      const size_t close = scan.find('"', i + 1);
      // A quoted string is skipped whole; an unclosed quote ends the scan.
      i = close == std::string_view::npos ? scan.size() : close + 1;
      continue;
    }
    if (!IsAlpha(c)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < scan.size() && (IsAlpha(static_cast<unsigned char>(scan[end])) || scan[end] == '$')) ++end;
    const std::string word = UpperAscii(scan.substr(i, end - i));
    say("       : " + word);
    // Upper-casing keeps the length, so the offset in the scan is also the offset in out; words
    // that are not keywords keep their case.
    if (std::find(keywords.begin(), keywords.end(), word) != keywords.end()) out.replace(i, word.size(), word);
    i = end;
  }
  say("after  : " + out);
  return out;
}
