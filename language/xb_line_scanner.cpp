#include "language/xb_line_scanner.h"

#include <array>
#include <string>

namespace {

// Keywords, compared without regard to case; "rem" starts a comment.
constexpr std::string_view kKeywords[] = {
    "abs",      "accept",    "all",      "alpha",     "and",        "append",  "asc",    "asm",     "asmend",
    "at",       "atn",       "base",     "beep",      "begin",      "break",   "call",   "case",    "chr",
    "close",    "const",     "cos",      "data",      "def",        "delete",  "digit",  "dim",     "display",
    "else",     "end",       "endcase",  "endwhile",  "eof",        "erase",   "err",    "error",   "exp",
    "fixed",    "for",       "go",       "gosub",     "goto",       "if",      "image",  "in",      "input",
    "int",      "internal",  "len",      "let",       "linput",     "log",     "max",    "min",     "new",
    "next",     "not",       "numeric",  "of",        "on",         "open",    "option", "or",      "output",
    "permanent", "pi",       "pos",      "print",     "randomize",  "read",    "rec",    "relative", "rem",
    "repeat",   "restore",   "return",   "rnd",       "rpt",        "run",     "seg",    "sequential", "sgn",
    "sin",      "size",      "sqr",      "step",      "stop",       "str",     "sub",    "subend",  "subexit",
    "tab",      "tan",       "then",     "to",        "trace",      "unbreak", "until",  "untrace", "update",
    "using",    "val",       "validate", "variable",  "warning",    "wend",    "while",  "width",   "with",
    "xor",
};

// TMS9900 mnemonics and directives, every entry followed by a comma. A run of
// characters counts as a mnemonic when it, upper-cased and followed by a
// comma, occurs anywhere in this text (so "OV", the end of "MOV,", counts).
constexpr std::string_view kMnemonics =
    "A,AB,ABS,AI,C,CB,CI,DEC,DECT,DIV,INC,INCT,LI,MOV,MOVB,MPY,NEG,NOP,S,SB,ANDI,CLR,COC,CZC,INV,ORI,SETO,SOC,"
    "SOCB,SZC,SZCB,XOR,B,BL,BLWP,JEQ,JGT,JH,JHE,JL,JLE,JLT,JMP,JNC,JNE,JNO,JOC,JOP,RTWP,XOP,SLA,SRA,SRC,SRL,LDCR,"
    "SBO,SBZ,TB,STCR,LIMI,LWPI,STST,STWP,SWPB,X,DATA,BYTE,TEXT,BSS,BES,EVEN,RT,DEF,REF,AORG,RORG,END,COPY,BREAK,";

// Mnemonics that take no operand: the comment starts right after them.
constexpr std::string_view kNoOperand[] = {"RT", "EVEN", "RTWP", "END", "BREAK"};

// The column (0-based) where an embedded instruction's mnemonic starts.
constexpr int32_t kMnemonicColumn = 7;
constexpr int kHashBuckets = 134;

enum class Handler : uint8_t { End, Space, LineFeed, Return, Comment, Slash, String, Symbol, Less, Greater, Number,
                               Identifier, Unclassified };

struct Tables {
  std::array<Handler, 256> handler{};
  std::array<int32_t, 256> letterValue{};
  // Keywords by hash (the sum of their letter values).
  std::array<std::vector<std::string_view>, kHashBuckets> buckets;

  Tables() {
    for (int c = 0; c < 256; ++c) {
      Handler h = Handler::Unclassified;
      if (c == 0) h = Handler::End;
      else if (c == 10) h = Handler::LineFeed;
      else if (c == 13) h = Handler::Return;
      else if (c <= 32) h = Handler::Space;
      else if (c == '!' || c == '\'') h = Handler::Comment;
      else if (c == '/') h = Handler::Slash;
      else if (c == '"') h = Handler::String;
      else if (std::string_view("#&()*+,-.:;=\\^{}").find(static_cast<char>(c)) != std::string_view::npos)
        h = Handler::Symbol;
      else if (c == '<') h = Handler::Less;
      else if (c == '>') h = Handler::Greater;
      else if (c >= '0' && c <= '9') h = Handler::Number;
      else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') h = Handler::Identifier;
      handler[c] = h;
      if (c >= 'A' && c <= 'Z') letterValue[c] = c - 64;
      else if (c >= 'a' && c <= 'z') letterValue[c] = c - 96;
      else if (c == '_') letterValue[c] = 31;
    }
    for (std::string_view k : kKeywords) buckets[static_cast<size_t>(Hash(k))].push_back(k);
  }

  int32_t Hash(std::string_view word) const {
    int32_t h = 0;
    for (char c : word) h += letterValue[static_cast<unsigned char>(c)];
    return h;
  }
};

const Tables& T() {
  static const Tables tables;
  return tables;
}

bool IsIdentChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsSpaceByte(unsigned char c) { return c != 0 && c != 10 && c != 13 && c <= 32; }

// The state of one line's scan.
class LineScan {
 public:
  explicit LineScan(std::string_view line) : s_(line.substr(0, line.find('\0'))), n_(static_cast<int32_t>(s_.size())) {}

  std::vector<XbToken> Run() {
    std::vector<XbToken> tokens;
    while (pos_ < n_) {
      const int32_t start = pos_;
      const XbTokenKind kind = Next();
      tokens.push_back({start, pos_ - start, kind});
    }
    return tokens;
  }

 private:
  unsigned char At(int32_t i) const { return i < n_ ? static_cast<unsigned char>(s_[static_cast<size_t>(i)]) : 0; }

  XbTokenKind Next() {
    const unsigned char c = At(pos_);
    switch (T().handler[c]) {
      case Handler::End:  // not reached: the text ends before its first NUL
      case Handler::Space:
        while (IsSpaceByte(At(pos_))) ++pos_;
        return XbTokenKind::Space;
      case Handler::LineFeed:
        ++pos_;
        return XbTokenKind::Space;
      case Handler::Return:
        ++pos_;
        if (At(pos_) == 10) ++pos_;
        return XbTokenKind::Space;
      case Handler::Comment:
        ToLineEnd();
        return XbTokenKind::Comment;
      case Handler::Slash:
        if (At(pos_ + 1) == '/') {
          ToLineEnd();
          return XbTokenKind::Comment;
        }
        return SymbolToken();
      case Handler::String:
        return StringToken();
      case Handler::Symbol:
        return SymbolToken();
      case Handler::Less:
        ++pos_;
        if (At(pos_) == '=' || At(pos_) == '>') ++pos_;
        return XbTokenKind::Symbol;
      case Handler::Greater:
        ++pos_;
        if (At(pos_) == '=') ++pos_;
        return XbTokenKind::Symbol;
      case Handler::Number:
        return NumberToken();
      case Handler::Identifier:
        return IdentifierToken();
      case Handler::Unclassified:
        break;
    }
    ++pos_;
    while (pos_ < n_ && T().handler[At(pos_)] == Handler::Unclassified) ++pos_;
    return XbTokenKind::Unclassified;
  }

  // Advances up to the line end (NUL, LF or CR).
  void ToLineEnd() {
    while (pos_ < n_ && At(pos_) != 10 && At(pos_) != 13) ++pos_;
  }

  XbTokenKind SymbolToken() {
    if (pos_ == 0 && At(0) == '*') {
      pos_ = n_;  // a "*" in the first column makes the whole line a comment
      return XbTokenKind::Comment;
    }
    ++pos_;
    return XbTokenKind::Symbol;
  }

  XbTokenKind StringToken() {
    if (At(pos_ + 1) == '"' && At(pos_ + 2) == '"') pos_ += 2;
    for (;;) {
      const unsigned char c = At(pos_);
      if (c == 0 || c == 10 || c == 13) break;
      ++pos_;
      if (At(pos_) == '"') {
        ++pos_;  // the closing quote belongs to the string
        break;
      }
    }
    return XbTokenKind::String;
  }

  XbTokenKind NumberToken() {
    auto digits = [this] {
      while (At(pos_) >= '0' && At(pos_) <= '9') ++pos_;
    };
    ++pos_;
    digits();
    if (At(pos_) == '.' && At(pos_ + 1) != '.') {
      ++pos_;
      digits();
    }
    if (At(pos_) == 'e' || At(pos_) == 'E') {
      ++pos_;
      if (At(pos_) == '+' || At(pos_) == '-') ++pos_;
      digits();
    }
    return XbTokenKind::Number;
  }

  XbTokenKind IdentifierToken() {
    XbTokenKind kind = XbTokenKind::Identifier;
    int32_t length = 0;
    const bool mnemonic = pos_ == kMnemonicColumn && At(kMnemonicColumn - 1) == ' ' && MnemonicTest(kind, length);
    if (!mnemonic && (!asmLine_ || pos_ < asmCommentColumn_)) {
      kind = LookUpWord(length);
    } else if (!mnemonic) {
      kind = XbTokenKind::Comment;  // a word after the operands of an instruction
      length = n_ - pos_;
    }
    pos_ += length;
    while (IsIdentChar(At(pos_))) ++pos_;
    return kind;
  }

  // The run from the mnemonic column up to the next blank; true when it is a
  // mnemonic, which also sets the column from which words are comment.
  bool MnemonicTest(XbTokenKind& kind, int32_t& length) {
    const size_t end = s_.find(' ', kMnemonicColumn);
    const std::string_view run = s_.substr(kMnemonicColumn, end == std::string_view::npos ? end : end - kMnemonicColumn);
    std::string key;
    key.reserve(run.size() + 1);
    for (char c : run) key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const std::string mnemonic = key;
    key += ',';
    if (kMnemonics.find(key) == std::string_view::npos) return false;
    kind = XbTokenKind::Keyword;
    length = static_cast<int32_t>(run.size());
    asmLine_ = true;
    int32_t p = kMnemonicColumn + length;
    bool noOperand = false;
    for (std::string_view m : kNoOperand) noOperand = noOperand || mnemonic == m;
    if (noOperand) {
      asmCommentColumn_ = p + 1;
    } else {
      while (p < n_ && IsSpaceByte(At(p))) ++p;
      while (p < n_ && !IsSpaceByte(At(p))) ++p;
      asmCommentColumn_ = p;
    }
    return true;
  }

  // Keyword look-up of the identifier at the position; the length is the
  // number of its identifier characters (0 for "rem", which has moved the
  // position to the line end as a comment).
  XbTokenKind LookUpWord(int32_t& length) {
    int32_t end = pos_;
    while (IsIdentChar(At(end))) ++end;
    const std::string_view word = s_.substr(static_cast<size_t>(pos_), static_cast<size_t>(end - pos_));
    length = end - pos_;
    const int32_t hash = T().Hash(word);
    if (hash >= kHashBuckets) return XbTokenKind::Identifier;
    for (std::string_view k : T().buckets[static_cast<size_t>(hash)]) {
      if (k.size() != word.size()) continue;
      bool same = true;
      for (size_t i = 0; i < k.size() && same; ++i)
        same = T().letterValue[static_cast<unsigned char>(k[i])] ==
               T().letterValue[static_cast<unsigned char>(word[i])];
      if (!same) continue;
      if (k == "rem") {
        ToLineEnd();
        length = 0;
        return XbTokenKind::Comment;
      }
      return XbTokenKind::Keyword;
    }
    return XbTokenKind::Identifier;
  }

  const std::string_view s_;
  const int32_t n_;
  int32_t pos_ = 0;
  bool asmLine_ = false;  // a mnemonic was recognised on this line
  int32_t asmCommentColumn_ = 255;
};

}  // namespace

std::vector<XbToken> ScanXbLine(std::string_view line) { return LineScan(line).Run(); }

bool IsXbWordChar(unsigned char c) { return IsIdentChar(c) || c >= 128; }
