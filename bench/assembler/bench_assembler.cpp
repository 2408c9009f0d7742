// Assembling a generated source of 3000 symbols and 20,000 lines; reports
// source lines per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "assembler/asm_context.h"

namespace fs = std::filesystem;

namespace {

// Writes three header lines, the body lines and an END line, each ending in CRLF. Because written
// starts at 3 and the loop stops at lines - 1, END makes the total exactly lines: 20000 gives
// 19996 body lines. Only the first symbols - 17 body lines carry a label, which is L0 to L2982 for
// 3000.
std::string GenerateSource(int symbols, int lines) {
  std::ostringstream s;
  s << "       IDT  'BENCH'\r\n       DEF  L0\r\n       REF  EXT\r\n";
  int written = 3;
  int labels = symbols - 17;  // the registers, EXT and the labels fill the table
  const char* bodies[] = {"MOV  @L%d(R1),*R2+", "LI   R3,L%d+2", "JMP  $", "DATA L%d,>1234", "CLR  @L%d",
                          "A    R1,R2",          "BL   @EXT",    "BYTE 1,2", "TEXT 'HELLO'", "EVEN"};
  std::mt19937 rng(1);
  for (int i = 0; written < lines - 1; ++i, ++written) {
    char label[16] = "";
    if (i < labels) std::snprintf(label, sizeof label, "L%d", i);
    char body[64];
    // Targets are drawn only from the defined labels. The generator seeded with 1 gives the same
    // source on every run, and bodies without %d ignore the extra argument.
    int target = static_cast<int>(rng() % static_cast<unsigned>(labels));
    std::snprintf(body, sizeof body, bodies[i % 10], target);
    char line[96];
    // The label is padded to seven columns, so an unlabelled line starts with the same seven
    // blanks as the header lines.
    std::snprintf(line, sizeof line, "%-7s%s\r\n", label, body);
    s << line;
  }
  s << "       END  L0\r\n";
  return s.str();
}

void BM_Assemble(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / "zelk-bench";
  fs::create_directories(dir);
  const int kLines = 20000;
  {
    std::ofstream f(dir / "bench.asm", std::ios::binary);
    f << GenerateSource(3000, kLines);
  }
  std::vector<std::string> args = {"-I" + (dir / "bench.asm").string(), "-R", "-L"};
  for (auto _ : state) {
    std::ostringstream out, err;
    int rc = zelk::RunZelk(args, out, err, dir / "zelk.ini");
    if (rc != 0) state.SkipWithError(("assembly failed: " + out.str().substr(0, 200)).c_str());
    benchmark::DoNotOptimize(rc);
  }
  // kIsRate divides by the elapsed time: 20000 lines times 10 iterations in 2 s reports 100000.
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  fs::remove_all(dir);
}
BENCHMARK(BM_Assemble)->Unit(benchmark::kMillisecond);

}  // namespace
