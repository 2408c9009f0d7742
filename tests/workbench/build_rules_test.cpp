// The option strings of the build and the compiler's custom routine line.
#include <gtest/gtest.h>

#include "workbench/build_rules.h"

TEST(BuildRules, TranslatorOptions) {
  // Debug lines and the standard library: -debug, a blank, -STDLIB, a blank,
  // then -ASMFILE= with the quoted path.
  EXPECT_EQ(TranslatorOptions(true, true, false, "/rt/custom.txt"), "-debug -STDLIB -ASMFILE=\"/rt/custom.txt\"");
  EXPECT_EQ(TranslatorOptions(false, false, true, "/my rt/custom.txt"), " -LCLINK -ASMFILE=\"/my rt/custom.txt\"");
  EXPECT_EQ(TranslatorOptions(true, true, true, ""), "-debug -STDLIB  -LCLINK ");
  EXPECT_EQ(TranslatorOptions(false, false, false, ""), "");
}

TEST(BuildRules, TokenizerOptions) {
  // "auto", TI BASIC and V9T9: -mem=auto, two blanks, -TiBas, a blank, -V9T9.
  EXPECT_EQ(TokenizerOptions("auto", true, true), "-mem=auto  -TiBas -V9T9");
  EXPECT_EQ(TokenizerOptions("Files(3)", false, false), "-mem=Files(3) ");
  EXPECT_EQ(TokenizerOptions("IV254", false, true), "-mem=IV254  -V9T9");
}

TEST(BuildRules, CompilerPatchLine) {
  EXPECT_EQ(CompilerPatchLine({"CLS"}), "10000 DATA CLS");
  EXPECT_EQ(CompilerPatchLine({"CLS", "BEEP", "HCHAR2"}), "10000 DATA CLS,BEEP,HCHAR2");
  EXPECT_EQ(CompilerPatchLine({}), "10000 DATA ");
}
