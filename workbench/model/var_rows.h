#pragma once
// The rows of the Variables page without Qt: read from and written to the
// .vxr file with the tokenizer's own line reader and writer, the check of a
// short name typed into the grid, the clash check after reading, and the
// PreScan list.
#include <string>
#include <string_view>
#include <vector>

struct VarRow {
  std::string longName;
  std::string shortName;
  std::string refs;  // "100, 120"
  bool operator==(const VarRow&) const = default;
};

// One row per line of a .vxr text (CR LF or LF line ends).
std::vector<VarRow> ReadVarRows(std::string_view text);
// The .vxr text of rows, lines ended by CR LF.
std::string VarRowsText(const std::vector<VarRow>& rows);

// "<short> used as variable and short-name." for every row whose short name
// is another row's long name; empty short names are skipped.
std::vector<std::string> ShortNameClashes(const std::vector<VarRow>& rows);

// A short name typed for rows[row]: upper-cased and trimmed; accepted (an
// empty text clears the short name) or refused with the message to show.
struct ShortNameEntry {
  bool accepted = false;
  std::string value;    // what the cell takes when accepted
  std::string message;  // why it was refused
};
ShortNameEntry CheckShortNameEntry(const std::vector<VarRow>& rows, size_t row, std::string_view typed);

// The short name of each row, or its long name when it has none, joined by
// ",".
std::string PreScanList(const std::vector<VarRow>& rows);
