#include "language/merge_writer.h"

#include "language/ti_headers.h"
#include "language/tokenizer_messages.h"

namespace xbt {
namespace {

constexpr size_t kMaxMergeData = 32768;

// Ends the current sector: FF, then zeros up to its end.
void CloseSector(std::string& d) {
  d += '\xFF';
  if (d.size() % ti::kSectorSize) d.append(ti::kSectorSize - d.size() % ti::kSectorSize, '\0');
}

}  // namespace

std::string BuildMergeData(const std::vector<TLine>& lines) {
  std::string d;
  for (const auto& l : lines) {
    const size_t t = l.Tokens.size();
    if (t > kMaxMergeTokens) throw WriteError(std::string(msg::kTooManyTokens) + std::to_string(l.LineNr));
    if (l.LineNr < 0 || l.LineNr > 0xFFFF) throw WriteError(std::string(msg::kLineNrOutOfRange) + std::to_string(l.LineNr));
    const size_t left = ti::kSectorSize - d.size() % ti::kSectorSize;
    if (t + 4 >= left) CloseSector(d);  // record plus the sector's closing FF must fit
    d += static_cast<char>(t + 3);
    d += static_cast<char>(l.LineNr >> 8);
    d += static_cast<char>(l.LineNr & 0xFF);
    d += l.Tokens;
    d += '\0';
    if (d.size() > kMaxMergeData) throw WriteError(std::string(msg::kMergeTooBig));
  }
  if (ti::kSectorSize - d.size() % ti::kSectorSize < 4) CloseSector(d);
  d += "\x02\xFF\xFF\xFF";
  if (d.size() > kMaxMergeData) throw WriteError(std::string(msg::kMergeTooBig));
  return d;
}

std::string BuildMergeFile(const std::vector<TLine>& lines, bool v9t9, std::string_view ti_name) {
  // The console merges records of at most 163 bytes: a longer one would be
  // lost or cut when the file is merged, so such a file is not written.
  std::string long_lines;
  for (const auto& l : lines)
    if (l.Tokens.size() + 3 > kMergeRecordLength)
      long_lines += (long_lines.empty() ? "" : ", ") + std::to_string(l.LineNr);
  if (!long_lines.empty()) throw WriteError(std::string(msg::kMergeLongRecord) + long_lines);
  std::string data = BuildMergeData(lines);
  const uint32_t m = static_cast<uint32_t>(data.size());
  std::string out = ti::BuildFileHeader(ti::MergeDescriptor(m), v9t9, ti_name);
  out += data;
  // Zeros to the end of the last sector; data that fill it exactly get none.
  if (m % ti::kSectorSize) out.append(ti::kSectorSize - m % ti::kSectorSize, '\0');
  return out;
}

}  // namespace xbt
