/*
 * Byte-wise string helpers: ASCII-only case folding used for comparisons without regard to case,
 * trimming of control bytes and spaces, line splitting and a strict 32-bit integer parser. Case
 * operations never change bytes outside A..Z and a..z, so bytes above 127 compare exactly.
 */
#include "common/text.h"

#include <climits>

namespace {
// 32 is the distance between 'a' and 'A' in ASCII.
inline unsigned char Up(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
inline unsigned char Low(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
// Bytes 0..32 are the control bytes and space; byte 127 and bytes above it are kept.
inline bool IsTrimmed(unsigned char c) { return c <= 32; }
}  // namespace

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(Up(static_cast<unsigned char>(c)));
  return r;
}

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(Low(static_cast<unsigned char>(c)));
  return r;
}

std::string TrimLeftCtl(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsTrimmed(static_cast<unsigned char>(s[b]))) ++b;
  return std::string(s.substr(b));
}

std::string TrimRightCtl(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsTrimmed(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(0, e));
}

std::string TrimCtl(std::string_view s) { return TrimLeftCtl(TrimRightCtl(s)); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Up(static_cast<unsigned char>(a[i])) != Up(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
  // An empty needle gives npos rather than from; a from past the end skips the loop and also gives
  // npos.
  if (needle.empty() || needle.size() > hay.size()) return std::string_view::npos;
  for (size_t i = from; i + needle.size() <= hay.size(); ++i)
    if (EqualsNoCase(hay.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    size_t cut = end;
    // Only one CR is dropped, so "a\r\r\n" gives "a\r". A final line ending in CR without a
    // following LF also loses that CR.
    if (cut > start && text[cut - 1] == '\r') --cut;
    lines.emplace_back(text.substr(start, cut - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

bool ParseInt32(std::string_view s, int& out) {
  std::string t = TrimCtl(s);
  if (t.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    i = 1;
  }
  // A lone sign such as "-" is refused, and so are inner blanks such as "- 5", because only digits
  // may follow the sign.
  if (i >= t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    // The cap of INT_MAX + 1 lets "-2147483648" through and stops long digit runs before long long
    // could overflow.
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (neg) v = -v;
  // This rejects "+2147483648", which passed the cap above only because the cap allows the
  // negative limit.
  if (v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}
