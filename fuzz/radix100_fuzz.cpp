// Radix-100 numbers both ways: decimal text read (and the number read back
// from its shown form must be the same number), and eight stored bytes shown
// as text (a valid number must read back from its shown form unchanged).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "tools/radix100.h"

namespace {
constexpr size_t kMaxInput = 4096;

bool IsZero(const ti::TRadix100& r) { return r[0] == 0 && r[1] == 0; }

// A valid number survives being shown and read again (zero is any number
// whose first word is 0).
void RoundTrip(const ti::TRadix100& r) {
  const std::string shown = ti::Radix100ToStr(r);
  fuzz::Check(ti::IsNumberText(shown));
  const auto back = ti::StrToRadix100(shown);
  fuzz::Check(back.has_value() && (IsZero(r) ? IsZero(*back) : *back == r));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  ti::IsNumberText(in);
  if (const auto r = ti::StrToRadix100(in)) {
    fuzz::Check(ti::IsRadix100(*r));
    RoundTrip(*r);
  }
  const ti::TRadix100 bytes = ti::BytesToRadix100(in);
  ti::Radix100CouldBeText(bytes);
  fuzz::Check(ti::IsRadix100Str(in) == (in.size() >= 8 && ti::IsRadix100(bytes)));
  if (ti::IsRadix100(bytes)) {
    fuzz::Check(ti::Radix100ToBytes(bytes) ==
                std::string(in.substr(0, 8)) + std::string(in.size() < 8 ? 8 - in.size() : 0, '\0'));
    RoundTrip(bytes);
  }
  return 0;
}
