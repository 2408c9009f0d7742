// Both passes, COPY files and conditional assembly.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "asm_test_support.h"
#include "assembler/asm_context.h"

namespace fs = std::filesystem;

namespace {

TEST(Copy, FileNamedAsGiven) {
  TempDir dir;
  WriteText(dir / "part.asm", Lines({"       DATA 2"}));
  AsmRun r = AssembleIn(dir.path(), Lines({"       DATA 1", "       COPY \"" + (dir / "part.asm").string() + "\"", "       DATA 3",
                                    "       END"}),
                        {"-L"});
  ASSERT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.image.Words(0, 3), (std::vector<uint16_t>{1, 2, 3}));
  // line numbers count the lines of both files
  EXPECT_NE(r.lst.find("  0003 0002 0002         DATA 2"), std::string::npos) << r.lst;
  EXPECT_NE(r.lst.find("  0004 0004 0003         DATA 3"), std::string::npos);
}

TEST(Copy, SearchWithIncludeExtensionsAndSubstitute) {
  TempDir dir;
  fs::create_directories(dir / "inc");
  fs::create_directories(dir / "lib");
  WriteText(dir / "inc" / "defs.a99", Lines({"       DATA >11"}));
  WriteText(dir / "local.asm", Lines({"       DATA >22"}));
  WriteText(dir / "lib" / "util.asm", Lines({"       DATA >33"}));
  WriteText(dir / "zelk.ini", "[CONFIG]\r\nEXTENSIONS=.asm;a99\r\nINCLUDE=.\\," + (dir / "inc").string() +
                                  "\r\n[SUBSTITUTE]\r\nNOEQUALS\r\nLIB:=" + (dir / "lib").string() + "/\r\n");
  // DEFS is found in inc with the a99 extension, local in the source folder with .asm, and
  // lib:UTIL through the substitution. -V reports each copy file's path, keeping the name's case
  // and putting a dot before a99.
  AsmRun r = AssembleIn(dir.path(), Lines({"       COPY \"DEFS\"", "       COPY \"local\"", "       COPY \"lib:UTIL\"", "       END"}),
                        {"-V"});
  ASSERT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.image.Words(0, 3), (std::vector<uint16_t>{0x11, 0x22, 0x33}));
  EXPECT_TRUE(r.Has("* Copy file          : " + (dir / "inc").string() + "/DEFS.a99\n")) << r.out;
  EXPECT_TRUE(r.Has("* Extensions         : .asm;a99\n"));
}

TEST(Copy, ParentOfTheSourceFolder) {
  TempDir dir;
  fs::create_directories(dir / "src");
  WriteText(dir / "up.asm", Lines({"       DATA >44"}));
  WriteText(dir / "src" / "zelk.ini", "[CONFIG]\r\nINCLUDE=.\\..\\\r\n");
  AsmRun r = AssembleIn(dir / "src", Lines({"       COPY \"up.asm\"", "       END"}));
  ASSERT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.image.Word(0), 0x44);
}

TEST(Copy, NestedFilesLoseNoLines) {
  TempDir dir;
  WriteText(dir / "a.asm", Lines({"       DATA 2", "       COPY \"" + (dir / "b.asm").string() + "\"", "       DATA 4"}));
  WriteText(dir / "b.asm", Lines({"       DATA 3"}));
  AsmRun r = AssembleIn(dir.path(), Lines({"       DATA 1", "       COPY \"" + (dir / "a.asm").string() + "\"", "       DATA 5",
                                    "       END"}));
  ASSERT_EQ(r.rc, 0) << r.out;
  // The words come out in source order, so no line of either nested file was dropped or repeated.
  EXPECT_EQ(r.image.Words(0, 5), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
}

TEST(Copy, CycleEndsWithCopyError) {
  TempDir dir;
  // self.asm copies itself twice: without a check the copies would multiply
  std::string self = "       COPY \"" + (dir / "self.asm").string() + "\"";
  WriteText(dir / "self.asm", Lines({"       DATA 7", self, self}));
  // Main copies self.asm once, which assembles DATA 7. Both COPY lines inside it name that file
  // again and each gives one COPY ERROR, so exactly one word, 2 bytes, is written.
  AsmRun r = AssembleIn(dir.path(), Lines({self, "       END"}));
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.Count("COPY ERROR"), 2) << r.out;
  EXPECT_EQ(r.image.BytesWritten(), 2u);
}

TEST(Copy, NestingBeyondEightFiles) {
  TempDir dir;
  for (int i = 1; i <= 9; ++i) {
    std::vector<std::string> lines = {"       DATA " + std::to_string(i)};
    if (i < 9) lines.push_back("       COPY \"" + (dir / ("f" + std::to_string(i + 1) + ".asm")).string() + "\"");
    WriteText(dir / ("f" + std::to_string(i) + ".asm"), Lines(lines));
  }
  // f1 to f8 open eight files deep and each writes one word. f8's COPY of f9 is one level too
  // deep, which gives one COPY ERROR and 16 bytes.
  AsmRun r = AssembleIn(dir.path(), Lines({"       COPY \"" + (dir / "f1.asm").string() + "\"", "       END"}));
  EXPECT_EQ(r.Count("COPY ERROR"), 1) << r.out;
  EXPECT_EQ(r.image.BytesWritten(), 16u);  // f1 to f8
}

TEST(Copy, OnlyRegularFilesOfBoundedSizeAreRead) {
  // A device or a pipe can give bytes without end, a huge file would fill the
  // memory: such a COPY is an error and assembly goes on after it.
  TempDir dir;
  WriteText(dir / "big.asm", "");
  // One byte over the limit; resize_file leaves a hole, so the file takes no real disk space.
  fs::resize_file(dir / "big.asm", zelk::kMaxInputFileSize + 1);  // sparse
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  // /dev/zero never ends, big.asm is over the size limit, and pipe is a FIFO. Each COPY must fail
  // on its own while DATA 1 and DATA 2 still land at 0 and 2.
  for (const std::string& name : {std::string("/dev/zero"), (dir / "big.asm").string(), (dir / "pipe").string()}) {
    AsmRun r = AssembleIn(dir.path(), Lines({"       DATA 1", "       COPY \"" + name + "\"", "       DATA 2", "       END"}));
    EXPECT_EQ(r.rc, 1) << name;
    EXPECT_EQ(r.Count("COPY ERROR"), 1) << name << r.out;
    EXPECT_TRUE(r.Has("*****  COPY ERROR - 0002\n")) << r.out;
    EXPECT_EQ(CompareImage(r.image, {{0, 1}, {2, 2}}), "") << name;
  }
}

TEST(Copy, MissingFileIsFatal) {
  TempDir dir;
  AsmRun r = AssembleIn(dir.path(), Lines({"       DATA 1", "       COPY \"nothere.asm\"", "       END"}));
  // Unlike a COPY error, an open failure ends the run with code 2, a message on stderr and no
  // object file.
  EXPECT_EQ(r.rc, 2);
  EXPECT_EQ(r.err, "Can't open input file <nothere.asm>\n");
  EXPECT_FALSE(fs::exists(dir / "main.obj"));
}

TEST(Conditionals, TenLevelsNestTheEleventhIsTooDeep) {
  std::vector<std::string> src;
  for (int i = 0; i < 10; ++i) src.push_back("#if 1");
  src.push_back("       DATA 1");
  src.push_back("#if 1");
  // Eleven #if are matched by only ten #endif, and the test checks just the depth error; DATA 1
  // inside ten levels still assembles at 0.
  for (int i = 0; i < 10; ++i) src.push_back("#endif");
  src.push_back("       END");
  AsmRun r = Assemble(Lines(src), {});
  EXPECT_EQ(r.Count("NESTING #IF/#IFDEF/#IFNDEF TOO DEEP"), 1) << r.out;
  EXPECT_EQ(r.image.Word(0), 1);
}

TEST(Conditionals, InactiveOuterLevelWins) {
  // The outer #if 0 makes the inner #if 1 and its #else both inactive, so only the outer #else's
  // DATA 3 is assembled.
  AsmRun r = Assemble(Lines({"#if 0", "#if 1", "       DATA 1", "#else", "       DATA 2", "#endif", "#else", "       DATA 3",
                             "#endif", "       END"}),
                      {});
  ASSERT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.image.BytesWritten(), 2u);
  EXPECT_EQ(r.image.Word(0), 3);
}

TEST(Conditionals, Errors) {
  struct C {
    std::vector<std::string> lines;
    const char* error;
  } cases[] = {
      {{"#else"}, "USED #ELSE WITHOUT #IF"},
      {{"#endif"}, "USED #ENDIF WITHOUT #IF"},
      {{"#if 1", "#else", "#else", "#endif"}, "MULTIPLE #ELSE"},
      {{"#elif 1"}, "INVALID DIRECTIVE"},
      {{"#if 1"}, "MISSING #ENDIF"},
      {{"#if", "       DATA 1", "#endif"}, "SYNTAX ERROR"},
  };
  // END is added to each case; each case must give just its one error, exit code 1 and no bytes.
  for (const C& c : cases) {
    std::vector<std::string> lines = c.lines;
    lines.push_back("       END");
    AsmRun r = Assemble(Lines(lines), {});
    SCOPED_TRACE(c.error);
    EXPECT_EQ(r.Count(c.error), 1) << r.out;
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.image.BytesWritten(), 0u);  // "#if" without operand is inactive
  }
}

TEST(Conditionals, IfdefSeesTheSameOutcomeInBothPasses) {
  // LBL is entered only later: false in pass 1; pass 2 replays that outcome,
  // so both passes assemble the same lines and no label goes out of sync.
  AsmRun r = Assemble(Lines({"#ifdef LBL", "       DATA 1", "#endif", "LBL    DATA 2", "       DATA LBL", "       END"}),
                      {});
  EXPECT_EQ(r.Count("PASS1 AND PASS2 SYMBOL ADDRESS OR VALUE OUT OF SYNC"), 0) << r.out;
  EXPECT_EQ(r.Count("BAD FWD REFERENCE"), 1) << r.out;
  EXPECT_EQ(r.image.Words(0, 2), (std::vector<uint16_t>{2, 0}));
  // Here DEFD is defined before it is tested, so #ifdef is true and #ifndef false; the -D option
  // names something else.
  r = Assemble(Lines({"DEFD   EQU  1", "#ifdef DEFD", "       DATA 1", "#endif", "#ifndef DEFD", "       DATA 2", "#endif",
                      "       END"}),
               {"-D", "other"});
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.image.BytesWritten(), 2u);
  EXPECT_EQ(r.image.Word(0), 1);
}

TEST(Passes, LabelOnAnOddAddressMovesWithoutSyncError) {
  // BYTE 1 takes address 0, and CLR moves to the even address 2, taking LBL with it. DATA LBL at 4
  // therefore holds 2, and pass 2 agrees with pass 1.
  AsmRun r = Assemble(Lines({"       BYTE 1", "LBL    CLR  R0", "       DATA LBL", "       END"}), {"-R"});
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.image.Word(4), 2);
}

TEST(Passes, ExternalNameAsLabelKeepsItsChain) {
  // The B opcode is at 0, and its operand word at 2 heads EXT's chain. Using EXT as a label is an
  // error with code 1, but the chain stays {2}.
  AsmRun r = Assemble(Lines({"       REF  EXT", "       B    @EXT", "EXT    DATA 5", "       END"}), {"-R"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.image.refs["EXT"], (std::vector<uint16_t>{2}));
}

}  // namespace
