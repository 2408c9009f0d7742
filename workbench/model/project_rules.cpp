/*
 * Implements the project-file and status-bar rules as free functions that share no state and need
 * no call order: default file names derived from the SXB name, copying user files on Save as, the
 * ";"-joined package list, the TI file-name check, line-end folding and the memory gauge
 * arithmetic.
 */
#include "workbench/model/project_rules.h"

#include <cmath>

#include "common/file_names.h"
#include "common/file_util.h"
#include "common/text.h"

DerivedNames DeriveNames(const std::string& sxbFile, const std::string& fiadDir) {
  DerivedNames d;
  std::string s0 = WithoutExtension(sxbFile);
  d.project = s0 + ".xbp";
  d.xbText = s0 + ".xb";
  if (!fiadDir.empty()) {
    std::string folder = fiadDir;
    // A '/' is added only when the folder ends in neither separator, so "fiad", "fiad/" and
    // "fiad\" all get exactly one separator before the name; folder is non-empty here, so back()
    // is valid.
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    d.program = folder + BareFileName(s0);
  } else {
    d.program = s0;
  }
  // The merge name is built from the program name, so it also lands in the FIAD folder when one is
  // set.
  d.merge = d.program + "-M";
  d.crossRef = s0 + ".vxr";
  d.charSet = s0 + ".cset";
  return d;
}

bool CarryOverUserFile(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  // Each skip case counts as success with nothing copied: a missing name, both names for the same
  // file, a source that is not a regular file, or a target that already exists, which is never
  // overwritten. The error_code overloads keep the file-system checks from throwing.
  if (from.empty() || to.empty() || SameFile(from, to) || !fs::is_regular_file(from, ec) || fs::exists(to, ec))
    return true;
  std::string bytes;
  if (!ReadFileBytes(from, bytes)) {
    if (error) *error = "Can't read " + from;
    return false;
  }
  // The write's result and its error text are passed straight back to the caller.
  return TryWriteFileAtomic(to, bytes, error);
}

bool ProgramNameIsSource(const std::string& programFile, const std::string& sxbFile) {
  // A plain string comparison: two empty names never count as a match.
  return !programFile.empty() && !sxbFile.empty() && programFile == sxbFile;
}

std::string BuildLibsValue(const std::vector<std::string>& tickedNames) {
  std::string v;
  // Every name gets a leading ';', so {"A","B"} gives ";A;B" and an empty list gives an empty
  // value.
  for (const auto& n : tickedNames) v += ";" + n;
  return v;
}

bool LibsValueHas(const std::string& value, const std::string& name) {
  // Without this check the empty entry before the leading ';' would match an empty name.
  if (name.empty()) return false;
  size_t pos = 0;
  // The "<=" bound also visits the entry after the last ';'. pos = end + 1 passes size() only
  // after that entry, which ends the loop. Example: ";A;B" yields "", "A", "B", each trimmed
  // before the comparison.
  while (pos <= value.size()) {
    size_t end = value.find(';', pos);
    if (end == std::string::npos) end = value.size();
    if (TrimCtl(value.substr(pos, end - pos)) == name) return true;
    pos = end + 1;
  }
  return false;
}

std::vector<std::string> LibsValueNames(const std::string& value) {
  std::vector<std::string> names;
  size_t pos = 0;
  while (pos <= value.size()) {
    size_t end = value.find(';', pos);
    if (end == std::string::npos) end = value.size();
    std::string name = TrimCtl(value.substr(pos, end - pos));
    // Empty entries are dropped, so ";A;;B" gives {"A","B"}.
    if (!name.empty()) names.push_back(name);
    pos = end + 1;
  }
  return names;
}

std::string TiFileNameProblem(const std::string& fieldText, int fileNameConvention) {
  std::string bare = BareFileName(fieldText);
  bool wrong = bare.size() > 9;
  // More than 9 characters fails under every convention, and convention 1 also refuses any dot.
  // For example, "GAME.X" has only 6 characters but still gets kHintNameLongDot under convention
  // 1.
  if (fileNameConvention == 1 && bare.find('.') != std::string::npos) wrong = true;
  if (!wrong) return {};
  return fileNameConvention == 1 ? kHintNameLongDot : kHintNameLong;
}

std::string WithLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR is dropped only when an LF follows it, so lone CRs stay: "a\r\nb\r" becomes "a\nb\r".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string SaveNameWithExtension(const std::string& chosen) {
  // ".SXB" may appear anywhere in any case: "my.SXB.bak" is kept as it is, while "game" becomes
  // "game.sxb".
  if (UpperAscii(chosen).find(".SXB") == std::string::npos) return chosen + ".sxb";
  return chosen;
}

GaugeFigures ComputeGauge(int windowWidth, int programSize, int freeBase) {
  // Nearest integer, ties to the even one (the default rounding mode).
  auto n = [](double x) { return static_cast<int>(std::nearbyint(x)); };
  GaugeFigures g;
  // A base of zero or less falls back to the 32K figure, which also keeps the division below from
  // dividing by zero.
  if (freeBase <= 0) freeBase = kFreeMemory32K;
  g.left = n(windowWidth * 0.8);
  g.width = n(windowWidth * 0.15);
  // Example: width 1000, size 12244, base 24488 gives left 800, frame 150, ratio 0.5, bar 75 and
  // 50 percent.
  double ratio = static_cast<double>(programSize) / freeBase;
  int bar = n(g.width * ratio);
  g.percent = n(ratio * 100);
  // The bar is at least 3 pixels even for a tiny program, and is capped at the frame width when
  // the program exceeds the base.
  g.barWidth = bar < 3 ? 3 : std::min(bar, g.width);
  // The colour uses the rounded percent: 84.5 rounds to even 84 and stays green, 85 to 94 is
  // yellow, and 95 or more is red.
  g.colour = g.percent < 85 ? GaugeFigures::kGreen : g.percent < 95 ? GaugeFigures::kYellow : GaugeFigures::kRed;
  g.hint =
      std::to_string(g.percent) + "% used (" + std::to_string(programSize) + "/" + std::to_string(freeBase) + " bytes)";
  return g;
}
