/*
 * Turns an option text into typed switches and runs one translation. ParseSxbSwitches takes out
 * the quoted assembler file name first, then looks for the flag words in what remains;
 * TranslateSxb joins the package list and hands everything to one Run.
 */
#include "language/sxb_options.h"

#include "common/text.h"
#include "language/sxb_translator_run.h"

SxbOptions ParseSxbSwitches(const std::string& options) {
  SxbOptions o;
  std::string upper = UpperAscii(options);
  std::string rest = options;
  size_t a = upper.find("-ASMFILE=\"");
  if (a != std::string::npos) {
    // Adding 10 skips the ten characters of -ASMFILE=" and no more; without a closing quote, the
    // name runs to the end of the text.
    size_t v = a + 10;
    size_t e = options.find('"', v);
    o.asm_file = options.substr(v, e == std::string::npos ? std::string::npos : e - v);
    // The switches are looked for outside the file name.
    rest = options.substr(0, a) + "\n" + (e == std::string::npos ? std::string() : options.substr(e + 1));
  }
  std::string rest_upper = UpperAscii(rest);
  o.debug_lines = rest_upper.find("-DEBUG") != std::string::npos;
  o.lower_case_link = rest_upper.find("-LCLINK") != std::string::npos;
  // Unlike the other switches, this one is matched in its written case and needs its trailing
  // blank.
  o.standard_library = rest.find("-STDLIB ") != std::string::npos;
  return o;
}

std::string JoinPackages(const std::vector<std::string>& packages) {
  std::string text;
  for (const std::string& p : packages) text += p + ";";
  return text;
}

SxbResult TranslateSxb(const SxbTranslatorEnv& env, const std::string& source_file, const std::string& xb_file,
                       const SxbOptions& options, const TLogProc& log) {
  sxb::Run run(env, log);
  SxbResult r;
  // The file counts as written only when Convert returns exactly 1.
  r.asm_file_written = run.Convert(source_file, xb_file, options, JoinPackages(options.packages)) == 1;
  r.asm_file_missing = run.AsmFileMissing();
  return r;
}
