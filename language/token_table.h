#pragma once
// The XB vocabulary: keyword, operator and pseudo tokens as the TI-99/4A's
// Extended BASIC stores them, the atom delimiters, the keyword look-up and the
// readable dump of a tokenized line.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/log.h"

struct TTokenDef {
  const char* Name;
  int32_t Token;
};

constexpr int kTokenCount = 112;
// Rows 0..2 are the pseudo tokens, then the keywords longest first, then "::"
// and the one-character operators and punctuation. Extended BASIC has no
// ALPHA keyword (byte E7 is unused); VALIDATE takes UALPHA, DIGIT, NUMERIC.
extern const std::array<TTokenDef, kTokenCount> TokenTable;
constexpr int kFirstKeywordRow = 3;
constexpr int kKeywordCount = 92;  // rows 3..94 (0-based)

// Pseudo token bytes.
constexpr uint8_t kTokUnquoted = 0xC8;
constexpr uint8_t kTokQuoted = 0xC7;
constexpr uint8_t kTokLineNumber = 0xC9;

// The 17 characters at which a line is cut into atoms.
constexpr std::string_view AtomDelimiters = " !#&()*+,-/:;<=>^";
bool IsAtomDelimiter(unsigned char c);

// Token of name (trimmed, upper-cased a..z), or -1 when no row has that name.
int32_t LookupToken(std::string_view name);

// Readable form of a tokenized line: each byte in hex with "[name] " for a
// known token byte, then the printable bytes in parentheses; cut to 255.
std::string DumpTokens(std::string_view tokens);

// Hands a message, cut to 255 characters, to the given log callback.
void TokenizerLog(const TLogProc& log, int level, std::string_view msg);
