#pragma once
// The SXB editor's colours per token kind of the line scanner, and the HTML
// page of a source in those colours. The page is made from copies of the
// lines: each line gets its number (at least four digits) and two blanks in
// front and is scanned as the editor scans it, so the page shows the colours
// the numbered line would have in the editor.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language/xb_line_scanner.h"

struct XbKindLook {
  uint32_t rgb;  // 0xRRGGBB; black for keywords and blanks
  bool bold;
  bool italic;
};

// How the editor shows a token kind.
XbKindLook LookOfKind(XbTokenKind kind);

// "0001  " for the first line.
std::string NumberedLine(size_t index, std::string_view line);

// The whole page. "&", "<" and ">" are written as entities in the title and
// the lines; the text of the page, without its tags and with the entities
// read back, is the numbered lines, each ended by LF.
std::string RenderXbHtml(const std::vector<std::string>& lines, std::string_view title);
