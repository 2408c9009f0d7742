/*
 * Checks the keyword table used by the tokenizer and the helpers built on it. The tests cover the
 * name-to-byte lookup, that each byte appears only once, and that the keyword rows run longest
 * first. They also cover the atom delimiter set, the text form of a token dump, and the
 * 255-character cap on log messages.
 */
#include "language/token_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

// Every keyword with its byte, as Extended BASIC stores it.
TEST(TokenTable, EveryKeywordsByte) {
  // std::map iterates by name, so these checks do not follow table order; the table order is
  // tested separately below.
  const std::map<std::string, int> want = {
      {"SEQUENTIAL", 0xF6}, {"PERMANENT", 0xFB}, {"RANDOMIZE", 0x95}, {"INTERNAL", 0xF5}, {"RELATIVE", 0xF4},
      {"VALIDATE", 0xFE},   {"VARIABLE", 0xF3},  {"DISPLAY", 0xA2},   {"NUMERIC", 0xE8},  {"RESTORE", 0x94},
      {"SUBEXIT", 0xA7},    {"UNBREAK", 0x8F},   {"UNTRACE", 0x91},   {"WARNING", 0xA6},  {"ACCEPT", 0xA4},
      {"APPEND", 0xF9},     {"DELETE", 0x99},    {"LINPUT", 0xAA},    {"OPTION", 0x9E},   {"OUTPUT", 0xF7},
      {"RETURN", 0x88},     {"SUBEND", 0xA8},    {"UALPHA", 0xEA},    {"UPDATE", 0xF8},   {"BREAK", 0x8E},
      {"CLOSE", 0xA0},     {"DIGIT", 0xE9},     {"ERASE", 0xEF},    {"ERROR", 0xA5},
      {"FIXED", 0xFA},      {"GOSUB", 0x87},     {"IMAGE", 0xA3},     {"INPUT", 0x92},    {"PRINT", 0x9C},
      {"TRACE", 0x90},      {"USING", 0xED},     {"BASE", 0xF1},      {"BEEP", 0xEE},     {"CALL", 0x9D},
      {"CHR$", 0xD6},       {"DATA", 0x93},      {"ELSE", 0x81},      {"GOTO", 0x86},     {"NEXT", 0x96},
      {"OPEN", 0x9F},       {"READ", 0x97},      {"RPT$", 0xE1},      {"SEG$", 0xD8},     {"SIZE", 0xEB},
      {"STEP", 0xB2},       {"STOP", 0x98},      {"STR$", 0xDB},      {"THEN", 0xB0},     {"ABS", 0xCB},
      {"ALL", 0xEC},        {"AND", 0xBB},       {"ASC", 0xDC},       {"ATN", 0xCC},      {"COS", 0xCD},
      {"DEF", 0x89},        {"DIM", 0x8A},       {"END", 0x8B},       {"EOF", 0xCA},      {"EXP", 0xCE},
      {"FOR", 0x8C},        {"INT", 0xCF},       {"LEN", 0xD5},       {"LET", 0x8D},      {"LOG", 0xD0},
      {"MAX", 0xDF},        {"MIN", 0xE0},       {"NOT", 0xBD},       {"POS", 0xD9},      {"REC", 0xDE},
      {"REM", 0x9A},        {"RND", 0xD7},       {"RUN", 0xA9},       {"SGN", 0xD1},      {"SIN", 0xD2},
      {"SQR", 0xD3},        {"SUB", 0xA1},       {"TAB", 0xFC},       {"TAN", 0xD4},      {"VAL", 0xDA},
      {"XOR", 0xBC},        {"AT", 0xF0},        {"GO", 0x85},        {"IF", 0x84},       {"ON", 0x9B},
      {"OR", 0xBA},         {"PI", 0xDD},        {"TO", 0xB1},        {"::", 0x82},       {"^", 0xC5},
      {"-", 0xC2},          {",", 0xB3},         {";", 0xB4},         {":", 0xB5},        {"!", 0x83},
      {"(", 0xB7},          {")", 0xB6},         {"*", 0xC3},         {"/", 0xC4},        {"&", 0xB8},
      {"#", 0xFD},          {"+", 0xC1},         {"<", 0xBF},         {"=", 0xBE},        {">", 0xC0},
  };
  for (const auto& [name, tok] : want) EXPECT_EQ(LookupToken(name), tok) << name;
  // The table holds exactly these rows plus the three pseudo rows, each byte once.
  EXPECT_EQ(TokenTable.size(), want.size() + 3);
  std::set<int> bytes;
  // set::insert gives false in .second for a byte already present, so any repeated token, pseudo
  // rows included, fails and names its row.
  for (const auto& row : TokenTable) EXPECT_TRUE(bytes.insert(row.Token).second) << row.Name;
  // Keywords are ordered longest first.
  for (int i = kFirstKeywordRow + 1; i < kFirstKeywordRow + kKeywordCount; ++i)
    EXPECT_LE(std::string(TokenTable[i].Name).size(), std::string(TokenTable[i - 1].Name).size()) << TokenTable[i].Name;
  // The row right after the last keyword row holds "::".
  EXPECT_STREQ(TokenTable[kFirstKeywordRow + kKeywordCount].Name, "::");
}

TEST(TokenTable, LookupEdgeCases) {
  // Lookup ignores surrounding blanks and letter case, so "  print " finds PRINT at 9C.
  EXPECT_EQ(LookupToken("  print "), 0x9C);
  EXPECT_EQ(LookupToken("Print"), 0x9C);
  // A pseudo row's name gives -1 in any letter case, so it cannot be looked up as a keyword.
  EXPECT_EQ(LookupToken("QUOTEDSTRING"), -1);
  EXPECT_EQ(LookupToken("Quotedstring"), -1);
  EXPECT_EQ(LookupToken(""), -1);
  EXPECT_EQ(LookupToken("ALPHA"), -1);  // no such keyword: E7 is unused
  EXPECT_EQ(LookupToken("   "), -1);
  // An inner blank is not removed, so "GO TO" is no keyword even though GO and TO are.
  EXPECT_EQ(LookupToken("GO TO"), -1);
  EXPECT_EQ(LookupToken("PRINT$"), -1);
}

TEST(TokenTable, AtomDelimiters) {
  for (char c : std::string(" !#&()*+,-/:;<=>^")) EXPECT_TRUE(IsAtomDelimiter(static_cast<unsigned char>(c))) << c;
  for (char c : std::string(".$\"@_A0z")) EXPECT_FALSE(IsAtomDelimiter(static_cast<unsigned char>(c))) << c;
  EXPECT_FALSE(IsAtomDelimiter(0));
  // 17 is the count of the string above: the blank plus 16 signs.
  EXPECT_EQ(AtomDelimiters.size(), 17u);
}

TEST(TokenTable, DumpTokens) {
  // Each byte is shown in hex, with a bracketed name when it has one. The bytes then follow as
  // text in parentheses, where 9C, C7 and 01 print as '?' and 41 as 'A'.
  EXPECT_EQ(DumpTokens(std::string("\x9C\xC7\x01\x41", 4)), "9C[PRINT] C7[Quotedstring] 01 41 (???A)");
  EXPECT_EQ(DumpTokens("\xC6"), "C6 (?)");
  EXPECT_EQ(DumpTokens(""), "()");
  std::string longline(100, '\x9C');
  // 100 tokens make a dump far over 255 characters; it is cut to exactly 255, so the closing
  // parenthesis is lost.
  std::string d = DumpTokens(longline);
  EXPECT_EQ(d.size(), 255u);
  EXPECT_NE(d.back(), ')');
}

TEST(TokenTable, LogWrapperCutsTo255) {
  std::string got;
  int lvl = -9;
  // The callback gets the level unchanged and the message cut from 300 to 255 characters.
  TokenizerLog([&](int l, const std::string& m) { lvl = l, got = m; }, 1, std::string(300, 'x'));
  EXPECT_EQ(lvl, 1);
  EXPECT_EQ(got.size(), 255u);
  // With a null callback the call just returns.
  TokenizerLog(nullptr, 0, "no callback, no crash");
}
