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
  // TI name: the file name without its extension, upper case, blank padded.
  EXPECT_EQ(prg.substr(0, 20), std::string("HELLO     ") + Hex("00 00 82 01 00 02 12 FE 02 00"));
  EXPECT_EQ(prg.substr(128, 12), Hex("0A AB CD FF D7 FF DE 00 09 FF E7 FF"));
  EXPECT_EQ(r.Read("m.mrg").substr(0, 10), "M         ");
  EXPECT_TRUE(r.HasExact(kLogInfo, "Info: Using V9T9 Header."));
  EXPECT_EQ(r.Count(kLogWarning, "TI file name"), 0);
}

TEST(TokenizeFile, TiNamesOfTenCharacters) {
  struct Case {
    const char* program;
    const char* merge;
    const char* options;
    const char* program_name;  // bytes 0..9 of the PROGRAM header
    const char* merge_name;
    std::vector<std::string> warnings;
  } cases[] = {
      {"ADVENTURE2", "ADVENTURE2-M", "-V9T9", "ADVENTURE2", "ADVENTURE2",
       {"Warning: TI file name cut to 10 characters: ADVENTURE2",
        "Warning: The PROGRAM and MERGE files get the same TI file name: ADVENTURE2"}},
      {"game.prg", "game-m.mrg", "-V9T9", "GAME      ", "GAME-M    ", {}},
      {"spaceinvaders.prg", "si.mrg", "-V9T9", "SPACEINVAD", "SI        ",
       {"Warning: TI file name cut to 10 characters: SPACEINVAD"}},
      {"same.prg", "same.mrg", "-V9T9", "SAME      ", "SAME      ",
       {"Warning: The PROGRAM and MERGE files get the same TI file name: SAME"}},
      // TIFILES headers carry no name: nothing to warn about
      {"ADVENTURE2", "ADVENTURE2-M", "", nullptr, nullptr, {}},
  };
  for (const auto& c : cases) {
    FileRun r;
    r.Write("in.txt", "10 END\n");
    ASSERT_EQ(r.tok.TokenizeFile(r.Path("in.txt"), r.Path(c.program), r.Path(c.merge), "", c.options), kResultOk)
        << c.program;
    if (c.program_name) {
      EXPECT_EQ(r.Read(c.program).substr(0, 10), c.program_name) << c.program;
      EXPECT_EQ(r.Read(c.merge).substr(0, 10), c.merge_name) << c.program;
    }
    std::vector<std::string> warnings;
    for (const auto& [level, m] : r.log)
      if (level == kLogWarning) warnings.push_back(m);
    EXPECT_EQ(warnings, c.warnings) << c.program;
  }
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

  // Long text is read whole: its token bytes decide whether it fits.
  FileRun r2;
  r2.tok.ReadLines("10 REM " + std::string(260, 'X'));
  ASSERT_EQ(r2.tok.Lines().size(), 1u);
  EXPECT_EQ(r2.tok.Lines()[0].Text, "REM " + std::string(260, 'X'));
  EXPECT_EQ(r2.Count(kLogWarning, ""), 0);

  // Only line 0 is read with a warning; 32768 and above are refused when the
  // lines are tokenized (see LineNumbersAbove32767AreLeftOut).
  FileRun r3;
  r3.tok.ReadLines("1 END\n32767 END\n32768 END\n65535 END\n");
  EXPECT_EQ(r3.tok.Lines().size(), 4u);
  EXPECT_EQ(r3.Count(kLogWarning, ""), 0);
}

TEST(TokenizeFile, LineNumbersAbove32767AreLeftOut) {
  // XB numbers its lines 1 to 32767 and keeps the breakpoint flag in bit 15
  // of a line-number table entry: line 32768 would load as line 0 with a
  // breakpoint. Such lines are named at level 0 and left out; result 21.
  FileRun r;
  EXPECT_EQ(r.Go("1 END\n32767 END\n32768 END\n65535 END\n"), kResultLineErrors);
  EXPECT_TRUE(r.HasExact(kLogError, "Error: Line number above 32767, line left out: 32768"));
  EXPECT_TRUE(r.HasExact(kLogError, "Error: Line number above 32767, line left out: 65535"));
  EXPECT_EQ(ToHex(r.Read("out.mrg").substr(128, 14)), "04 00 01 8B 00 04 7F FF 8B 00 02 FF FF FF");
  // Line 1 from 37D7 - 3 = 37D4, its token at 37D6; line 32767 from 37D1,
  // token at 37D3; table 37CA..37D1, check 37D1 xor 37CA = 001B.
  EXPECT_EQ(ToHex(r.Read("out.prg").substr(128, 22)),
            "00 1B 37 D1 37 CA 37 D7 7F FF 37 D3 00 01 37 D6 02 8B 00 02 8B 00");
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
      {"not rising", "10 END\n10 END\n", kResultConvertFailed, "Error: Line numbers must rise, line 10 follows line 10"},
      {"falling", "20 END\n10 END\n", kResultConvertFailed, "Error: Line numbers must rise, line 10 follows line 20"},
      // No lines: the MERGE file is only its end record, a PROGRAM cannot be made.
      {"no lines", "\n", kResultProgramFailed, "Error: The program has no lines."},
      // 300 lines of REM and 237 characters: 9A 20 and 237 bytes, 239 + 6 = 245
      // bytes each; line 2680, the 268th, brings the total to 65660 > 65535.
      {"program too large", [] {
         std::string s;
         for (int i = 1; i <= 300; ++i) s += std::to_string(i * 10) + " REM " + std::string(237, '*') + "\n";
         return s;
       }(),
       kResultConvertFailed, "Error: Program larger than 65535 bytes at line 2680"},
  };
  for (const auto& c : cases) {
    FileRun r;
    EXPECT_EQ(r.Go(c.text), c.rc) << c.what;
    EXPECT_EQ(r.Count(kLogError, c.message), 1) << c.what;
    EXPECT_FALSE(r.Exists("out.prg")) << c.what;
  }
  {
    // Opened, but reading fails (EIO at offset 0 of the process's memory).
    FileRun r;
    EXPECT_EQ(r.tok.TokenizeFile("/proc/self/mem", r.Path("out.prg"), r.Path("out.mrg"), "", ""), kResultReadFailed);
    EXPECT_TRUE(r.HasExact(kLogError, "Error reading file /proc/self/mem"));
    EXPECT_TRUE(r.HasExact(kLogInfo, "Errors found, RC=11"));
    EXPECT_FALSE(r.Exists("out.prg"));
    EXPECT_FALSE(r.Exists("out.mrg"));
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

TEST(TokenizeFile, OutputSameAsAnotherFileIsRefused) {
  // Each refused output is named with the file it would replace; the other
  // outputs are still written. "." names the same file by another path.
  struct Case {
    const char* what;
    const char *program, *merge, *vxr;
    int32_t rc;
    const char* refused;  // the error message's start
    std::vector<const char*> written;
  } cases[] = {
      {"MERGE is the source", "out.prg", "in.txt", "", kResultMergeFailed, "Error writing MERGE-File ", {"out.prg"}},
      {"PROGRAM is the source", "./in.txt", "out.mrg", "", kResultProgramFailed, "Error writing PROGRAM-File ",
       {"out.mrg"}},
      {"MERGE is the PROGRAM", "x", "./x", "", kResultMergeFailed, "Error writing MERGE-File ", {"x"}},
      {"MERGE is the .vxr", "out.prg", "p.vxr", "p.vxr", kResultMergeFailed, "Error writing MERGE-File ",
       {"out.prg", "p.vxr"}},
      {"PROGRAM is the .vxr", "p.vxr", "out.mrg", "p.vxr", kResultProgramFailed, "Error writing PROGRAM-File ",
       {"out.mrg", "p.vxr"}},
      {".vxr is the source", "out.prg", "out.mrg", "in.txt", kResultVxrWriteFailed,
       "Error writing variable X-Ref file ", {"out.prg", "out.mrg"}},
  };
  for (const auto& c : cases) {
    FileRun r;
    r.Write("in.txt", "10 END\n");
    auto path = [&r](const char* name) { return *name ? r.Path(name) : std::string(); };
    EXPECT_EQ(r.tok.TokenizeFile(r.Path("in.txt"), path(c.program), path(c.merge), path(c.vxr), ""), c.rc) << c.what;
    EXPECT_EQ(r.Count(kLogError, c.refused), 1) << c.what;
    EXPECT_EQ(r.Count(kLogError, ": it is the same file as "), 1) << c.what;
    EXPECT_EQ(r.Read("in.txt"), "10 END\n") << c.what;
    for (const char* name : c.written) {
      const std::string bytes = r.Read(name);
      // PROGRAM: flags 01; MERGE: flags 80; .vxr: no variables, empty.
      if (std::string(name) == "p.vxr")
        EXPECT_EQ(bytes, "") << c.what;
      else
        EXPECT_EQ(bytes.substr(8, 3), Hex(std::string(name) == "out.mrg" ? "00 01 80" : "00 01 01")) << c.what;
    }
  }
}

TEST(TokenizeFile, EachOutputStandsOnItsOwn) {
  // 10 REM and 159 characters: 9A 20 and 159 bytes = 161 tokens, a MERGE
  // record of 164 bytes, more than the console merges; 20 END (8B).
  {
    FileRun r;
    EXPECT_EQ(r.Go("10 REM " + std::string(159, '-') + "\n20 END\n"), kResultMergeFailed);
    EXPECT_TRUE(r.HasExact(kLogError, "Error: MERGE record longer than 163 bytes in line 10"));
    EXPECT_TRUE(r.HasExact(kLogError, "Error writing MERGE-File " + r.Path("out.mrg")));
    EXPECT_TRUE(r.HasExact(kLogInfo, "Errors found, RC=30"));
    EXPECT_FALSE(r.Exists("out.mrg"));
    // The PROGRAM below 37D7: line 10 (t = 161) from 37D7 - 163 = 3734, first
    // token at 3736; line 20 from 3731, token at 3733; table 372A..3731,
    // check 3731 xor 372A = 001B. L = 8 + 8 + 163 + 3 = 182 (B6).
    const std::string prg = r.Read("out.prg");
    ASSERT_EQ(prg.size(), 384u);
    EXPECT_EQ(ToHex(prg.substr(8, 8)), "00 01 01 00 B6 00 00 00");
    EXPECT_EQ(prg.substr(128, 182), Hex("00 1B 37 31 37 2A 37 D7 00 14 37 33 00 0A 37 36 02 8B 00 A2 9A 20") +
                                        std::string(159, '-') + Hex("00"));
  }
  {
    // The longest line, 254 token bytes (REM and 252 characters): no MERGE
    // record can hold it, the PROGRAM can. Line 10 from 37D7 - 256 = 36D7,
    // token at 36D9; table 36D4..36D7, check 0003; L = 268: 2 sectors, EOF 0C.
    FileRun r;
    EXPECT_EQ(r.Go("10 REM " + std::string(252, '-') + "\n"), kResultMergeFailed);
    const std::string prg = r.Read("out.prg");
    ASSERT_EQ(prg.size(), 128u + 512u);
    EXPECT_EQ(ToHex(prg.substr(8, 8)), "00 02 01 00 0C 00 00 00");
    EXPECT_EQ(prg.substr(128, 268),
              Hex("00 03 36 D7 36 D4 37 D7 00 0A 36 D9 FF 9A 20") + std::string(252, '-') + Hex("00"));
    EXPECT_FALSE(r.Exists("out.mrg"));
  }
  {
    // 129 lines of 160 token bytes: each MERGE record (164 bytes) takes a
    // sector of its own, 128 x 256 + 164 bytes > 32768; the PROGRAM (129 x
    // 166 = 21414 bytes) goes out in the long form.
    std::string text;
    for (int i = 1; i <= 129; ++i) text += std::to_string(i) + " REM " + std::string(158, '-') + "\n";
    FileRun r;
    EXPECT_EQ(r.Go(text), kResultMergeFailed);
    EXPECT_TRUE(r.HasExact(kLogError, "Error: MERGE data larger than 32768 bytes."));
    EXPECT_FALSE(r.Exists("out.mrg"));
    EXPECT_EQ(static_cast<unsigned char>(r.Read("out.prg")[10]), 0x82);
  }
  {
    // A line number XB cannot have is left out: no line remains, so the
    // PROGRAM file is refused (40) and the MERGE file holds the end record only.
    FileRun r;
    EXPECT_EQ(r.Go("70000 END\n"), kResultProgramFailed);
    EXPECT_TRUE(r.HasExact(kLogError, "Error: Line number above 32767, line left out: 70000"));
    EXPECT_TRUE(r.HasExact(kLogInfo, "Errors found, RC=40"));
    EXPECT_FALSE(r.Exists("out.prg"));
    EXPECT_EQ(ToHex(r.Read("out.mrg").substr(128, 4)), "02 FF FF FF");
  }
}

TEST(TokenizeFile, RefusedLinesAreLeftOut) {
  // Line 20 jumps to a line number XB cannot have: it is named at level 0
  // and left out; lines 10 (8B) and 30 (8B) are written; result 21.
  FileRun r;
  EXPECT_EQ(r.Go("10 END\n20 GOTO 40000\n30 END\n"), kResultLineErrors);
  EXPECT_TRUE(r.HasExact(kLogError, "Error: Not a line number (1 to 32767) in line 20: 40000"));
  EXPECT_TRUE(r.HasExact(kLogInfo, "Errors found, RC=21"));
  EXPECT_EQ(ToHex(r.Read("out.mrg").substr(128, 14)), "04 00 0A 8B 00 04 00 1E 8B 00 02 FF FF FF");
  // Line 10 from 37D7 - 3 = 37D4, its token at 37D6; line 30 from 37D1, token
  // at 37D3; table 37CA..37D1, check 37D1 xor 37CA = 001B.
  EXPECT_EQ(ToHex(r.Read("out.prg").substr(128, 22)),
            "00 1B 37 D1 37 CA 37 D7 00 1E 37 D3 00 0A 37 D6 02 8B 00 02 8B 00");
  EXPECT_EQ(r.tok.ProgramSize(), 14u);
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

TEST(TokenizeFile, CrossReferenceFileFailures) {
  {
    // It exists but cannot be opened (a folder): 13, nothing written.
    FileRun r;
    fs::create_directory(r.dir / "p.vxr");
    EXPECT_EQ(r.Go("10 A=1\n", "", "p.vxr"), kResultVxrOpenFailed);
    EXPECT_TRUE(r.HasExact(kLogError, "Error opening file " + r.Path("p.vxr")));
    EXPECT_TRUE(r.HasExact(kLogInfo, "Errors found, RC=13"));
    EXPECT_FALSE(r.Exists("out.prg"));
    EXPECT_FALSE(r.Exists("out.mrg"));
  }
  {
    // Opened, but reading fails: 14.
    FileRun r;
    r.Write("in.txt", "10 A=1\n");
    EXPECT_EQ(r.tok.TokenizeFile(r.Path("in.txt"), r.Path("out.prg"), "", "/proc/self/mem", ""),
              kResultVxrReadFailed);
    EXPECT_TRUE(r.HasExact(kLogError, "Error reading file /proc/self/mem"));
    EXPECT_FALSE(r.Exists("out.prg"));
  }
  {
    // 129 valid short names: 14; 128 are read.
    std::string vxr;
    for (int i = 0; i < 129; ++i) {
      std::string long_name = "LONGNAME" + std::to_string(i), short_name = "S" + std::to_string(i);
      vxr += long_name + std::string(32 - long_name.size(), ' ') + short_name +
             std::string(9 - short_name.size(), ' ') + "\r\n";
    }
    FileRun r;
    r.Write("p.vxr", vxr);
    EXPECT_EQ(r.Go("10 A=1\n", "", "p.vxr"), kResultVxrReadFailed);
    EXPECT_TRUE(r.HasExact(kLogError, "Error reading file " + r.Path("p.vxr")));
    EXPECT_EQ(r.Read("p.vxr"), vxr);
    FileRun r2;
    r2.Write("p.vxr", vxr.substr(0, vxr.rfind("LONGNAME128")));
    EXPECT_EQ(r2.Go("10 LONGNAME0=1\n", "", "p.vxr"), kResultOk);
    EXPECT_TRUE(r2.HasExact(kLogInfo, "128 variable shortnames read."));
  }
  {
    // It cannot be written (its folder does not exist): 50; PROGRAM and
    // MERGE are written.
    FileRun r;
    EXPECT_EQ(r.Go("10 A=1\n", "", "missing/p.vxr"), kResultVxrWriteFailed);
    EXPECT_TRUE(r.HasExact(kLogInfo, "No variable X-Ref file found."));
    EXPECT_TRUE(r.HasExact(kLogError, "Error writing variable X-Ref file " + r.Path("missing/p.vxr")));
    EXPECT_TRUE(r.Exists("out.prg"));
    EXPECT_TRUE(r.Exists("out.mrg"));
  }
}

TEST(TokenizeFile, LargeCrossReferenceFileIsReadInOnePass) {
  // 20,000 rows whose short names are all refused (each is another row's long
  // name) and one good row: every row is checked against all long names, in
  // constant time each. The result is the one short name, read promptly.
  std::string vxr;
  for (int i = 0; i < 20000; ++i) {
    const std::string long_name = "V" + std::to_string(i), short_name = "V" + std::to_string((i + 1) % 20000);
    vxr += long_name + std::string(32 - long_name.size(), ' ') + short_name + std::string(9 - short_name.size(), ' ') +
           "10\r\n";
  }
  vxr += "COUNTER" + std::string(25, ' ') + "C" + std::string(8, ' ') + "\r\n";
  FileRun r;
  r.tok.SetMaxLogLevel(kLogInfo);
  EXPECT_TRUE(r.tok.LoadShortNames(vxr, "big.vxr"));
  ASSERT_EQ(r.tok.VarRefs().Size(), 1u);
  EXPECT_EQ(r.tok.VarRefs().Entries()[0].ShortName, "C");
  EXPECT_EQ(r.Count(kLogError, "(already in use)"), 20000);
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
  EXPECT_EQ(r.Go("10 GOTO NOWHERE\n"), kResultLineErrors);
  EXPECT_EQ(r.tok.LineErrorCount(), 1);
  EXPECT_TRUE(r.HasExact(kLogError, "ERROR: Unresolved Label in <GOTO NOWHERE>, in line 10"));
  EXPECT_TRUE(r.HasExact(kLogVerbose, "   >>> NOWHERE"));
  EXPECT_TRUE(r.Exists("out.prg"));
}
