#pragma once
// The SXB translator's typed entry: the numbering, switches, package list and
// assembler file of a run as one struct, and what the run produced. The
// option-text entry ConvertSxbToXb (sxb_translator.h) parses its text into
// these switches.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/log.h"
#include "language/sxb_translator.h"

struct SxbOptions {
  int32_t line_start = 100;
  int32_t line_increment = 10;
  int32_t gosub_start = 20000;
  int32_t sub_start = 30000;
  bool debug_lines = false;       // "-debug"
  bool standard_library = false;  // "-STDLIB "
  bool lower_case_link = false;   // "-LCLINK"
  // Where the embedded assembler source goes ("-ASMFILE="); without one a
  // program holding embedded assembler gets an error and no file.
  std::optional<std::string> asm_file;
  std::vector<std::string> packages;  // package files (.xbpkg), in order
  std::string library_file;           // the user library, empty for none
};

struct SxbResult {
  bool asm_file_written = false;  // the assembler source and its routine list were written
  bool asm_file_missing = false;  // embedded assembler found, but no assembler file given
};

// The switches of an option text ("-debug", "-STDLIB ", "-LCLINK",
// "-ASMFILE=\"name\""); the numbering, packages and library stay default.
SxbOptions ParseSxbSwitches(const std::string& options);

// The package list as the translator reads it: each name followed by ";".
std::string JoinPackages(const std::vector<std::string>& packages);

// One translation run; failures as ConvertSxbToXb.
SxbResult TranslateSxb(const SxbTranslatorEnv& env, const std::string& source_file, const std::string& xb_file,
                       const SxbOptions& options, const TLogProc& log);
