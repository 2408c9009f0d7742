/*
 * Looks up "key=value" entries in the ";"-separated option text, where the log verbosity is found.
 */
#include "tokenizer_library/pelmora_options.h"

#include "common/text.h"

namespace pelmora {

std::string GetOption(std::string_view options, std::string_view key) {
  // The added ';' at both ends lets the first and last entries match the same ";key=" pattern. For
  // example, "-V9T9;v=2" becomes ";-V9T9;v=2;", and the value "2" ends at the added ';'. Values
  // are cut to 255 characters.
  const std::string s = ";" + std::string(options) + ";";
  const std::string pattern = ";" + std::string(key) + "=";
  const size_t p = FindNoCase(s, pattern);
  if (p == std::string::npos) return {};
  const size_t b = p + pattern.size();
  const size_t e = s.find(';', b);
  return s.substr(b, std::min<size_t>(e - b, 255));
}

int Verbosity(std::string_view options) {
  int v = kDefaultVerbosity;
  const std::string text = GetOption(options, "v");
  if (text.empty() || !ParseInt32(text, v)) return kDefaultVerbosity;
  return v;
}

}  // namespace pelmora
