// SXB source -> the translator, with the shipped standard library, and
// (picked by the first byte) the shipped example package, a user library, an
// embedded-assembler output file and the -DEBUG, -LCLINK and -STDLIB
// switches. With a user library the input holds the source, a NUL byte, then
// the library text. The XB and assembler files go to the scratch folder.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "language/sxb_translator.h"

namespace {
// Real programs are a few thousand lines; the cap keeps single runs short
// while still reaching every table limit (2048 lines).
constexpr size_t kMaxInput = 128 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  fuzz::ScratchRun run;
  fuzz::Scratch& s = fuzz::Scratch::Get();
  fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  const bool with_library = flags & 0x02;
  s.Write("prog.sxb", with_library ? in.Part() : in.Rest());
  std::string library;
  if (with_library) {
    library = s.File("user.xblib");
    s.Write("user.xblib", in.Rest());
  }
  std::string packages;
  if (flags & 0x01) packages = (fuzz::SourceDir() / "lib" / "Example.xbpkg").string() + ";";
  std::string options;
  if (flags & 0x04) options += "-ASMFILE=\"" + s.File("prog.asm") + "\" ";
  if (flags & 0x08) options += "-DEBUG ";
  if (flags & 0x10) options += "-LCLINK ";
  if (flags & 0x20) options += "-STDLIB ";
  const int32_t line_start = (flags & 0x40) ? 1 : 100;
  const int32_t increment = (flags & 0x80) ? 1 : 10;

  SxbTranslatorEnv env;
  env.program_dir = fuzz::SourceDir();
  try {
    ConvertSxbToXb(
        env, s.File("prog.sxb"), s.File("prog.xb"), line_start, increment, 20000, 30000, [](int, const std::string&) {},
        packages, library, options);
  } catch (const SxbTranslatorError&) {
    // A reported failure of the run (a line number past 32 bits, a missing
    // include): the documented way out.
  }
  return 0;
}
