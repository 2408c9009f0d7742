// .vxr cross-reference text -> the short-name reader of the tokenizer, then
// the table written back as .vxr text and read once more.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "language/tokenizer.h"

namespace {
// The table holds 128 names; a .vxr file of a real program is a few KiB.
constexpr size_t kMaxInput = 256 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  xbt::Tokenizer tok([](int, const std::string&) {});
  if (tok.LoadShortNames(text, "in.vxr")) {
    const std::string again = tok.VarRefs().FileText();
    xbt::Tokenizer second([](int, const std::string&) {});
    second.LoadShortNames(again, "out.vxr");
  }
  return 0;
}
