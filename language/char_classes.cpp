#include "language/char_classes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/text.h"

namespace {
constexpr uint32_t ClassOf(int c) {
  if (c <= 8) return 0x20;
  if (c <= 13) return 0x28;
  if (c <= 31) return 0x20;
  if (c == 32) return 0xA0;
  if (c <= 47) return 0x10;
  if (c <= 57) return 0x04;
  if (c <= 64) return 0x10;
  if (c <= 70) return 0x41;
  if (c <= 90) return 0x01;
  if (c <= 96) return 0x10;
  if (c <= 102) return 0x42;
  if (c <= 122) return 0x02;
  if (c <= 126) return 0x10;
  if (c == 127) return 0x20;
  return 0;  // 128..255 belong to no class
}

template <size_t... I>
constexpr std::array<uint32_t, 256> MakeTable(std::index_sequence<I...>) {
  return {ClassOf(static_cast<int>(I))...};
}

// The code part of an XB line: the upper-cased line followed by one blank, a
// mask of the quoted characters (an opening quote and everything up to, not
// including, the closing one) and the length of the part that holds code.
struct CodePart {
  std::string text;
  std::vector<char> masked;
  size_t len = 0;

  bool Unmasked(size_t from, size_t n) const {
    for (size_t i = from; i < from + n; ++i)
      if (masked[i]) return false;
    return true;
  }
  // 0-based index of the first unmasked occurrence of w in [from, len), or npos.
  size_t Find(std::string_view w, size_t from) const {
    if (w.empty()) return std::string::npos;
    std::string_view code(text.data(), len);
    for (size_t p = code.find(w, from); p != std::string::npos; p = code.find(w, p + 1))
      if (Unmasked(p, w.size())) return p;
    return std::string::npos;
  }
};

CodePart CodePartOf(std::string_view line, std::string_view upper_word) {
  CodePart cp;
  cp.text = UpperAscii(line);
  cp.text += ' ';
  cp.masked.assign(cp.text.size(), 0);
  if (cp.text.compare(0, 5, "DATA ") == 0) return cp;  // a DATA line has no code part
  bool quoted = false;
  for (size_t i = 0; i < cp.text.size(); ++i) {
    if (cp.text[i] == '"') quoted = !quoted;
    cp.masked[i] = quoted;
  }
  if (cp.text[0] == '*' && !cp.masked[0]) return cp;  // a comment line
  cp.len = cp.text.size();
  if (upper_word != "//") {
    size_t p = cp.Find("//", 0);
    if (p != std::string::npos) cp.len = p;
  }
  if (upper_word != "!") {
    size_t p = cp.Find("!", 0);
    if (p != std::string::npos) cp.len = p;
  }
  return cp;
}
}  // namespace

const std::array<uint32_t, 256> CharClassTable = MakeTable(std::make_index_sequence<256>{});

// One walk over the line without copies: the translator searches every
// statement for a dozen words.
int FindCodePos(std::string_view word, std::string_view line) {
  if (word.empty()) return 0;
  const size_t n = word.size();
  const size_t size = line.size() + 1;  // the line and one blank
  auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; };
  auto at = [&](size_t i) -> unsigned char { return i < line.size() ? up(static_cast<unsigned char>(line[i])) : ' '; };
  if (size >= 5 && at(0) == 'D' && at(1) == 'A' && at(2) == 'T' && at(3) == 'A' && at(4) == ' ') return 0;
  if (at(0) == '*') return 0;  // a comment line
  const bool word_is_slashes = n == 2 && word[0] == '/' && word[1] == '/';
  const bool word_is_bang = n == 1 && word[0] == '!';
  // Where the code part ends: "//" (unless looked for) or "!" (unless looked for).
  auto comment_at = [&](size_t i) {
    unsigned char c = at(i);
    return (!word_is_slashes && c == '/' && i + 1 < size && at(i + 1) == '/') || (!word_is_bang && c == '!');
  };
  const unsigned char first = up(static_cast<unsigned char>(word[0]));
  bool quoted = false;
  for (size_t i = 0; i < size; ++i) {
    unsigned char c = at(i);
    if (c == '"') quoted = !quoted;
    if (quoted) continue;  // an opening quote and the quoted text
    if (comment_at(i)) return 0;
    if (c != first || i + n > size) continue;
    bool q = false;
    size_t k = 1;
    for (; k < n; ++k) {
      unsigned char d = at(i + k);
      if (d != up(static_cast<unsigned char>(word[k]))) break;
      if (d == '"') q = !q;
      if (q || comment_at(i + k)) break;
    }
    if (k == n) return static_cast<int>(i) + 1;
  }
  return 0;
}

int FirstStatementEnd(std::string_view line) {
  std::string l = UpperAscii(line);
  l += ' ';
  if (l.compare(0, 5, "DATA ") == 0) return static_cast<int>(line.size());
  bool quoted = false;
  for (size_t i = 0; i + 1 < l.size(); ++i) {
    if (l[i] == '"') quoted = !quoted;
    if (!quoted && l[i] == ':' && l[i + 1] == ':') return static_cast<int>(i);
  }
  return static_cast<int>(line.size());
}

void ReplaceIdentifier(std::string_view old_name, std::string_view new_name, std::string& line) {
  std::string w = UpperAscii(old_name);
  if (w.empty()) return;
  CodePart cp = CodePartOf(line, w);
  std::string out;
  size_t copied = 0;
  bool found = false;
  for (size_t p = cp.Find(w, 0); p != std::string::npos; p = cp.Find(w, p + w.size())) {
    found = true;
    size_t end = std::min(p + w.size(), line.size());
    bool starts = p == 0 || !IsAlpha(static_cast<unsigned char>(line[p - 1]));
    bool ends = end >= line.size() || !IsAlphaNum(static_cast<unsigned char>(line[end]));
    out.append(line, copied, p - copied);
    if (starts && ends)
      out.append(new_name);
    else
      out.append(line, p, end - p);
    copied = end;
    if (end >= line.size()) break;
  }
  if (!found) return;
  if (copied < line.size()) out.append(line, copied, std::string::npos);
  line = std::move(out);
}

std::string ZeroPad(int32_t value, int32_t width) {
  std::string s = std::to_string(value);
  int32_t zeros = width - static_cast<int32_t>(s.size());
  if (zeros > 10) zeros = 10;
  if (zeros > 0) s.insert(0, static_cast<size_t>(zeros), '0');
  return s;
}

std::string FormatAsmLine(std::string_view label, std::string_view instruction, std::string_view comment) {
  std::string s = TrimCtl(label);
  if (s.size() < 7) s.append(7 - s.size(), ' ');
  s.append(instruction);
  if (s.size() < 20) s.append(20 - s.size(), ' ');
  s.append("  ");
  s.append(comment);
  if (s.size() > 255) s.resize(255);
  return s;
}
