// ".cart" lists -> the list reader; the rows are written and read again
// (unchanged), sorted, edited, and patched into a cartridge image held in
// memory, every listed file reading as the same bytes. Input: a control byte
// (padding, cell to edit), the base bank byte, then the list text, NUL, the
// image, NUL, the listed file's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/cart_patch.h"

namespace {
// The image buffer is 1 MiB whatever the input; lists are a few lines.
constexpr size_t kMaxInput = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  const int base = in.Byte();
  const std::string_view list = in.Part();
  const std::string image(in.Part());
  const std::string file(in.Rest());

  std::vector<CartRow> rows = CartListFromText(list);
  fuzz::Check(CartListFromText(CartListToText(rows)) == rows);
  const CartPatchResult r = CartPatch(image, rows, base, flags & 1, [&](const std::string&, std::string& bytes) {
    bytes = file;
    return true;
  });
  if (r.ok) {
    fuzz::Check(r.entries.size() == rows.size());
    CartHexLines(r.image, static_cast<int64_t>(r.image.size()) / 2);
  }
  CartSortRows(rows);
  if (!rows.empty()) {
    const int column = (flags >> 1) % kCartColumnCount;
    if (column != kCartFile) CartEditCell(rows, (flags >> 5) % rows.size(), column, std::string(list.substr(0, 12)));
  }
  return 0;
}
