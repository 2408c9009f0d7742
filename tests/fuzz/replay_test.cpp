// Replays the seed corpus of one fuzz harness (fuzz/corpus/<target>/, which
// also holds every input a fuzz run found failing) in the normal builds, so
// that each input stays covered by the test suite in every variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

// One test a harness, named after it (QUORVEL_FUZZ_CASE, e.g. tokenizer).
TEST(FuzzCorpus, QUORVEL_FUZZ_CASE) {
  const fs::path dir = fs::path(QUORVEL_SOURCE_DIR) / "fuzz" / "corpus" / QUORVEL_FUZZ_TARGET;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << dir;
  if (LLVMFuzzerInitialize) {
    int argc = 0;
    char** argv = nullptr;
    LLVMFuzzerInitialize(&argc, &argv);
  }
  for (const auto& f : files) {
    SCOPED_TRACE(f.string());
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(f, bytes));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}
