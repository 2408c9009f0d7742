/*
 * Converts between .vxr text and VarRow rows using the tokenizer's own line parser and formatter,
 * and checks short names against all rows. Reading and writing are not mirror images: writing
 * trims each short name, while reading keeps what the parser returns. The checks compare against
 * every row, so callers pass the whole grid together with the index of the row being edited.
 */
#include "workbench/model/var_rows.h"

#include "common/text.h"
#include "language/var_xref.h"

std::vector<VarRow> ReadVarRows(std::string_view text) {
  std::vector<VarRow> rows;
  // Every line SplitLines yields becomes one row; nothing is skipped here.
  for (const std::string& line : SplitLines(text)) {
    xbt::VxrLine v = xbt::ParseVxrLine(line);
    rows.push_back({std::move(v.LongName), std::move(v.ShortName), std::move(v.Refs)});
  }
  return rows;
}

std::string VarRowsText(const std::vector<VarRow>& rows) {
  std::string out;
  for (const VarRow& r : rows) {
    xbt::TVarRef ref;
    ref.LongName = r.longName;
    // Only the short name is trimmed; the long name and references are written as held, and each
    // line ends in CR LF.
    ref.ShortName = TrimCtl(r.shortName);
    ref.Refs = r.refs;
    out += xbt::FormatVarRefLine(ref) + "\r\n";
  }
  return out;
}

std::vector<std::string> ShortNameClashes(const std::vector<VarRow>& rows) {
  std::vector<std::string> messages;
  // Every ordered pair of rows is checked. A row whose short name equals its own long name is not
  // reported. A short name matching the long names of two rows gives two messages.
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < rows.size(); ++j) {
      const std::string shortName = TrimCtl(rows[j].shortName);
      if (i != j && !shortName.empty() && shortName == TrimCtl(rows[i].longName))
        messages.push_back(shortName + " used as variable and short-name.");
    }
  }
  return messages;
}

ShortNameEntry CheckShortNameEntry(const std::vector<VarRow>& rows, size_t row, std::string_view typed) {
  ShortNameEntry e;
  // The typed text is checked trimmed and upper-cased, so " ab " is tested as "AB".
  const std::string n = UpperAscii(TrimCtl(typed));
  if (n.empty()) {
    e.accepted = true;
    return e;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    // Other rows' names are upper-cased but not trimmed before the comparison.
    if (i != row && (UpperAscii(rows[i].shortName) == n || UpperAscii(rows[i].longName) == n)) {
      e.message = "Variable " + n + " already in use.";
      return e;
    }
  }
  // An out-of-range row gives an empty long name, which counts as a number variable in the check
  // below.
  const std::string longName = TrimCtl(row < rows.size() ? rows[row].longName : std::string());
  const bool longDollar = !longName.empty() && longName.back() == '$';
  // The kind is read from a trailing '$': "A$" is accepted for "NAME$", but "A" is refused for it.
  // n is non-empty here, so back() is valid.
  if ((n.back() == '$') != longDollar) {
    e.message = "String / Number missmatch.";
    return e;
  }
  // The rules of the tokenizer, which would refuse the name at the next build.
  const std::string why = xbt::CheckShortName(longName, n, [](std::string_view) { return false; });
  if (!why.empty()) {
    e.message = "Short name " + n + " refused: " + why + ".";
    return e;
  }
  e.accepted = true;
  e.value = n;
  return e;
}

std::string PreScanList(const std::vector<VarRow>& rows) {
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += ',';
    // Names are joined with no trailing comma: rows (SCORE, S) and (LIVES, "") give "S,LIVES".
    out += rows[i].shortName.empty() ? rows[i].longName : rows[i].shortName;
  }
  return out;
}
