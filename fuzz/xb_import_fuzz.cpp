// An XB listing -> the import: converted to labels, the labels renamed
// (to names taken from the input after a NUL byte, one a line, refusals
// included) and the result transferred to SXB.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "language/xb_import.h"

namespace {
// Listings are at most a few hundred KiB; 64 KiB reaches every path.
constexpr size_t kMaxInput = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  fuzz::Input in(data, size);
  const std::string_view listing = in.Part();
  const std::string_view names = in.Rest();
  auto log = [](int, const std::string&) {};

  xbimport::XbImport import(log);
  xbimport::XbImportResult r = import.Convert(listing);
  std::vector<xbimport::LabelRow> rows;
  size_t pos = 0;
  for (const auto& label : r.labels) {
    std::string name;
    if (pos < names.size()) {
      size_t nl = names.find('\n', pos);
      if (nl == std::string_view::npos) nl = names.size();
      name = std::string(names.substr(pos, nl - pos));
      pos = nl + 1;
    }
    rows.push_back({label, name});
  }
  for (size_t i = 0; i < rows.size(); ++i) xbimport::RefuseLabelName(rows, i, rows[i].new_label);
  std::string refusal;
  xbimport::ApplyLabelRenames(r.lines, rows, log, &refusal);
  for (const auto& row : rows) xbimport::FindLabelDefinition(r.lines, row.current);
  xbimport::JoinEditorLines(xbimport::TransferToSxb(r.lines, log));
  return 0;
}
