/*
 * Splits a command text into arguments, grouping double-quoted parts, and replaces placeholder
 * names without regard to case in a single left-to-right pass.
 */
#include "common/command_line.h"

#include "common/text.h"

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  bool in_arg = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote inside quotes gives one quote: "a""b" becomes a"b.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          cur += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        cur += c;
      }
    } else if (c == '"') {
      // Setting in_arg at the opening quote makes "" give an empty argument.
      quoted = true;
      in_arg = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (in_arg) out.push_back(cur);
      cur.clear();
      in_arg = false;
    } else {
      cur += c;
      in_arg = true;
    }
  }
  if (in_arg) out.push_back(cur);
  return out;
}

std::string ReplacePlaceholders(std::string_view text,
                                const std::vector<std::pair<std::string, std::string>>& placeholders) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    for (const auto& [name, value] : placeholders) {
      // An empty name is skipped because it would match at every position without advancing i.
      if (!name.empty() && StartsWithNoCase(text.substr(i), name)) {
        out += value;
        i += name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}
