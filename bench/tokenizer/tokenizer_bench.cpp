// Tokenizing a 2048-line program and writing its PROGRAM and MERGE files,
// against the I/O floor: reading the same text and writing the same number of
// bytes through the same whole-or-nothing writer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "common/file_util.h"
#include "language/tokenizer.h"

namespace {

// Makes a folder with a random suffix that holds the input text. prg_size and mrg_size stay 0
// until BM_TokenizeAndWrite sets them from the first outputs, and the destructor removes the
// folder, ignoring errors.
struct Files {
  fs::path dir, in, prg, mrg;
  size_t prg_size = 0, mrg_size = 0;
  Files() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("quorvel-bench-" + std::to_string(rd()));
    fs::create_directories(dir);
    in = dir / "in.txt";
    prg = dir / "out.prg";
    mrg = dir / "out.mrg";
    static const char* kLines[] = {"A=1", "PRINT A", "GOTO 100", "X=X+1", "CALL CLEAR", "B$=\"HI\""};
    std::string text;
    // Line numbers run from 10 to 20480 in steps of 10, and i % 6 picks the statement: i = 1 gives
    // "10 PRINT A" and i = 6 gives "60 A=1".
    for (int i = 1; i <= 2048; ++i) text += std::to_string(i * 10) + " " + kLines[i % 6] + "\r\n";
    WriteFileAtomic(in, text);
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Gives the mean seconds per round of reading the input and writing two files of the output sizes;
// with the sizes still 0 it writes empty files.
double IoFloorSeconds(const Files& f, int rounds) {
  std::string text;
  const std::string prg(f.prg_size, 'P'), mrg(f.mrg_size, 'M');
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    ReadFileBytes(f.in, text);
    WriteFileAtomic(f.dir / "floor.prg", prg);
    WriteFileAtomic(f.dir / "floor.mrg", mrg);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

void BM_TokenizeAndWrite(benchmark::State& state) {
  Files f;
  xbt::Tokenizer tok;
  // The untimed first run checks that tokenizing works and gives the output sizes that the I/O
  // floor needs.
  if (tok.TokenizeFile(f.in.string(), f.prg.string(), f.mrg.string(), "", "") != 0) {
    state.SkipWithError("tokenizing failed");
    return;
  }
  f.prg_size = fs::file_size(f.prg);
  f.mrg_size = fs::file_size(f.mrg);
  // A clock of its own gives the time per run for the ratio: 4 ms per run against a 2 ms floor
  // reports 2.0.
  auto t0 = std::chrono::steady_clock::now();
  int64_t runs = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tok.TokenizeFile(f.in.string(), f.prg.string(), f.mrg.string(), "", ""));
    ++runs;
  }
  const double per_run = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
  const double floor = IoFloorSeconds(f, 20);
  state.counters["lines_per_second"] = benchmark::Counter(2048.0 * static_cast<double>(runs), benchmark::Counter::kIsRate);
  state.counters["ratio_to_io_floor"] = per_run / floor;
}
BENCHMARK(BM_TokenizeAndWrite)->Unit(benchmark::kMillisecond);

void BM_TokenizeInMemory(benchmark::State& state) {
  Files f;
  std::string text;
  ReadFileBytes(f.in, text);
  // The text is read once before the loop and a new Tokenizer is made each round, so only
  // in-memory tokenizing is timed.
  for (auto _ : state) {
    xbt::Tokenizer tok;
    tok.ReadLines(text);
    tok.TokenizeLines();
    benchmark::DoNotOptimize(tok.SizeTotal());
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(2048.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TokenizeInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
