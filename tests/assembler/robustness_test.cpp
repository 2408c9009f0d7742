// Bad input never crashes or hangs: random lines built from the assembler's
// own vocabulary, random bytes, and a COPY file that is a directory.
#include <gtest/gtest.h>

#include <random>

#include "asm_test_support.h"

namespace {

TEST(Robustness, RandomSourcesEndWithAnExitCode) {
  const char* words[] = {"MOV", "LI", "JMP", "DATA", "BYTE", "TEXT", "AORG", "RORG", "DORG", "DSEG", "CSEG", "PSEG",
                         "PEND", "DEND", "CEND", "BSS", "BES", "EVEN", "EQU", "DEF", "REF", "DXOP", "END", "COPY",
                         "IDT", "TITL", "UNL", "LIST", "PAGE", "#if", "#ifdef", "#else", "#endif", "SLA", "XOP",
                         "LDCR", "SBO", "CLR", "LWPI", "STST", "FOO", "X", "B", "RT"};
  const char* operands[] = {"R1", "*R2+", "@L1(R3)", "@L2(R0)", "@L3(R4", ">FFFF", "-1", "'AB'", "'''", "'", "\"",
                            "$", "$+2", "L1-L2", "L1+L2", "EXT", "EXT+1", "70000", "1/0", "12AB", "'ABC'", ",", ",,",
                            "-'X'", "LONGNAME", "-", "*", "@", "()", "R16", "\"x\"", "''''"};
  // A fixed seed makes every run build the same sources, so a failure can be reproduced.
  std::mt19937 rng(12345);
  for (int run = 0; run < 60; ++run) {
    std::string src = "       REF  EXT\r\n";
    // Each of the 60 sources declares EXT and then has 1 to 40 lines. About a third of the lines
    // are labelled L0 to L3, and each line has one word and one to three operands, many of them
    // malformed.
    int lines = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < lines; ++i) {
      std::string line;
      if (rng() % 3 == 0) line += "L" + std::to_string(rng() % 4);
      line += " ";
      line += words[rng() % (sizeof words / sizeof *words)];
      line += " ";
      int n = static_cast<int>(rng() % 3);
      for (int k = 0; k <= n; ++k) {
        if (k) line += ",";
        line += operands[rng() % (sizeof operands / sizeof *operands)];
      }
      src += line + "\r\n";
    }
    AsmRun r = Assemble(src, {"-R", "-L", "-S", "-s", "-P"});
    EXPECT_GE(r.rc, 0);
    // Only an exit code from 0 to 2 is required; getting one at all shows the run neither crashed
    // nor hung.
    EXPECT_LE(r.rc, 2) << src;  // COPY of a missing file gives 2
  }
}

TEST(Robustness, RandomBytes) {
  std::mt19937 rng(99);
  for (int run = 0; run < 20; ++run) {
    std::string src;
    // Each run is 1 to 3000 bytes of any value, NUL and control bytes included.
    size_t n = 1 + rng() % 3000;
    for (size_t i = 0; i < n; ++i) src += static_cast<char>(rng() % 256);
    AsmRun r = Assemble(src, {"-L"});
    EXPECT_TRUE(r.rc == 0 || r.rc == 1 || r.rc == 2) << r.rc;
  }
}

TEST(Robustness, CopyOfAFolderIsAnOpenFailure) {
  TempDir dir;
  std::filesystem::create_directories(dir / "sub");
  AsmRun r = AssembleIn(dir.path(), Lines({"       COPY \"" + (dir / "sub").string() + "\"", "       END"}));
  // A folder cannot be read as a file, so it fails like a missing file, with code 2.
  EXPECT_EQ(r.rc, 2);
}

}  // namespace
