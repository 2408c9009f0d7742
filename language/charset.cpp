/*
 * Keeps the three character sets as one flat vector of 768 entries indexed set*256+code, plus a
 * 24x2048 glyph bitmap that mirrors every stored pattern. Each writer first checks set and code,
 * then stores the pattern cut to 16 digits, then calls DrawCharBitmap, so the bitmap stays in step
 * with the entries. The constructor runs InitCharSets, which fills sets 0 and 1 from
 * DefaultPatterns. HexToBin feeds the bitmap drawing, and GetCharPattern and CharPatternRun read
 * patterns back as text.
 */
#include "language/charset.h"

#include "common/text.h"

const std::array<const char*, kCharSetCount> kCharSetNames = {"XB", "XB256", "Auxiliary"};

// The TI-99/4A console's standard character set, codes 32..126. Every glyph
// leaves the top row blank; lower-case letters are small capitals in the
// lower five rows.
const std::array<const char*, 95> DefaultPatterns = {
    "0000000000000000", "0010101010100010", "0028282800000000", "0028287C287C2828",  // 32-35   ! " #
    "0038545038145438", "0060640810204C0C", "0020505020544834", "0008081000000000",  // 36-39 $ % & '
    "0008102020201008", "0020100808081020", "000028107C102800", "000010107C101000",  // 40-43 ( ) * +
    "0000000000301020", "000000007C000000", "0000000000003030", "0000040810204000",  // 44-47 , - . /
    "0038444444444438", "0010301010101038", "003844040810207C", "0038440418044438",  // 48-51 0 1 2 3
    "00081828487C0808", "007C407804044438", "0018204078444438", "007C040810202020",  // 52-55 4 5 6 7
    "0038444438444438", "003844443C040830", "0000303000303000", "0000303000301020",  // 56-59 8 9 : ;
    "0008102040201008", "0000007C007C0000", "0020100804081020", "0038440408100010",  // 60-63 < = > ?
    "0038445C545C4038", "003844447C444444", "0078242438242478", "0038444040404438",  // 64-67 @ A B C
    "0078242424242478", "007C40407840407C", "007C404078404040", "003C40405C444438",  // 68-71 D E F G
    "004444447C444444", "0038101010101038", "0004040404044438", "0044485060504844",  // 72-75 H I J K
    "004040404040407C", "00446C5454444444", "00446464544C4C44", "007C44444444447C",  // 76-79 L M N O
    "0078444478404040", "0038444444544834", "0078444478504844", "0038444038044438",  // 80-83 P Q R S
    "007C101010101010", "0044444444444438", "0044444428281010", "0044444454545428",  // 84-87 T U V W
    "0044442810284444", "0044442810101010", "007C04081020407C", "0038202020202038",  // 88-91 X Y Z [
    "0000402010080400", "0038080808080838", "0000102844000000", "000000000000007C",  // 92-95 \ ] ^ _
    "0000201008000000", "00000038447C4444", "0000007824382478", "0000003C4040403C",  // 96-99 ` a b c
    "0000007824242478", "0000007C4078407C", "0000007C40784040", "0000003C405C4438",  // 100-103 d e f g
    "00000044447C4444", "0000003810101038", "0000000808084830", "0000002428302824",  // 104-107 h i j k
    "000000404040407C", "000000446C544444", "0000004464544C44", "0000007C4444447C",  // 108-111 l m n o
    "0000007844784040", "0000003844544834", "0000007844784844", "0000003C40380478",  // 112-115 p q r s
    "0000007C10101010", "0000004444444438", "0000004444282810", "0000004444545428",  // 116-119 t u v w
    "0000004428102844", "0000004428101010", "0000007C0810207C", "0018202040202018",  // 120-123 x y z {
    "0010101000101010", "0030080804080830", "0000205408000000",                      // 124-126 | } ~
};

uint8_t CharSetBitmap::Pixel(int x, int y) const {
  // The range check comes before indexing; inside it the pixel sits at y*24+x, so x=9, y=17 reads
  // element 417.
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
    throw CharSetError("Character bitmap pixel (" + std::to_string(x) + "," + std::to_string(y) + ") out of range");
  return pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
}

std::string DefaultPattern(int code) {
  // Only codes 32..126 have a console glyph; the table index is code-32, so code 65 reads entry
  // 33.
  if (code < 32 || code > 126) return {};
  return DefaultPatterns[static_cast<size_t>(code - 32)];
}

std::string HexToBin(std::string_view hex) {
  static const char* const kNibbles[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                           "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
  std::string bits;
  bits.reserve(hex.size() * 4);
  for (char ch : hex) {
    // Case is folded by hand for ASCII only; a character that is not a hex digit leaves v at 0 and
    // adds "0000", and "3c" gives "00111100".
    char c = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    int v = 0;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    bits += kNibbles[v];
  }
  return bits;
}

char BinToHexDigit(std::string_view bits) {
  // Bits are taken most significant first, so "1010" builds 1,2,5,10 and gives 'A'; a length other
  // than four or any other character gives 'X'.
  if (bits.size() != 4) return 'X';
  int v = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') return 'X';
    v = v * 2 + (c - '0');
  }
  return "0123456789ABCDEF"[v];
}

std::string ZeroPadInt(int32_t value, int32_t width) {
  std::string s = std::to_string(value);
  // Zeros go before any sign, so (-1, 3) pads "-1" with one zero to "0-1"; a width at or below the
  // text's length leaves it unchanged.
  if (width > static_cast<int32_t>(s.size())) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

// entries_ is sized to 3*256 before InitCharSets runs, because At indexes it without checks.
CharSetStore::CharSetStore() : entries_(static_cast<size_t>(kCharSetCount) * kCharCodeCount) { InitCharSets(); }

void CharSetStore::CheckSetCode(int set, int code) {
  if (set < 0 || set >= kCharSetCount)
    throw CharSetError("Character set " + std::to_string(set) + " out of range 0..2");
  if (code < 0 || code >= kCharCodeCount)
    throw CharSetError("Character code " + std::to_string(code) + " out of range 0..255");
}

void CharSetStore::InitCharSets() {
  bitmap_ = CharSetBitmap();
  for (int set = 0; set < kCharSetCount; ++set) {
    for (int code = 0; code < kCharCodeCount; ++code) {
      TCharDef& e = At(set, code);
      e = TCharDef{};
      // Set 2 starts with no patterns, so all of its glyphs are drawn as paper.
      if (set <= 1) e.Pattern = DefaultPattern(code);
      DrawCharBitmap(set, code);
    }
  }
  // This is the only entry that starts grouped, as a single 1x1 block.
  TCharDef& aux0 = At(2, 0);
  aux0.Mode = kGroupSingle;
  aux0.First = 0;
  aux0.Cols = 1;
  aux0.Rows = 1;
}

const TCharDef& CharSetStore::Entry(int set, int code) const {
  CheckSetCode(set, code);
  // Set 2, code 5 maps to element 2*256+5 = 517.
  return entries_[static_cast<size_t>(set * kCharCodeCount + code)];
}

void CharSetStore::SetEntry(int set, int code, const TCharDef& def) {
  CheckSetCode(set, code);
  // Every field is checked before At is touched, so a throw leaves both the entry and its glyph
  // unchanged.
  auto check = [&](const char* name, int32_t value, int32_t lo, int32_t hi) {
    if (value < lo || value > hi)
      throw CharSetError(std::string("Character ") + std::to_string(code) + " of set " + std::to_string(set) + ": " +
                         name + " " + std::to_string(value) + " out of range " + std::to_string(lo) + ".." +
                         std::to_string(hi));
  };
  check("grouping mode", def.Mode, kGroupNone, kGroupColRow);
  check("first code", def.First, -1, kCharCodeCount - 1);
  check("columns", def.Cols, 0, 16);
  check("rows", def.Rows, 0, 8);
  TCharDef& e = At(set, code);
  e = def;
  // Longer pattern text keeps its first 16 digits; shorter text is stored as given.
  if (e.Pattern.size() > kPatternLength) e.Pattern.resize(kPatternLength);
  DrawCharBitmap(set, code);
}

void CharSetStore::SetPattern(int set, int code, std::string_view pattern) {
  CheckSetCode(set, code);
  // Only the pattern changes; Mode, First, Cols and Rows keep their values.
  At(set, code).Pattern = std::string(pattern.substr(0, kPatternLength));
  DrawCharBitmap(set, code);
}

void CharSetStore::DrawCharBitmap(int set, int code) {
  CheckSetCode(set, code);
  // An empty or short pattern yields fewer than 64 bits, and the missing bits paint paper; digits
  // that are not hex paint four paper pixels.
  const std::string bits = HexToBin(At(set, code).Pattern);
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      size_t i = static_cast<size_t>(row * 8 + col);
      bool ink = i < bits.size() && bits[i] != '0';
      // Set 1, code 65, row 2, col 3 lands at x = 8+3 = 11, y = 520+2 = 522.
      size_t x = static_cast<size_t>(set * 8 + col), y = static_cast<size_t>(code * 8 + row);
      bitmap_.pixels_[y * CharSetBitmap::kWidth + x] = ink ? CharSetBitmap::kInk : CharSetBitmap::kPaper;
    }
  }
}

std::string CharSetStore::GetCharPattern(int set, int code) const {
  std::string p = Entry(set, code).Pattern;
  // Only set 1 patterns pass through TrimCtl before the comparison.
  if (set == 1) p = TrimCtl(p);
  // A pattern equal to the default gives empty, as does an empty pattern for a code outside
  // 32..126, since DefaultPattern is then empty too.
  if (p == DefaultPattern(code)) return {};
  return p;
}

std::string CharSetStore::CharPatternRun(std::string_view ref) const {
  auto fail = [&](const std::string& why) -> CharSetError {
    return CharSetError("Character reference " + std::string(ref) + ": " + why);
  };
  // The first five characters are skipped without being read; rest starts at the set digit.
  std::string_view rest = ref.size() > 5 ? ref.substr(5) : std::string_view{};
  if (rest.empty() || rest[0] < '0' || rest[0] > '9') throw fail("the set is not a number");
  // Digit 1 gives set 0; digits 4..9 clamp to set 2; digit 0 gives -1 and throws.
  int set = rest[0] - '0' - 1;
  if (set > 2) set = 2;
  if (set < 0) throw fail("set 0 out of range 1..3");
  int code = 0;
  // The code comes from the up to three characters after the set digit.
  if (!ParseInt32(rest.substr(1, 3), code)) throw fail("the code is not a number");
  int count = 1;
  // "#CHAR2065:3" gives rest "2065:3": set 1, code 65, count 3, so codes 65..67 are joined into 48
  // characters.
  if (rest.size() > 4 && rest[4] == ':') {
    if (!ParseInt32(rest.substr(5, 1), count)) throw fail("the count is not a number");
  }
  std::string run;
  // A count of 0 skips the loop and returns empty; each code in the run is range-checked before it
  // is read.
  for (int i = 0; i < count; ++i) {
    int c = code + i;
    if (c < 0 || c >= kCharCodeCount) throw fail("code " + std::to_string(c) + " out of range 0..255");
    const std::string& p = Entry(set, c).Pattern;
    // An empty pattern stands as 16 zeros so every code fills its slot; a non-empty pattern is
    // appended as stored.
    run += p.empty() ? std::string(kPatternLength, '0') : p;
  }
  return run;
}
