/*
 * Holds the XB token table and the helpers built on it. LookupToken maps a name to its byte
 * through a hash index built once on first use. DumpTokens maps bytes back to names by scanning
 * the table for log output. TokenizerLog hands messages to a callback.
 */
#include "language/token_table.h"

#include <unordered_map>

#include "common/text.h"
#include "language/char_classes.h"

// The pseudo rows are named in mixed case, so LookupToken, which upper-cases its input, never
// finds them; DumpTokens still uses these names for C7, C8 and C9.
const std::array<TTokenDef, kTokenCount> TokenTable = {{
    {"Unquotedstring", 0xC8}, {"Quotedstring", 0xC7}, {"Linenumber", 0xC9},
    // keywords, longest first
    {"SEQUENTIAL", 0xF6}, {"PERMANENT", 0xFB}, {"RANDOMIZE", 0x95}, {"INTERNAL", 0xF5},
    {"RELATIVE", 0xF4}, {"VALIDATE", 0xFE}, {"VARIABLE", 0xF3}, {"DISPLAY", 0xA2},
    {"NUMERIC", 0xE8}, {"RESTORE", 0x94}, {"SUBEXIT", 0xA7}, {"UNBREAK", 0x8F},
    {"UNTRACE", 0x91}, {"WARNING", 0xA6}, {"ACCEPT", 0xA4}, {"APPEND", 0xF9},
    {"DELETE", 0x99}, {"LINPUT", 0xAA}, {"OPTION", 0x9E}, {"OUTPUT", 0xF7},
    {"RETURN", 0x88}, {"SUBEND", 0xA8}, {"UALPHA", 0xEA}, {"UPDATE", 0xF8},
    {"BREAK", 0x8E}, {"CLOSE", 0xA0}, {"DIGIT", 0xE9},
    {"ERASE", 0xEF}, {"ERROR", 0xA5}, {"FIXED", 0xFA}, {"GOSUB", 0x87},
    {"IMAGE", 0xA3}, {"INPUT", 0x92}, {"PRINT", 0x9C}, {"TRACE", 0x90},
    {"USING", 0xED}, {"BASE", 0xF1}, {"BEEP", 0xEE}, {"CALL", 0x9D},
    {"CHR$", 0xD6}, {"DATA", 0x93}, {"ELSE", 0x81}, {"GOTO", 0x86},
    {"NEXT", 0x96}, {"OPEN", 0x9F}, {"READ", 0x97}, {"RPT$", 0xE1},
    {"SEG$", 0xD8}, {"SIZE", 0xEB}, {"STEP", 0xB2}, {"STOP", 0x98},
    {"STR$", 0xDB}, {"THEN", 0xB0}, {"ABS", 0xCB}, {"ALL", 0xEC},
    {"AND", 0xBB}, {"ASC", 0xDC}, {"ATN", 0xCC}, {"COS", 0xCD},
    {"DEF", 0x89}, {"DIM", 0x8A}, {"END", 0x8B}, {"EOF", 0xCA},
    {"EXP", 0xCE}, {"FOR", 0x8C}, {"INT", 0xCF}, {"LEN", 0xD5},
    {"LET", 0x8D}, {"LOG", 0xD0}, {"MAX", 0xDF}, {"MIN", 0xE0},
    {"NOT", 0xBD}, {"POS", 0xD9}, {"REC", 0xDE}, {"REM", 0x9A},
    {"RND", 0xD7}, {"RUN", 0xA9}, {"SGN", 0xD1}, {"SIN", 0xD2},
    {"SQR", 0xD3}, {"SUB", 0xA1}, {"TAB", 0xFC}, {"TAN", 0xD4},
    {"VAL", 0xDA}, {"XOR", 0xBC}, {"AT", 0xF0}, {"GO", 0x85},
    {"IF", 0x84}, {"ON", 0x9B}, {"OR", 0xBA}, {"PI", 0xDD},
    {"TO", 0xB1},
    // statement separator, operators and punctuation
    {"::", 0x82}, {"^", 0xC5}, {"-", 0xC2}, {",", 0xB3},
    {";", 0xB4}, {":", 0xB5}, {"!", 0x83}, {"(", 0xB7},
    {")", 0xB6}, {"*", 0xC3}, {"/", 0xC4}, {"&", 0xB8},
    {"#", 0xFD}, {"+", 0xC1}, {"<", 0xBF}, {"=", 0xBE},
    {">", 0xC0},
}};

bool IsAtomDelimiter(unsigned char c) { return c != 0 && AtomDelimiters.find(static_cast<char>(c)) != std::string_view::npos; }

int32_t LookupToken(std::string_view name) {
  // Example: "  goto" trims and upper-cases to GOTO and gives 0x86; text that trims to nothing
  // returns -1 before the index is built or searched.
  std::string n = UpperAscii(TrimCtl(name));
  if (n.empty()) return -1;
  // The tokenizer looks up every atom: an index of the rows (the first row of
  // a name wins, as in a scan from the top) instead of a scan of all rows.
  static const std::unordered_map<std::string_view, int32_t> index = [] {
    std::unordered_map<std::string_view, int32_t> m;
    // Keys are views into the table's string literals, which live for the whole run, so they stay
    // valid after m is built.
    for (const auto& row : TokenTable) m.emplace(row.Name, row.Token);
    return m;
  }();
  auto it = index.find(n);
  return it == index.end() ? -1 : it->second;
}

std::string DumpTokens(std::string_view tokens) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : tokens) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
    const char* name = nullptr;
    // Only bytes 0x80 and up are looked up, and the first matching row names the byte; for
    // example, 86 C9 00 64 dumps as "86[GOTO] C9[Linenumber] 00 64 " before the parenthesised
    // part.
    if (b >= 0x80)
      for (const auto& row : TokenTable)
        if (row.Token == b) {
          name = row.Name;
          break;
        }
    if (name) {
      out += '[';
      out += TrimCtl(name);
      out += "] ";
    } else {
      out += ' ';
    }
  }
  out += '(';
  for (unsigned char b : tokens) out += IsPrintable(b) ? static_cast<char>(b) : '?';
  out += ')';
  // The cut applies to the whole text. From 85 token bytes on, the hex part alone reaches 255
  // characters (3 per byte, more for named ones), so the parenthesised part is lost.
  if (out.size() > 255) out.resize(255);
  return out;
}

void TokenizerLog(const TLogProc& log, int level, std::string_view msg) {
  // An empty callback drops the message.
  if (!log) return;
  std::string m(msg.substr(0, 255));
  log(level, m);
}
