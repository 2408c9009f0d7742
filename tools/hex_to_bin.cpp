/*
 * Text tools of the hex-to-BIN$ dialog, each taking a UTF-16 text and returning a new one with no
 * shared state. CreateBinStrings collects hex digits into a chunk and emits it as a quoted line at
 * each separator, at the length limit and at the end. The cleaning tools blank, remove or cut
 * characters. CondenseText and RemoveColumns split the text at line feeds and join the kept lines
 * again, and CondenseText and ByteListToHex build on ReplaceAll.
 */
#include "tools/hex_to_bin.h"

#include <vector>

namespace hex_to_bin {

bool IsHexDigit16(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool IsLineBreak16(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\v' || c == 0x2028 || c == 0x2029; }

bool ParseMaxChars(std::u16string_view text, int& out) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] <= u' ') ++b;
  while (e > b && text[e - 1] <= u' ') --e;
  // At most nine digits keep v below 10^9, inside an int. An empty field fails, and out is changed
  // only on success.
  if (b == e || e - b > 9) return false;
  int v = 0;
  for (size_t i = b; i < e; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    v = v * 10 + (text[i] - u'0');
  }
  out = v;
  return true;
}

std::string MaxCharHint(int maxChars) {
  std::string hint = kMaxCharHint;
  // The doubling is done in long long so a huge value can't overflow: 127 gives 254 and no note,
  // 128 gives 256 and the note.
  if (2 * static_cast<long long>(maxChars) > kXbStringMax) hint += kMaxCharTooLong;
  return hint;
}

std::u16string CreateBinStrings(std::u16string_view input, const BinOptions& options) {
  // A maxChars of 0 or below gives limit 0, so no digit is ever collected and the result is empty.
  const size_t limit = options.maxChars > 0 ? 2 * static_cast<size_t>(options.maxChars) : 0;
  std::u16string out;
  std::u16string chunk;
  auto emit = [&] {
    // An empty chunk emits nothing, so consecutive separators give no empty "" lines.
    if (chunk.empty()) return;
    if (!out.empty()) out += u'\n';
    if (options.dataStatements) out += u"DATA ";
    out += u'"';
    out += chunk;
    out += u'"';
    chunk.clear();
  };
  for (char16_t c : input) {
    if ((c == u'\t' && !options.ignoreTab) || (IsLineBreak16(c) && !options.ignoreCrlf)) {
      emit();
    } else if (IsHexDigit16(c) && limit > 0) {
      // A full chunk is emitted before the next digit is added: with maxChars 2, "ABCDE" gives
      // "ABCD" and "E".
      if (chunk.size() >= limit) emit();
      // Only hex digits reach here, so c >= 'a' means a to f.
      chunk += options.uppercase && c >= u'a' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
    }
  }
  emit();
  return out;
}

std::u16string RemoveNonHex(std::u16string_view text, bool sibling) {
  std::u16string out(text);
  // Looks at neighbours in the input text, not in out, so digits blanked earlier still count as
  // siblings.
  auto hexAt = [&](size_t i, int delta) {
    if (delta < 0 && i == 0) return false;
    if (delta > 0 && i + 1 >= text.size()) return false;
    return IsHexDigit16(text[delta < 0 ? i - 1 : i + 1]);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (IsHexDigit16(c)) {
      if (sibling && !hexAt(i, -1) && !hexAt(i, 1)) out[i] = u' ';
    } else if (c != u'\t' && !IsLineBreak16(c)) {
      out[i] = u' ';
    }
  }
  return out;
}

namespace {

std::vector<std::u16string> SplitAtLineFeeds(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t from = 0;
  for (;;) {
    size_t at = text.find(u'\n', from);
    // Only '\n' splits; a trailing '\n' yields a final empty line and an empty text yields one
    // empty line.
    lines.emplace_back(text.substr(from, at == std::u16string_view::npos ? std::u16string_view::npos : at - from));
    if (at == std::u16string_view::npos) break;
    from = at + 1;
  }
  return lines;
}

std::u16string JoinLines(const std::vector<std::u16string>& lines) {
  std::u16string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += u'\n';
    out += lines[i];
  }
  return out;
}

}  // namespace

std::u16string CondenseText(std::u16string_view text) {
  // Pairs are removed without overlap, so three blanks become one and four vanish.
  std::u16string s = ReplaceAll(text, u"  ", u"");
  std::vector<std::u16string> kept;
  for (const std::u16string& line : SplitAtLineFeeds(s)) {
    // Every character up to ' ', '\r' and TAB included, is trimmed from both ends.
    size_t b = 0, e = line.size();
    while (b < e && line[b] <= u' ') ++b;
    while (e > b && line[e - 1] <= u' ') --e;
    if (e > b) kept.push_back(line.substr(b, e - b));
  }
  return JoinLines(kept);
}

std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
  if (from.empty()) return std::u16string(text);
  std::u16string out;
  size_t pos = 0;
  // The search resumes after the replaced match, so the replacement is never searched again: "aaa"
  // with "aa" has one match.
  for (size_t at = text.find(from); at != std::u16string_view::npos; at = text.find(from, pos)) {
    out.append(text.substr(pos, at - pos));
    out.append(to);
    pos = at + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::u16string ByteListToHex(std::u16string_view text) {
  std::u16string s(text);
  // The order matters, as the eight blanks left by removing "byte" and ">0" are removed after
  // them.
  for (std::u16string_view cut : {std::u16string_view(u"byte"), std::u16string_view(u"        "),
                                  std::u16string_view(u">0"), std::u16string_view(u",")})
    s = ReplaceAll(s, cut, u"");
  return s;
}

std::u16string RemoveColumns(std::u16string_view text, int start, int end) {
  if (start < 0 || end <= start) return std::u16string(text);
  const size_t s = static_cast<size_t>(start), e = static_cast<size_t>(end);
  std::vector<std::u16string> lines = SplitAtLineFeeds(text);
  for (std::u16string& line : lines) {
    if (line.size() <= s) continue;
    // "ABCDEFG" with start 2 and end 5 gives "AB" + "FG"; a line shorter than end keeps only its
    // first start characters.
    line = line.substr(0, s) + (line.size() > e ? line.substr(e) : std::u16string());
  }
  return JoinLines(lines);
}

std::string RemoveColsLabel(int start, int end) {
  std::string s = kRemoveColsCaption;
  // Equal marks mean no range has been chosen, so only the caption is shown.
  if (start != end) s += std::to_string(start) + " to " + std::to_string(end);
  return s;
}

}  // namespace hex_to_bin
