// zelk: the TMS9900 cross assembler console program.
#include <iostream>
#include <string>
#include <vector>

#include "assembler/asm_context.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The settings file is named after the running program: its path with ".ini".
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv[0], ec);
  std::filesystem::path ini = exe;
  ini.replace_extension(".ini");
  return zelk::RunZelk(args, std::cout, std::cerr, ini);
}
