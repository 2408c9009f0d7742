// Character-set files: a ".cset" file loaded into a store (then saved and
// loaded again, and exported as a font), or a binary font file imported into
// one of the three sets (then exported). The first byte picks the reader,
// the set and the first code; a "#CHAR" reference read against the store
// follows the file after a NUL byte.
#include <cstdint>
#include <string>

#include "common/file_util.h"
#include "fuzz/fuzz_support.h"
#include "language/charset_files.h"

namespace {
// The largest font is 128 + 256 * 8 bytes; a .cset file 768 lines of 35.
constexpr size_t kMaxInput = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  fuzz::ScratchRun run;
  fuzz::Scratch& s = fuzz::Scratch::Get();
  fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  const int set = (flags >> 1) % 3;
  const int first_code = (flags & 0x08) ? 0 : 32;
  s.Write("in", in.Part());
  const std::string ref(in.Rest());
  auto log = [](int, const std::string&) {};

  CharSetStore store;
  try {
    if (flags & 0x01) {
      ImportFontFile(store, set, first_code, s / "in", log);
    } else if (LoadCharSetFile(store, s / "in")) {
      SaveCharSetFile(store, s / "out.cset");
      CharSetStore again;
      LoadCharSetFile(again, s / "out.cset");
    }
    ExportFontFile(store, set, first_code, s / "out.fnt", log);
  } catch (const CharSetError&) {
  } catch (const FileError&) {
  }
  try {
    store.CharPatternRun(ref);
  } catch (const CharSetError&) {
  }
  return 0;
}
