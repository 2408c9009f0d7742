/*
 * Keeps the variable cross-reference: one entry per long name, holding an optional short name and
 * the line numbers that use it. CheckShortName decides whether a proposed short name may be used,
 * and AddShortName preloads accepted pairs. AddVarRef then records each use and swaps in the short
 * name, so short names must be added before the lines are scanned. FileText writes the table in
 * the fixed columns of FormatVarRefLine, which ParseVxrLine reads back by position.
 */
#include "language/var_xref.h"

#include <algorithm>

#include "common/text.h"
#include "language/char_classes.h"
#include "language/token_table.h"

namespace xbt {
namespace {

// Names may use only ASCII letters, '@' and '_' at the start; digits are allowed only after the
// first character.
bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@' || c == '_'; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || IsDigit(c); }

// A string already at or over the width is returned whole, never cut.
std::string PadRight(std::string_view s, size_t width) {
  std::string r(s);
  if (r.size() < width) r.append(width - r.size(), ' ');
  return r;
}

}  // namespace

// This overload wraps the list in a linear search and defers to the callback overload.
std::string CheckShortName(std::string_view long_name, std::string_view short_name,
                           const std::vector<std::string>& names_in_use) {
  return CheckShortName(long_name, short_name, [&names_in_use](std::string_view name) {
    return std::find(names_in_use.begin(), names_in_use.end(), name) != names_in_use.end();
  });
}

// It returns an empty string when the name is accepted, otherwise the reason text; the checks run
// in order, so only the first failure is reported.
std::string CheckShortName(std::string_view long_name, std::string_view short_name,
                           const std::function<bool(std::string_view)>& in_use) {
  if (short_name.empty()) return "empty name";
  if (short_name.size() > kMaxShortName) return "longer than 8 characters";
  std::string_view base = short_name;
  const bool dollar = base.back() == '$';
  if (dollar) base.remove_suffix(1);
  if (base.empty() || !IsNameStart(static_cast<unsigned char>(base[0]))) return "not a valid variable name";
  for (unsigned char c : base)
    if (!IsNameChar(c)) return "not a valid variable name";
  // The name is rejected if either the full name or the name without "$" is a keyword.
  if (LookupToken(short_name) >= 0 || LookupToken(base) >= 0) return "a keyword";
  const bool long_dollar = !long_name.empty() && long_name.back() == '$';
  if (dollar != long_dollar) return dollar ? "\"$\" at the end, but not the long name" : "no \"$\" at the end, but the long name has it";
  if (in_use(short_name)) return "already in use";
  return {};
}

std::string FormatVarRefLine(const TVarRef& ref) {
  // The short-name column is one character wider than kMaxShortName, so a full 8-character short
  // name still has a blank before the references.
  return PadRight(ref.LongName, kMaxLongName) + PadRight(ref.ShortName, kMaxShortName + 1) + ref.Refs;
}

VxrLine ParseVxrLine(std::string_view line) {
  VxrLine v;
  if (line.size() > kMaxLongName) v.ShortName = TrimCtl(line.substr(kMaxLongName, kMaxShortName));
  if (line.size() > kMaxLongName + kMaxShortName) v.Refs = TrimCtl(line.substr(kMaxLongName + kMaxShortName));
  // Only the long name is uppercased, because it is the lookup key that AddVarRef compares.
  v.LongName = UpperAscii(TrimCtl(line.substr(0, kMaxLongName)));
  return v;
}

// This does no duplicate check and fails only when the table is full.
bool VarRefTable::AddShortName(std::string long_name, std::string short_name) {
  if (Full()) return false;
  TVarRef r;
  r.LongName = std::move(long_name);
  r.ShortName = std::move(short_name);
  refs_.push_back(std::move(r));
  return true;
}

bool VarRefTable::AddVarRef(std::string& name, int32_t line_nr) {
  const std::string_view key = std::string_view(name).substr(0, kMaxLongName);
  auto it = std::find_if(refs_.begin(), refs_.end(), [&](const TVarRef& r) { return r.LongName == key; });
  if (it == refs_.end()) {
    if (Full()) return false;
    TVarRef r;
    r.LongName = std::string(key);
    refs_.push_back(std::move(r));
    it = refs_.end() - 1;
  }
  if (it->RefSet.insert(line_nr).second) {
    if (!it->Refs.empty()) it->Refs += ", ";
    it->Refs += std::to_string(line_nr);
  }
  if (!it->ShortName.empty()) name = it->ShortName;
  return true;
}

std::string VarRefTable::FileText() const {
  std::string out;
  for (const auto& r : refs_) {
    out += FormatVarRefLine(r);
    // Each entry becomes one CRLF-terminated line.
    out += "\r\n";
  }
  return out;
}

}  // namespace xbt
