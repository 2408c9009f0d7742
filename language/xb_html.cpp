/*
 * Builds one HTML page from source lines, coloured token by token as the editor colours them.
 * RenderXbHtml numbers each line with NumberedLine, scans that numbered copy with ScanXbLine, and
 * takes each token's colour and style from LookOfKind. It writes the escaped text inside a span
 * coloured by Rgb.
 */
#include "language/xb_html.h"

#include <cstdio>

#include "language/char_classes.h"

namespace {

// Only &, < and > are replaced; every other byte, quotes and bytes above 127 included, is copied
// as it is.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

std::string Rgb(uint32_t rgb) {
  char buf[8];
  // Keeps the low 24 bits as six upper-case hex digits after '#', so 0x008080 gives "#008080" and
  // fills the 8-byte buffer with its NUL.
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return buf;
}

}  // namespace

XbKindLook LookOfKind(XbTokenKind kind) {
  switch (kind) {
    case XbTokenKind::Comment: return {0x008080, true, true};  // teal
    case XbTokenKind::Identifier:
    case XbTokenKind::Unclassified: return {0xFF0000, false, false};  // red
    case XbTokenKind::Keyword: return {0x000000, true, false};
    case XbTokenKind::Number: return {0x000080, false, false};  // navy
    case XbTokenKind::String: return {0x800080, false, false};  // purple
    case XbTokenKind::Symbol: return {0x008000, false, false};  // green
    case XbTokenKind::Space: break;
  }
  return {0x000000, false, false};
}

std::string NumberedLine(size_t index, std::string_view line) {
  // index is 0-based, so index 41 gives "0042  " before the text.
  std::string s = ZeroPad(static_cast<int32_t>(index + 1), 4);
  s += "  ";
  s += line;
  return s;
}

std::string RenderXbHtml(const std::vector<std::string>& lines, std::string_view title) {
  std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"ISO-8859-1\">\n<title>";
  AppendEscaped(out, title);
  out +=
      "</title>\n</head>\n<body style=\"background-color:#FFFFFF\">\n"
      "<pre style=\"font-family:'Courier New',monospace;font-size:20px;color:#000000\">";
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line = NumberedLine(i, lines[i]);
    size_t scanned = 0;
    for (const XbToken& t : ScanXbLine(line)) {
      // Tokens are contiguous from column 0, so the end of the last one shows how far the scanner
      // got.
      scanned = static_cast<size_t>(t.start + t.length);
      const std::string_view text =
          std::string_view(line).substr(static_cast<size_t>(t.start), static_cast<size_t>(t.length));
      const XbKindLook look = LookOfKind(t.kind);
      // Blank runs get no span and stay in the pre element's black.
      if (t.kind == XbTokenKind::Space) {
        AppendEscaped(out, text);
        continue;
      }
      out += "<span style=\"color:" + Rgb(look.rgb);
      if (look.bold) out += ";font-weight:bold";
      if (look.italic) out += ";font-style:italic";
      out += "\">";
      AppendEscaped(out, text);
      out += "</span>";
    }
    // Bytes after a NUL, which ends the scanned text, are kept as they are.
    if (scanned < line.size()) AppendEscaped(out, std::string_view(line).substr(scanned));
    out += '\n';
  }
  out += "</pre>\n</body>\n</html>\n";
  return out;
}
