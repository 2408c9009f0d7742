#pragma once
// The MERGE file: one DISPLAY VARIABLE 163 record per program line (length,
// line number, tokens, 00) in 256-byte sectors, ended by the record FF FF.
#include <string>
#include <string_view>
#include <vector>

#include "language/tokenized_line.h"

namespace xbt {

// Largest token count of a MERGE line: the record (length byte, line number,
// tokens, end byte) and the FF that closes its sector must fit in 256 bytes.
constexpr size_t kMaxMergeTokens = 251;
constexpr size_t kMergeRecordLength = 163;

// The record data up to and including the FF after the end record (M bytes).
// Throws WriteError on a line too long, a line number outside 0..65535 or more
// than 32768 bytes of data.
std::string BuildMergeData(const std::vector<TLine>& lines);

// The whole MERGE file: header, data and zeros to the end of the last sector.
// Throws WriteError as BuildMergeData does, and when a line's record exceeds
// 163 bytes (the message names every such line).
std::string BuildMergeFile(const std::vector<TLine>& lines, bool v9t9, std::string_view ti_name);

}  // namespace xbt
