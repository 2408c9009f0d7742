// Pasted or typed hexadecimal pattern text -> the pixel editor's hex line
// (read in each grouping mode, loaded into the grid, stored back into the
// character set, transformed) and the character table's pattern cells. The
// first byte picks the set, code, grouping and transform.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "language/charset.h"
#include "tools/pattern_model.h"

namespace {
constexpr size_t kMaxInput = 16 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  const uint8_t code = in.Byte();
  const std::string_view text = in.Rest();
  const int mode = flags & 3;

  const std::string hex = PatternModel::ParseHexLine(text, mode);
  fuzz::Check(hex.size() == (mode == 0 ? 16u : 64u));
  for (char c : hex) fuzz::Check(std::isxdigit(static_cast<unsigned char>(c)));
  PatternModel::ValidatePatternEntry(text, code);

  CharSetStore store;
  PatternModel model(store, [](int, const std::string&) {});
  model.SetCharTable((flags >> 2) % 3);
  model.SelectCode(code);
  model.SetMode(mode);
  if (mode >= 2) {
    model.SetColIndex((flags >> 4) & 3);
    model.SetRowIndex((flags >> 6) & 3);
  }
  if (model.HexLineVisible()) {
    const std::string line = PatternModel::ParseHexLine(text, model.Mode());
    model.HexLineToGrid(line);
    std::string upper = line;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fuzz::Check(model.GridHex() == upper);
  }
  model.StoreShownBlocks();
  model.TransformPattern(1 + flags % 5);
  model.StoreShownBlocks();
  model.LoadBlocksIntoGrid();
  return 0;
}
