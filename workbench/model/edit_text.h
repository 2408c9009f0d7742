#pragma once
// The Edit menu's text work without Qt: the find engine over a page's whole
// text and over the cells of a grid, the line-wise replace of the XB page,
// the comment toggle and the Uppercase Beautifier.
//
// Positions are byte positions of the 8-bit text; the case-blind search folds
// the letters a-z only, so no position ever shifts. An empty find text
// matches nothing.
#include <string>
#include <string_view>
#include <vector>

#include "common/log.h"

// 1-based position of needle in text at or after the 1-based position from,
// or 0.
int FindInText(std::string_view text, std::string_view needle, int from, bool matchCase);

// Index of the first cell at or after from whose text holds needle (always
// case-blind), or -1. Cells are numbered row by row.
int FindInCells(const std::vector<std::string>& cells, std::string_view needle, int from);

// line with needle replaced by replacement: every occurrence, or only the
// first.
std::string ReplaceInLine(std::string_view line, std::string_view needle, std::string_view replacement, bool all,
                          bool matchCase);

// "//" removed (its first occurrence) from a line that begins with it after
// blanks, else put in front.
std::string ToggleCommentLine(std::string_view line);

// The Beautifier's words: the keywords of the token table, then the standard
// CALLs and SXB words.
const std::vector<std::string>& BeautifierKeywords();

// line with each word of its code part that is one of keywords in upper
// case. Quoted text, comments and what follows DATA stay as they are; log
// gets the steps at level 5.
std::string BeautifyLine(std::string_view line, const std::vector<std::string>& keywords, const TLogProc& log = {});
