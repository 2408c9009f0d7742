// The translation run: options, source loading, the main conversion pass
// (joining, includes, the out-of-sequence queue, SUB placement), the checks of
// the subroutine names, the library look-up and the AUTOCHAR subroutine.
#include "language/sxb_translator.h"

#include <algorithm>

#include "common/file_util.h"
#include "common/text.h"
#include "language/char_classes.h"
#include "language/sxb_reserved_words.h"
#include "language/sxb_translator_run.h"
#include "language/sxb_translator_texts.h"

using namespace sxb_text;

namespace sxb {

namespace {

// Six-character prefixes compared with the first six characters of each subroutine name in
// CheckSubroutineNames; a match logs a warning.
const char* const kStandardRoutinePrefixes[] = {"PATTER", "CHARPA", "CHARSE", "POSITI", "SCREEN", "DELSPR",
                                                "LOCATE", "DISTAN", "MAGNIF", "SPRITE", "MOTION", "VERSIO"};
// Prefixes that, followed by nothing but digits, make CheckSubroutineNames warn about a name; "L"
// is tested on its own whenever a name starts with L, so "L" alone or "L12" is warned about.
const char* const kCompilerNamePrefixes[] = {"NC", "NV", "NA", "SC", "SV", "SA", "L"};

// An empty suffix always matches; a suffix longer than the string never does.
bool EndsWith(const std::string& s, const char* suffix) {
  std::string_view sv(s), sf(suffix);
  return sv.size() >= sf.size() && sv.compare(sv.size() - sf.size(), sf.size(), sf) == 0;
}

}  // namespace

// A failed read throws SxbTranslatorError naming the path; CR-LF pairs are left as they are, only
// a lone CR is turned into LF before splitting.
std::vector<std::string> ReadTextLines(const std::string& path) {
  std::string data;
  if (!ReadFileBytes(path, data)) throw SxbTranslatorError(std::string(kCannotRead) + path);
  // A carriage return alone ends a line too.
  for (size_t i = 0; i < data.size(); ++i)
    if (data[i] == '\r' && (i + 1 >= data.size() || data[i + 1] != '\n')) data[i] = '\n';
  return SplitLines(data);
}

// FindCodePos returns a 1-based position, 0 for none; to find the first hit at or after from, the
// first character of every earlier hit is overwritten in a copy of the same length, so later
// positions stay valid. Example: hits at 3 and 10 with from 5 give 3, then 3 is blanked and the
// search gives 10.
int FindCodePosFrom(const std::string& word, const std::string& line, int from) {
  int p = FindCodePos(word, line);
  if (p == 0 || p >= from) return p;
  std::string copy = line;
  while (p > 0 && p < from) {
    copy[static_cast<size_t>(p - 1)] = '\x01';
    p = FindCodePos(word, copy);
  }
  return p;
}

// char_sets_ comes from env.char_sets when it is set, else from standard_sets_; program_lines_
// starts with one unused slot so that entries are indexed from 1.
Run::Run(const SxbTranslatorEnv& env, const TLogProc& log)
    : env_(env), char_sets_(env.char_sets ? *env.char_sets : standard_sets_), log_(log) {
  program_lines_.resize(1);
}

// Without a callback nothing is logged; longer messages are cut to 255 characters.
void Run::Log(int level, const std::string& msg) const {
  if (!log_) return;
  log_(level, msg.size() > 255 ? msg.substr(0, 255) : msg);
}

// ", in line N" for the line that opened a CASE or block (none for one of a
// library or a generated statement).
std::string Run::OpenedIn(int32_t line) const { return line > 0 ? kInLine + std::to_string(line) : std::string(); }

// Indexes 1..kMaxLines grow program_lines_ on demand, which can invalidate references returned by
// earlier calls; any other index gets a freshly reset scratch line, so writes to it are lost and
// reads see an empty line.
TLine& Run::Entry(int32_t index) {
  if (index >= 1 && index <= kMaxLines) {
    if (static_cast<size_t>(index) >= program_lines_.size()) program_lines_.resize(static_cast<size_t>(index) + 1);
    return program_lines_[static_cast<size_t>(index)];
  }
  scratch_line_ = TLine();
  return scratch_line_;
}

// asm_file_given_ records that the option was present even if its name is empty; the name is cut
// to 255 characters.
void Run::TakeOptions(const SxbOptions& options) {
  asm_file_given_ = options.asm_file.has_value();
  asm_file_name_ = options.asm_file.value_or(std::string());
  if (asm_file_name_.size() > 255) asm_file_name_.resize(255);
  debug_lines_ = options.debug_lines;
  lower_case_link_ = options.lower_case_link;
  std_lib_switch_ = options.standard_library;
}

int32_t Run::Convert(const std::string& source_file, const std::string& xb_file, const SxbOptions& options,
                     const std::string& packages) {
  const int32_t line_start = options.line_start;
  const int32_t line_increment = options.line_increment;
  const int32_t gosub_start = options.gosub_start;
  const int32_t sub_start = options.sub_start;
  const std::string& library_file = options.library_file;
  // Numbering is checked before any file is read: line start and increment must be at least 1, the
  // GOSUB and SUB starts may be 0.
  if (line_start < 1 || line_increment < 1 || gosub_start < 0 || sub_start < 0)
    throw SxbTranslatorError(kBadNumbering);
  if (SameFile(source_file, xb_file)) throw SxbTranslatorError(std::string(kSameFile) + xb_file);
  std::vector<std::string> lines = ReadTextLines(source_file);
  source_lines_.clear();
  source_lines_.reserve(lines.size());
  // Source lines keep their 1-based line number and start at include depth 0.
  for (size_t i = 0; i < lines.size(); ++i)
    source_lines_.push_back(SourceLine{std::move(lines[i]), static_cast<int32_t>(i + 1), 0});
  source_index_ = 0;
  source_folder_ = std::filesystem::path(source_file).parent_path().string();
  xb_file_ = xb_file;
  TakeOptions(options);
  // Both the assembler file and its .lst file must differ from the source and the XB file.
  if (asm_file_given_ && !asm_file_name_.empty()) {
    for (const std::string& out : {asm_file_name_, AsmListFileName(asm_file_name_)})
      if (SameFile(source_file, out) || SameFile(xb_file, out))
        throw SxbTranslatorError(std::string(kSameFile) + out);
  }

  Log(kLogInfo, kStarting);
  if (debug_lines_) Log(kLogVerbose, kDebugActive);
  ReadPackages(packages, library_file);
  ConvertProgram(line_start, line_increment, gosub_start, sub_start, library_file, packages);

  // The result is 1 only when assembler source was produced and an assembler file option was
  // given.
  int32_t result = (!asm_source_.empty() && asm_file_given_) ? 1 : 0;
  // Statements still queued or stranded are reported last to first and dropped.
  while (!out_of_sequence_queue_.empty()) {
    Log(kLogUnbelievable, kLeftInQueue + out_of_sequence_queue_.back().Text);
    out_of_sequence_queue_.pop_back();
  }
  while (!stranded_.empty()) {
    Log(kLogUnbelievable, kLeftInQueue + stranded_.back().Text);
    stranded_.pop_back();
  }
  return result;
}

// Translates the queued statements in order, including those that their own
// translation queues. A block whose END never comes would cycle through the
// queue for ever: when a full round through the queue brings the block no
// closer to its END, the rest is left over and reported.
void Run::EmptyQueue(int32_t& line_index) {
  // The Restore guard runs on every exit, exceptions included, resetting current_block_ to -1 and
  // giving back the source line that was current before the queue.
  CloseOpenCase();
  // The statement that comes after the queue keeps its source line.
  struct Restore {
    int32_t& block;
    int32_t& line;
    int32_t saved_line;
    ~Restore() {
      block = -1;
      line = saved_line;
    }
  } restore{current_block_, current_source_line_, current_source_line_};
  // round_left counts the statements left in the current round, case_left the case lines still
  // allowed to an open CASE, and budget bounds the total number of statements translated from the
  // queue.
  size_t round_left = 0;
  int64_t case_left = 0;
  int64_t budget = 8 * static_cast<int64_t>(kMaxLines) + static_cast<int64_t>(out_of_sequence_queue_.size());
  int32_t round_depth = 0;
  while (!out_of_sequence_queue_.empty()) {
    QueuedStatement q = std::move(out_of_sequence_queue_.front());
    out_of_sequence_queue_.pop_front();
    bool in_block = block_depth_ > 0;
    // A round starts when a block is open and none is running; it covers the statements now queued
    // plus the one just taken, and round_depth remembers the block depth at that moment.
    if (in_block && round_left == 0) {
      round_left = out_of_sequence_queue_.size() + 1;
      round_depth = block_depth_;
    }
    current_source_line_ = q.SourceLine;
    current_block_ = q.Block;
    const bool case_before = in_case_;
    // A statement translated while a CASE is open and no block is open counts as one case line.
    const bool case_line = in_case_ && block_depth_ == 0;
    TranslateStatement(q.Text, line_index);
    // A CASE opened by a queued statement can only be closed by one of the
    // statements queued when it opened; every case line uses one of them up.
    if (!case_before && in_case_) {
      // Example: a CASE opened with three statements left queued sets case_left to 3, and the
      // fourth case line after that takes it below 0 and closes the CASE.
      case_left = static_cast<int64_t>(out_of_sequence_queue_.size());
    } else if (case_line && in_case_ && --case_left < 0) {
      CloseOpenCase();
    }
    if (--budget < 0) {  // a CASE opened in a block that never ends, or the like
      Log(kLogError, kQueueNoEnd);
      // On exhausting the budget the rest of the queue is moved to stranded_ and all block and
      // CASE state is reset, so the translation can go on.
      for (auto& s : out_of_sequence_queue_) stranded_.push_back(std::move(s));
      out_of_sequence_queue_.clear();
      block_depth_ = 0;
      case_branch_block_ = false;
      in_case_ = false;
      break;
    }
    // Reaching depth 0 means the block closed, so any running round is ended.
    if (block_depth_ == 0) {
      round_left = 0;
      continue;
    }
    if (round_left > 0 && --round_left == 0) {
      // After a full round the block is no shallower than when the round began, so further rounds
      // would not close it.
      if (block_depth_ >= round_depth) {
        Log(kLogError, kBlockNotClosed + OpenedIn(block_open_line_));
        for (auto& s : out_of_sequence_queue_) stranded_.push_back(std::move(s));
        out_of_sequence_queue_.clear();
        block_depth_ = 0;
        case_branch_block_ = false;
        break;
      }
    }
  }
}

// A CASE still open when the generated blocks are emitted would take every
// following statement as one of its cases.
void Run::CloseOpenCase() {
  if (!in_case_) return;
  Log(kLogError, kCaseNotClosed + OpenedIn(case_open_line_));
  in_case_ = false;
}

// If the source is used up, the current line is translated here, so that it comes before the END
// and the queued blocks, and then cleared, so the caller translates an empty line.
void Run::InsertOutOfSequence(std::string& line, int32_t& line_index, int32_t sub_start) {
  Log(kLogVerbose, kInsertingOos);
  if (SourceAtEnd()) {
    Log(kLogVeryVerbose, kNoSubs);
    if (!line.empty()) TranslateStatement(line, line_index);
    line.clear();
  }
  CloseOpenCase();
  // A block still open here would take the END below as its own end, and
  // the program would run on into the generated blocks.
  if (block_depth_ > 0) {
    Log(kLogError, kBlockNotClosed + OpenedIn(block_open_line_));
    block_depth_ = 0;
    case_branch_block_ = false;
  }
  bool has_end = false;
  // Comments and assembler lines give no XB line: the END looked for is
  // the last statement before them.
  for (int32_t i = std::min(line_index - 1, kMaxLines); i >= 1; --i) {
    std::string code = TrimCtl(Entry(i).Code);
    if (!code.empty() && code.rfind("//", 0) != 0) {
      has_end = UpperAscii(code) == "END";
      break;
    }
  }
  if (!has_end) TranslateStatement("END", line_index);
  // Order matters: END first, then the queued blocks, then the sub_start number as a statement of
  // its own.
  EmptyQueue(line_index);
  TranslateStatement(std::to_string(sub_start), line_index);
  first_insertion_done_ = true;
}

// Every SUBEND, in any case, becomes SUBEXIT, so the queued blocks emitted after this line stay
// inside the SUB; the search restarts at p + 7, just past the seven-character SUBEXIT.
void Run::TranslateSubendWithQueue(const std::string& line, int32_t& line_index) {
  std::string l = line;
  for (size_t p = FindNoCase(l, "SUBEND"); p != std::string::npos; p = FindNoCase(l, "SUBEND", p + 7))
    l.replace(p, 6, "SUBEXIT");
  CloseOpenCase();
  TranslateStatement(l, line_index);
  EmptyQueue(line_index);
}

void Run::ConvertProgram(int32_t line_start, int32_t line_increment, int32_t gosub_start, int32_t sub_start,
                         const std::string& library_file, const std::string& packages) {
  // All per-run state is reset, and the queue is seeded with the gosub_start number as its first
  // statement.
  out_of_sequence_queue_.clear();
  asm_source_.clear();
  constants_.clear();
  constant_texts_.clear();
  in_case_ = false;
  in_sub_ = false;
  from_library_ = false;
  current_block_ = -1;
  open_block_ = -1;
  std_lib_calls_.clear();
  own_subs_.clear();
  in_asm_block_ = false;
  block_depth_ = 0;
  case_branch_block_ = false;
  block_counter_ = 0;
  loop_depth_ = 0;
  loop_overflow_ = 0;
  loop_counter_ = 0;
  int32_t line_index = 1;
  out_of_sequence_queue_.push_back(QueuedStatement{std::to_string(gosub_start), 0});

  if (SourceAtEnd()) Log(kLogError, kErrorReading);
  while (!SourceAtEnd()) {
    const SourceLine& src = source_lines_[static_cast<size_t>(source_index_)];
    std::string line = src.Text;
    int32_t depth = src.Depth;
    current_source_line_ = src.LineNo;
    ++source_index_;
    // While in_asm_block_ is set, lines are not trimmed or joined, and each tab becomes seven
    // spaces rather than advancing to a tab stop.
    if (in_asm_block_) {
      std::string expanded;
      for (char c : line) {
        if (c == '\t')
          expanded.append(7, ' ');
        else
          expanded.push_back(c);
      }
      line = std::move(expanded);
    } else {
      line = TrimCtl(line);
      // A line with a comment is never joined. Each joined part is searched
      // for one once, so that joining many lines takes linear time.
      auto has_comment = [](const std::string& part) {
        return FindCodeWord("//", part) > 0 || FindCodeWord("!", part) > 0 || FindCodeWord("REM ", part) > 0;
      };
      bool comment = has_comment(line);
      // Joining goes on while the line is empty or ends in "::", "..", THEN or ELSE; ".." itself
      // is dropped and "::" kept. Example: "IF A THEN" followed by "B=1" gives "IF A THEN B=1".
      while (!SourceAtEnd()) {
        if (!line.empty() && !EndsWith(line, "::") && !EndsWith(line, "..") && !EndsWithNoCase(line, "THEN") &&
            !EndsWithNoCase(line, "ELSE"))
          break;
        if (comment) break;
        if (EndsWith(line, "..")) line.resize(line.size() - 2);
        std::string part = TrimCtl(source_lines_[static_cast<size_t>(source_index_)].Text);
        // An empty line or a remark between THEN (ELSE, "::", "..") and the
        // statement it continues with is passed over: joined, it would leave
        // THEN with nothing after it, or end the joining.
        if (!line.empty() && (part.empty() || part.rfind("//", 0) == 0 || part[0] == '!' ||
                              StartsWithWord(part, "REM"))) {
          ++source_index_;
          continue;
        }
        // Only the newly joined part is checked, since the earlier text is already known to have
        // no comment.
        comment = has_comment(part);
        line += " " + part;
        ++source_index_;
      }
    }
    std::string left = TrimLeftCtl(line);
    // #INCLUDE is matched in any case at the start of the left-trimmed line; the line itself is
    // then turned into a comment, so it yields no statement.
    if (UpperAscii(left.substr(0, 8)) == "#INCLUDE") {
      IncludeFile(left, depth, current_source_line_);
      line = "// " + line;
    }
    // The queued blocks are placed before the first SUB line or before the last source line; when
    // a SUB's SUBEND is the last line, they are placed at that SUBEND instead.
    bool queue_waits = !out_of_sequence_queue_.empty();
    bool starts_sub = StartsWithNoCase(TrimCtl(line), "SUB ");
    bool subend = FindCodePos("SUBEND", line) > 0;
    // The blocks of a SUB whose SUBEND is the last line go inside the SUB.
    bool subend_first = queue_waits && first_insertion_done_ && subend && !starts_sub;
    if (queue_waits && !subend_first && (starts_sub || SourceAtEnd()))
      InsertOutOfSequence(line, line_index, sub_start);
    // After the SUBEXIT version and the queued blocks are translated, only a plain SUBEND remains
    // to be translated from this line.
    if (!out_of_sequence_queue_.empty() && FindCodePos("SUBEND", line) > 0) {
      TranslateSubendWithQueue(line, line_index);
      line = "SUBEND";
    }
    TranslateStatement(line, line_index);
  }

  // Whatever CASE or block is still open at the end of the source is reported and closed before
  // the checks.
  CloseOpenCase();
  if (block_depth_ > 0) {
    Log(kLogError, kBlockNotClosed + OpenedIn(block_open_line_));
    block_depth_ = 0;
    case_branch_block_ = false;
  }
  CheckSubroutineNames();
  // A standard library call whose name is neither one of the program's own SUBs nor in the
  // space-delimited internal_subroutines_ list gets a warning with its line.
  for (const auto& [name, line] : std_lib_calls_)
    if (own_subs_.count(name) == 0 && internal_subroutines_.find(" " + name + " ") == std::string::npos)
      Log(kLogWarning, kStdLibNotUsed1 + name + kStdLibNotUsed2 + kInLine + std::to_string(line));

  Log(kLogUnbelievable, kListOfSubs);
  // Entries that are empty or start with '!' are logged and then dropped from the table used for
  // the library look-up.
  std::vector<std::string> kept;
  for (const auto& e : subroutine_table_) {
    Log(kLogUnbelievable, "   " + e);
    if (!e.empty() && e[0] != '!') kept.push_back(e);
  }
  subroutine_table_ = std::move(kept);
  Log(kLogVeryVerbose, kLookingInLib);
  for (const auto& e : subroutine_table_) Log(kLogVeryVerbose, "   " + e);

  current_source_line_ = 0;
  if (use_library_file_) {
    Log(kLogVerbose, kReadUserLib + library_file);
    ExtractLibrarySubs(library_file, line_index);
  }
  if (!packages.empty()) {
    Log(kLogVerbose, kReadPkgLib + packages);
    size_t start = 0;
    // Each package name must be followed by ';': "A;B;" reads A and then B, and text after the
    // last ';' is not read.
    for (size_t semi = packages.find(';'); semi != std::string::npos; semi = packages.find(';', start)) {
      ExtractLibrarySubs(packages.substr(start, semi - start), line_index);
      start = semi + 1;
    }
  }
  if (use_std_lib_) {
    // The standard library is read from lib/StdLib.xblib under the program directory, after the
    // user library and the packages.
    std::string f = (env_.program_dir / "lib" / "StdLib.xblib").string();
    Log(kLogVerbose, kReadStdLib + f);
    ExtractLibrarySubs(f, line_index);
  }
  // Entries marked "<done>" are skipped; AUTOCHAR is generated here, and any other name left over
  // gets a warning, with its call line when sub_call_lines_ has one.
  for (size_t i = 0; i < subroutine_table_.size(); ++i) {
    std::string e = subroutine_table_[i];
    if (e == "<done>" || e.empty() || e[0] == '!') continue;
    if (e == "AUTOCHAR")
      GenerateAutochar(line_index);
    else {
      const auto call = sub_call_lines_.find(e);
      const std::string where = call != sub_call_lines_.end() ? kInLine + std::to_string(call->second) : std::string();
      if (!use_std_lib_ && std_lib_names_.count(e) > 0)
        Log(kLogWarning, kStdLibNotUsed1 + e + kStdLibNotUsed2 + where);
      else
        Log(kLogWarning, kNotDeclared1 + e + kNotDeclared2 + where + ".");
    }
  }
  if (in_sub_) Log(kLogError, kSubNoSubend + sub_line_where_);
  // line_count_ is capped at kMaxLines, since Entry stores no lines beyond it.
  line_count_ = std::min(line_index - 1, kMaxLines);
  FinalPasses(line_start, line_increment);
}

// Names are checked without their leading '!'. The pairwise check on six-character prefixes costs
// time quadratic in the number of names, and two entries of the same name warn as well.
void Run::CheckSubroutineNames() {
  std::vector<std::string> names;
  for (const auto& e : subroutine_table_) names.push_back(!e.empty() && e[0] == '!' ? e.substr(1) : e);
  const std::string reserved = kCompilerReservedWords;
  for (const auto& n : names)
    if (!n.empty() && reserved.find(" " + n + " ") != std::string::npos)
      Log(kLogWarning, std::string(kReserved1) + " " + n + " " + kReserved2);
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j)
      if (names[i].substr(0, 6) == names[j].substr(0, 6))
        Log(kLogWarning, kSimilar1 + names[i] + kSimilar2 + names[j] + kSimilar3);
  for (const auto& n : names)
    for (const char* prefix : kStandardRoutinePrefixes)
      if (n.substr(0, 6) == prefix) Log(kLogWarning, kSimilar1 + n + kStdSimilar);
  for (const auto& n : names) {
    if (n.empty()) continue;
    // Example: "NC12" has prefix NC and digits after it, so it warns; "LOOP" has prefix L but
    // "OOP" after it, so it does not.
    std::string prefix = n[0] == 'L' ? "L" : n.substr(0, 2);
    bool listed = std::any_of(std::begin(kCompilerNamePrefixes), std::end(kCompilerNamePrefixes),
                              [&](const char* p) { return prefix == p; });
    if (!listed) continue;
    std::string rest = n.substr(prefix.size());
    if (std::all_of(rest.begin(), rest.end(), [](char c) { return IsDigit(static_cast<unsigned char>(c)); }))
      Log(kLogWarning, kSimilar1 + n + kInvalidName);
  }
}

// Codes with consecutive patterns are packed into one statement starting at the first code: set 0
// codes 32–159 go into CALL CHAR, set 1 codes 0–255 into CALL LINK("CHAR2",...), all inside a
// generated SUB AUTOCHAR.
void Run::GenerateAutochar(int32_t& line_index) {
  TranslateStatement("SUB AUTOCHAR", line_index);
  struct RunSpec {
    int set, first, last;
    size_t limit;
    std::string head;
  };
  const RunSpec specs[] = {{0, 32, 159, 48, "  CALL CHAR("}, {1, 0, 255, 80, "  CALL LINK(\"CHAR2\","}};
  for (const auto& spec : specs) {
    std::string run;
    for (int code = spec.first; code <= spec.last; ++code) {
      std::string p = char_sets_.GetCharPattern(spec.set, code);
      if (run.empty() && !p.empty())
        run = spec.head + std::to_string(code) + ",\"" + p;
      else if (!run.empty() && !p.empty())
        run += p;
      if (run.empty()) continue;
      // after_quote counts the characters after the first quote of the run; for set 1 that quote
      // comes before CHAR2, so the count includes the CHAR2 name and the code as well.
      size_t after_quote = run.size() - run.find('"') - 1;
      // A run closes at a code with no pattern, at the last code, or once the limit is passed; the
      // test comes after appending, so one pattern can go past the limit. If each pattern had 16
      // characters, set 0 would close after four (64 > 48).
      if (p.empty() || after_quote > spec.limit || code == spec.last) {
        run += "\")";
        TranslateStatement(run, line_index);
        run.clear();
      }
    }
  }
  TranslateStatement("SUBEND", line_index);
}

// Without assembler source nothing is written; without a file name an error is logged,
// asm_file_missing_ is set and asm_file_given_ cleared. Every line ends in CR-LF, and write errors
// are rethrown as SxbTranslatorError.
void Run::WriteAsmFiles() {
  if (asm_source_.empty()) return;
  if (!asm_file_given_ || asm_file_name_.empty()) {
    Log(kLogError, kNoAsmFile);
    asm_file_missing_ = true;
    asm_file_given_ = false;
    return;
  }
  Log(kLogInfo, kAsmWritten1 + asm_file_name_ + kAsmWritten2);
  std::string text;
  for (const auto& l : asm_source_) text += l + "\r\n";
  std::string names;
  for (const auto& l : asm_proc_names_) names += l + "\r\n";
  try {
    WriteFileAtomic(asm_file_name_, text);
    WriteFileAtomic(AsmListFileName(asm_file_name_), names);
  } catch (const std::exception& e) {
    throw SxbTranslatorError(e.what());
  }
}

}  // namespace sxb

// Commas are found with FindCodePos, whose positions are 1-based; after each cut the rest is
// limited to 255 characters and trimmed. Example: "1, 2,3" gives "1", "2" and "3".
std::vector<std::string> ListItems(const std::string& list) {
  int p = FindCodePos(",", list);
  if (p == 0) return {TrimCtl(list)};
  std::vector<std::string> items;
  std::string rest = list;
  while (p > 0) {
    items.push_back(TrimCtl(rest.substr(0, static_cast<size_t>(p - 1))));
    rest = rest.substr(static_cast<size_t>(p));
    if (rest.size() > 255) rest.resize(255);
    rest = TrimCtl(rest);
    p = FindCodePos(",", rest);
  }
  items.push_back(rest);
  return items;
}

// "=" joins the tests with OR, any other operator with AND; var is trimmed only when the list has
// a single item. Example: X, "1,2", "=" gives "X=1 OR X=2".
std::string ListCondition(const std::string& var, const std::string& list, const std::string& op) {
  const std::string joiner = op == "=" ? " OR " : " AND ";
  const std::vector<std::string> items = ListItems(list);
  if (items.size() == 1) return TrimCtl(var) + op + items.front();
  std::string r;
  for (size_t i = 0; i + 1 < items.size(); ++i) r += var + op + items[i] + joiner;
  return r + var + op + items.back();
}

// The extension is replaced, or added when there is none: "prog.asm" becomes "prog.lst".
std::string AsmListFileName(const std::string& asm_file_name) {
  std::filesystem::path p(asm_file_name);
  p.replace_extension(".lst");
  return p.string();
}

SxbTranslatorEnv DefaultSxbTranslatorEnv() {
  SxbTranslatorEnv env;
  env.program_dir = ProgramDir();
  return env;
}

// Switches are parsed from the options text first; the numbering and the library file passed in
// then override them, and each call uses a fresh Run.
int32_t ConvertSxbToXb(const SxbTranslatorEnv& env, const std::string& source_file, const std::string& xb_file,
                       int32_t line_start, int32_t line_increment, int32_t gosub_start, int32_t sub_start,
                       const TLogProc& log, const std::string& packages, const std::string& library_file,
                       const std::string& options) {
  SxbOptions typed = ParseSxbSwitches(options);
  typed.line_start = line_start;
  typed.line_increment = line_increment;
  typed.gosub_start = gosub_start;
  typed.sub_start = sub_start;
  typed.library_file = library_file;
  sxb::Run run(env, log);
  return run.Convert(source_file, xb_file, typed, packages);
}

// Same as the overload above, with the environment from DefaultSxbTranslatorEnv.
int32_t ConvertSxbToXb(const std::string& source_file, const std::string& xb_file, int32_t line_start,
                       int32_t line_increment, int32_t gosub_start, int32_t sub_start, const TLogProc& log,
                       const std::string& packages, const std::string& library_file, const std::string& options) {
  return ConvertSxbToXb(DefaultSxbTranslatorEnv(), source_file, xb_file, line_start, line_increment, gosub_start,
                        sub_start, log, packages, library_file, options);
}
