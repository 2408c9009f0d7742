// The names of a statement: one walk over its code part that finds every
// name, used for constant and label replacement (each name is looked up once
// in a table instead of searching the line for every constant and label), and
// the constants with the constants inside their values replaced.
#include "common/text.h"
#include "language/char_classes.h"
#include "language/sxb_translator_run.h"
#include "language/sxb_translator_texts.h"
#include "language/tokenizer.h"

using namespace sxb_text;

namespace sxb {

namespace {

constexpr size_t kMaxConstantDepth = 64;
// A constant longer than this cannot stand in any XB line.
constexpr size_t kMaxConstantText = 255;


// A constant's value that can stand anywhere without parentheses: one
// number, one quoted string or one name.
bool IsSingleTerm(const std::string& v) {
  if (v.empty()) return true;
  if (v.front() == '"') {
    if (v.size() < 2 || v.back() != '"') return false;
    for (size_t i = 1; i + 1 < v.size(); ++i)
      if (v[i] == '"') {
        if (v[i + 1] != '"' || i + 2 >= v.size()) return false;
        ++i;
      }
    return true;
  }
  if (IsNameStartChar(v.front())) {
    size_t i = 1;
    while (i < v.size() && IsNameCharacter(v[i])) ++i;
    if (i < v.size() && v[i] == '$') ++i;
    return i == v.size();
  }
  size_t i = 0;
  bool digits = false;
  while (i < v.size() && (IsDigit(static_cast<unsigned char>(v[i])) || v[i] == '.')) digits |= v[i++] != '.';
  if (!digits) return false;
  if (i < v.size() && (v[i] == 'E' || v[i] == 'e')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    size_t e = i;
    while (i < v.size() && IsDigit(static_cast<unsigned char>(v[i]))) ++i;
    if (i == e) return false;
  }
  return i == v.size();
}

}  // namespace

bool StartsWithWord(std::string_view s, std::string_view word) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  s.remove_prefix(i);
  if (s.size() < word.size() || !StartsWithNoCase(s, word)) return false;
  return s.size() == word.size() || !IsNameCharacter(s[word.size()]);
}

std::string_view AfterPrefix(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  size_t j = i;
  while (j < s.size() && IsDigit(static_cast<unsigned char>(s[j]))) ++j;
  if (j > i && j < s.size() && s[j] == ' ') return s.substr(j + 1);
  j = i;
  while (j < s.size() && IsNameCharacter(s[j])) ++j;
  if (j > i && j < s.size() && s[j] == ':' && (j + 1 >= s.size() || s[j + 1] != ':')) return s.substr(j + 1);
  return s.substr(i);
}

bool MayHaveWord(std::string_view word, std::string_view line) {
  size_t a = word.find_first_not_of(' ');
  if (a == std::string_view::npos) return true;
  std::string_view core = word.substr(a, word.find_last_not_of(' ') - a + 1);
  // Statements are short and most hold none of the words looked for: one
  // plain loop is quicker than a search with copies or library calls.
  auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  const size_t n = core.size();
  if (line.size() < n) return false;
  const char first = up(core[0]);
  for (size_t i = 0, last = line.size() - n; i <= last; ++i) {
    if (up(line[i]) != first) continue;
    size_t k = 1;
    while (k < n && up(line[i + k]) == up(core[k])) ++k;
    if (k == n) return true;
  }
  return false;
}

int FindCodeWord(std::string_view word, std::string_view line) {
  return MayHaveWord(word, line) ? FindCodePos(word, line) : 0;
}

bool IsRemStatement(std::string_view statement) { return StartsWithWord(AfterPrefix(statement), "REM"); }

// The text a constant stands for, its constants replaced, in parentheses
// unless it is a single term; nullptr when name is no constant. A constant
// that refers to itself, or grows longer than an XB line, is reported and
// left as its name.
const std::string* Run::ConstantText(const std::string& name, std::vector<std::string>& visiting) {
  auto done = constant_texts_.find(name);
  if (done != constant_texts_.end()) return &done->second;
  auto c = constants_.find(name);
  if (c == constants_.end()) return nullptr;
  for (const auto& v : visiting)
    if (v == name) {
      Log(kLogError, kConstantLoop + name + Where());
      return nullptr;
    }
  if (visiting.size() >= kMaxConstantDepth) {
    Log(kLogError, kConstantTooDeep + name + Where());
    return nullptr;
  }
  visiting.push_back(name);
  std::string value = c->second;
  bool failed = false;
  std::string out;
  size_t copied = 0;
  ForEachName(value, [&](const NameToken& t) {
    if (failed) return;
    if (t.PrevUpper == "CALL" || (t.PrevUpper == "SUB" && t.PrevPrevUpper != "GO")) return;
    const std::string* inner = ConstantText(t.Upper, visiting);
    if (inner == nullptr) return;
    out.append(value, copied, t.Start - copied);
    out += *inner;
    copied = t.End;
    if (out.size() > kMaxConstantText) failed = true;
  });
  visiting.pop_back();
  out.append(value, copied, std::string::npos);
  if (out.size() > kMaxConstantText) {
    Log(kLogError, kConstantTooLong + name + Where());
    out = name;
  } else if (!IsSingleTerm(out)) {
    out = "(" + out + ")";
  }
  return &constant_texts_.emplace(name, std::move(out)).first->second;
}

void Run::AddConstant(const std::string& declaration) {
  size_t eq = declaration.find('=');
  if (eq == std::string::npos) return;  // a CONST without "=" substitutes nothing
  std::string name = UpperAscii(TrimCtl(declaration.substr(0, eq)));
  if (name.empty()) return;
  if (!constants_.emplace(name, declaration.substr(eq + 1)).second) {
    Log(kLogError, kConstantTwice + name + Where());
    return;
  }
  constant_texts_.clear();  // values may refer to constants declared later
}

// Every name that is a constant becomes its text; the name after CALL or SUB,
// and the name a CONST statement declares, stay.
void Run::ReplaceConstants(std::string& s, bool const_line) {
  if (constants_.empty()) return;
  std::string out;
  size_t copied = 0;
  bool declared_name = const_line;
  ForEachName(s, [&](const NameToken& t) {
    if (declared_name && t.PrevUpper == "CONST") {
      declared_name = false;
      return;
    }
    if (t.PrevUpper == "CALL" || (t.PrevUpper == "SUB" && t.PrevPrevUpper != "GO")) return;
    std::vector<std::string> visiting;
    const std::string* text = ConstantText(t.Upper, visiting);
    if (text == nullptr) return;
    out.append(s, copied, t.Start - copied);
    out += *text;
    copied = t.End;
  });
  if (copied == 0) return;
  out.append(s, copied, std::string::npos);
  s = std::move(out);
}

}  // namespace sxb
