#pragma once
// The character-set model: three sets ("XB", "XB256", "Auxiliary") of 256
// 8x8 character patterns of the TI-99/4A with their grouping in the pattern
// editor, the console's standard patterns, a glyph bitmap that mirrors every
// stored pattern, and the small conversions between hexadecimal patterns and
// pixel bits.
//
// A CharSetStore is an ordinary object owned by its caller; several may live
// side by side. Every access by set and code is range-checked: a set outside
// 0..2, a code outside 0..255 or a grouping field outside its range throws
// CharSetError and changes nothing.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Range and conversion failures of the character-set model and its files.
class CharSetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr int kCharSetCount = 3;      // sets 0..2
constexpr int kCharCodeCount = 256;   // codes 0..255 in every set
constexpr int kPatternLength = 16;    // hexadecimal digits of one 8x8 pattern

// Captions of the sets, by set number.
extern const std::array<const char*, kCharSetCount> kCharSetNames;  // "XB", "XB256", "Auxiliary"

// Grouping modes of a character in the pattern editor.
enum CharGroupMode : int32_t {
  kGroupNone = -1,     // not grouped
  kGroupSingle = 0,    // one 8x8 character
  kGroupSprite = 1,    // a 16x16 sprite of four codes
  kGroupRowCol = 2,    // user-sized block "User - Row > Column"
  kGroupColRow = 3,    // user-sized block "User - Column > Row"
};

// One character's definition.
struct TCharDef {
  // Hexadecimal digits, two per pixel row, top row first; in each row the
  // most significant bit is the leftmost pixel. At most 16 characters (the
  // store cuts longer text). Empty means no pattern.
  std::string Pattern;
  int32_t Mode = kGroupNone;  // -1..3, see CharGroupMode
  int32_t First = -1;         // first code of the character's group, -1 when none
  int32_t Cols = 0;           // group width in 8x8 blocks, 1..16; 0 when unset
  int32_t Rows = 0;           // group height in 8x8 blocks, 1..8; 0 when unset

  bool operator==(const TCharDef&) const = default;
};

// One 8x8 glyph per stored character in a 24 x 2048 buffer of 8-bit pixels,
// row-major with a stride of 24: the pixel of column c and row r of code k in
// set s lies at x = s*8 + c, y = k*8 + r. kInk (0, black) marks a set pixel,
// kPaper (255, white) a clear one, so the buffer is a grey-scale image as is.
class CharSetBitmap {
 public:
  static constexpr int kWidth = 8 * kCharSetCount;     // 24
  static constexpr int kHeight = 8 * kCharCodeCount;   // 2048
  static constexpr uint8_t kInk = 0;
  static constexpr uint8_t kPaper = 255;

  CharSetBitmap() : pixels_(static_cast<size_t>(kWidth) * kHeight, kPaper) {}
  // x 0..23, y 0..2047; throws CharSetError outside.
  uint8_t Pixel(int x, int y) const;
  const uint8_t* Data() const { return pixels_.data(); }

 private:
  friend class CharSetStore;
  std::vector<uint8_t> pixels_;
};

// The console's standard patterns of codes 32 to 126 (index 0 is code 32),
// 16 upper-case hexadecimal digits each: the TI-99/4A's upper-case letters,
// small-capital lower-case letters, digits and punctuation.
extern const std::array<const char*, 95> DefaultPatterns;

// DefaultPatterns of code for 32..126, else the empty text.
std::string DefaultPattern(int code);

// Four characters "0"/"1" for each character of hex: "0".."9", "A".."F"
// (either case) give "0000".."1111", every other character "0000".
std::string HexToBin(std::string_view hex);

// "0000".."1111" give '0'..'9', 'A'..'F'; any other text gives 'X'.
char BinToHexDigit(std::string_view bits);

// Decimal text of value right-aligned with blanks to width, then every blank
// replaced by "0": (7, 3) gives "007", (-1, 3) gives "0-1"; never cut.
std::string ZeroPadInt(int32_t value, int32_t width);

class CharSetStore {
 public:
  // A new store is in the initial state of InitCharSets.
  CharSetStore();

  // Resets the store: sets 0 and 1 hold DefaultPatterns at codes 32..126,
  // every other pattern is empty; every entry is ungrouped (Mode -1, First -1,
  // Cols 0, Rows 0) except code 0 of set 2 (Mode 0, First 0, Cols 1, Rows 1).
  // Redraws the whole bitmap.
  void InitCharSets();

  // The entry [set][code].
  const TCharDef& Entry(int set, int code) const;

  // Stores def at [set][code] (pattern cut to 16 characters) and redraws its
  // glyph. Throws CharSetError, storing nothing, when set, code, Mode (-1..3),
  // First (-1..255), Cols (0..16) or Rows (0..8) is out of range.
  void SetEntry(int set, int code, const TCharDef& def);
  // Replaces only the pattern of [set][code] (cut to 16 characters) and
  // redraws its glyph.
  void SetPattern(int set, int code, std::string_view pattern);

  // Repaints the glyph of [set][code] from its stored pattern: bit i of
  // HexToBin(pattern) (row-major, 64 bits) is ink when present and not "0";
  // a short pattern leaves the lower rows paper. The setters call it already.
  void DrawCharBitmap(int set, int code);

  const CharSetBitmap& Bitmap() const { return bitmap_; }

  // The stored pattern for the translator's AUTOCHAR: in set 1 trimmed of
  // bytes 0..32 at both ends; empty when it equals DefaultPattern(code).
  std::string GetCharPattern(int set, int code) const;

  // Patterns of a "#CHAR" reference: "#CHAR", the set digit (1 gives set 0,
  // 2 set 1, 3..9 set 2), three digits of the code, optionally ":" and a
  // one-digit count (default 1). Returns the stored patterns of count codes
  // from code upwards joined, an empty one given as 16 zeros; a count of 0
  // gives the empty text. Throws CharSetError for set digit 0, a run passing
  // code 255 or a field that is not a number.
  std::string CharPatternRun(std::string_view ref) const;

 private:
  static void CheckSetCode(int set, int code);
  TCharDef& At(int set, int code) { return entries_[static_cast<size_t>(set * kCharCodeCount + code)]; }

  std::vector<TCharDef> entries_;  // [set * 256 + code]
  CharSetBitmap bitmap_;
};
