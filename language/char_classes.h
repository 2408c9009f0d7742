#pragma once
// Character classes and the small text routines that every XB/SXB reader
// shares: class tests, the code-part word search, the first statement's
// length, whole-identifier replacement, zero padding and the column layout of
// an assembler source line.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One 32-bit flag word for each byte value.
enum CharClassFlag : uint32_t {
  kCcUpper = 0x01,
  kCcLower = 0x02,
  kCcDigit = 0x04,
  kCcWhite = 0x08,
  kCcPunct = 0x10,
  kCcControl = 0x20,  // the blank carries it too
  kCcHexLetter = 0x40,
  kCcBlank = 0x80,
};

extern const std::array<uint32_t, 256> CharClassTable;

inline bool IsCharClass(unsigned char c, uint32_t mask) { return (CharClassTable[c] & mask) != 0; }
inline bool IsAlphaNum(unsigned char c) { return IsCharClass(c, 0x07); }
inline bool IsAlpha(unsigned char c) { return IsCharClass(c, 0x03); }
inline bool IsDigit(unsigned char c) { return IsCharClass(c, 0x04); }
inline bool IsPrintable(unsigned char c) { return IsCharClass(c, 0x97); }
inline bool IsCtrlOrBlank(unsigned char c) { return IsCharClass(c, 0x20); }
inline bool IsHexDigit(unsigned char c) { return IsCharClass(c, 0x44); }

// 1-based position of word in the code part of line, without regard to case;
// quoted text is masked, a DATA line and a "*" comment line have no code part,
// text from "//" or "!" on is ignored (unless the word is that marker). 0 when
// absent or when word is empty.
int FindCodePos(std::string_view word, std::string_view line);

// Number of characters of line before its first "::" outside quoted text; the
// whole line for a DATA line.
int FirstStatementEnd(std::string_view line);

// Replaces every whole-identifier occurrence of old_name in the code part of
// line by new_name (exactly as given). Lines of any length are handled.
void ReplaceIdentifier(std::string_view old_name, std::string_view new_name, std::string& line);

// Decimal text of value preceded by zeros up to width (at most ten zeros).
std::string ZeroPad(int32_t value, int32_t width);

// One assembler source line: trimmed label to column 7, instruction to column
// 20, two blanks, then the comment; cut to 255 characters.
std::string FormatAsmLine(std::string_view label, std::string_view instruction, std::string_view comment);
