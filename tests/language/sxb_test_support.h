/*
 * Runs ConvertSxbToXb on source written into a fresh temporary folder and captures its result
 * code, every logged message and the output file. SxbHarness sets env.program_dir to a "prog"
 * subfolder, writes the source as prog.sxb, translates it to prog.xb and reads that back both raw
 * and with CR removed from each CR LF. RunXbCases gives each table case a new harness and expects
 * exact XB text and no message at level 0 or 1. XbProblems checks XB text for number range and
 * order, line length, SUB/SUBEND structure, jump targets and leftover SXB words, using XbCodeOnly
 * and XbUpper so quoted strings and "!" remarks are ignored.
 */
#pragma once
// Runs the SXB translator on text written into a temporary folder and keeps
// what it logged and wrote.
#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_util.h"
#include "language/sxb_translator.h"
#include "tests/common/test_support.h"

// One logged message; equality compares both level and text, so whole vectors of messages can be
// compared in EXPECT_EQ.
struct SxbMessage {
  int level;
  std::string text;
  bool operator==(const SxbMessage& o) const { return level == o.level && text == o.text; }
};

// gtest finds PrintTo by argument-dependent lookup and uses it to show a failing message as
// {level, "text"}.
inline void PrintTo(const SxbMessage& m, std::ostream* os) { *os << "{" << m.level << ", \"" << m.text << "\"}"; }

struct SxbResult {
  // Return value of ConvertSxbToXb; the -1 default is overwritten by every Translate call that
  // does not throw.
  int32_t result = -1;
  std::string xb;  // the XB text file, lines joined with "\n" (its CR LF checked separately)
  // Output file bytes as read, CR LF line ends included.
  std::string xb_raw;
  std::vector<SxbMessage> log;

  // Needs level and text to match exactly; LoggedText below ignores the level.
  bool Logged(int level, const std::string& text) const {
    return std::find(log.begin(), log.end(), SxbMessage{level, text}) != log.end();
  }
  bool LoggedText(const std::string& text) const {
    return std::any_of(log.begin(), log.end(), [&](const SxbMessage& m) { return m.text == text; });
  }
  // Messages at or below a level (0: errors, 1: warnings ...).
  std::vector<SxbMessage> AtMost(int level) const {
    std::vector<SxbMessage> out;
    for (const auto& m : log)
      if (m.level <= level) out.push_back(m);
    return out;
  }
};

struct SxbRunArgs {
  int32_t line_start = 100;
  int32_t line_increment = 10;
  int32_t gosub_start = 20000;
  int32_t sub_start = 30000;
  std::string packages;
  std::string library_file;
  std::string options;
};

class SxbHarness;

// A table case: SXB lines in, XB text out, no warnings or errors.
struct XbCase {
  // "what" names the case in failure output; xb is compared with SxbResult::xb, so it uses "\n"
  // line ends.
  const char* what;
  std::vector<std::string> sxb;
  const char* xb;
};
void RunXbCases(const std::vector<XbCase>& cases, const SxbRunArgs& args = SxbRunArgs());

class SxbHarness {
 public:
  // The program folder lives inside the temporary folder, so lookups such as prog/inc or prog/lib
  // never leave it.
  SxbHarness() { env.program_dir = dir.path() / "prog"; std::filesystem::create_directories(env.program_dir); }

  std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    // Creates parent folders first, so names such as "Sub/PART.sxb" or "prog/inc/lib.sxb" can be
    // written.
    std::filesystem::create_directories((dir.path() / name).parent_path());
    WriteFileAtomic(dir.path() / name, text);
  }

  // Source lines joined with CR LF.
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    // Every line gets CR LF, the last one too: {"A","B"} gives "A\r\nB\r\n".
    for (const auto& l : lines) s += l + "\r\n";
    return s;
  }

  SxbResult Translate(const std::string& source, const SxbRunArgs& a = SxbRunArgs()) {
    // Each call overwrites prog.sxb and prog.xb, so one harness can run several translations one
    // after another.
    Write("prog.sxb", source);
    SxbResult r;
    // Exceptions from ConvertSxbToXb are not caught here and reach the test. The log lambda
    // captures r by reference and appends one message per callback.
    r.result = ConvertSxbToXb(env, Path("prog.sxb"), Path("prog.xb"), a.line_start, a.line_increment, a.gosub_start,
                              a.sub_start, [&](int level, const std::string& msg) { r.log.push_back({level, msg}); },
                              a.packages, a.library_file, a.options);
    ReadFileBytes(Path("prog.xb"), r.xb_raw);
    r.xb = r.xb_raw;
    // Erasing at p removes only the CR and leaves the LF at p, so the next search starts there:
    // "100 X=1\r\n110 END\r\n" becomes "100 X=1\n110 END\n". A CR without a following LF stays.
    for (size_t p = r.xb.find("\r\n"); p != std::string::npos; p = r.xb.find("\r\n", p)) r.xb.erase(p, 1);
    return r;
  }
  SxbResult Translate(const std::vector<std::string>& lines, const SxbRunArgs& a = SxbRunArgs()) {
    return Translate(Lines(lines), a);
  }

  TempDir dir;
  SxbTranslatorEnv env;
};

inline void RunXbCases(const std::vector<XbCase>& cases, const SxbRunArgs& args) {
  for (const auto& c : cases) {
    // A new harness for each case, so no file left by an earlier case can affect it.
    SxbHarness h;
    SxbResult r = h.Translate(c.sxb, args);
    EXPECT_EQ(r.xb, c.xb) << c.what;
    // Level 1 or lower covers errors and warnings; on failure the first such message's text is
    // printed.
    EXPECT_TRUE(r.AtMost(1).empty()) << c.what << ": " << (r.AtMost(1).empty() ? "" : r.AtMost(1)[0].text);
  }
}

inline std::string XbUpper(std::string s) {
  // Goes through unsigned char because std::toupper needs a value an unsigned char can hold.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The statement text with quoted strings blanked and a "!" remark cut off.
inline std::string XbCodeOnly(const std::string& stmt) {
  std::string out;
  bool quoted = false;
  for (char c : stmt) {
    // Each quote toggles the state and becomes a blank, and so does every character inside quotes,
    // so the length and positions stay as they were: 'PRINT "A!B" ! x' keeps PRINT, blanks out the
    // string and stops at the second "!".
    if (c == '"') {
      quoted = !quoted;
      out += ' ';
      continue;
    }
    if (!quoted && c == '!') break;
    out += quoted ? ' ' : c;
  }
  return out;
}

// Checks that an XB text file (number, blank, statement per line) is a
// program XB can load and run: returns the problems found, none when valid.
inline std::vector<std::string> XbProblems(const std::string& xb) {
  std::vector<std::string> problems;
  std::map<int, std::string> lines;
  std::istringstream in(xb);
  std::string line;
  int last = 0;
  while (std::getline(in, line)) {
    // The number is the text up to the first blank, or the whole line when there is none;
    // std::stoi reads leading digits and throws only when there are none.
    size_t blank = line.find(' ');
    int nr = 0;
    try {
      nr = std::stoi(line.substr(0, blank));
    } catch (...) {
      problems.push_back("no line number: " + line);
      continue;
    }
    if (nr < 1 || nr > 32767) problems.push_back("line number out of range: " + line);
    // last starts at 0, so the first line only needs a positive number; a number equal to the
    // previous one counts as not rising.
    if (nr <= last) problems.push_back("line number not rising: " + line);
    last = nr;
    std::string stmt = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (stmt.empty()) problems.push_back("empty line: " + line);
    // The length limit counts the whole text line, number and blank included.
    if (line.size() > 254) problems.push_back("line too long: " + line);
    // A duplicate number keeps the later statement; std::map orders the second pass by number
    // whatever order the file had.
    lines[nr] = stmt;
  }
  // Once a SUB has been seen, any statement outside SUB...SUBEND is reported, so the main program
  // must come before the first SUB.
  bool in_sub = false, seen_sub = false;
  for (const auto& [nr, stmt] : lines) {
    std::string u = XbUpper(XbCodeOnly(stmt));
    // rfind(word, 0) == 0 tests for a prefix; DATA and REM lines get no structure or jump checks
    // at all.
    if (u.rfind("DATA", 0) == 0 || u.rfind("REM", 0) == 0) continue;
    // The blank after SUB keeps SUBEND and SUBEXIT from matching here.
    if (u.rfind("SUB ", 0) == 0) {
      if (in_sub) problems.push_back("SUB inside SUB at " + std::to_string(nr));
      in_sub = seen_sub = true;
    } else if (u.rfind("SUBEND", 0) == 0) {
      if (!in_sub) problems.push_back("SUBEND without SUB at " + std::to_string(nr));
      in_sub = false;
    } else if (seen_sub && !in_sub) {
      problems.push_back("statement between subprograms at " + std::to_string(nr));
    }
    for (const char* word : {"GOTO", "GOSUB", "THEN", "ELSE", "RESTORE", "ERROR"}) {
      for (size_t p = u.find(word); p != std::string::npos; p = u.find(word, p + 1)) {
        // A keyword preceded by a letter or digit is part of a longer name, such as XGOTO, and is
        // skipped.
        if (p > 0 && std::isalnum(static_cast<unsigned char>(u[p - 1]))) continue;
        size_t q = p + std::string(word).size();
        while (true) {
          while (q < u.size() && u[q] == ' ') ++q;
          size_t d = q;
          while (d < u.size() && std::isdigit(static_cast<unsigned char>(u[d]))) ++d;
          // No digits follow: the keyword is followed by something other than a line number, so
          // nothing is checked.
          if (d == q) break;
          // Digits followed by a letter or "." are treated as a name or a number, not a line
          // number; "GOTO 10A" is not checked.
          if (d < u.size() && (std::isalpha(static_cast<unsigned char>(u[d])) || u[d] == '.')) break;
          int target = std::stoi(u.substr(q, d - q));
          if (!lines.count(target))
            problems.push_back("line " + std::to_string(nr) + " jumps to missing " + std::to_string(target));
          q = d;
          while (q < u.size() && u[q] == ' ') ++q;
          // After a comma the next number is checked too, so "ON X GOTO 100,110" checks both
          // targets.
          if (q < u.size() && u[q] == ',') {
            ++q;
            continue;
          }
          break;
        }
      }
    }
    // Each word is searched for anywhere in the upper-cased code text; "CASE ", "CONST ", "ASM "
    // and " IN[" carry blanks, so only text containing that blank matches.
    for (const char* left : {"REPEAT", "UNTIL", "WHILE", "WEND", "BLOCK", "CASE ", "ENDCASE", "BEGIN", " IN[", "CONST ",
                             "ASM ", "ASMEND", "#CHAR", "#INCLUDE"})
      if (u.find(left) != std::string::npos)
        problems.push_back(std::string("SXB word ") + left + " left in line " + std::to_string(nr));
  }
  // A SUB still open after the last line.
  if (in_sub) problems.push_back("SUB without SUBEND");
  return problems;
}
