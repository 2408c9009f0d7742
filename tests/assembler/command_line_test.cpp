// The zelk program as the workbench runs it: command line, settings file,
// messages and exit codes, through the real executable.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "asm_test_support.h"
#include "assembler/asm_context.h"
#include "assembler/asm_texts.h"
#include "common/ini_file.h"

namespace fs = std::filesystem;

namespace {

// Every standard output checked here starts with this banner and a blank line, the usage text
// included.
const std::string kBannerLine = "*Zelk Cross Assembler v3.5/d\n\n";

// Rebuilds the expected usage text from kUsageLines, ending each line with LF.
std::string UsageText() {
  std::string s;
  for (const char* l : zelk::kUsageLines) s += std::string(l) + "\n";
  return s;
}

TEST(CommandLine, UsageWithoutArgumentsOrWithQuestionMark) {
  TempDir dir;
  // With no arguments, and with "?" placed before a valid -I, both runs give exit code 1 and the
  // usage text, so "?" wins over a named source.
  for (std::vector<std::string> args : {std::vector<std::string>{}, std::vector<std::string>{"?", "-Ix.asm"}}) {
    ProcessRun r = RunZelkProcess(dir.path(), args);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, kBannerLine + UsageText());
  }
  EXPECT_EQ(zelk::kUsageLines[4], std::string("Example: Zelk -Iprogram.asm -L -R -S"));
}

TEST(CommandLine, ExitCodeZeroAndDefaultFileNames) {
  TempDir dir;
  WriteText(dir / "prog.asm", Lines({"       CLR  R1", "       END"}));
  ProcessRun r = RunZelkProcess(dir.path(), {"-Iprog.asm", "-R", "-L"});
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.out, kBannerLine);
  EXPECT_EQ(r.err, "");
  // With -R, R1 is 1, so CLR R1 encodes as >04C0 | 1 = >04C1. The object and list names come from
  // the source name.
  EXPECT_EQ(LoadObject(ReadText(dir / "prog.obj")).Word(0), 0x04C1);
  EXPECT_TRUE(fs::exists(dir / "prog.lst"));
}

TEST(CommandLine, ExitCodeOneForAssemblyErrors) {
  TempDir dir;
  WriteText(dir / "bad.asm", Lines({"       CLR  R1", "       END"}));  // R1 undefined without -R
  ProcessRun r = RunZelkProcess(dir.path(), {"-I", "bad.asm"});
  EXPECT_EQ(r.rc, 1);
  // The number after the error text is the source line, 0001.
  EXPECT_EQ(r.out, kBannerLine + " PASS 2 ERRORS\n*****  UNDEFINED SYMBOL - 0001\n");
}

TEST(CommandLine, ExitCodeOneWithoutInput) {
  TempDir dir;
  // "-R file.asm" takes file.asm as the value of -R: no source is named
  WriteText(dir / "file.asm", Lines({"       END"}));
  ProcessRun r = RunZelkProcess(dir.path(), {"-R", "file.asm"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, "No input file\n");
  EXPECT_FALSE(fs::exists(dir / "file.obj"));
}

TEST(CommandLine, CompressedIsRefusedBeforeAnyFileIsTouched) {
  TempDir dir;
  WriteText(dir / "p.asm", Lines({"       DATA 1", "       END"}));
  WriteText(dir / "p.obj", "previous object");
  // -C is rejected with rc 1 and kMsgCompressed, and the existing p.obj keeps its text.
  ProcessRun r = RunZelkProcess(dir.path(), {"-Ip.asm", "-C"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, zelk::kMsgCompressed);
  EXPECT_EQ(ReadText(dir / "p.obj"), "previous object");
}

TEST(CommandLine, ExitCodeTwoForAMissingSource) {
  TempDir dir;
  ProcessRun r = RunZelkProcess(dir.path(), {"-Inothere.asm"});
  EXPECT_EQ(r.rc, 2);
  // A source that cannot be opened gives rc 2, and its name is quoted back in angle brackets.
  EXPECT_EQ(r.err, "Can't open input file <nothere.asm>\n");
}

TEST(CommandLine, ExitCodeThreeForOutputFiles) {
  TempDir dir;
  WriteText(dir / "p.asm", Lines({"       DATA 1", "       END"}));
  ProcessRun r = RunZelkProcess(dir.path(), {"-Ip.asm", "-Ono/such/dir/p.obj"});
  EXPECT_EQ(r.rc, 3);
  EXPECT_EQ(r.err, "Can't open output file <no/such/dir/p.obj>\n");
  r = RunZelkProcess(dir.path(), {"-Ip.asm", "-Lno/such/dir/p.lst"});
  EXPECT_EQ(r.rc, 3);
  EXPECT_EQ(r.err, "Can't open list file <no/such/dir/p.lst>\n");
  EXPECT_FALSE(fs::exists(dir / "p.obj"));  // removed again by the fatal exit
  // the object file may not be the source itself
  r = RunZelkProcess(dir.path(), {"-Ip.asm", "-Op.asm"});
  EXPECT_EQ(r.rc, 3);
  // The source keeps its text when it is also named as the object file.
  EXPECT_EQ(ReadText(dir / "p.asm"), Lines({"       DATA 1", "       END"}));
}

TEST(CommandLine, ExitCodeThreeForAWriteFailure) {
  // Opening /dev/full succeeds, but writing to it fails, so only the write check can report.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  WriteText(dir / "p.asm", Lines({"       DATA 1", "       END"}));
  ProcessRun r = RunZelkProcess(dir.path(), {"-Ip.asm", "-O/dev/full"});
  EXPECT_EQ(r.rc, 3);
  EXPECT_EQ(r.err, "Can't write output file </dev/full>\n");
}

TEST(CommandLine, ExitCodeFourForSymbolTableOverflow) {
  TempDir dir;
  std::string src;
  for (int i = 0; i < 3001; ++i) src += "S" + std::to_string(i) + " EQU 1\r\n";
  WriteText(dir / "big.asm", src);
  ProcessRun r = RunZelkProcess(dir.path(), {"-Ibig.asm"});
  EXPECT_EQ(r.rc, 4);
  EXPECT_NE(r.out.find(" PASS 1 ERRORS\n*****  FATAL SYMBOL TABLE OVERFLOW - 3001\n\nSymbol table dump:"),
            std::string::npos);
  // A fatal exit leaves no object file behind.
  EXPECT_FALSE(fs::exists(dir / "big.obj"));
}

#if !defined(__SANITIZE_ADDRESS__)
// True when a child process limited to limit bytes of address space cannot
// get limit bytes (an emulator that runs i386 programs ignores the limit).
bool AddressSpaceLimitHolds(size_t limit) {
  // The child limits its own address space and then asks for the whole limit. It exits 0 when the
  // request fails, 1 when it succeeds, and 2 when the limit cannot be set; only 0 counts as the
  // limit holding.
  pid_t pid = fork();
  if (pid == 0) {
    struct rlimit lim;
    lim.rlim_cur = lim.rlim_max = limit;
    if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(2);
    volatile char* p = static_cast<volatile char*>(std::malloc(limit));
    _exit(p ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

TEST(CommandLine, ExitCodeFiveWhenMemoryRunsOut) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer cannot run with a limited address space";
#else
  // The test is skipped where the limit is not enforced, because the memory failure could not
  // happen there.
  if (!AddressSpaceLimitHolds(zelk::kMaxInputFileSize)) GTEST_SKIP() << "an address-space limit does not hold here";
  TempDir dir;
  // a sparse source of the largest size read cannot be read into an address
  // space of that size, which also holds the program
  WriteText(dir / "huge.asm", "");
  fs::resize_file(dir / "huge.asm", zelk::kMaxInputFileSize);
  // The child gets exactly kMaxInputFileSize of address space, so reading a source of that size
  // cannot succeed and rc 5 is expected.
  ProcessRun r = RunZelkProcess(dir.path(), {"-Ihuge.asm"}, zelk::kMaxInputFileSize);
  EXPECT_EQ(r.rc, 5) << r.out << r.err;
  EXPECT_NE(r.out.find("*****  FATAL CAN'T GET MEMORY"), std::string::npos) << r.out;
#endif
}

TEST(CommandLine, SettingsFileBesideTheProgram) {
  TempDir dir;
  fs::create_directories(dir / "inc");
  WriteText(dir / "inc" / "part.asm", Lines({"       DATA >42"}));
  // INCLUDE points at the absolute inc folder and EXTENSIONS is asm, so COPY "part" resolves to
  // inc/part.asm and lays down >42.
  WriteText(dir / "zelk.ini", "[CONFIG]\r\nINCLUDE=" + (dir / "inc").string() + "\r\nEXTENSIONS=asm\r\n");
  WriteText(dir / "p.asm", Lines({"       COPY \"part\"", "       END"}));
  ProcessRun r = RunZelkProcess(dir.path(), {"-Ip.asm", "-V"});
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
  // -V reports the settings file it used, which is the one beside the copied executable.
  EXPECT_NE(r.out.find("* ZELK Config file   : " + (dir / "zelk.ini").string() + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(LoadObject(ReadText(dir / "p.obj")).Word(0), 0x42);
}

TEST(CommandLine, ProgramFolderHoldsTheDefaultSettingsFile) {
  // The built program folder has asm/zelk.ini beside asm/zelk: [CONFIG] with
  // EXTENSIONS and INCLUDE, and an empty [SUBSTITUTE].
  const fs::path exe = ZELK_EXE;
  const fs::path ini_path = fs::path(QUORVEL_DIST_DIR) / "asm" / "zelk.ini";
  // The settings file must sit in the same folder as the built executable.
  ASSERT_EQ(exe.parent_path(), ini_path.parent_path());
  ASSERT_TRUE(fs::is_regular_file(ini_path));
  IniFile ini(ini_path);
  const std::string extensions = ini.ReadString("CONFIG", "EXTENSIONS");
  const std::string include = ini.ReadString("CONFIG", "INCLUDE");
  EXPECT_NE(extensions, "");
  EXPECT_NE(include, "");
  EXPECT_TRUE(ini.SectionExists("SUBSTITUTE"));
  EXPECT_TRUE(ini.ReadSectionLines("SUBSTITUTE").empty());
  // zelk in the program folder reads it: a COPY name without folder and
  // extension is found beside the source with one of the extensions.
  TempDir dir;
  WriteText(dir / "prog.asm", Lines({"       COPY \"part\"", "       END"}));
  WriteText(dir / "part.a99", Lines({"       DATA >4242"}));
  // RunProcess runs the executable where it was built, not a copy, so the settings file read is
  // the one in the program folder.
  ProcessRun r = RunProcess(exe, dir.path(), {"-Iprog.asm", "-V"});
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("* ZELK Config file   : " + ini_path.string() + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("* Extensions         : " + extensions + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("* Include paths      : " + include + "\n"), std::string::npos) << r.out;
  // CompareImage returns an empty string when every listed word matches.
  EXPECT_EQ(CompareImage(LoadObject(ReadText(dir / "prog.obj")), {{0, 0x4242}}), "");
}

TEST(CommandLine, SourceMustBeARegularFileOfBoundedSize) {
  TempDir dir;
  // sparse: one byte above the largest size read
  WriteText(dir / "big.asm", "");
  fs::resize_file(dir / "big.asm", zelk::kMaxInputFileSize + 1);
  // /dev/zero is not a regular file, and big.asm is one byte over the limit; both are refused as
  // input with rc 2, and no object file is created.
  for (const std::string& name : {std::string("/dev/zero"), (dir / "big.asm").string()}) {
    std::ostringstream out, err;
    int rc = zelk::RunZelk({"-I", name, "-O", (dir / "out.obj").string()}, out, err, dir / "zelk.ini");
    EXPECT_EQ(rc, 2) << name;
    EXPECT_EQ(err.str(), "Can't open input file <" + name + ">\n");
    EXPECT_FALSE(fs::exists(dir / "out.obj"));
  }
}

TEST(CommandLine, VerboseReportAndDefinedSymbols) {
  std::ostringstream out, err;
  TempDir dir;
  WriteText(dir / "p.asm", Lines({"       DATA R1,LONGNA", "       END"}));
  // -DR1 and -D longname define symbols, in one argument and in two. -r in lower case turns on the
  // register definitions. -Lout.lst is relative, so the list file lands in the test's working
  // directory.
  std::vector<std::string> args = {"-I" + (dir / "p.asm").string(), "-V", "-DR1", "-r", "-D", "longname", "-Lout.lst"};
  int rc = zelk::RunZelk(args, out, err, dir / "zelk.ini");
  // out.lst is removed from the working directory, where the relative -L name put it.
  fs::remove("out.lst");
  EXPECT_EQ(rc, 0) << out.str();
  std::string expected = kBannerLine + "* Source file name   : " + (dir / "p.asm").string() + "\n" +
                         "* Object file name   : " + (dir / "p.obj").string() + "\n" +
                         "* List file name     : out.lst\n"
                         "* Define registers   : Yes\n"
                         "* Symbol table dump  : No\n"
                         "* Segment table dump : No\n"
                         "* Compressed format  : No\n"
                         "* ZELK Config file   : " + (dir / "zelk.ini").string() + "\n" +
                         "* Extensions         : \n"
                         "* Include paths      : \n"
                         "* Defined symbols    : LONGNA     R1 \n";
  // The defined symbols are shown truncated to six characters and upper-cased, LONGNA before R1.
  EXPECT_EQ(out.str(), expected);
  // -DR1 keeps R1 at 0 although -r defines the other registers
  LoadedObject o = LoadObject(ReadText(dir / "p.obj"));
  EXPECT_EQ(o.Words(0, 2), (std::vector<uint16_t>{0, 0}));
}

TEST(CommandLine, ManyRunsInOneProcess) {
  for (int i = 0; i < 3; ++i) {
    // LBL is at 0, so DATA LBL+i lays down i. Each run uses the same RunZelk process, and rc 0
    // together with the value i on every run shows no symbol or counter carries over from the run
    // before.
    AsmRun r = Assemble(Lines({"LBL    DATA LBL+" + std::to_string(i), "       END"}), {});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.image.Word(0), i);
  }
}

}  // namespace
