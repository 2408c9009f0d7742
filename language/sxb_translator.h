#pragma once
// The SXB translator: turns one Structured Extended BASIC source file into a
// numbered Extended BASIC text file, and the embedded assembler procedures of
// the program into TMS9900 source for the XB compiler.
//
// Problems in the SXB program are reported through the log callback and the
// run goes on; input and output failures (a file that cannot be read or
// written, a line number that does not fit 32 bits, a bad #CHAR reference)
// end the run with an SxbTranslatorError.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/log.h"

class SxbTranslatorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CharSetStore;

// Everything a run needs besides its arguments.
struct SxbTranslatorEnv {
  // The program folder: the standard library is lib/StdLib.xblib below it,
  // include files are also looked for in inc/ below it.
  std::filesystem::path program_dir;
  // The character sets AUTOCHAR and #CHAR references read; without one the
  // console's standard sets are used.
  const CharSetStore* char_sets = nullptr;
};

// The environment of the running program: its own folder, standard sets.
SxbTranslatorEnv DefaultSxbTranslatorEnv();

// One translation run. Returns 1 when an embedded-assembler source file was
// written, otherwise 0.
int32_t ConvertSxbToXb(const std::string& source_file, const std::string& xb_file, int32_t line_start,
                       int32_t line_increment, int32_t gosub_start, int32_t sub_start, const TLogProc& log,
                       const std::string& packages, const std::string& library_file, const std::string& options);

// The same with an explicit environment (tests, library hosts).
int32_t ConvertSxbToXb(const SxbTranslatorEnv& env, const std::string& source_file, const std::string& xb_file,
                       int32_t line_start, int32_t line_increment, int32_t gosub_start, int32_t sub_start,
                       const TLogProc& log, const std::string& packages, const std::string& library_file,
                       const std::string& options);

// The items of a comma-separated list (commas in strings and remarks do not
// count), trimmed.
std::vector<std::string> ListItems(const std::string& list);

// The XB condition relating var by op ("=" or "<>") to each item of the
// comma-separated list: X, "1,2" and "=" give X=1 OR X=2.
std::string ListCondition(const std::string& var, const std::string& list, const std::string& op);

// Name of the routine list written beside the assembler file: its extension
// replaced by ".lst" (appended when it has none).
std::string AsmListFileName(const std::string& asm_file_name);
