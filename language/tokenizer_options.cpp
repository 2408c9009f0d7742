#include "language/tokenizer_options.h"

#include "common/text.h"

namespace xbt {

TokenizeOptions ParseTokenizeOptions(std::string_view options) {
  const std::string u = UpperAscii(options);
  TokenizeOptions o;
  const size_t m = u.find("-MEM=");
  if (m != std::string::npos) {
    // The value ends at a blank, at ";" (library options follow) or at the end.
    const size_t b = m + 5;
    size_t e = u.find_first_of(" ;", b);
    if (e == std::string::npos) e = u.size();
    o.mem_base = u.substr(b, e - b);
  }
  o.ti_basic = u.find("-TIBAS") != std::string::npos;
  o.header = u.find("-V9T9") != std::string::npos ? HeaderForm::kV9T9 : HeaderForm::kTifiles;
  return o;
}

}  // namespace xbt
