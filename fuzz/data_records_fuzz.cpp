// The record area of a TI data file, decoded directly by the four codecs
// with a record length and record count from the first bytes, then encoded
// again.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/data_records.h"

namespace {
constexpr size_t kMaxInput = 256 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  fuzz::Input in(data, size);
  const uint8_t kind = in.Byte();
  const int reclen = in.Byte();
  const size_t count = in.Byte();
  const std::string_view area = in.Rest();
  std::string error;
  const bool variable = kind & 1;
  const bool reclen_ok = ti::RecordLengthError(reclen, variable).empty();
  if (kind & 2) {
    auto rows = variable
                    ? ti::DecodeInternalVariable(area, error)
                    : (reclen_ok ? ti::DecodeInternalFixed(area, reclen, count, error) : std::vector<ti::TRecordRow>());
    ti::CountBadCells(rows);
    if (reclen_ok) variable ? ti::EncodeInternalVariable(rows, reclen) : ti::EncodeInternalFixed(rows, reclen);
  } else {
    auto lines = variable
                     ? ti::DecodeDisplayVariable(area, error)
                     : (reclen_ok ? ti::DecodeDisplayFixed(area, reclen, count, error) : std::vector<std::string>());
    if (reclen_ok) variable ? ti::EncodeDisplayVariable(lines, reclen) : ti::EncodeDisplayFixed(lines, reclen);
  }
  return 0;
}
