#pragma once
// Byte-text helpers. All text is 8-bit (std::string of bytes); upper-casing
// touches only a..z, trimming removes bytes 0..32 at both ends.
#include <string>
#include <string_view>
#include <vector>

std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
std::string TrimCtl(std::string_view s);       // removes codes 0..32 at both ends
std::string TrimLeftCtl(std::string_view s);
std::string TrimRightCtl(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EndsWithNoCase(std::string_view s, std::string_view suffix);
// 0-based index of needle in hay compared without regard to case, or npos.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from = 0);

// Splits text into lines at LF, dropping a CR before it. A final line break
// does not start an extra empty line; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// Parses an optionally signed decimal integer (blanks around it allowed).
// Returns false for anything else, including overflow of 32 bits.
bool ParseInt32(std::string_view s, int& out);
