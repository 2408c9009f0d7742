// The compiler's custom routine line.
#include <gtest/gtest.h>

#include "workbench/model/build_rules.h"

// The line is always numbered 10000. The names are joined by commas, and an empty list still
// leaves the space after DATA.
TEST(BuildRules, CompilerPatchLine) {
  EXPECT_EQ(CompilerPatchLine({"CLS"}), "10000 DATA CLS");
  EXPECT_EQ(CompilerPatchLine({"CLS", "BEEP", "HCHAR2"}), "10000 DATA CLS,BEEP,HCHAR2");
  EXPECT_EQ(CompilerPatchLine({}), "10000 DATA ");
}
