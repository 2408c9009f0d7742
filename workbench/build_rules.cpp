/*
 * Builds the option strings for the translator and the tokenizer, and the compiler's
 * custom-routine line, from plain values by concatenation.
 */
#include "workbench/build_rules.h"

#include "workbench/build_texts.h"

std::string TranslatorOptions(bool debug, bool standardLib, bool lowerCaseLink, const std::string& asmFile) {
  using namespace build_texts;
  std::string options = debug ? kOptDebug : "";
  if (standardLib) options += kOptStdLib;
  if (lowerCaseLink) options += kOptLcLink;
  // The file name is put in double quotes, so a path with blanks stays inside one option.
  if (!asmFile.empty()) options += std::string(kOptAsmFile) + "\"" + asmFile + "\"";
  return options;
}

std::string TokenizerOptions(const std::string& memBase, bool tiBasic, bool v9t9) {
  using namespace build_texts;
  std::string options = kOptMem + memBase + " ";
  if (tiBasic) options += kOptTiBas;
  if (v9t9) options += kOptV9T9;
  return options;
}

std::string CompilerPatchLine(const std::vector<std::string>& names) {
  std::string line = build_texts::kPatchLinePrefix;
  // An empty name list gives the prefix alone.
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) line += ",";
    line += names[i];
  }
  return line;
}
