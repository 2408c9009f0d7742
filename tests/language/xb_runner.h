/*
 * XbRunner splits a listing into numbered lines and runs it statement by statement. Run keeps the
 * index of the current line and the part of it not yet run, and each Step runs the first statement
 * of that part and either leaves the remainder or replaces both on a jump. Expressions go through
 * a recursive-descent parser that shares expr_ and pos_, so a nested evaluation has to save and
 * restore them. Variables, array elements, the GOSUB stack and the FOR stack live in members.
 * Errors are thrown as runtime_error and turned into "... IN line" by Run; set values and keys
 * before Run, then read Number and output.
 */
#pragma once
// A small Extended BASIC interpreter for tests: it follows what the XB text
// the translator writes does. Line numbers, "::" between statements,
// IF ... THEN ... ELSE (line numbers or statements; the rest of the line
// belongs to THEN), GOTO, GOSUB, RETURN (back to the statement after the
// GOSUB, also inside a line), ON ... GOTO/GOSUB (BAD VALUE outside the list),
// assignments to numbers, strings and array elements, PRINT and DISPLAY into
// an output text, CALL KEY from a list of keys, FOR ... TO ... STEP and NEXT
// (a FOR whose first value is already past its limit is reported, not
// skipped), END and STOP. Numbers are
// doubles; comparisons give -1 or 0; NOT, AND, OR and XOR work bit by bit on
// 16-bit integers (BAD VALUE outside -32768..32767). Precedence as in XB:
// ^, unary minus, * /, + -, &, comparisons, NOT, AND, OR, XOR.
#include <cctype>
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class XbRunner {
 public:
  // Each non-empty line must begin with its number. A line holding only a number gets empty text,
  // and the lines are kept in listing order, which Run follows when a line is used up.
  explicit XbRunner(const std::string& xb) {
    std::istringstream in(xb);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t blank = line.find(' ');
      if (line.empty()) continue;
      lines_.push_back({std::stoi(line.substr(0, blank)), blank == std::string::npos ? "" : line.substr(blank + 1)});
    }
  }

  // Names are stored upper-cased, so lookups ignore case.
  void Set(const std::string& name, double v) { numbers_[Upper(name)] = v; }
  void SetString(const std::string& name, const std::string& v) { strings_[Upper(name)] = v; }
  // Keys CALL KEY returns, one per call; -1 (no key) when used up.
  void Keys(std::vector<int> keys) { keys_.assign(keys.begin(), keys.end()); }
  // A variable that was never set reads as 0.
  double Number(const std::string& name) const {
    auto it = numbers_.find(Upper(name));
    return it == numbers_.end() ? 0 : it->second;
  }

  // Runs from the first line. Returns "" when END or STOP is reached or the
  // program runs off its last line, else the XB error ("BAD VALUE IN 100",
  // "RETURN WITHOUT GOSUB IN 120") or "STEP LIMIT".
  std::string Run(int max_steps = 100000) {
    try {
      // idx is the current line and rest is the part of it not yet run; Step may change both.
      size_t idx = 0;
      if (lines_.empty()) return "";
      std::string rest = lines_[0].text;
      // Each statement counts as one step, so an endless loop ends with "STEP LIMIT" instead of
      // hanging.
      for (int steps = 0; steps < max_steps; ++steps) {
        // A blank remainder moves on to the next line of the listing, and running past the last
        // line ends the program without error.
        while (Trim(rest).empty()) {
          if (++idx >= lines_.size()) return "";
          rest = lines_[idx].text;
        }
        // The line number is noted before each step so that the catch below reports the line in
        // which the error arose.
        line_nr_ = lines_[idx].nr;
        if (!Step(idx, rest)) return "";
      }
      return "STEP LIMIT";
    } catch (const std::runtime_error& e) {
      return std::string(e.what()) + " IN " + std::to_string(line_nr_);
    }
  }

  std::string output;  // PRINT items (numbers without blanks), a line break per PRINT

 private:
  struct Line {
    int nr;
    std::string text;
  };
  struct For {
    std::string var;
    double limit;
    double step;
    size_t idx;        // line of the FOR statement
    std::string rest;  // what follows it on its line
  };
  struct Value {
    bool is_string = false;
    double n = 0;
    std::string s;
  };

  static std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  static std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
  }
  // Matches the upper-case word w at p in any case, only when no letter or digit touches it on
  // either side; Word("GOTOX", 0, "GOTO") is false, while "_" counts as a boundary.
  static bool Word(const std::string& s, size_t p, const char* w) {
    size_t n = std::char_traits<char>::length(w);
    if (Upper(s.substr(p, n)) != w) return false;
    bool before = p == 0 || !std::isalnum(static_cast<unsigned char>(s[p - 1]));
    bool after = p + n >= s.size() || !std::isalnum(static_cast<unsigned char>(s[p + n]));
    return before && after;
  }
  // Position of the word w outside quotes and parentheses, from from on.
  static size_t FindTop(const std::string& s, const char* w, size_t from = 0) {
    // The parenthesis depth is counted from the start of the string, so parentheses before from
    // still count.
    bool q = false;
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '"') q = !q;
      if (q) continue;
      if (s[i] == '(') ++depth;
      if (s[i] == ')') --depth;
      if (i >= from && depth == 0 && Word(s, i, w)) return i;
    }
    return std::string::npos;
  }
  // Finds "::" outside quotes, the separator between statements.
  static size_t FindSeparator(const std::string& s) {
    bool q = false;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      if (s[i] == '"') q = !q;
      if (!q && s[i] == ':' && s[i + 1] == ':') return i;
    }
    return std::string::npos;
  }
  // Finds "!" outside quotes, where a remark starts.
  static size_t FindRemark(const std::string& s) {
    bool q = false;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '"') q = !q;
      if (!q && s[i] == '!') return i;
    }
    return std::string::npos;
  }
  // Only plain digits count, with no sign or blank; this decides whether an IF branch is a jump
  // target.
  static bool IsNumber(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  }

  // Jumps to the first line with that number and runs its whole text.
  void Jump(int nr, size_t& idx, std::string& rest) {
    for (size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i].nr == nr) {
        idx = i;
        rest = lines_[i].text;
        return;
      }
    throw std::runtime_error("BAD LINE NUMBER");
  }

  // Runs the first statement of rest; false at END or STOP.
  bool Step(size_t& idx, std::string& rest) {
    std::string t = Trim(rest);
    // IF is handled before the split at "::" because everything after THEN on the line belongs to
    // the branches.
    if (Word(t, 0, "IF")) {
      size_t th = FindTop(t, "THEN");
      if (th == std::string::npos) throw std::runtime_error("SYNTAX ERROR");
      // The condition is the text between IF and THEN; any non-zero value counts as true.
      Value c = Eval(t.substr(2, th - 2));
      std::string after = t.substr(th + 4);
      // A remark is cut off the branches first, so "!" text is never run.
      after = after.substr(0, FindRemark(after));
      // The ELSE of this IF: nested IFs take the ELSEs before it.
      size_t el = std::string::npos;
      int nested = 0;
      // Quotes are counted again for each position, so an ELSE inside a string is skipped. In "IF
      // A THEN IF B THEN 1 ELSE 2 ELSE 3", the inner IF takes "ELSE 2" and this IF gets "ELSE 3".
      for (size_t p = 0; p < after.size(); ++p) {
        bool q = false;
        for (size_t k = 0; k < p; ++k) q ^= after[k] == '"';
        if (q) continue;
        if (Word(after, p, "IF")) ++nested;
        if (Word(after, p, "ELSE")) {
          if (nested == 0) {
            el = p;
            break;
          }
          --nested;
        }
      }
      // A false condition with no ELSE leaves an empty branch, so Run moves on to the next line.
      std::string branch = c.n != 0 ? after.substr(0, el) : (el == std::string::npos ? "" : after.substr(el + 4));
      branch = Trim(branch);
      if (IsNumber(branch)) {
        Jump(std::stoi(branch), idx, rest);
      } else {
        // A branch such as "X=1 :: GOTO 100" runs as the new rest, so every statement in it
        // belongs to the branch.
        rest = branch;  // the rest of the line belongs to the branch
      }
      return true;
    }
    size_t sep = FindSeparator(t);
    size_t bang = FindRemark(t);
    // A statement ends at "::" or "!", whichever comes first; when "!" comes first, nothing more
    // on the line runs.
    std::string st = Trim(t.substr(0, std::min(sep, bang)));
    rest = sep == std::string::npos || bang < sep ? "" : t.substr(sep + 2);  // "!" remarks the rest of the line
    std::string u = Upper(st);
    if (u.empty() || Word(u, 0, "REM")) return true;
    if (u == "END" || u == "STOP") return false;
    // The saved rest is the text after the GOSUB statement, so running goes on in the middle of
    // its line.
    if (u == "RETURN") {
      if (returns_.empty()) throw std::runtime_error("RETURN WITHOUT GOSUB");
      idx = returns_.back().first;
      rest = returns_.back().second;
      returns_.pop_back();
      return true;
    }
    if (Word(u, 0, "GOTO")) {
      Jump(std::stoi(Trim(st.substr(4))), idx, rest);
      return true;
    }
    if (Word(u, 0, "GOSUB")) {
      // rest already holds what follows the GOSUB, so pushing it lets RETURN continue there.
      returns_.emplace_back(idx, rest);
      // More than 1000 open GOSUBs are reported as MEMORY FULL.
      if (returns_.size() > 1000) throw std::runtime_error("MEMORY FULL");
      Jump(std::stoi(Trim(st.substr(5))), idx, rest);
      return true;
    }
    if (Word(u, 0, "ON")) {
      // GOTO is searched for first and GOSUB only when no GOTO is found.
      size_t g = FindTop(st, "GOTO");
      bool sub = false;
      if (g == std::string::npos) {
        g = FindTop(st, "GOSUB");
        sub = true;
      }
      // The selector is rounded to the nearest whole number: with X=2.6, item 3 is taken, and "ON
      // X GOTO 160,160,170" jumps to 170.
      int v = static_cast<int>(std::lround(Eval(st.substr(2, g - 2)).n));
      std::vector<int> targets;
      std::stringstream list(st.substr(g + (sub ? 5 : 4)));
      // Each item must hold a number after trimming; the list is counted from 1.
      for (std::string item; std::getline(list, item, ',');) targets.push_back(std::stoi(Trim(item)));
      if (v < 1 || v > static_cast<int>(targets.size())) throw std::runtime_error("BAD VALUE");
      if (sub) returns_.emplace_back(idx, rest);
      Jump(targets[static_cast<size_t>(v - 1)], idx, rest);
      return true;
    }
    if (Word(u, 0, "FOR")) {
      size_t eq = st.find('=');
      size_t to = FindTop(st, "TO");
      size_t step = FindTop(st, "STEP");
      if (eq == std::string::npos || to == std::string::npos) throw std::runtime_error("SYNTAX ERROR (" + st + ")");
      // The variable is the text between FOR and "=", the limit the text between TO and STEP, and
      // the step defaults to 1.
      std::string var = Upper(Trim(st.substr(3, eq - 3)));
      double first = Eval(st.substr(eq + 1, to - eq - 1)).n;
      double limit = Eval(step == std::string::npos ? st.substr(to + 2) : st.substr(to + 2, step - to - 2)).n;
      double by = step == std::string::npos ? 1 : Eval(st.substr(step + 4)).n;
      if (by > 0 ? first > limit : first < limit) throw std::runtime_error("FOR LOOP NOT RUN (not followed)");
      numbers_[var] = first;
      // The FOR keeps its line and the text after it, so NEXT goes back to the statement that
      // follows the FOR.
      fors_.push_back(For{var, limit, by, idx, rest});
      return true;
    }
    if (Word(u, 0, "NEXT")) {
      std::string var = Upper(Trim(st.substr(4)));
      // NEXT matches only the innermost open FOR; any other variable gives CAN'T DO THAT.
      if (fors_.empty() || fors_.back().var != var) throw std::runtime_error("CAN'T DO THAT");
      For& f = fors_.back();
      numbers_[var] += f.step;
      // The test follows the sign of the step: "FOR I=1 TO 3" runs its body with I=1, 2 and 3,
      // then NEXT makes I 4 and closes the loop.
      if (f.step > 0 ? numbers_[var] <= f.limit : numbers_[var] >= f.limit) {
        idx = f.idx;
        rest = f.rest;
      } else {
        fors_.pop_back();
      }
      return true;
    }
    if (Word(u, 0, "PRINT")) {
      Print(st.substr(5));
      return true;
    }
    if (Word(u, 0, "DISPLAY")) {
      size_t colon = st.find(':');
      // Items start after the first ":" of the statement, or right after DISPLAY when there is
      // none.
      Print(colon == std::string::npos ? st.substr(7) : st.substr(colon + 1));
      return true;
    }
    if (Word(u, 0, "CALL")) {
      std::string name = Trim(u.substr(4));
      if (name.rfind("KEY", 0) == 0) {
        size_t open = st.find('('), close = st.rfind(')');
        // For KEY, the second argument receives the key code and the third receives 1, or 0 when
        // no key is left.
        std::vector<std::string> args = SplitArgs(st.substr(open + 1, close - open - 1));
        int key = keys_.empty() ? -1 : keys_.front();
        if (!keys_.empty()) keys_.pop_front();
        Assign(Trim(args.at(1)), Value{false, static_cast<double>(key), ""});
        Assign(Trim(args.at(2)), Value{false, key < 0 ? 0.0 : 1.0, ""});
      }
      return true;  // other subprograms draw or sound: nothing to follow
    }
    // Anything else is an assignment, with optional LET; the first "=" separates target and value,
    // so in "A=B=C" the comparison B=C is assigned.
    std::string target = st;
    if (Word(u, 0, "LET")) target = st.substr(3);
    size_t eq = target.find('=');
    if (eq == std::string::npos) throw std::runtime_error("SYNTAX ERROR (" + st + ")");
    Assign(Trim(target.substr(0, eq)), Eval(target.substr(eq + 1)));
    return true;
  }

  void Print(const std::string& items) {
    // Items are split at ";" or "," outside quotes and parentheses, and "," adds a blank. A
    // separator at the end suppresses the line break: "PRINT A;" with A=5 gives "5", while a bare
    // PRINT gives a line break only.
    bool newline = true;
    std::string item;
    bool q = false;
    int depth = 0;
    auto flush = [&]() {
      if (!Trim(item).empty()) {
        Value v = Eval(item);
        output += v.is_string ? v.s : Format(v.n);
      }
      item.clear();
    };
    for (char c : items) {
      if (c == '"') q = !q;
      if (!q && c == '(') ++depth;
      if (!q && c == ')') --depth;
      if (!q && depth == 0 && (c == ';' || c == ',')) {
        flush();
        if (c == ',') output += ' ';
        newline = false;
        continue;
      }
      item += c;
      newline = true;
    }
    flush();
    if (newline || Trim(items).empty()) output += '\n';
  }
  // Uses the default stream format of six significant digits: 1/3 prints as 0.333333 and 1000000
  // as 1e+06.
  static std::string Format(double n) {
    std::ostringstream os;
    os << n;
    return os.str();
  }
  static std::vector<std::string> SplitArgs(const std::string& s) {
    // The result always has at least one element; an empty string gives one empty argument.
    std::vector<std::string> out(1);
    bool q = false;
    int depth = 0;
    for (char c : s) {
      if (c == '"') q = !q;
      if (!q && c == '(') ++depth;
      if (!q && c == ')') --depth;
      if (!q && depth == 0 && c == ',') {
        out.emplace_back();
        continue;
      }
      out.back() += c;
    }
    return out;
  }

  // A variable or array element "B(5)" as the key of its value.
  std::string Key(const std::string& target) {
    // Indices are evaluated, and each is written with a comma after it, so "B(2+3)" becomes the
    // key "B(5,)", the same key Atom builds when it reads B(5).
    size_t open = target.find('(');
    if (open == std::string::npos) return Upper(Trim(target));
    std::string key = Upper(Trim(target.substr(0, open))) + "(";
    for (const auto& a : SplitArgs(target.substr(open + 1, target.rfind(')') - open - 1)))
      key += Format(Eval(a).n) + ",";
    return key + ")";
  }
  void Assign(const std::string& target, const Value& v) {
    std::string k = Key(target);
    // A "$" in the name makes the target a string, and the value must be of the same type.
    bool str = k.find('$') != std::string::npos;
    if (str != v.is_string) throw std::runtime_error("STRING-NUMBER MISMATCH");
    if (str)
      strings_[k] = v.s;
    else
      numbers_[k] = v.n;
  }

  // Expressions
  Value Eval(const std::string& e) {
    // Resets the shared parser state, and the whole text must be used up, otherwise SYNTAX ERROR
    // is thrown.
    expr_ = e;
    pos_ = 0;
    Value v = Xor();
    Skip();
    if (pos_ != expr_.size()) throw std::runtime_error("SYNTAX ERROR (" + e + ")");
    return v;
  }
  void Skip() {
    while (pos_ < expr_.size() && expr_[pos_] == ' ') ++pos_;
  }
  // Word operators need word boundaries, so OR does not match inside ORDER; symbols are compared
  // character by character.
  bool Eat(const char* w) {
    Skip();
    size_t n = std::char_traits<char>::length(w);
    bool alpha = std::isalpha(static_cast<unsigned char>(w[0]));
    if (alpha ? !Word(expr_, pos_, w) : expr_.compare(pos_, n, w) != 0) return false;
    pos_ += n;
    return true;
  }
  // Rounds to the nearest whole number first, then requires the 16-bit range.
  static int Int16(double v) {
    double r = std::round(v);
    if (r < -32768 || r > 32767) throw std::runtime_error("BAD VALUE");
    return static_cast<int>(r);
  }
  static Value Num(double n) { return Value{false, n, ""}; }
  // The lowest level of the chain; each level calls the next higher one, from XOR down to the
  // atoms.
  Value Xor() {
    Value a = Or();
    while (Eat("XOR")) a = Num(Int16(a.n) ^ Int16(Or().n));
    return a;
  }
  Value Or() {
    Value a = And();
    while (Eat("OR")) a = Num(Int16(a.n) | Int16(And().n));
    return a;
  }
  Value And() {
    Value a = Not();
    while (Eat("AND")) a = Num(Int16(a.n) & Int16(Not().n));
    return a;
  }
  Value Not() {
    // NOT applies to everything that follows at its level: NOT 0 gives ~0, which is -1, the XB
    // true.
    if (Eat("NOT")) return Num(~Int16(Not().n));
    return Rel();
  }
  Value Rel() {
    Value a = Concat();
    // Two-character operators are tried before single ones, so "<=" is not read as "<" followed by
    // "=". Strings are compared byte by byte.
    for (const char* op : {"<=", ">=", "<>", "=", "<", ">"}) {
      if (!Eat(op)) continue;
      Value b = Concat();
      int c = a.is_string ? a.s.compare(b.s) : (a.n < b.n ? -1 : a.n > b.n ? 1 : 0);
      std::string o = op;
      bool r = o == "=" ? c == 0 : o == "<>" ? c != 0 : o == "<" ? c < 0 : o == ">" ? c > 0 : o == "<=" ? c <= 0 : c >= 0;
      return Num(r ? -1 : 0);
    }
    return a;
  }
  Value Concat() {
    Value a = Sum();
    // "&" appends the right string to the left one.
    while (Eat("&")) {
      Value b = Sum();
      a.s += b.s;
    }
    return a;
  }
  Value Sum() {
    Value a = Product();
    while (true) {
      if (Eat("+"))
        a.n += Product().n;
      else if (Eat("-"))
        a.n -= Product().n;
      else
        return a;
    }
  }
  Value Product() {
    Value a = Unary();
    while (true) {
      if (Eat("*")) {
        a.n *= Unary().n;
      } else if (Eat("/")) {
        double d = Unary().n;
        // A zero divisor throws before the division.
        if (d == 0) throw std::runtime_error("DIVISION BY ZERO");
        a.n /= d;
      } else {
        return a;
      }
    }
  }
  Value Unary() {
    if (Eat("-")) return Num(-Unary().n);
    if (Eat("+")) return Unary();
    Value a = Atom();
    // "^" binds to the atom, and its exponent is read as a unary, so "-2^2" gives -4, "2^-1" gives
    // 0.5 and "2^3^2" gives 2^9.
    if (Eat("^")) a.n = std::pow(a.n, Unary().n);
    return a;
  }
  Value Atom() {
    // Reads a parenthesised expression, a string literal in which "" stands for one quote, a
    // number read by stod (exponents included), or a name made of letters, digits, "_" and "@"
    // with an optional "$".
    Skip();
    if (pos_ >= expr_.size()) throw std::runtime_error("SYNTAX ERROR (" + expr_ + ")");
    char c = expr_[pos_];
    if (c == '(') {
      ++pos_;
      Value v = Xor();
      if (!Eat(")")) throw std::runtime_error("SYNTAX ERROR (" + expr_ + ")");
      return v;
    }
    if (c == '"') {
      std::string s;
      for (++pos_; pos_ < expr_.size(); ++pos_) {
        if (expr_[pos_] == '"') {
          if (pos_ + 1 < expr_.size() && expr_[pos_ + 1] == '"') {
            s += '"';
            ++pos_;
            continue;
          }
          ++pos_;
          break;
        }
        s += expr_[pos_];
      }
      return Value{true, 0, s};
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      size_t used = 0;
      double n = std::stod(expr_.substr(pos_), &used);
      pos_ += used;
      return Num(n);
    }
    size_t start = pos_;
    while (pos_ < expr_.size() && (std::isalnum(static_cast<unsigned char>(expr_[pos_])) || expr_[pos_] == '_' ||
                                   expr_[pos_] == '@'))
      ++pos_;
    if (pos_ < expr_.size() && expr_[pos_] == '$') ++pos_;
    if (pos_ == start) throw std::runtime_error("SYNTAX ERROR (" + expr_ + ")");
    std::string name = Upper(expr_.substr(start, pos_ - start));
    std::vector<Value> args;
    std::string arg_text;
    Skip();
    if (pos_ < expr_.size() && expr_[pos_] == '(') {
      size_t open = pos_;
      int depth = 0;
      bool q = false;
      // Scans to the parenthesis that closes the argument list, skipping parentheses inside
      // quotes.
      for (; pos_ < expr_.size(); ++pos_) {
        if (expr_[pos_] == '"') q = !q;
        if (q) continue;
        if (expr_[pos_] == '(') ++depth;
        if (expr_[pos_] == ')' && --depth == 0) break;
      }
      arg_text = expr_.substr(open + 1, pos_ - open - 1);
      ++pos_;
      // Evaluating the arguments overwrites expr_ and pos_, so they are saved here and restored
      // afterwards.
      std::string saved = expr_;
      size_t saved_pos = pos_;
      for (const auto& a : SplitArgs(arg_text)) args.push_back(Eval(a));
      expr_ = saved;
      pos_ = saved_pos;
    }
    if (name == "INT" && args.size() == 1) return Num(std::floor(args[0].n));
    if (name == "ABS" && args.size() == 1) return Num(std::fabs(args[0].n));
    if (name == "SGN" && args.size() == 1) return Num(args[0].n > 0 ? 1 : args[0].n < 0 ? -1 : 0);
    if (name == "LEN" && args.size() == 1) return Num(static_cast<double>(args[0].s.size()));
    if (name == "ASC" && args.size() == 1) return Num(args[0].s.empty() ? 0 : static_cast<unsigned char>(args[0].s[0]));
    if (name == "CHR$" && args.size() == 1) return Value{true, 0, std::string(1, static_cast<char>(args[0].n))};
    if (name == "STR$" && args.size() == 1) return Value{true, 0, Format(args[0].n)};
    if (name == "SEG$" && args.size() == 3) {
      // SEG$ starts counting at 1, and a start past the end gives "": SEG$("HELLO",2,3) is "ELL".
      size_t from = static_cast<size_t>(args[1].n) - 1;
      return Value{true, 0, from < args[0].s.size() ? args[0].s.substr(from, static_cast<size_t>(args[2].n)) : ""};
    }
    std::string key = name;
    if (!args.empty()) {
      key += "(";
      for (const auto& a : args) key += Format(a.n) + ",";
      key += ")";
    }
    // Unknown names and elements read as "" or 0, and reading one adds it to the map.
    if (name.back() == '$') return Value{true, 0, strings_[key]};
    return Num(numbers_[key]);
  }

  // The lines in listing order; Jump searches them by number.
  std::vector<Line> lines_;
  // Numbers by upper-case name, and array elements by keys such as "B(5,)".
  std::map<std::string, double> numbers_;
  std::map<std::string, std::string> strings_;
  std::deque<int> keys_;
  // Open GOSUBs as line index and remaining text; the last entry is the innermost.
  std::vector<std::pair<size_t, std::string>> returns_;
  // Open FOR loops, the innermost last.
  std::vector<For> fors_;
  // The line of the current statement, used in error messages.
  int line_nr_ = 0;
  // The expression being parsed and the read position in it, shared by all parser levels.
  std::string expr_;
  size_t pos_ = 0;
};
