#pragma once
// Variable cross-reference: for every variable of a program the lines that use
// it, and the short names (at most 8 characters) that replace long names in
// the tokenized program. Kept in a .vxr text file between runs:
//   columns 1-32 long name, 33-41 short name (column 41 always blank),
//   from 42 on the line numbers separated by ", ".
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace xbt {

constexpr size_t kMaxVarRefs = 128;
constexpr size_t kMaxLongName = 32;
constexpr size_t kMaxShortName = 8;
constexpr size_t kMaxXbName = 15;  // longest variable name Extended BASIC accepts

struct TVarRef {
  std::string LongName;
  std::string ShortName;
  std::string Refs;  // "100, 120"
  std::set<int32_t> RefSet;  // the numbers already in Refs
};

// Checks a short name given for long_name. Empty result: valid. Otherwise the
// reason. A valid short name is an Extended BASIC variable name (a letter, "@"
// or "_" first, then letters, digits, "@" or "_", at most 15 characters, no
// keyword) of at most 8 characters ending in "$" exactly when long_name does,
// and is none of names_in_use (short names already given, other long names).
// Names are compared as given; callers upper-case them first.
std::string CheckShortName(std::string_view long_name, std::string_view short_name,
                           const std::vector<std::string>& names_in_use);
// The same, with the names in use given by a test (for large tables).
std::string CheckShortName(std::string_view long_name, std::string_view short_name,
                           const std::function<bool(std::string_view)>& in_use);

// One .vxr line of an entry (without line end).
std::string FormatVarRefLine(const TVarRef& ref);

// One .vxr line read: long name (columns 1-32), short name (33-40) and the
// line numbers (from column 41 on), each trimmed. The long name is
// upper-cased.
struct VxrLine {
  std::string LongName;
  std::string ShortName;
  std::string Refs;
};
VxrLine ParseVxrLine(std::string_view line);

// The table of one run.
class VarRefTable {
 public:
  void Clear() { refs_.clear(); }
  const std::vector<TVarRef>& Entries() const { return refs_; }
  size_t Size() const { return refs_.size(); }
  bool Full() const { return refs_.size() >= kMaxVarRefs; }

  // Adds a loaded entry with its short name. False when the table is full.
  bool AddShortName(std::string long_name, std::string short_name);

  // Records a reference of name (upper case) from line_nr and replaces name
  // by its short name when one is set. False when a new entry is needed and
  // the table holds 128 already. Names longer than 32 characters are matched
  // by their first 32 characters.
  bool AddVarRef(std::string& name, int32_t line_nr);

  // The .vxr file text, lines ended by CR LF.
  std::string FileText() const;

 private:
  std::vector<TVarRef> refs_;
};

}  // namespace xbt
