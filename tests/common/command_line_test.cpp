/*
 * Checks how SplitCommandLine handles blanks, tabs, quotes and doubled quotes, and that
 * ReplacePlaceholders substitutes %NAME% marks without regard to case and in a single pass.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

using Args = std::vector<std::string>;

TEST(CommandLine, Split) {
  struct Case {
    const char* text;
    Args want;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog", {"prog"}},
      {"  prog  a   b ", {"prog", "a", "b"}},
      {"\"/opt/my tools/post\" \"%XB%\" x", {"/opt/my tools/post", "%XB%", "x"}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"\"", {"prog", ""}},
      {"prog \"say \"\"hi\"\"\"", {"prog", "say \"hi\""}},
      {"prog \"unterminated arg", {"prog", "unterminated arg"}},
      {"prog\ta", {"prog", "a"}},
  };
  // Quoted parts join the text next to them, a doubled quote inside quotes gives one quote, and an
  // open quote runs to the end of the text.
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.text), c.want) << c.text;
}

TEST(CommandLine, PlaceholdersOnePassWithoutRegardToCase) {
  std::vector<std::pair<std::string, std::string>> ph = {
      {"%SXB%", "/tmp/a b.sxb"}, {"%XBT%", "/tmp/a.xb"}, {"%XB%", "/tmp/A"}, {"%XBM%", "/tmp/A-M"}};
  EXPECT_EQ(ReplacePlaceholders("%sxb%", ph), "/tmp/a b.sxb");
  EXPECT_EQ(ReplacePlaceholders("x%XB%y%XBM%", ph), "x/tmp/Ay/tmp/A-M");
  // A mark without its closing % is left as it is.
  EXPECT_EQ(ReplacePlaceholders("%XB", ph), "%XB");
  // A replacement that itself looks like a placeholder is not searched again.
  std::vector<std::pair<std::string, std::string>> tricky = {{"%A%", "%B%"}, {"%B%", "boom"}};
  EXPECT_EQ(ReplacePlaceholders("%A% %B%", tricky), "%B% boom");
}
