/*
 * Builds the SXB editor's completion entries and turns a chosen entry into the text to insert.
 * BuildCompletionList passes the split base word list, the long variable names and the names
 * scanned line by line from library and program files into one CompletionList. Its Add keeps the
 * entries sorted in case-folded order and drops case-insensitive duplicates. CompletionPrefixStart
 * finds the typed prefix, MatchingEntries filters the list by it, and RewriteCompletion adjusts
 * the chosen entry.
 */
#include "workbench/editor/completion.h"

#include <algorithm>

#include "common/file_util.h"
#include "common/text.h"
#include "language/char_classes.h"
#include "workbench/editor/editor_texts.h"

namespace {

// The fixed word list, entries separated by ";" (blanks belong to entries).
constexpr std::string_view kBaseWords =
    "ABS;ACCEPT;ALL;AND;APPEND;ASC;AT;ATN;BASE;BEEP;BIN$;BREAK;CALL;CHAR( - call;CHARPAT( - call;"
    "CHARSET( - call;CHR$;CLEAR - call;CLOSE;COINC( - call;COLOR( - call;CONST;COS;DATA;DEF;DELETE;"
    "DELSPRITE( - call;DIGIT;DIM;DISPLAY;DISTANCE( - call;ELSE;END;ENDWHILE;EOF;ERASE;ERR( - call;ERROR;"
    "EXP;FIXED;FOR;GCHAR( - call;GO;GOSUB;GOTO;HCHAR( - call;IF;IMAGE;IN;INIT( - call;INPUT;INT;INTERNAL;"
    "JOYST( - call;KEY( - call;LEN;LET;LINK( - call;LINPUT;LOAD( - call;LOCATE( - call;LOG;"
    "MAGNIFY( - call;MAX;MIN;MOTION( - call;NEXT;NOT;NUMERIC;ON;OPEN;OPTION;OR;OUTPUT;PATTERN( - call;"
    "PEEK( - call;PERMANENT;PI;POS;POSITION( - call;PRINT;RANDOMIZE;READ;REC;RELATIVE;REM;REPEAT;RESTORE;"
    "RETURN;RND;RPT$;RUN;SAY( - call;SCREEN( - call;SEG$;SEQUENTIAL;SGN;SIN;SIZE;SOUND( - call;"
    "SPGET( - call;SPRITE( - call;SQR;STEP;STOP;STR$;SUB;SUBEND;SUBEXIT;TAB;TAN;THEN;TO;TRACE;UALPHA;"
    "UNBREAK;UNTIL;UNTRACE;UPDATE;USING;VAL;VALIDATE;VARIABLE;VCHAR( - call;VERSION( - call;WARNING;"
    "WHILE;WEND;XOR";

// Upper-case fold of one byte, as the list box compares.
unsigned char Fold(char c) {
  // Only ASCII a to z are folded; Latin-1 bytes above 127 compare by raw value, so accented
  // capitals stay distinct.
  auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}

// This is the order lower_bound in Add needs; "abs" sorts before "ACCEPT" because B folds below C.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Fold(x) < Fold(y); });
}

// The name of a "CALL", "SUB" or "ASM" line: the trimmed rest, cut after the
// first byte that is not a letter or digit (that byte included), trimmed.
std::string DeclaredName(std::string_view rest) {
  const std::string w = TrimCtl(rest);
  // n grows while the byte before it is a letter or digit. So "FOO(X)" stops at n = 4 and gives
  // "FOO(", the same form as "CHAR( - call" in the base list, while "FOO BAR" gives "FOO".
  size_t n = 1;
  while (n < w.size() && IsAlphaNum(static_cast<unsigned char>(w[n - 1]))) ++n;
  return TrimCtl(std::string_view(w).substr(0, n));
}

void AddLibraryLine(const std::string& line, CompletionList& target) {
  using namespace editor_texts;
  const std::string u = UpperAscii(TrimCtl(line));
  const std::string_view v = u;
  // This is checked before the general colon test, or "INTERNAL" would become a label. At most 255
  // bytes are read, and "INTERNAL:FOO BAR" adds "FOO - call" and "BAR - call".
  if (v.starts_with("INTERNAL:")) {
    const std::string_view rest = v.substr(9, 255);
    size_t from = 0;
    for (;;) {
      const size_t blank = rest.find(' ', from);
      target.Add(std::string(rest.substr(from, blank - from)) + kCall);
      if (blank == std::string_view::npos) break;
      from = blank + 1;
    }
  } else if (v.starts_with("CALL ")) {
    target.Add(DeclaredName(v.substr(5)) + kCall);
  } else if (v.starts_with("SUB ")) {
    target.Add(DeclaredName(v.substr(4)) + kCall);
  } else if (v.starts_with("ASM ")) {
    target.Add(DeclaredName(v.substr(4)) + kCallAsm);
  } else if (const size_t colon = v.find(':'); colon != std::string_view::npos) {
    const std::string_view label = v.substr(0, colon);
    if (std::all_of(label.begin(), label.end(),
                    [](char c) { return IsAlphaNum(static_cast<unsigned char>(c)) || c == '_'; }))
      target.Add(std::string(label) + kLabel);
  }
}

}  // namespace

void CompletionList::Add(std::string entry) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), entry, LessNoCase);
  if (it != entries_.end() && EqualsNoCase(*it, entry)) return;
  entries_.insert(it, std::move(entry));
}

const std::vector<std::string>& BaseWordList() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
      const size_t sep = kBaseWords.find(';', from);
      out.emplace_back(kBaseWords.substr(from, sep - from));
      if (sep == std::string_view::npos) break;
      from = sep + 1;
    }
    return out;
  }();
  return words;
}

void ScanLibraryNames(const std::string& fileName, CompletionList& target, const TLogProc& log) {
  if (fileName.empty()) return;
  const std::optional<fs::path> path = FindFileNoCase(fileName);
  if (!path || !fs::is_regular_file(*path)) {
    if (log) log(kLogInfo, editor_texts::kLibrary + fileName + editor_texts::kNotFound);
    return;
  }
  std::string text;
  // A missing file is only logged, but a file that is found and can't be read ends the whole build
  // through this exception.
  if (!ReadFileBytes(*path, text)) throw FileError(editor_texts::kCannotRead + fileName);
  for (const std::string& line : SplitLines(text)) AddLibraryLine(line, target);
}

CompletionList BuildCompletionList(const CompletionSources& sources, const TLogProc& log) {
  CompletionList list;
  // The sources go in a fixed order, and Add keeps the first of any case-insensitive duplicates,
  // so a later source's repeat is dropped.
  for (const std::string& w : BaseWordList()) list.Add(w);
  for (const std::string& v : sources.variableNames)
    if (v.size() >= 3) list.Add(v + editor_texts::kVariable);
  ScanLibraryNames(sources.userLibrary, list, log);
  const fs::path lib = sources.programFolder / "lib";
  for (const std::string& p : sources.tickedPackages) ScanLibraryNames((lib / FromWindowsName(p)).string(), list, log);
  if (sources.standardLibrary) ScanLibraryNames((lib / editor_texts::kStandardLibrary).string(), list, log);
  ScanLibraryNames(sources.sxbFile, list, log);
  return list;
}

std::string RewriteCompletion(std::string value, std::string_view prefix, std::string_view line, int prefixColumn) {
  if (value.find("- call") != std::string::npos) {
    // prefixColumn is 1-based, so five columns before the prefix is index prefixColumn - 6. For
    // "CALL CH" with the prefix at column 6, "CALL" is read from index 0 and nothing is added.
    const size_t from = prefixColumn <= 5 ? 0 : static_cast<size_t>(prefixColumn - 6);
    const std::string before = from < line.size() ? UpperAscii(line.substr(from, 4)) : std::string();
    if (before.find("CALL") == std::string::npos) value = "CALL " + value;
  }
  // The value is cut at the first dash, so "CALL CHAR( - call" becomes "CALL CHAR(".
  if (const size_t dash = value.find('-'); dash != std::string::npos) value = TrimCtl(value.substr(0, dash));
  // A prefix with no capitals, such as "ch", gives "call char("; an empty prefix counts as having
  // none.
  if (prefix == LowerAscii(prefix)) value = LowerAscii(value);
  return value;
}

int CompletionPrefixStart(std::string_view line, int caret) {
  int i = std::min(caret, static_cast<int>(line.size()));
  while (i > 0) {
    const auto c = static_cast<unsigned char>(line[static_cast<size_t>(i - 1)]);
    // For "PRINT SEG$(AB" with the caret at 13, the walk stops at "(" and returns 11, so the
    // prefix is "AB".
    if (c <= ' ' || std::string_view("()[].").find(static_cast<char>(c)) != std::string_view::npos) break;
    --i;
  }
  return i;
}

std::vector<std::string> MatchingEntries(const std::vector<std::string>& entries, std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& e : entries)
    if (StartsWithNoCase(e, prefix)) out.push_back(e);
  return out;
}
