// The option texts of the translator and the tokenizer parsed into their
// typed options.
#include <gtest/gtest.h>

#include "language/sxb_options.h"
#include "language/tokenizer_options.h"

TEST(SxbSwitches, ParsedFromTheOptionText) {
  SxbOptions o = ParseSxbSwitches("-debug -STDLIB  -LCLINK -ASMFILE=\"/my rt/custom.txt\"");
  EXPECT_TRUE(o.debug_lines);
  EXPECT_TRUE(o.standard_library);
  EXPECT_TRUE(o.lower_case_link);
  EXPECT_EQ(o.asm_file, std::optional<std::string>("/my rt/custom.txt"));

  // Switches inside the file name do not count; "-STDLIB" needs its blank.
  o = ParseSxbSwitches("-ASMFILE=\"/-debug -LCLINK -STDLIB /c.txt\"-STDLIB");
  EXPECT_FALSE(o.debug_lines);
  EXPECT_FALSE(o.lower_case_link);
  EXPECT_FALSE(o.standard_library);
  EXPECT_EQ(o.asm_file, std::optional<std::string>("/-debug -LCLINK -STDLIB /c.txt"));

  o = ParseSxbSwitches("");
  EXPECT_FALSE(o.asm_file);
  EXPECT_FALSE(o.debug_lines);
  // An empty name is a name given (the translator then reports the missing file).
  EXPECT_EQ(ParseSxbSwitches("-asmfile=\"\"").asm_file, std::optional<std::string>(""));
}

TEST(SxbSwitches, PackagesJoinedWithTrailingSemicolons) {
  EXPECT_EQ(JoinPackages({}), "");
  EXPECT_EQ(JoinPackages({"/l/a.xbpkg", "/l/b.xbpkg"}), "/l/a.xbpkg;/l/b.xbpkg;");
}

TEST(TokenizeOptions, ParsedFromTheOptionText) {
  xbt::TokenizeOptions o = xbt::ParseTokenizeOptions("-mem=Files(3)  -TiBas -V9T9");
  EXPECT_EQ(o.mem_base, std::optional<std::string>("FILES(3)"));
  EXPECT_TRUE(o.ti_basic);
  EXPECT_EQ(o.header, xbt::HeaderForm::kV9T9);

  o = xbt::ParseTokenizeOptions("-MEM=iv254;v=3");
  EXPECT_EQ(o.mem_base, std::optional<std::string>("IV254"));
  EXPECT_FALSE(o.ti_basic);
  EXPECT_EQ(o.header, xbt::HeaderForm::kTifiles);

  o = xbt::ParseTokenizeOptions("");
  EXPECT_FALSE(o.mem_base);
  EXPECT_EQ(xbt::ParseTokenizeOptions("-mem=").mem_base, std::optional<std::string>(""));
}
