/*
 * Converts TI-99/4A radix-100 numbers between their eight stored bytes, a validity check and
 * decimal text in both directions. A negative number is read by undoing the two's complement of
 * its first word in a copy before looking at exponent and digits, and is written by building the
 * positive form and then negating the first word. StrToRadix100 collects the significant decimal
 * digits and the decimal exponent of the first one, then pairs the digits into base-100 digits.
 * IsNumberText is a separate syntax check that builds nothing.
 */
#include "tools/radix100.h"

#include <cstdint>

#include "common/text.h"

namespace ti {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes 0 and 1 read big-endian as one 16-bit word.
uint16_t FirstWord(const TRadix100& r) { return static_cast<uint16_t>(r[0] << 8 | r[1]); }

// Replaces the first word by its 16-bit two's complement (sign on or off).
void NegateFirstWord(TRadix100& r) {
  // Wraps modulo 0x10000, so doing it twice gives back the word: 0x4001 (1.0) becomes 0xBFFF and
  // 0xBFFF becomes 0x4001 again.
  uint16_t w = static_cast<uint16_t>(0x10000u - FirstWord(r));
  r[0] = static_cast<uint8_t>(w >> 8);
  r[1] = static_cast<uint8_t>(w & 0xFF);
}

constexpr int kExcess = 64;
constexpr int kMaxExponentByte = 0x7F;

}  // namespace

bool IsRadix100(const TRadix100& r) {
  if (FirstWord(r) == 0) return true;
  TRadix100 p = r;
  // Undoing the sign on a copy leaves r unchanged; a byte 0 that is still 0x80 or more afterwards
  // is refused by the exponent test below.
  if (p[0] >= 0x80) NegateFirstWord(p);
  if (p[0] > kMaxExponentByte || p[1] == 0 || p[1] > 99) return false;
  for (size_t i = 2; i < p.size(); ++i)
    if (p[i] > 99) return false;
  return true;
}

bool IsRadix100Str(std::string_view s) { return s.size() >= 8 && IsRadix100(BytesToRadix100(s)); }

bool Radix100CouldBeText(const TRadix100& r) {
  for (uint8_t b : r)
    if (b < 32) return false;
  return true;
}

TRadix100 BytesToRadix100(std::string_view s) {
  TRadix100 r{};
  for (size_t i = 0; i < r.size() && i < s.size(); ++i) r[i] = static_cast<uint8_t>(s[i]);
  return r;
}

std::string Radix100ToBytes(const TRadix100& r) {
  std::string s(8, '\0');
  for (size_t i = 0; i < r.size(); ++i) s[i] = static_cast<char>(r[i]);
  return s;
}

std::string Radix100ToStr(const TRadix100& r) {
  // A zero first word is zero whatever bytes 2..7 hold.
  if (FirstWord(r) == 0) return " 0.0";
  TRadix100 p = r;
  const bool negative = p[0] >= 0x80;
  if (negative) NegateFirstWord(p);
  // Byte 0x40 stands for 100^0, so each step of the byte is two decimal places: 0x41 gives e = 2.
  int e = (p[0] - kExcess) * 2;
  std::string m;
  auto digit = [](int v) { return static_cast<char>('0' + v); };
  // A first digit of 10..99 puts its second decimal digit after the point and raises e by one:
  // bytes 0x40, 12 give "1.2" and e = 1, shown as " 1.2E1".
  if (p[1] < 10) {
    m = {digit(p[1]), '.'};
  } else {
    m = {digit(p[1] / 10), '.', digit(p[1] % 10)};
    ++e;
  }
  for (size_t i = 2; i < p.size(); ++i) {
    m += digit(p[i] / 10);
    m += digit(p[i] % 10);
  }
  while (m.size() >= 4 && m.back() == '0') m.pop_back();
  std::string out = (negative ? "-" : " ") + m;
  if (e != 0) out += "E" + std::to_string(e);
  return out;
}

std::optional<TRadix100> StrToRadix100(std::string_view s) {
  const std::string d = UpperAscii(TrimCtl(s));
  // Only a leading '-' makes the number negative; signs further on are skipped but do not count.
  const bool negative = !d.empty() && d[0] == '-';
  size_t i = 0;
  while (i < d.size() && (d[i] == '+' || d[i] == '-' || d[i] == '0')) ++i;
  // Significant digits and the decimal exponent of the first one.
  std::string digits;
  // e counts the integer digits after leading zeros: "123" gives e = 2.
  while (i < d.size() && (d[i] == '+' || d[i] == '-' || IsDigit(d[i]))) {
    if (IsDigit(d[i])) digits += d[i];
    ++i;
  }
  int64_t e = static_cast<int64_t>(digits.size()) - 1;
  if (i < d.size() && d[i] == '.') {
    ++i;
    while (i < d.size() && IsDigit(d[i])) digits += d[i++];
  }
  size_t zeros = 0;
  while (digits.size() - zeros >= 2 && digits[zeros] == '0') ++zeros;
  digits.erase(0, zeros);
  e -= static_cast<int64_t>(zeros);
  if (i < d.size() && d[i] == 'E') {
    ++i;
    bool exp_negative = false;
    if (i < d.size() && (d[i] == '-' || d[i] == '+')) exp_negative = d[i++] == '-';
    int64_t x = 0;
    while (i < d.size() && IsDigit(d[i])) {
      x = x * 10 + (d[i++] - '0');
      // A 32-bit exponent at most; a longer one would be read wrongly.
      if (x > (exp_negative ? 2147483648LL : 2147483647LL)) return std::nullopt;
    }
    e += exp_negative ? -x : x;
  }
  // Base-100 digits start at even decimal exponents, so an even e means the first decimal digit
  // stands alone: "5" (e = 0) becomes "05" and byte 1 is 5, while "12" (e = 1) keeps byte 1 at 12.
  if (e % 2 == 0) digits.insert(digits.begin(), '0');
  // The padding makes all 14 digit positions readable for short input; digits beyond the
  // fourteenth are dropped, not rounded.
  digits.append(18, '0');
  TRadix100 r{};
  for (size_t b = 1; b < r.size(); ++b) {
    size_t at = (b - 1) * 2;
    r[b] = static_cast<uint8_t>((digits[at] - '0') * 10 + (digits[at + 1] - '0'));
  }
  // No nonzero digit was found, as in "0" or "abc", so the result is zero.
  if (r[1] == 0) return TRadix100{};
  // Floor of e / 2, for negative e too.
  const int64_t k = e >= 0 ? e / 2 : -((-e + 1) / 2);
  if (k + kExcess > kMaxExponentByte) return std::nullopt;
  if (k + kExcess < 0) return TRadix100{};  // below the smallest value: zero
  r[0] = static_cast<uint8_t>(k + kExcess);
  if (negative) NegateFirstWord(r);
  return r;
}

bool IsNumberText(std::string_view s) {
  const std::string t = TrimCtl(s);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t mantissa_digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++mantissa_digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  // Unlike StrToRadix100, a lowercase 'e' is accepted here.
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  // Any character left over, such as a second point or a trailing letter, makes the text not a
  // number.
  return i == t.size();
}

}  // namespace ti
