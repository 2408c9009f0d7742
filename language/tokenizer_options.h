#pragma once
// The tokenizer's typed options: memory base, TI BASIC mode and the file
// header form. The option-text entries (Tokenizer::TokenizeFile with a text,
// XBTokenize) parse their text into these.
#include <optional>
#include <string>
#include <string_view>

namespace xbt {

enum class HeaderForm { kTifiles, kV9T9 };

struct TokenizeOptions {
  // The memory base ("AUTO", "IV254", "FILES(3)", ...; compared without
  // regard to case). Nothing: "AUTO" without a message.
  std::optional<std::string> mem_base;
  bool ti_basic = false;
  HeaderForm header = HeaderForm::kTifiles;
};

// "-mem=value" (ending at a blank, ";" or the end), "-TiBas", "-V9T9";
// compared without regard to case.
TokenizeOptions ParseTokenizeOptions(std::string_view options);

}  // namespace xbt
