#pragma once
// The line scanner behind the SXB editor's colouring: one line of bytes in,
// its tokens (start, length, kind) out. Extended BASIC and SXB keywords,
// numbers, strings, symbols and comments are recognised, and on a line that
// holds an embedded TMS9900 instruction (the mnemonic starting in the eighth
// column after a blank) the mnemonic and the comment after its operands.
//
// Every line is scanned on its own: no state survives from one line to the
// next, so scanning one changed line gives the same tokens as scanning the
// whole text again. The tokens cover the line without gaps, up to the end of
// the view or up to its first NUL byte, which ends the text.
#include <cstdint>
#include <string_view>
#include <vector>

// Token kinds; the numbers are the kind numbers the colouring and exporters
// use (3, end of line, is never part of a token list).
enum class XbTokenKind : uint8_t {
  Comment = 0,
  Identifier = 1,
  Keyword = 2,  // also a recognised TMS9900 mnemonic
  Number = 4,
  Space = 5,  // blanks, control characters and line ends
  String = 6,
  Symbol = 7,
  Unclassified = 8,
};

struct XbToken {
  int32_t start;   // 0-based byte index in the line
  int32_t length;  // in bytes, at least 1
  XbTokenKind kind;
  bool operator==(const XbToken&) const = default;
};

// Scans one line. A line may still carry its line end (CR, LF or CR LF):
// those bytes become space tokens and end comments and strings.
std::vector<XbToken> ScanXbLine(std::string_view line);

// The editor's word characters: 0-9, A-Z, "_", a-z and the bytes 128-255.
bool IsXbWordChar(unsigned char c);
