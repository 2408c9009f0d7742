#pragma once
// The TI-99/4A's 8-byte radix-100 floating-point numbers, as INTERNAL data
// files store them: byte 0 is the power of 100 plus 64, bytes 1 to 7 are
// base-100 digits (0..99 each, most significant first). A negative number
// stores the 16-bit two's complement of its first word (bytes 0 and 1); a
// first word of 0 is the value zero.
//
// Decimal text goes both ways: Radix100ToStr gives the editor's shown form
// (" 1.0", " 1.2E1", "-1.234E3"); StrToRadix100 reads a decimal text,
// ignoring the locale, and keeps at most 14 significant digits (13 when the
// first base-100 digit holds one decimal digit), cutting the rest off.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ti {

using TRadix100 = std::array<uint8_t, 8>;

// True when r is a number the TI-99/4A can hold: a first word of 0 (zero), or,
// after the sign is undone, an exponent byte up to 0x7F, a first digit of
// 1..99 and further digits of 0..99.
bool IsRadix100(const TRadix100& r);
// IsRadix100 of the first eight bytes of s; false when s is shorter.
bool IsRadix100Str(std::string_view s);
// True when none of the eight bytes is a control code (all are 32 or more), so
// the item may just as well be eight characters of text.
bool Radix100CouldBeText(const TRadix100& r);

// Byte i = s[i] for i = 0..7 (missing bytes are 0), and back.
TRadix100 BytesToRadix100(std::string_view s);
std::string Radix100ToBytes(const TRadix100& r);

// The shown decimal form of a valid number: a sign ("-" or a blank), the
// mantissa with at least one digit after the point and no trailing zeros
// beyond that, then "E" and the decimal exponent unless it is 0.
std::string Radix100ToStr(const TRadix100& r);

// Reads a decimal number. Values below 1E-128 become zero; nothing is returned
// for a value of 1E128 or more or an exponent that does not fit 32 bits. A
// text without significant digits (such as "0", "-0" or "abc") gives zero.
std::optional<TRadix100> StrToRadix100(std::string_view s);

// True when s, without surrounding blanks, is written as a decimal
// floating-point number: optional sign, digits with an optional point (at
// least one digit), optional "E"/"e" with an optional sign and digits.
bool IsNumberText(std::string_view s);

}  // namespace ti
