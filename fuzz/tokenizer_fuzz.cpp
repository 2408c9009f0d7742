// XB text -> the tokenizer: PROGRAM, MERGE and .vxr files written into the
// scratch folder. The first byte picks the options (-TIBAS, -V9T9, a -MEM
// setting, and whether a .vxr file is read first); with a .vxr file the rest
// of the input holds the XB text, a NUL byte, then the .vxr text.
#include <array>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "language/tokenizer.h"

namespace {
// The tokenizer reads at most 2048 lines of at most a few hundred
// characters; more only repeats what smaller inputs reach.
constexpr size_t kMaxInput = 256 * 1024;
constexpr std::array<const char*, 8> kMem = {
    "", "-MEM=AUTO", "-MEM=FILES(0)", "-MEM=FILES(1)", "-MEM=FILES(3)", "-MEM=IV254", "-MEM=XYZ", "-MEM="};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  fuzz::ScratchRun run;
  fuzz::Scratch& s = fuzz::Scratch::Get();
  fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  std::string options = kMem[flags & 7];
  if (flags & 0x08) options += " -TIBAS";
  if (flags & 0x10) options += " -V9T9";
  const bool with_vxr = flags & 0x20;
  const bool no_merge = flags & 0x40;

  s.Write("in.xb", with_vxr ? in.Part() : in.Rest());
  if (with_vxr) s.Write("in.vxr", in.Rest());
  xbt::Tokenizer tok([](int, const std::string&) {});
  tok.TokenizeFile(s.File("in.xb"), s.File("PROG"), no_merge ? std::string() : s.File("MERGE.m"), s.File("in.vxr"),
                   options);
  return 0;
}
