// TI data files -> the data-file reader (TIFILES or V9T9 header, DISPLAY or
// INTERNAL, VARIABLE or FIXED records); a file read is built again, and the
// file built must read back with the same records. The cell commands of the
// editor run on every INTERNAL cell read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "tools/data_file.h"

namespace {
// A TI file holds at most 65535 sectors; the record codecs only repeat
// themselves sector after sector, so small inputs reach all of them.
constexpr size_t kMaxInput = 256 * 1024;

void CellCommands(const ti::TCell& cell) {
  ti::CellNumber(cell);
  for (void (*command)(ti::TCell&) :
       {&ti::ToggleNumStr, &ti::ConfirmNumber, &ti::NoRadix, &ti::ToRadix, &ti::DeleteCell}) {
    ti::TCell c = cell;
    command(c);
  }
  ti::CanNoRadix(cell);
  ti::CanToRadix(cell);
  ti::CanConfirmNumber(cell);
  ti::TCell edited = cell;
  ti::EditCell(edited, cell.Text + "1");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ti::TDataFile file;
  std::string error;
  if (!ti::ParseDataFile(bytes, "in", file, error)) return 0;
  for (const auto& row : file.Rows)
    for (const auto& cell : row) CellCommands(cell);
  ti::CountBadCells(file.Rows);

  std::string built;
  ti::TFileDescriptor desc;
  if (!ti::BuildDataFile(file, built, desc, error)) return 0;
  ti::TDataFile again;
  fuzz::Check(ti::ParseDataFile(built, "built", again, error));
  fuzz::Check(again.Internal == file.Internal && again.Variable == file.Variable &&
              again.RecordLength == file.RecordLength);
  return 0;
}
