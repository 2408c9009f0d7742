// Translating a 2000-line SXB program: labels, loops, blocks, CASE and
// constants. Reports source lines per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "common/file_util.h"
#include "language/sxb_translator.h"

namespace {

// Each block is 18 lines, and n advances by 19 while n < lines - 20. So 2000 gives 105 blocks (n =
// 1, 20, ..., 1977), which makes 1892 lines with CONST and END.
std::string MakeProgram(int lines) {
  std::string s = "CONST MAXV=100\r\n";
  int n = 1;
  while (n < lines - 20) {
    int k = n;
    s += "L" + std::to_string(k) + ": X=X+1::Y=$FF\r\n";
    s += "REPEAT\r\n  PRINT \"LOOP\";X\r\n  X=X+1\r\nUNTIL X>MAXV\r\n";
    s += "WHILE Y<10\r\n  Y=Y+1\r\nENDWHILE\r\n";
    s += "IF X IN[1,2,3] THEN BEGIN\r\n  PRINT 1\r\n  PRINT 2\r\nEND ELSE PRINT 3\r\n";
    s += "CASE X OF\r\n1: PRINT \"A\"\r\n2,3: PRINT \"B\"\r\nELSE PRINT \"C\"\r\nENDCASE\r\n";
    // The closing IF jumps back to the block's own label, so each label is both defined and used.
    s += "IF X>5 THEN L" + std::to_string(k) + "\r\n";
    n += 19;
  }
  s += "END\r\n";
  return s;
}

void BM_Translate2000Lines(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("quorvel-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  std::string program = MakeProgram(2000);
  WriteFileAtomic(dir / "p.sxb", program);
  SxbTranslatorEnv env;
  env.program_dir = dir;
  int64_t lines = 0;
  // The reported rate uses the newlines counted in the text, not the argument given to
  // MakeProgram.
  for (char c : program) lines += c == '\n';
  for (auto _ : state) {
    ConvertSxbToXb(env, (dir / "p.sxb").string(), (dir / "p.xb").string(), 100, 1, 20000, 30000,
                   [](int, const std::string&) {}, "", "", "");
  }
  state.SetItemsProcessed(state.iterations() * lines);
  // kIsIterationInvariantRate multiplies by the iterations and divides by the time, which gives
  // source lines per second.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
  fs::remove_all(dir);
}
BENCHMARK(BM_Translate2000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
