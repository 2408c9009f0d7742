// BASIC with labels (the TIdBit dialect) -> the label translator; the first
// two bytes give the first line number and the step.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "language/label_translator.h"

namespace {
// At most 1000 code lines are kept; 64 KiB is past that.
constexpr size_t kMaxInput = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  fuzz::Input in(data, size);
  const int32_t start = in.Byte() * 100;
  const int32_t step = in.Byte();
  tidbit::LabelTranslator translator([](int, const std::string&) {});
  translator.ResolveLabels(in.Rest(), start, step);
  return 0;
}
