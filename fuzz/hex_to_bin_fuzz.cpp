// Text pasted into "Hex to BIN$" (UTF-16, as the edit control holds it) ->
// every tool of the dialog. The first bytes pick the options, the "max Char"
// value and the columns to remove; the text follows, then after a 16-bit
// zero the "Replace All" search text.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/hex_to_bin.h"

namespace {
constexpr size_t kMaxInput = 32 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput || size < 4) return -1;
  const uint8_t flags = data[0];
  hex_to_bin::BinOptions options;
  options.maxChars = data[1];
  options.dataStatements = flags & 1;
  options.ignoreCrlf = flags & 2;
  options.ignoreTab = flags & 4;
  options.uppercase = flags & 8;
  const int start = data[2] % 64, end = data[3] % 64;
  std::u16string all((size - 4) / 2, u'\0');
  std::memcpy(all.data(), data + 4, all.size() * 2);
  const size_t z = all.find(u'\0');
  const std::u16string text = all.substr(0, z);
  const std::u16string from = z == std::u16string::npos ? std::u16string() : all.substr(z + 1);

  int max_chars = 0;
  hex_to_bin::ParseMaxChars(from, max_chars);
  hex_to_bin::MaxCharHint(options.maxChars);
  hex_to_bin::CreateBinStrings(text, options);
  const std::u16string cleaned = hex_to_bin::RemoveNonHex(text, flags & 16);
  if (cleaned.size() != text.size()) std::abort();  // the text keeps its length
  hex_to_bin::CreateBinStrings(hex_to_bin::CondenseText(cleaned), options);
  hex_to_bin::ReplaceAll(text, from, u"ab");
  hex_to_bin::ByteListToHex(text);
  hex_to_bin::RemoveColumns(text, start, end);
  hex_to_bin::RemoveColsLabel(start, end);
  return 0;
}
