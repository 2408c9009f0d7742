// Whole runs of the tokenizer over files: options, reading, the .vxr file,
// the written PROGRAM and MERGE files and the result codes.
#include <gtest/gtest.h>

#include <fstream>

#include "common/file_util.h"
#include "common/text.h"
#include "language/tokenizer.h"
#include "language/tokenizer_messages.h"
#include "tests/common/test_support.h"
#include "tests/language/hex_bytes.h"

using namespace xbt;

namespace {

struct FileRun {
  TempDir dir;
  std::vector<std::pair<int, std::string>> log;
  Tokenizer tok{[this](int level, const std::string& m) { log.emplace_back(level, m); }};

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::string s;
    ReadFileBytes(dir / name, s);
    return s;
  }
  bool Exists(const std::string& name) const { return fs::exists(dir / name); }
  int32_t Go(const std::string& text, const std::string& options = "", const std::string& vxr = "") {
    Write("in.txt", text);
    return tok.TokenizeFile(Path("in.txt"), Path("out.prg"), Path("out.mrg"), vxr.empty() ? "" : Path(vxr), options);
  }
  int Count(int level, const std::string& text) const {
    int n = 0;
    for (const auto& [l, m] : log)
      if (l == level && m.find(text) != std::string::npos) ++n;
    return n;
  }
  bool HasExact(int level, const std::string& text) const {
    for (const auto& [l, m] : log)
      if (l == level && m == text) return true;
    return false;
  }
};

}  // namespace

TEST(TokenizeFile, WorkedExampleFiles) {
  FileRun r;
  ASSERT_EQ(r.Go("10 PRINT \"A\"\r\n20 END\r\n"), kResultOk);
  std::string prg = r.Read("out.prg"), mrg = r.Read("out.mrg");
  // PROGRAM: TIFILES header, 1 sector, EOF 19; the image below 37D7.
  ASSERT_EQ(prg.size(), 384u);
  EXPECT_EQ(prg.substr(0, 16), Hex("07 54 49 46 49 4C 45 53 00 01 01 00 19 00 00 00"));
  EXPECT_EQ(ToHex(prg.substr(128, 25)),
            "00 09 37 CE 37 C7 37 D7 00 14 37 D0 00 0A 37 D3 02 8B 00 05 9C C7 01 41 00");
  // MERGE: one sector, EOF 10 (16), DISPLAY VARIABLE 163.
  ASSERT_EQ(mrg.size(), 384u);
  EXPECT_EQ(mrg.substr(0, 16), Hex("07 54 49 46 49 4C 45 53 00 01 80 01 10 A3 01 00"));
  EXPECT_EQ(ToHex(mrg.substr(128, 17)), "07 00 0A 9C C7 01 41 00 04 00 14 8B 00 02 FF FF FF");
  EXPECT_EQ(r.tok.ProgramSize(), 17u);
  EXPECT_TRUE(r.HasExact(kLogInfo, "2 lines read."));
  EXPECT_TRUE(r.HasExact(kLogInfo, "No variable X-Ref file found."));
  EXPECT_TRUE(r.HasExact(kLogInfo, "Writing MERGE-File   " + r.Path("out.mrg")));
  EXPECT_TRUE(r.HasExact(kLogInfo, "Writing PROGRAM-File " + r.Path("out.prg")));
}

TEST(TokenizeFile, DataImageAndJumpProgram) {
  FileRun r;
  // 10 DATA 1,"A" -> 93 C8 01 31 B3 C7 01 41 (8 bytes); 20 IMAGE ## -> A3 C8 02 23 23
  // (5); 30 GOTO 10 -> 86 C9 00 0A (4). SizeTotal 17 + 18 = 35, L = 43.
  ASSERT_EQ(r.Go("10 DATA 1,\"A\"\n20 IMAGE ##\n30 GOTO 10\n"), kResultOk);
  // Below 37D7: line 10 tokens at 37CF, line 20 at 37C8, line 30 at 37C2; table
  // 37B5..37C0; check 37C0 xor 37B5 = 0075.
  std::string prg = r.Read("out.prg");
  EXPECT_EQ(ToHex(prg.substr(8, 8)), "00 01 01 00 2B 00 00 00");
  EXPECT_EQ(ToHex(prg.substr(128, 43)),
            "00 75 37 C0 37 B5 37 D7 00 1E 37 C2 00 14 37 C8 00 0A 37 CF "
            "05 86 C9 00 0A 00 06 A3 C8 02 23 23 00 09 93 C8 01 31 B3 C7 01 41 00");
  // MERGE: records of 12, 9 and 8 bytes, end record; M = 33, EOF 32 = 20.
  std::string mrg = r.Read("out.mrg");
  EXPECT_EQ(ToHex(mrg.substr(8, 8)), "00 01 80 01 20 A3 01 00");
  EXPECT_EQ(ToHex(mrg.substr(128, 33)),
            "0B 00 0A 93 C8 01 31 B3 C7 01 41 00 08 00 14 A3 C8 02 23 23 00 07 00 1E 86 C9 00 0A 00 02 FF FF FF");
}

TEST(TokenizeFile, LongFormAndV9T9Names) {
  FileRun r;
  r.Write("in.txt", "10 PRINT \"A\"\n20 END\n");
  ASSERT_EQ(r.tok.TokenizeFile(r.Path("in.txt"), r.Path("hello.program"), r.Path("m.mrg"), "", "-mem=iv254 -v9t9"),
            kResultOk);
  std::string prg = r.Read("hello.program");
  // TI name: the file name's first 9 characters, upper case, blank padded.
  EXPECT_EQ(prg.substr(0, 20), std::string("HELLO.PRO ") + Hex("00 00 82 01 00 02 12 FE 02 00"));
  EXPECT_EQ(prg.substr(128, 12), Hex("0A AB CD FF D7 FF DE 00 09 FF E7 FF"));
  EXPECT_EQ(r.Read("m.mrg").substr(0, 10), "M.MRG     ");
  EXPECT_TRUE(r.HasExact(kLogInfo, "Info: Using V9T9 Header."));
}

TEST(TokenizeFile, Options) {
  struct Case {
    const char* options;
    const char* mem;
    bool long_format, v9t9, tibas, unknown_warning;
  } cases[] = {
      {"-MEM=FILES(3) -V9T9", "FILES(3)", false, true, false, false},
      {"-mem=iv254 ", "IV254", true, false, false, false},
      {"-V9T9 -MEM=FILES(1) ", "FILES(1)", false, true, false, false},
      {"-MEM=AUTO", "AUTO", false, false, false, false},  // value at the end of the text
      {"-MEM=IV254;v=5", "IV254", true, false, false, false},
      {"-MEM=FILES(3) ;v=5", "FILES(3)", false, false, false, false},
      {"-mem= -TiBas", "AUTO", false, false, true, true},
      {"-MEM=FILES(9) ", "AUTO", false, false, false, true},
      {"", "AUTO", false, false, false, false},
  };
  for (const auto& c : cases) {
    FileRun r;
    r.tok.ParseOptions(c.options);
    EXPECT_EQ(r.tok.MemSetting(), c.mem) << c.options;
    EXPECT_EQ(r.tok.LongFormat(), c.long_format) << c.options;
    EXPECT_EQ(r.tok.UseV9T9Header(), c.v9t9) << c.options;
    EXPECT_EQ(r.tok.TiBasMode(), c.tibas) << c.options;
    EXPECT_EQ(r.Count(kLogWarning, "Unknown memory setting"), c.unknown_warning ? 1 : 0) << c.options;
  }
  FileRun r;
  r.tok.ParseOptions("-MEM=FILES(0) ");
  EXPECT_TRUE(r.HasExact(kLogWarning, "Warning: CALL FILES(0) does not work on real hardware!"));
  EXPECT_TRUE(r.HasExact(kLogUnbelievable, "MemBase: FILES(0)"));
}

TEST(TokenizeFile, ReadingLines) {
  FileRun r;
  r.tok.ReadLines("100 PRINT\n\n   \n100PRINT\n  100 PRINT  \nPRINT\n200\n0 END\n");
  const auto& lines = r.tok.Lines();
  ASSERT_EQ(lines.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].LineNr, 100);
    EXPECT_EQ(lines[i].Text, "PRINT");
  }
  EXPECT_TRUE(r.HasExact(kLogWarning, "Line 4is strange [PRINT]"));
  EXPECT_TRUE(r.HasExact(kLogWarning, "Line 4is strange [200]"));  // digits only
  EXPECT_EQ(r.Count(kLogWarning, "Line number outside 1 to 32767: 0"), 1);
  EXPECT_TRUE(r.HasExact(kLogInfo, "4 lines read."));

  // Text beyond 255 characters is cut with a warning.
  FileRun r2;
  r2.tok.ReadLines("10 REM " + std::string(260, 'X'));
  ASSERT_EQ(r2.tok.Lines().size(), 1u);
  EXPECT_EQ(r2.tok.Lines()[0].Text.size(), 254u);  // 255 from the blank after the number, trimmed
  EXPECT_EQ(r2.Count(kLogWarning, "cut to 255 characters in line 10"), 1);
}

TEST(TokenizeFile, Statistics) {
  FileRun r;
  // Token strings of 5 (9C C7 02 41 42) and 9 bytes (58 BE C8 01 31 82 8B 82 8B).
  ASSERT_EQ(r.Go("1 PRINT \"AB\"\n2 X=1::END::END\n"), kResultOk);
  EXPECT_TRUE(r.HasExact(kLogInfo, "Program Statistics in Bytes"));
  EXPECT_TRUE(r.HasExact(kLogInfo, "  Code-Size:        14"));
  EXPECT_TRUE(r.HasExact(kLogInfo, "  Line-Nr Table:    8 for 2 lines."));
  EXPECT_TRUE(r.HasExact(kLogInfo, "  Length&Stop Byte: 4"));
  EXPECT_TRUE(r.HasExact(kLogInfo, "  Total Size:       26"));
  EXPECT_EQ(r.tok.ProgramSize(), 26u);
  EXPECT_TRUE(r.HasExact(kLogVerbose, "X" + std::string(31, ' ') + std::string(9, ' ') + "2"));
  // The level-5 line trace.
  EXPECT_TRUE(r.HasExact(kLogUnbelievable, "1 PRINT \"AB\" -> PRINT|\"AB\"| -> 9C[PRINT] C7[Quotedstring] 02 41 42 (???AB)"));
}

TEST(TokenizeFile, Failures) {
  {
    FileRun r;
    EXPECT_EQ(r.tok.TokenizeFile(r.Path("missing.txt"), r.Path("out.prg"), r.Path("out.mrg"), "", ""),
              kResultOpenFailed);
    EXPECT_TRUE(r.HasExact(kLogError, "Error opening file " + r.Path("missing.txt")));
    EXPECT_TRUE(r.HasExact(kLogInfo, "Errors found, RC=10"));
    EXPECT_FALSE(r.Exists("out.prg"));
    EXPECT_FALSE(r.Exists("out.mrg"));
  }
  struct Case {
    const char* what;
    std::string text;
    int32_t rc;
    const char* message;
  } cases[] = {
      {"line ref", "10 GOTO 70000\n", kResultConvertFailed, "Error converting file "},
      {"not rising", "10 END\n10 END\n", kResultConvertFailed, "Error: Line numbers must rise, line 10 follows line 10"},
      {"falling", "20 END\n10 END\n", kResultConvertFailed, "Error: Line numbers must rise, line 10 follows line 20"},
      // No lines: the MERGE file is only its end record, a PROGRAM cannot be made.
      {"no lines", "\n", kResultProgramFailed, "Error: The program has no lines."},
      // 64 numbers and 63 commas: 128 atoms, but 1 + 64*3 + 63 = 256 token bytes.
      {"too many token bytes", "10 PRINT " + [] {
         std::string s = "1";
         for (int i = 0; i < 63; ++i) s += ",1";
         return s;
       }(),
       kResultMergeFailed, "Error: Too many token bytes in line 10"},
  };
  for (const auto& c : cases) {
    FileRun r;
    EXPECT_EQ(r.Go(c.text), c.rc) << c.what;
    EXPECT_EQ(r.Count(kLogError, c.message), 1) << c.what;
    EXPECT_FALSE(r.Exists("out.prg")) << c.what;
  }
}

TEST(TokenizeFile, EmptyProgramWritesMergeOnly) {
  // No lines: the MERGE file is just its end record; a PROGRAM file cannot be made.
  FileRun r;
  r.Write("in.txt", "");
  EXPECT_EQ(r.tok.TokenizeFile(r.Path("in.txt"), r.Path("out.prg"), "", "", ""), kResultProgramFailed);
  EXPECT_TRUE(r.HasExact(kLogError, "Error writing PROGRAM-File " + r.Path("out.prg")));
  EXPECT_FALSE(r.Exists("out.prg"));
  FileRun r2;
  r2.Write("in.txt", "");
  EXPECT_EQ(r2.tok.TokenizeFile(r2.Path("in.txt"), "", r2.Path("out.mrg"), "", ""), kResultOk);
  EXPECT_EQ(r2.Read("out.mrg").substr(128, 4), Hex("02 FF FF FF"));
}

TEST(TokenizeFile, TooManyLines) {
  std::string text;
  for (int i = 1; i <= 2049; ++i) text += std::to_string(i) + " END\n";
  FileRun r;
  EXPECT_EQ(r.Go(text), kResultConvertFailed);
  EXPECT_TRUE(r.HasExact(kLogError, "Error: More than 2048 program lines."));
  EXPECT_FALSE(r.Exists("out.mrg"));
  text.resize(text.rfind("2049"));
  FileRun r2;
  EXPECT_EQ(r2.Go(text), kResultOk);
}

TEST(TokenizeFile, OutputSameAsInputIsRefused) {
  FileRun r;
  r.Write("in.txt", "10 END\n");
  EXPECT_EQ(r.tok.TokenizeFile(r.Path("in.txt"), r.Path("out.prg"), r.Path("in.txt"), "", ""), kResultMergeFailed);
  EXPECT_EQ(r.Read("in.txt"), "10 END\n");
  EXPECT_EQ(r.tok.TokenizeFile(r.Path("in.txt"), r.Path("./in.txt"), "", "", ""), kResultProgramFailed);
  EXPECT_EQ(r.tok.TokenizeFile(r.Path("in.txt"), r.Path("x"), r.Path("x"), "", ""), kResultMergeFailed);
  EXPECT_FALSE(r.Exists("x"));
  EXPECT_EQ(r.Read("in.txt"), "10 END\n");
  EXPECT_EQ(r.Count(kLogError, "it is the same file as"), 3);
}

TEST(TokenizeFile, CrossReferenceFile) {
  FileRun r;
  // Short name C for COUNTER (lower case in the file), a blank short name, a
  // too short line, an invalid short name and one whose "$" does not match.
  r.Write("p.vxr", "counter" + std::string(25, ' ') + "C" + std::string(8, ' ') + "10, 20\n" + "OTHER" +
                       std::string(27, ' ') + std::string(9, ' ') + "5\r\n" + "SHORT\n" + "BAD" +
                       std::string(29, ' ') + "9X\n" + "NAME$" + std::string(27, ' ') + "N\n");
  ASSERT_EQ(r.Go("30 COUNTER=COUNTER+1\n40 PRINT Z\n", "", "p.vxr"), kResultOk);
  EXPECT_EQ(r.Count(kLogError, "Short name ignored"), 2);
  EXPECT_TRUE(r.HasExact(kLogInfo, "1 variable shortnames read."));
  EXPECT_TRUE(r.HasExact(kLogVeryVerbose, "  COUNTER -> C"));
  EXPECT_EQ(r.Read("p.vxr"), "COUNTER" + std::string(25, ' ') + "C" + std::string(8, ' ') + "30\r\n" + "Z" +
                                 std::string(40, ' ') + "40\r\n");
  // The PROGRAM holds the short name: line 30 tokens 43 BE 43 C1 C8 01 31.
  EXPECT_NE(r.Read("out.mrg").find(Hex("43 BE 43 C1 C8 01 31")), std::string::npos);

  // A missing file: message, and it is written after the run.
  FileRun r2;
  ASSERT_EQ(r2.Go("10 A=1\n", "", "new.vxr"), kResultOk);
  EXPECT_TRUE(r2.HasExact(kLogInfo, "No variable X-Ref file found."));
  EXPECT_EQ(r2.Read("new.vxr"), "A" + std::string(40, ' ') + "10\r\n");

  // Without PROGRAM and MERGE names only the .vxr file is written; a short
  // name the program no longer uses survives with an empty list.
  FileRun r3;
  r3.Write("in.txt", "10 A=1\n");
  r3.Write("p.vxr", "OLD" + std::string(29, ' ') + "O" + std::string(8, ' ') + "5\r\n");
  ASSERT_EQ(r3.tok.TokenizeFile(r3.Path("in.txt"), "", "", r3.Path("p.vxr"), ""), kResultOk);
  EXPECT_EQ(r3.Read("p.vxr"), "OLD" + std::string(29, ' ') + "O" + std::string(8, ' ') + "\r\n" + "A" +
                                  std::string(40, ' ') + "10\r\n");
  EXPECT_FALSE(r3.Exists("out.prg"));
  EXPECT_FALSE(r3.Exists("out.mrg"));
}

TEST(TokenizeFile, VariableLimit) {
  std::string text;
  for (int i = 0; i < 128; ++i) text += std::to_string(i + 1) + " V" + std::to_string(i) + "=1\n";
  FileRun r;
  ASSERT_EQ(r.Go(text, "", "x.vxr"), kResultOk);
  EXPECT_EQ(SplitLines(r.Read("x.vxr")).size(), 128u);
  FileRun r2;
  EXPECT_EQ(r2.Go(text + "200 W=1\n", "", "x.vxr"), kResultConvertFailed);
  EXPECT_FALSE(r2.Exists("x.vxr"));
}

TEST(TokenizeFile, LineErrorsAreCounted) {
  FileRun r;
  EXPECT_EQ(r.Go("10 GOTO NOWHERE\n"), kResultOk);
  EXPECT_EQ(r.tok.LineErrorCount(), 1);
  EXPECT_TRUE(r.HasExact(kLogError, "ERROR: Unresolved Label in <GOTO NOWHERE>"));
  EXPECT_TRUE(r.HasExact(kLogVerbose, "   >>> NOWHERE"));
  EXPECT_TRUE(r.Exists("out.prg"));
}
