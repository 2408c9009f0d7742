// Assembler source -> zelk's core: object file and listing written into the
// scratch folder (the current folder of the harness, so that relative COPY
// names find the files given here), screen output kept in memory. The first
// byte picks the switches (-R, -L, -S, -s, -P, -V, a -D symbol) and whether
// the input also holds a COPY file "copy.asm" and a settings file
// "zelk.ini": main source, NUL, copy file, NUL, settings.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/asm_context.h"
#include "fuzz/fuzz_support.h"

namespace {
// A source line holds at most 255 characters and real sources are a few
// thousand lines; larger inputs only make single runs slow.
constexpr size_t kMaxInput = 128 * 1024;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (chdir(fuzz::Scratch::Get().Dir().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  fuzz::ScratchRun run;
  fuzz::Scratch& s = fuzz::Scratch::Get();
  fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  const bool more_files = flags & 0x80;
  s.Write("main.asm", more_files ? in.Part() : in.Rest());
  if (more_files) {
    s.Write("copy.asm", in.Part());
    s.Write("zelk.ini", in.Rest());
  }
  std::vector<std::string> args = {"-I", "main.asm", "-O", "main.obj"};
  if (flags & 0x01) args.push_back("-R");
  if (flags & 0x02) args.insert(args.end(), {"-L", "main.lst"});
  if (flags & 0x04) args.push_back("-S");
  if (flags & 0x08) args.push_back("-s");
  if (flags & 0x10) args.push_back("-P");
  if (flags & 0x20) args.push_back("-V");
  if (flags & 0x40) args.insert(args.end(), {"-D", "FLAG"});
  std::ostringstream out, err;
  zelk::RunZelk(args, out, err, s.Dir() / "zelk.ini");
  return 0;
}
