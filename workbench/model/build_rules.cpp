/*
 * Builds the compiler's custom routine line from the routine names.
 */
#include "workbench/model/build_rules.h"

#include "workbench/model/build_texts.h"

std::string CompilerPatchLine(const std::vector<std::string>& names) {
  std::string line = build_texts::kPatchLinePrefix;
  for (size_t i = 0; i < names.size(); ++i) {
    // No comma comes before the first name, so {A,B} gives "10000 DATA A,B" and no names give the
    // prefix alone.
    if (i > 0) line += ",";
    line += names[i];
  }
  return line;
}
