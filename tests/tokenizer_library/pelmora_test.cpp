// libpelmora.so loaded as an outside program would: dlopen, then XBTokenize.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "common/file_util.h"
#include "tests/common/test_support.h"
#include "tests/language/hex_bytes.h"
#include "tokenizer_library/pelmora_options.h"

namespace {

using XBTokenizeFn = int32_t (*)(const char*, const char*, const char*, const char*, const char*);

class Pelmora : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(PELMORA_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    fn_ = reinterpret_cast<XBTokenizeFn>(dlsym(handle_, "XBTokenize"));
    ASSERT_NE(fn_, nullptr);
  }
  void TearDown() override {
    if (handle_) dlclose(handle_);
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::string s;
    ReadFileBytes(dir_ / name, s);
    return s;
  }
  bool Exists(const std::string& name) const { return fs::exists(dir_ / name); }
  int32_t Call(const std::string& options, const std::string& log = "log.txt") {
    return fn_(P("in.txt").c_str(), P("out.prg").c_str(), P("out.mrg").c_str(), log.empty() ? "" : P(log).c_str(),
               options.c_str());
  }

  void* handle_ = nullptr;
  XBTokenizeFn fn_ = nullptr;
  TempDir dir_;
};

}  // namespace

TEST_F(Pelmora, ExportsOnlyXBTokenize) {
  std::string cmd = std::string("nm -D --defined-only --format=posix ") + PELMORA_PATH;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    std::string s(line);
    std::string name = s.substr(0, s.find(' '));
    char type = s.size() > name.size() + 1 ? s[name.size() + 1] : '?';
    if (type == 'A') continue;  // version-script node names
    exported.push_back(name);
  }
  ASSERT_EQ(pclose(p), 0);
  EXPECT_EQ(exported, std::vector<std::string>{"XBTokenize"});
}

TEST_F(Pelmora, NullPointersAndMissingSource) {
  EXPECT_EQ(fn_(nullptr, nullptr, nullptr, nullptr, nullptr), 10);
  EXPECT_EQ(fn_("", "", "", "", ""), 10);
  EXPECT_EQ(Call(""), 10);  // in.txt does not exist
  std::string log = Read("log.txt");
  EXPECT_NE(log.find("Error opening file " + P("in.txt") + "\r\n"), std::string::npos);
  EXPECT_NE(log.find("Errors found, RC=10\r\n"), std::string::npos);
  EXPECT_FALSE(Exists("out.prg"));
}

TEST_F(Pelmora, GoodProgram) {
  Write("in.txt", "10 PRINT \"A\"\n20 END\n");
  EXPECT_EQ(Call("-MEM=FILES(3) ;v=5"), 0);
  // The whole files, derived by hand. PROGRAM: TIFILES header (1 sector,
  // flags 01, EOF offset 25 = 19), the image below 37D7 (line 10's token at
  // 37D3, line 20's at 37D0, table 37C7..37CE, check 0009), zeros to 256.
  const std::string header = Hex("07 54 49 46 49 4C 45 53");
  EXPECT_EQ(Read("out.prg"), header + Hex("00 01 01 00 19 00 00 00") + std::string(112, '\0') +
                                 Hex("00 09 37 CE 37 C7 37 D7 00 14 37 D0 00 0A 37 D3 02 8B 00 05 9C C7 01 41 00") +
                                 std::string(231, '\0'));
  // MERGE: DISPLAY VARIABLE 163, 1 sector, EOF offset 16; the two records and
  // the end record, zeros to 256.
  EXPECT_EQ(Read("out.mrg"), header + Hex("00 01 80 01 10 A3 01 00") + std::string(112, '\0') +
                                 Hex("07 00 0A 9C C7 01 41 00 04 00 14 8B 00 02 FF FF FF") + std::string(239, '\0'));
  const std::string log = Read("log.txt");
  EXPECT_NE(log.find("MemBase: FILES(3)\r\n"), std::string::npos);  // level 5
  EXPECT_NE(log.find("2 lines read.\r\n"), std::string::npos);
  EXPECT_EQ(log.find("Error"), std::string::npos);
}

TEST_F(Pelmora, Verbosity) {
  Write("in.txt", "10 PRINT \"A\"\n20 END\n");
  EXPECT_EQ(Call("v=1"), 0);
  EXPECT_EQ(Read("log.txt"), "");  // no errors or warnings
  EXPECT_EQ(Call("-MEM=FILES(7) ;v=1"), 0);
  EXPECT_EQ(Read("log.txt"), "Warning: Unknown memory setting, AUTO used: [FILES(7)]\r\n");
  // Not a number: the default 3 (level 3 yes, level 5 no).
  EXPECT_EQ(Call("-MEM=AUTO ;v=x5"), 0);
  EXPECT_NE(Read("log.txt").find("Variable Cross-Reference\r\n"), std::string::npos);
  EXPECT_EQ(Read("log.txt").find("MemBase"), std::string::npos);
  // No log file: nothing is created, whatever the verbosity.
  fs::remove(P("log.txt"));
  fs::remove(P("out.prg"));
  fs::remove(P("out.mrg"));
  EXPECT_EQ(Call("v=5", ""), 0);
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(dir_.path())) files.insert(e.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"in.txt", "out.mrg", "out.prg"}));
}

TEST_F(Pelmora, LogFileProblems) {
  Write("in.txt", "10 END\n");
  EXPECT_EQ(Call("", "missing/log.txt"), 50);
  EXPECT_FALSE(Exists("out.prg"));
  EXPECT_FALSE(Exists("out.mrg"));
  // A first call with a log, a second whose log cannot be created.
  EXPECT_EQ(Call(""), 0);
  EXPECT_EQ(Call("", "missing/log.txt"), 50);
  // The log may not replace the source.
  EXPECT_EQ(Call("", "in.txt"), 50);
  EXPECT_EQ(Read("in.txt"), "10 END\n");
}

TEST_F(Pelmora, ErrorsInsideLinesGive21) {
  Write("in.txt", "10 GOTO NOWHERE\n");
  EXPECT_EQ(Call(""), 21);
  EXPECT_TRUE(Exists("out.prg"));
  EXPECT_NE(Read("log.txt").find("ERROR: Unresolved Label in <GOTO NOWHERE>, in line 10\r\n"), std::string::npos);
  // A line refused by the pass is left out; the rest is written (line 20: 8B).
  Write("in.txt", "10 GOTO 99999\n20 END\n");
  EXPECT_EQ(Call(""), 21);
  EXPECT_NE(Read("log.txt").find("Error: Not a line number (1 to 32767) in line 10: 99999\r\n"), std::string::npos);
  EXPECT_EQ(ToHex(Read("out.mrg").substr(128, 9)), "04 00 14 8B 00 02 FF FF FF");
  // Too much for the tokenizer: nothing is written.
  std::string big;
  for (int i = 1; i <= 300; ++i) big += std::to_string(i) + " REM " + std::string(240, '*') + "\n";
  Write("in.txt", big);
  fs::remove(P("out.prg"));
  fs::remove(P("out.mrg"));
  EXPECT_EQ(Call(""), 20);
  EXPECT_FALSE(Exists("out.prg"));
  EXPECT_FALSE(Exists("out.mrg"));
}

TEST_F(Pelmora, EachOutputStandsOnItsOwn) {
  // A 164-byte MERGE record (REM and 159 characters): no MERGE file, result 30,
  // the PROGRAM file is written.
  Write("in.txt", "10 REM " + std::string(159, '-') + "\n");
  EXPECT_EQ(Call(""), 30);
  EXPECT_FALSE(Exists("out.mrg"));
  EXPECT_TRUE(Exists("out.prg"));
  EXPECT_NE(Read("log.txt").find("Error: MERGE record longer than 163 bytes in line 10\r\n"), std::string::npos);
}

TEST(PelmoraOptions, GetOption) {
  using pelmora::GetOption;
  EXPECT_EQ(GetOption("-MEM=AUTO -V9T9;v=5", "v"), "5");
  EXPECT_EQ(GetOption("V=Abc;x=1", "v"), "Abc");
  EXPECT_EQ(GetOption("-MEM=AUTO", "v"), "");
  EXPECT_EQ(GetOption("", "v"), "");
  EXPECT_EQ(pelmora::Verbosity("v=1"), 1);
  EXPECT_EQ(pelmora::Verbosity("v="), 3);
  EXPECT_EQ(pelmora::Verbosity("v=x"), 3);
  EXPECT_EQ(pelmora::Verbosity(""), 3);
}
