/*
 * Checks the HTML made from numbered source lines. RenderXbHtml puts the escaped title in the
 * title tag and the lines in a pre block, with coloured spans. BodyText strips that markup back to
 * the visible text, so it can be compared with NumberedLine output.
 */
#include "language/xb_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text a browser shows of the page's body: tags dropped, the three
// entities read back.
std::string BodyText(const std::string& html) {
  const size_t pre = html.find("<pre");
  // The body starts after the '>' that closes the pre tag, so any attributes on that tag are
  // skipped.
  const size_t from = html.find('>', pre) + 1;
  const std::string body = html.substr(from, html.find("</pre>") - from);
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '<') {
      i = body.find('>', i);
      continue;
    }
    if (body[i] == '&') {
      const size_t semi = body.find(';', i);
      const std::string name = body.substr(i + 1, semi - i - 1);
      // Only the three escapes are decoded; any other entity reads as '?' and fails the
      // comparison.
      out += name == "amp" ? '&' : name == "lt" ? '<' : name == "gt" ? '>' : '?';
      i = semi;
      continue;
    }
    out += body[i];
  }
  return out;
}

std::string Title(const std::string& html) {
  // 7 is the length of the opening title tag.
  const size_t a = html.find("<title>") + 7;
  return html.substr(a, html.find("</title>") - a);
}

}  // namespace

TEST(XbHtml, TextIsTheNumberedSource) {
  const std::vector<std::string> lines = {"100 IF A<B THEN PRINT \"x&y\" ! a>b", "", "110 CALL CLEAR // done",
                                          "  MOV R1,R2   * copy", "\xE9\xA0<>&"};
  const std::string html = RenderXbHtml(lines, "Quorvel SXB: a&b<c>.html");
  std::string expected;
  for (size_t i = 0; i < lines.size(); ++i) expected += NumberedLine(i, lines[i]) + "\n";
  EXPECT_EQ(BodyText(html), expected);
  EXPECT_EQ(Title(html), "Quorvel SXB: a&amp;b&lt;c&gt;.html");
  // Finding no "<B" shows that the "<" of A<B was escaped and not emitted as a tag.
  EXPECT_EQ(html.find("<B"), std::string::npos);
}

TEST(XbHtml, NumbersAndColours) {
  EXPECT_EQ(NumberedLine(0, "X"), "0001  X");
  // A line's number is its index plus one, zero-padded to four digits, and it grows to five digits
  // past 9999 instead of being cut.
  EXPECT_EQ(NumberedLine(9999, "X"), "10000  X");
  const std::string html = RenderXbHtml({"PRINT 12 // c"}, "t");
  // Keyword bold black, number navy, comment teal bold italic: the editor's looks.
  EXPECT_NE(html.find("<span style=\"color:#000000;font-weight:bold\">PRINT</span>"), std::string::npos);
  EXPECT_NE(html.find("<span style=\"color:#000080\">12</span>"), std::string::npos);
  EXPECT_NE(html.find("color:#008080;font-weight:bold;font-style:italic\">// c</span>"), std::string::npos);
}

TEST(XbHtml, TenThousandLines) {
  std::vector<std::string> lines(10001, "PRINT");
  const std::string text = BodyText(RenderXbHtml(lines, "t"));
  EXPECT_NE(text.find("\n10000  PRINT\n10001  PRINT\n"), std::string::npos);
  EXPECT_EQ(text.substr(0, 12), "0001  PRINT\n");
}
