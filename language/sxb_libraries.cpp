// Subroutine libraries, package files and include files: the table of the
// subroutines a program calls, the package substitution rules, the blocks
// taken from library files and the #INCLUDE expansion.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "common/file_util.h"
#include "common/text.h"
#include "language/char_classes.h"
#include "language/sxb_translator_run.h"
#include "language/sxb_translator_texts.h"

using namespace sxb_text;

namespace sxb {

namespace {

// The XB subprograms that are never looked up in a library.
constexpr const char* kBuiltInSubprograms =
    " CHAR HCHAR PATTERN CHARPAT INIT PEEK CHARSET JOYST POSITION CLEAR KEY SAY COINC LINK SCREEN COLOR LOAD "
    "SOUND DELSPRITE LOCATE SPGET DISTANCE MAGNIFY SPRITE ERR MOTION VCHAR GCHAR HCHAR VERSION ";

// Uses rfind at position 0, so only the start of s is compared.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool IsNameChar(char c) { return IsAlphaNum(static_cast<unsigned char>(c)) || c == '_'; }

// A file named in a source or a setting: as written, else without regard to case.
std::optional<std::filesystem::path> FindRegularFile(const std::string& name) {
  auto found = FindFileNoCase(name);
  std::error_code ec;
  // Directories and other entries that are not regular files count as not found; the error_code
  // keeps is_regular_file from throwing.
  if (found && std::filesystem::is_regular_file(*found, ec)) return found;
  return std::nullopt;
}

}  // namespace

// Resets every table a run builds, then reads the package files and, when the standard library is
// not selected, the names it defines.
void Run::ReadPackages(const std::string& packages, const std::string& library_file) {
  subroutine_table_.clear();
  declared_subs_.clear();
  sub_call_lines_.clear();
  internal_subroutines_.clear();
  package_table_.clear();
  packages_loaded_ = false;
  if (!packages.empty()) {
    Log(kLogVerbose, kReadPackageFile + packages);
    bool too_many = false;
    size_t start = 0;
    int k = 0;
    // Each package name must be ended by ';'. Text after the last ';' is not read, so "A;B" reads
    // only A.
    for (size_t semi = packages.find(';'); semi != std::string::npos; semi = packages.find(';', start), ++k) {
      std::string name = packages.substr(start, semi - start);
      start = semi + 1;
      Log(kLogVeryVerbose, kPackageNr + std::to_string(k) + ": " + name);
      auto path = FindRegularFile(name);
      if (!path) throw SxbTranslatorError(kPackageMissing + name);
      std::vector<std::string> lines = ReadTextLines(path->string());
      packages_loaded_ = true;
      for (const auto& line : lines) {
        std::string s = UpperAscii(TrimCtl(line));
        // A rule line reads like CALL FOO -> CALL BAR; FindCodePos gives a 1-based position, or 0
        // when the text is not found.
        if (StartsWith(s, "CALL ") && FindCodePos("->", s) > 0) {
          size_t arrow = s.find(" -> ");
          if (arrow == std::string::npos) continue;  // "->" without its blanks is no rule
          TPackageRule rule;
          // Both sides are cut to 32 characters.
          rule.From = TrimCtl(s.substr(0, arrow)).substr(0, 32);
          rule.To = TrimCtl(s.substr(arrow + 4)).substr(0, 32);
          rule.WithParameters = rule.From.find("(P)") != std::string::npos;
          if (rule.WithParameters) {
            // The trailing "P)" is removed from both sides, so the call's own arguments follow the
            // replacement: the rule CALL FOO(P) -> CALL LINK("FOO",P) turns CALL FOO(A,B) into
            // CALL LINK("FOO",A,B).
            rule.From.resize(rule.From.size() - 2);
            rule.To.resize(rule.To.size() >= 2 ? rule.To.size() - 2 : 0);
          }
          // Rules beyond kMaxPackageRules are dropped, with a single error for each call.
          if (static_cast<int>(package_table_.size()) >= kMaxPackageRules) {
            if (!too_many) Log(kLogError, kTooManyRules);
            too_many = true;
            continue;
          }
          package_table_.push_back(rule);
          Log(kLogUnbelievable, s + "   >>>   " + rule.From + " => " + rule.To);
        } else if (StartsWith(s, "INTERNAL: ")) {
          // The names are kept padded with blanks so that ScanSubroutines can match whole words as
          // " NAME ".
          std::string names = TrimCtl(s.substr(9, 250));
          internal_subroutines_ += " " + names + " ";
          Log(kLogUnbelievable, kInternal + names);
        }
      }
    }
    if (!internal_subroutines_.empty()) Log(kLogVerbose, kAddInternal + internal_subroutines_);
  }
  use_library_file_ = !library_file.empty();
  use_std_lib_ = std_lib_switch_;
  // Without the standard library ticked, its subprogram names let a CALL of
  // one of them be reported.
  std_lib_names_.clear();
  if (!use_std_lib_) {
    auto path = FindRegularFile((env_.program_dir / "lib" / "StdLib.xblib").string());
    std::vector<std::string> lines;
    try {
      if (path) lines = ReadTextLines(path->string());
    } catch (const SxbTranslatorError&) {
      lines.clear();  // only needed for a warning
    }
    // Collects the name after each SUB: the run of letters, digits and '_'.
    for (const auto& l : lines) {
      std::string u = UpperAscii(TrimCtl(l));
      if (!StartsWith(u, "SUB ")) continue;
      size_t e = 4;
      while (e < u.size() && IsNameChar(u[e])) ++e;
      if (e > 4) std_lib_names_.insert(u.substr(4, e - 4));
    }
  }
}

void Run::AddSubroutine(const std::string& name) {
  // Names past kMaxSubroutines are dropped; too_many_subs_ limits the error to one report.
  if (static_cast<int>(subroutine_table_.size()) >= kMaxSubroutines) {
    if (!too_many_subs_) Log(kLogError, kTooManySubs);
    too_many_subs_ = true;
    return;
  }
  subroutine_table_.push_back(name);
}

void Run::ScanSubroutines(const std::string& line) {
  std::string l = UpperAscii(TrimCtl(line));
  // A SUB or ASM header marks the table entries already made for its name as "!" plus its first 15
  // characters, 16 in all. ExtractLibrarySubs matches plain names only, so marked entries are
  // never taken from a library.
  if (StartsWith(l, "SUB ") || StartsWith(l, "ASM ")) {
    size_t e = 4;
    while (e < l.size() && IsNameChar(l[e])) ++e;
    std::string name = l.substr(4, e - 4);
    if (!name.empty()) {
      // A declared subroutine is never looked up, wherever its CALLs stand.
      declared_subs_.insert(name.substr(0, 16));
      for (auto& entry : subroutine_table_) {
        if (entry == name.substr(0, 16)) {
          entry = "!" + name.substr(0, 15);
          Log(kLogVeryVerbose, kLocalSub + name);
        }
      }
    }
  }
  for (int p = FindCodePos("CALL ", l); p > 0;) {
    // p is 1-based, so p-1+5 is the index just after CALL and its blank; the first name character
    // is taken whatever it is.
    size_t s0 = static_cast<size_t>(p - 1) + 5;
    size_t e = std::min(s0 + 1, l.size());
    while (e < l.size() && IsNameChar(l[e])) ++e;
    std::string name = s0 < l.size() ? TrimCtl(l.substr(s0, e - s0)) : std::string();
    // The next search starts past this name, so the same CALL is not found again.
    p = FindCodePosFrom("CALL ", l, static_cast<int>(e) + 1);
    if (name.empty()) continue;
    Log(kLogUnbelievable, kFoundCall + name);
    // Library lines run with current_source_line_ set to 0, so they record no call line.
    if (current_source_line_ > 0) sub_call_lines_.emplace(name.substr(0, 16), current_source_line_);
    std::string padded = " " + name + " ";
    // The lookup is padded with blanks so it matches whole names: CHAR does not hit CHARSET.
    if (std::string(kBuiltInSubprograms).find(padded) != std::string::npos) continue;
    if (internal_subroutines_.find(padded) != std::string::npos) continue;
    std::string n16 = name.substr(0, 16);
    std::string marked = "!" + name.substr(0, 15);
    // A name already present, plain or marked, is entered only once.
    if (std::find_if(subroutine_table_.begin(), subroutine_table_.end(), [&](const std::string& t) {
          return t == n16 || t == marked;
        }) != subroutine_table_.end())
      continue;
    if (declared_subs_.count(n16) > 0) {
      // Declared before this CALL: entered as declared, so that its name is
      // checked like the others but never looked up in a library.
      AddSubroutine(marked);
      continue;
    }
    AddSubroutine(n16);
    Log(kLogVeryVerbose, kUserSub + name);
  }
}

// After each replacement the scan restarts at rule 0, so earlier rules also see text that a later
// rule produced.
void Run::ApplyPackages(std::string& line) {
  // Each rule is applied at most once at each position, so that a rule whose
  // output holds its own input (or rules that undo each other) come to an end.
  std::vector<std::pair<size_t, int>> applied;
  auto was_applied = [&](size_t k, int p) {
    return std::find(applied.begin(), applied.end(), std::make_pair(k, p)) != applied.end();
  };
  int replacements = 0;
  size_t k = 0;
  while (k < package_table_.size()) {
    const TPackageRule& rule = package_table_[k];
    // Positions where this rule has already acted are skipped, and the next match is searched
    // after them.
    int p = FindCodePos(rule.From, line);
    while (p > 0 && was_applied(k, p)) p = FindCodePosFrom(rule.From, line, p + 1);
    if (p == 0) {
      ++k;
      continue;
    }
    if (++replacements > 1000) {
      Log(kLogError, kRulesNoEnd + line);
      return;
    }
    Log(kLogUnbelievable, kPkg + line);
    std::string t = rule.To;
    // Lower-cases the letters between the first pair of quotes in To, or all of To when it has no
    // quote: CALL LINK("FOO", becomes CALL LINK("foo",.
    if (lower_case_link_) {
      size_t q = t.find('"');
      size_t from = q == std::string::npos ? 0 : q + 1;
      size_t to = q == std::string::npos ? t.size() : std::min(t.find('"', from), t.size());
      for (size_t i = from; i < to; ++i)
        if (t[i] >= 'A' && t[i] <= 'Z') t[i] = static_cast<char>(t[i] - 'A' + 'a');
    }
    // p is 1-based: the text before index p-1 is kept, and From's characters are replaced by t.
    line = line.substr(0, static_cast<size_t>(p - 1)) + t + line.substr(static_cast<size_t>(p - 1) + rule.From.size());
    if (line.size() > 255) line.resize(255);
    // Recorded positions after p move by the change in length: replacing the 9-character CALL FOO(
    // by the 16-character CALL LINK("FOO", moves a record at 30 to 37.
    int delta = static_cast<int>(t.size()) - static_cast<int>(rule.From.size());
    for (auto& a : applied)
      if (a.second > p) a.second += delta;
    applied.emplace_back(k, p);
    Log(kLogUnbelievable, "  -> " + line);
    k = 0;
  }
}

void Run::ExtractLibrarySubs(const std::string& file_name, int32_t& line_index) {
  // A missing library only warns, and its calls stay unresolved in the table.
  auto path = FindRegularFile(file_name);
  if (!path) {
    Log(kLogWarning, kLibNotFound1 + file_name + kLibNotFound2);
    return;
  }
  std::vector<std::string> lines = ReadTextLines(path->string());
  auto ends_block = [](const std::string& l) { return FindCodePos("SUBEND", l) > 0 || FindCodePos("ASMEND", l) > 0; };
  // Blocks queued by BEGIN/END or CASE in a library subprogram go inside it,
  // before its SUBEND.
  // Library subprograms are copied without the program's constants and labels.
  from_library_ = true;
  // Clears from_library_ on every way out, exceptions included.
  struct LibraryReset {
    bool& flag;
    ~LibraryReset() { flag = false; }
  } reset{from_library_};
  auto translate = [&](const std::string& l) {
    // Library lines have no source line number.
    current_source_line_ = 0;
    // A SUBEND reached while queued blocks wait is split: TranslateSubendWithQueue handles the
    // queue first, then a bare SUBEND closes the subprogram.
    if (!out_of_sequence_queue_.empty() && FindCodePos("SUBEND", l) > 0) {
      TranslateSubendWithQueue(l, line_index);
      TranslateStatement("SUBEND", line_index);
    } else {
      TranslateStatement(l, line_index);
    }
  };
  size_t i = 0;
  while (i < lines.size()) {
    const std::string l = lines[i++];
    // SUB is searched first; ASM only when the line holds no SUB.
    int p = FindCodePos("SUB ", l);
    if (p == 0) p = FindCodePos("ASM ", l);
    if (p == 0) continue;
    size_t s0 = static_cast<size_t>(p - 1) + 4;
    size_t e = std::min(s0 + 1, l.size());
    while (e < l.size() && IsNameChar(l[e])) ++e;
    std::string name = s0 < l.size() ? UpperAscii(l.substr(s0, e - s0)) : std::string();
    bool wanted = false;
    // Every matching entry is set to <done>, so a later library does not copy the same subprogram
    // again.
    for (auto& entry : subroutine_table_) {
      if (!name.empty() && entry == name.substr(0, 16)) {
        entry = "<done>";
        wanted = true;
      }
    }
    if (!wanted) continue;
    Log(kLogVeryVerbose, kFoundSub + name);
    Log(kLogUnbelievable, "   " + l);
    translate(l);
    // A header line that also holds SUBEND or ASMEND is a block by itself.
    bool ended = ends_block(l);
    // The block runs to the first line holding SUBEND or ASMEND, or to the end of the file.
    while (!ended && i < lines.size()) {
      const std::string body = lines[i++];
      Log(kLogUnbelievable, "   " + body);
      translate(body);
      ended = ends_block(body);
    }
  }
}

void Run::IncludeFile(const std::string& line, int32_t depth, int32_t line_no) {
  // Skips the first 8 characters, the length of #INCLUDE, and takes at most 128 for the name.
  std::string name = TrimCtl(line.size() > 8 ? line.substr(8, 128) : std::string());
  if (depth >= kMaxIncludeDepth) {
    Log(kLogError, kIncludeTooDeep + name);
    return;
  }
  std::optional<std::filesystem::path> path;
  // Tried in order: the source folder, the inc folder in the program directory, then the name as
  // given.
  if (!name.empty()) {
    path = FindRegularFile(source_folder_.empty() ? name : source_folder_ + "/" + name);
    if (!path) path = FindRegularFile((env_.program_dir / "inc").string() + "/" + name);
    if (!path) path = FindRegularFile(name);
  }
  Log(kLogUnbelievable, kIncludeTrace + (path ? path->string() : name));
  if (!path) {
    Log(kLogWarning, kIncludeNotFound1 + name + kIncludeNotFound2);
    return;
  }
  std::vector<std::string> lines = ReadTextLines(path->string());
  Log(kLogVerbose, kIncludeRead1 + std::to_string(lines.size()) + kIncludeRead2);
  // The whole file is refused when the source would exceed kMaxSourceLines; nothing is inserted.
  if (source_lines_.size() + lines.size() > static_cast<size_t>(kMaxSourceLines)) {
    Log(kLogError, kIncludeTooLong + name);
    return;
  }
  std::vector<SourceLine> inserted;
  inserted.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    Log(kLogUnbelievable, "    +(" + std::to_string(static_cast<size_t>(source_index_) + i) + "):" + lines[i]);
    // Each included line carries the number of the #INCLUDE line and one more level of depth.
    inserted.push_back(SourceLine{std::move(lines[i]), line_no, depth + 1});
  }
  // Inserted at source_index_, ahead of the lines that stood there.
  source_lines_.insert(source_lines_.begin() + source_index_, std::make_move_iterator(inserted.begin()),
                       std::make_move_iterator(inserted.end()));
}

}  // namespace sxb
