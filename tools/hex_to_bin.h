#pragma once
// "Hex to BIN$": turns hexadecimal digits buried in any text into quoted
// strings for Extended BASIC's BIN$ (by default DATA lines), and the small
// text tools that clean such text first. Texts are UTF-16 as an edit control
// holds them, so positions and lengths match the control's columns.
//
// A line break is any of "\n", "\r", "\v", U+2028 and U+2029.
#include <string>
#include <string_view>

namespace hex_to_bin {

// Texts of the dialog.
inline constexpr const char* kIntro =
    "This utility allows you to extract HEX-Code out of a text. Paste your text to the first window, use the "
    "provided tools and make manual adjustments. Spaces will substitute removed characters. See Mouse-Over hints "
    "for details,";
inline constexpr const char* kMaxCharHint = "Maximum resulting binary characters";
// Added to the hint while 2 x "max Char" digits exceed an XB string.
inline constexpr const char* kMaxCharTooLong =
    " (more than 127 give quoted strings longer than the 255 characters an XB string can hold)";
inline constexpr int kXbStringMax = 255;
inline constexpr const char* kRemoveColsCaption = "Remove Cols: ";

struct BinOptions {
  int maxChars = 96;          // binary characters a line holds: 2 x maxChars digits
  bool dataStatements = true;  // lines start with "DATA "
  bool ignoreCrlf = false;     // line breaks do not end a string
  bool ignoreTab = false;      // TABs do not end a string
  bool uppercase = true;       // digits are upper-cased
};

bool IsHexDigit16(char16_t c);
bool IsLineBreak16(char16_t c);

// The "max Char" field: the number it holds (blanks around it allowed).
// False for anything that is not a number.
bool ParseMaxChars(std::u16string_view text, int& out);
// The "max Char" hint for a value.
std::string MaxCharHint(int maxChars);

// "Create BIN$": every run of digits between separators (line breaks and
// TABs unless ignored) gives lines of at most 2 x maxChars digits, quoted,
// behind "DATA " when asked; lines are joined with "\n". Every other
// character is skipped. maxChars 0 gives nothing.
std::u16string CreateBinStrings(std::u16string_view input, const BinOptions& options);

// "Remove Non-Hex": every character but hexadecimal digits, TAB and line
// breaks becomes a blank; with sibling, so does a digit with no digit beside
// it. The text keeps its length.
std::u16string RemoveNonHex(std::u16string_view text, bool sibling);

// "Condense Text": every two blanks removed, then each line trimmed of
// characters up to the blank and empty lines deleted.
std::u16string CondenseText(std::u16string_view text);

// "Replace All": case-sensitive; an empty from changes nothing.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to);

// The byte-list conversion: removes "byte", runs of eight blanks, ">0" and
// "," in this order ("byte >0A,>0F" gives " AF"); meant for lists of
// nibbles >00..>0F.
std::u16string ByteListToHex(std::u16string_view text);

// "Remove Cols": every line keeps its first start characters and what lies
// behind character end; lines no longer than start stay. Nothing changes
// when start >= end.
std::u16string RemoveColumns(std::u16string_view text, int start, int end);

// The label of the column marks: "Remove Cols: " or "Remove Cols: 2 to 5".
std::string RemoveColsLabel(int start, int end);

}  // namespace hex_to_bin
