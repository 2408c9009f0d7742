#include "tools/radix100.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>

#include "tests/language/hex_bytes.h"

using namespace ti;

namespace {

TRadix100 R(std::string_view hex) { return BytesToRadix100(Hex(hex)); }
std::string HexOf(const TRadix100& r) { return ToHex(Radix100ToBytes(r)); }
std::string HexOf(const std::optional<TRadix100>& r) { return r ? HexOf(*r) : "none"; }

struct NumberCase {
  const char* text;
  const char* bytes;
  const char* shown;
};

// Numbers whose bytes are checked against the TI-99/4A's own (User's Reference
// Guide examples, assembler FLOAT references, the format's definition), then
// worked examples of the editor's conversion, truncation included.
const NumberCase kNumbers[] = {
    {"1", "40 01 00 00 00 00 00 00", " 1.0"},
    {"-1", "BF FF 00 00 00 00 00 00", "-1.0"},
    {"0", "00 00 00 00 00 00 00 00", " 0.0"},
    {"-0", "00 00 00 00 00 00 00 00", " 0.0"},
    {"127", "41 01 1B 00 00 00 00 00", " 1.27E2"},
    {"0.5", "3F 32 00 00 00 00 00 00", " 5.0E-1"},
    {"1.570796326795", "40 01 39 07 60 20 43 5F", " 1.570796326795"},
    {"-1.570796326795", "BF FF 39 07 60 20 43 5F", "-1.570796326795"},
    {"-0.1", "C0 F6 00 00 00 00 00 00", "-1.0E-1"},
    {"1000000", "43 01 00 00 00 00 00 00", " 1.0E6"},
    {"-12.34E2", "BE F4 22 00 00 00 00 00", "-1.234E3"},
    {"0.99999999999999", "3F 63 63 63 63 63 63 63", " 9.9999999999999E-1"},
    {"1E-128", "00 01 00 00 00 00 00 00", " 1.0E-128"},
    // Worked examples of the conversion.
    {"100", "41 01 00 00 00 00 00 00", " 1.0E2"},
    {"12", "40 0C 00 00 00 00 00 00", " 1.2E1"},
    {"0.05", "3F 05 00 00 00 00 00 00", " 5.0E-2"},
    {"-0.001", "C1 F6 00 00 00 00 00 00", "-1.0E-3"},
    {"1E10", "45 01 00 00 00 00 00 00", " 1.0E10"},
    {"1e+5", "42 0A 00 00 00 00 00 00", " 1.0E5"},
    {"3.14159265358979", "40 03 0E 0F 5C 41 23 59", " 3.141592653589"},
    {"123456789012345678", "48 0C 22 38 4E 5A 0C 22", " 1.2345678901234E17"},
    // The largest value the TI-99/4A holds.
    {"9.9999999999999E127", "7F 63 63 63 63 63 63 63", " 9.9999999999999E127"},
    {"-9.9999999999999E127", "80 9D 63 63 63 63 63 63", "-9.9999999999999E127"},
};

}  // namespace

TEST(Radix100, NumbersBothWays) {
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(c.text);
    const TRadix100 bytes = R(c.bytes);
    EXPECT_EQ(HexOf(StrToRadix100(c.text)), c.bytes);
    EXPECT_TRUE(IsRadix100(bytes));
    EXPECT_EQ(Radix100ToStr(bytes), c.shown);
    // The shown form converts back to the same eight bytes.
    EXPECT_EQ(HexOf(StrToRadix100(c.shown)), c.bytes);
  }
}

TEST(Radix100, TextForms) {
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      // No significant digits: zero, never a negated zero.
      {"0.000", "00 00 00 00 00 00 00 00"},
      {"abc", "00 00 00 00 00 00 00 00"},
      {"", "00 00 00 00 00 00 00 00"},
      {"-0.0E5", "00 00 00 00 00 00 00 00"},
      // Blanks and control codes around the text are ignored; "E" in either case.
      {"  \t1.5e3 ", "41 0F 00 00 00 00 00 00"},
      {"1.5E3", "41 0F 00 00 00 00 00 00"},
      {"+2", "40 02 00 00 00 00 00 00"},
      {".25", "3F 19 00 00 00 00 00 00"},
      {"1E", "40 01 00 00 00 00 00 00"},       // no exponent digits: exponent 0
      {"1E5XYZ", "42 0A 00 00 00 00 00 00"},   // characters after the number are ignored
      {"007", "40 07 00 00 00 00 00 00"},
      // Many zeros after the point give the same number as the exponent form.
      {"1E-41", "2B 0A 00 00 00 00 00 00"},
      {"-1E-128", "FF FF 00 00 00 00 00 00"},
      // Below the smallest value: zero.
      {"1E-129", "00 00 00 00 00 00 00 00"},
      {"9.9E-129", "00 00 00 00 00 00 00 00"},
      {"-5E-200", "00 00 00 00 00 00 00 00"},
      {"1E-2147483648", "00 00 00 00 00 00 00 00"},
      // 1E127 and just below 1E128 still fit.
      {"1E127", "7F 0A 00 00 00 00 00 00"},
      {"99999999999999999999E108", "7F 63 63 63 63 63 63 63"},
      // Digits beyond the fourteenth are cut off, not rounded.
      {"0.999999999999999", "3F 63 63 63 63 63 63 63"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexOf(StrToRadix100(c.text)), c.bytes) << c.text;
  EXPECT_EQ(StrToRadix100("0." + std::string(40, '0') + "1"), StrToRadix100("1E-41"));
}

// Values the TI-99/4A cannot hold give no number rather than wrong bytes.
TEST(Radix100, OutOfRangeIsNoNumber) {
  for (const char* text : {"1E128", "-1E128", "1E300", "1E99999999999", "1E2147483647", "1E2147483648",
                           "1E-2147483649", "100E127", "0E99999999999"})
    EXPECT_FALSE(StrToRadix100(text).has_value()) << text;
}

TEST(Radix100, Validity) {
  struct Case {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"40 01 00 00 00 00 00 00", true},
      {"63 0A 00 00 00 00 00 00", true},
      {"64 01 00 00 00 00 00 00", true},   // 1E72: the exponent byte goes up to 7F
      {"7F 63 63 63 63 63 63 63", true},   // 9.9999999999999E127
      {"FF FF 00 00 00 00 00 00", true},   // -1E-128
      {"00 01 00 00 00 00 00 00", true},   // 1E-128
      {"00 00 0C 22 00 00 00 00", true},   // first word 0: zero, whatever follows
      {"00 00 FF FF FF FF FF FF", true},
      {"80 01 00 00 00 00 00 00", false},  // negated: 7F FF, first digit 255
      {"80 00 00 00 00 00 00 00", false},  // 0x8000 has no positive form
      {"40 01 64 00 00 00 00 00", false},  // digit 100
      {"40 01 00 00 00 00 00 FF", false},
      {"40 64 00 00 00 00 00 00", false},
      {"40 00 00 00 00 00 00 00", false},  // first digit 0 with an exponent: no number
      {"41 00 05 00 00 00 00 00", false},
      {"BF 00 00 00 00 00 00 00", false},  // negated: 41 00
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsRadix100(R(c.bytes)), c.valid) << c.bytes;
    EXPECT_EQ(IsRadix100Str(Hex(c.bytes)), c.valid) << c.bytes;
  }
  EXPECT_FALSE(IsRadix100Str(Hex("40 01 00 00 00 00 00")));  // seven bytes
  // A zero with stray bytes is shown as zero.
  EXPECT_EQ(Radix100ToStr(R("00 00 0C 22 00 00 00 00")), " 0.0");
}

TEST(Radix100, CouldBeText) {
  EXPECT_FALSE(Radix100CouldBeText(R("40 01 00 00 00 00 00 00")));
  const TRadix100 abc = BytesToRadix100("ABCDEFGH");
  EXPECT_EQ(HexOf(abc), "41 42 43 44 45 46 47 48");
  EXPECT_TRUE(Radix100CouldBeText(abc));
  EXPECT_TRUE(IsRadix100(abc));
  EXPECT_EQ(Radix100ToBytes(abc), "ABCDEFGH");
}

// Every number the TI-99/4A can hold survives bytes -> shown text -> bytes.
TEST(Radix100, RandomNumbersRoundTrip) {
  std::mt19937 rng(20261217);
  std::uniform_int_distribution<int> exponent(0, 0x7F), first(1, 99), digit(0, 99), sign(0, 1);
  for (int i = 0; i < 20000; ++i) {
    TRadix100 r{static_cast<uint8_t>(exponent(rng)), static_cast<uint8_t>(first(rng))};
    for (size_t k = 2; k < r.size(); ++k) r[k] = static_cast<uint8_t>(digit(rng));
    if (sign(rng)) {
      const uint16_t w = static_cast<uint16_t>(0x10000 - (r[0] << 8 | r[1]));
      r[0] = static_cast<uint8_t>(w >> 8);
      r[1] = static_cast<uint8_t>(w & 0xFF);
    }
    ASSERT_TRUE(IsRadix100(r)) << HexOf(r);
    const std::string shown = Radix100ToStr(r);
    ASSERT_EQ(HexOf(StrToRadix100(shown)), HexOf(r)) << shown;
  }
}

TEST(Radix100, ParsingIgnoresTheLocale) {
  // Under a locale with a decimal comma the point still separates the fraction.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
    if (std::setlocale(LC_ALL, name)) break;
  EXPECT_EQ(HexOf(StrToRadix100("1.5")), "40 01 32 00 00 00 00 00");
  EXPECT_EQ(Radix100ToStr(R("40 01 32 00 00 00 00 00")), " 1.5");
  EXPECT_TRUE(IsNumberText("1.5"));
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Radix100, NumberTextSyntax) {
  for (const char* yes : {"1", "-1", "+1", "1.", ".5", "1.5E3", "1.5e3", "1E+5", "1e-5", " 2 ", "-0", "007"})
    EXPECT_TRUE(IsNumberText(yes)) << yes;
  for (const char* no : {"", " ", "abc", ".", "-", "1E", "1E+", "E5", "1.5.3", "1,5", "1 2", "--1", "1E5X", "0x10"})
    EXPECT_FALSE(IsNumberText(no)) << no;
}
