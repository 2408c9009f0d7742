/*
 * Edits character patterns in a pixel grid made of 8x8 blocks, each mapped through blockMap_ to a
 * code of the current set and loaded from or stored to the CharSetStore as hex rows. The grouping
 * mode with colIndex_ and rowIndex_ decides which codes fill the grid and how much of it is shown
 * (gridMaxX_, gridMaxY_). Regroup and SelectCode record the grouping in the store, then call
 * ApplyArea before LoadBlocksIntoGrid, since loading reads the shown area. Painting, transforms
 * and shifts change pixels only; StoreBlockPattern or StoreShownBlocks writes them back. Static
 * helpers size the cells and step the animation preview.
 */
#include "tools/pattern_model.h"

#include <algorithm>

#include "common/text.h"
#include "language/char_classes.h"

PatternModel::PatternModel(CharSetStore& store, TLogProc log) : store_(store), log_(std::move(log)) {
  blockMap_.fill(-1);
  LoadBlocksIntoGrid();
}

// ---- loading and storing ---------------------------------------------------

void PatternModel::LoadBlocksIntoGrid() {
  blockMap_.fill(-1);
  const int c = curCharCode_;
  // The number of 8-pixel blocks in the shown area: gridMaxX_ 23 gives 3 block columns.
  const int cols = (gridMaxX_ - 7) / 8 + 1;
  const int rows = (gridMaxY_ - 7) / 8 + 1;
  auto put = [&](int bx, int by, int code) {
    // Codes past the last one leave their block unmapped, so it is skipped when loading and when
    // storing.
    if (code >= 0 && code < kCharCodeCount) blockMap_[Index(bx, by, kBlockCols)] = code;
  };
  switch (mode_) {
    case kGroupSingle:
      put(0, 0, c);
      break;
    case kGroupSprite:  // the console's sprite order: down the left column, then the right
      put(0, 0, c);
      put(0, 1, c + 1);
      put(1, 0, c + 2);
      put(1, 1, c + 3);
      break;
    case kGroupRowCol:  // down each block column, column after column
      for (int bx = 0; bx < cols; ++bx)
        for (int by = 0; by < rows; ++by) put(bx, by, c + bx * rows + by);
      break;
    default:  // along each block row, row after row
      for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < cols; ++bx) put(bx, by, c + by * cols + bx);
      break;
  }
  for (int bx = 0; bx < kBlockCols; ++bx) {
    for (int by = 0; by < kBlockRows; ++by) {
      int code = BlockCode(bx, by);
      if (code < 0) continue;
      const std::string& pattern = store_.Entry(curCharTable_, code).Pattern;
      for (int r = 0; r < 8; ++r) {
        size_t at = static_cast<size_t>(r) * 2;
        // A missing or short pattern gives an empty row string, which HexToPixelRow turns into a
        // blank row.
        HexToPixelRow(bx * 8, by * 8 + r, at < pattern.size() ? std::string_view(pattern).substr(at, 2) : "");
      }
    }
  }
}

int PatternModel::StoreBlockPattern(int bx, int by) {
  int code = BlockCode(bx, by);
  if (code < 0) return -1;
  std::string hex;
  for (int r = 0; r < 8; ++r) hex += PixelRowToHex(bx * 8, by * 8 + r);
  // An entry that had no pattern and is still blank stays empty instead of gaining an explicit
  // all-zero pattern.
  if (store_.Entry(curCharTable_, code).Pattern.empty() && hex == "0000000000000000") hex.clear();
  store_.SetPattern(curCharTable_, code, hex);
  return code;
}

std::vector<int> PatternModel::StoreShownBlocks() {
  std::vector<int> codes;
  for (int bx = 0; bx <= (gridMaxX_ - 7) / 8; ++bx) {
    for (int by = 0; by <= (gridMaxY_ - 7) / 8; ++by) {
      int code = StoreBlockPattern(bx, by);
      if (code >= 0) codes.push_back(code);
    }
  }
  return codes;
}

std::string PatternModel::PixelRowToHex(int x, int y) const {
  std::string hex;
  for (int half = 0; half < 2; ++half) {
    std::string bits;
    // The leftmost pixel is the high bit of the first hex digit.
    for (int i = 0; i < 4; ++i) bits += Pixel(x + half * 4 + i, y) ? '1' : '0';
    hex += BinToHexDigit(bits);
  }
  return hex;
}

void PatternModel::HexToPixelRow(int x, int y, std::string_view hex) {
  std::string bits = HexToBin(hex);
  // Bits missing from a short or empty hex leave their pixels off.
  for (int i = 0; i < 8; ++i) SetPixel(x + i, y, static_cast<size_t>(i) < bits.size() && bits[static_cast<size_t>(i)] == '1');
}

// ---- grouping --------------------------------------------------------------

int PatternModel::GroupSize(int mode, int cols, int rows) {
  if (mode == kGroupSingle) return 1;
  if (mode == kGroupSprite) return 4;
  return cols * rows;
}

void PatternModel::Dissolve(int set, int code) {
  const TCharDef& def = store_.Entry(set, code);
  if (def.Mode == kGroupNone) return;
  const int first = def.First;
  // Without a valid first code at or before code, only this entry is reset.
  if (first < 0 || first > code) {  // no run to walk: the entry alone
    store_.SetEntry(set, code, TCharDef{def.Pattern, kGroupSingle, code, 0, 0});
    return;
  }
  // Walks forward from the first code while the entries still name it, making each a single with
  // itself as first and no size.
  for (int k = first; k < kCharCodeCount && store_.Entry(set, k).First == first; ++k) {
    TCharDef e = store_.Entry(set, k);
    store_.SetEntry(set, k, TCharDef{e.Pattern, kGroupSingle, k, 0, 0});
  }
}

bool PatternModel::StoreGrouping() {
  const int set = curCharTable_;
  const int c = curCharCode_;
  const int cols = colIndex_ + 1;
  const int rows = rowIndex_ + 1;
  const int n = GroupSize(mode_, cols, rows);
  // A group that would end past the last code is refused before anything is dissolved or written.
  if (c + n - 1 >= kCharCodeCount) {
    if (log_) log_(kLogWarning, kMsgGroupPast255);
    return false;
  }
  // Every group the new one overlaps is dissolved, so no member is left
  // pointing at a first code of another group.
  for (int k = c; k < c + n; ++k) Dissolve(set, k);
  // Every member keeps its pattern and records the mode, the first code and the size.
  for (int k = c; k < c + n; ++k) {
    TCharDef e = store_.Entry(set, k);
    store_.SetEntry(set, k, TCharDef{e.Pattern, mode_, c, cols, rows});
  }
  return true;
}

void PatternModel::ApplyArea() {
  if (mode_ == kGroupSingle) {
    gridMaxX_ = gridMaxY_ = 7;
  } else if (mode_ == kGroupSprite) {
    gridMaxX_ = gridMaxY_ = 15;
  } else {
    gridMaxX_ = colIndex_ * 8 + 7;
    gridMaxY_ = rowIndex_ * 8 + 7;
  }
}

bool PatternModel::Regroup(int mode, int colIndex, int rowIndex) {
  const int oldMode = mode_, oldCol = colIndex_, oldRow = rowIndex_;
  mode_ = mode;
  colIndex_ = colIndex;
  rowIndex_ = rowIndex;
  bool ok = StoreGrouping();
  // A refused grouping restores the old settings, but the area and grid are refreshed in both
  // cases.
  if (!ok) {
    mode_ = oldMode;
    colIndex_ = oldCol;
    rowIndex_ = oldRow;
  }
  ApplyArea();
  LoadBlocksIntoGrid();
  return ok;
}

bool PatternModel::SetMode(int mode) {
  // The row and column modes take their size from the current entry's stored group, clamped to the
  // grid's blocks.
  mode = std::clamp(mode, 0, 3);
  int col = colIndex_, row = rowIndex_;
  if (mode >= kGroupRowCol) {
    const TCharDef& cur = store_.Entry(curCharTable_, curCharCode_);
    col = std::clamp(cur.Cols - 1, 0, kBlockCols - 1);
    row = std::clamp(cur.Rows - 1, 0, kBlockRows - 1);
  }
  return Regroup(mode, col, row);
}

bool PatternModel::SetColIndex(int index) { return Regroup(mode_, std::clamp(index, 0, kBlockCols - 1), rowIndex_); }

bool PatternModel::SetRowIndex(int index) { return Regroup(mode_, colIndex_, std::clamp(index, 0, kBlockRows - 1)); }

void PatternModel::SetCharTable(int set) {
  if (set < 0 || set >= kCharSetCount) throw CharSetError("character set out of range: " + std::to_string(set));
  curCharTable_ = set;
  LoadBlocksIntoGrid();
}

void PatternModel::SelectCode(int code) {
  const TCharDef def = store_.Entry(curCharTable_, code);  // checks the code
  curCharCode_ = code;
  // An ungrouped code gets a new group in the current mode starting at it.
  if (def.Mode == kGroupNone) {
    StoreGrouping();
  } else {
    // A grouped code shows its whole group from its first code onward.
    if (def.First >= 0 && def.First < kCharCodeCount) curCharCode_ = def.First;
    colIndex_ = std::clamp(def.Cols - 1, 0, kBlockCols - 1);
    rowIndex_ = std::clamp(def.Rows - 1, 0, kBlockRows - 1);
    mode_ = std::clamp(def.Mode, 0, 3);
  }
  ApplyArea();
  LoadBlocksIntoGrid();
}

// ---- the shown area ----------------------------------------------------------

bool PatternModel::AnimationVisible(int gridMaxX, int gridMaxY) {
  // Shown for one block row wider than one block, or for two block rows whose width is a multiple
  // of 16 pixels.
  return (gridMaxY == 7 && gridMaxX > 7) || (gridMaxY == 15 && (gridMaxX + 1) % 16 == 0);
}

int PatternModel::AnimationFrameCount(int gridMaxX, int gridMaxY) {
  const int side = gridMaxY + 1;
  // A rounded-up division of the width by the square side: gridMaxX 23 and gridMaxY 7 give
  // (24+7)/8 = 3 frames.
  return (gridMaxX + 1 + side - 1) / side;
}

int PatternModel::NextAnimationFrame(int n, int gridMaxX, int gridMaxY) {
  ++n;
  // Wraps to 0 once the next frame would start at or past the width: with side 8 and width 24,
  // frame 2 is followed by 0.
  return (gridMaxY + 1) * n >= gridMaxX + 1 ? 0 : n;
}

int PatternModel::CellSize(int windowWidth, int gridMaxX) {
  int size = 25;
  while (size > 2 && (gridMaxX + 1) * size > windowWidth - 300) --size;
  return size;
}

// ---- editing -------------------------------------------------------------------

bool PatternModel::PaintStart(int x, int y, PaintButton button) {
  // The mode is set even when the press misses the grid; a button other than left or right (-1)
  // makes later moves do nothing.
  paintMode_ = button == PaintButton::Left ? 1 : button == PaintButton::Right ? 2 : -1;
  if (x < 0 || y < 0 || x > gridMaxX_ || y > gridMaxY_) return false;
  // The pressed pixel is toggled whatever the button, while drags set (left) or clear (right).
  SetPixel(x, y, !Pixel(x, y));
  return true;
}

bool PatternModel::PaintMove(int x, int y) {
  if (paintMode_ < 0) return false;
  // Drags outside the grid paint its edge pixels.
  x = std::clamp(x, 0, gridMaxX_);
  y = std::clamp(y, 0, gridMaxY_);
  const bool on = paintMode_ == 1;
  if (Pixel(x, y) == on) return false;
  SetPixel(x, y, on);
  return true;
}

void PatternModel::TransformArea(int& mx, int& my) const {
  if (mode_ == kGroupSingle) {
    mx = my = 7;
  } else if (mode_ == kGroupSprite) {
    mx = my = 15;
  } else {
    mx = (colIndex_ + 1) * 8 - 1;
    my = (rowIndex_ + 1) * 8 - 1;
  }
}

void PatternModel::TransformPattern(int op) {
  int mx, my;
  TransformArea(mx, my);
  // Rotations use the square in the top-left corner, the smaller side, so the turned pixels fit: a
  // 24x8 area turns only its first 8x8.
  if (op == kRotateLeft || op == kRotateRight) mx = my = std::min(mx, my);
  std::vector<uint8_t> t(static_cast<size_t>(mx + 1) * static_cast<size_t>(my + 1), 0);
  auto T = [&](int x, int y) -> uint8_t& { return t[Index(x, y, mx + 1)]; };
  for (int x = 0; x <= mx; ++x) {
    for (int y = 0; y <= my; ++y) {
      switch (op) {
        case kFlipVertical: T(x, my - y) = Pixel(x, y); break;
        case kFlipHorizontal: T(mx - x, y) = Pixel(x, y); break;
        case kRotateLeft: T(x, y) = Pixel(mx - y, x); break;
        case kRotateRight: T(x, y) = Pixel(y, my - x); break;
        case kInvert: T(x, y) = !Pixel(x, y); break;
        // An unknown op returns before the copy-back, so the grid stays unchanged.
        default: return;
      }
    }
  }
  // Pixels are written back only after the whole result is built, since the transform reads the
  // grid it replaces.
  for (int x = 0; x <= mx; ++x)
    for (int y = 0; y <= my; ++y) SetPixel(x, y, T(x, y) != 0);
}

void PatternModel::ShiftUp() {
  // Shifts the whole grid buffer, not only the shown area, and blanks the row that is freed.
  for (int y = 0; y < kGridH - 1; ++y)
    for (int x = 0; x < kGridW; ++x) SetPixel(x, y, Pixel(x, y + 1));
  for (int x = 0; x < kGridW; ++x) SetPixel(x, kGridH - 1, false);
}

void PatternModel::ShiftDown() {
  // Runs from the bottom up, so each row is read before it is overwritten.
  for (int y = kGridH - 1; y > 0; --y)
    for (int x = 0; x < kGridW; ++x) SetPixel(x, y, Pixel(x, y - 1));
  for (int x = 0; x < kGridW; ++x) SetPixel(x, 0, false);
}

void PatternModel::ShiftLeft() {
  for (int y = 0; y < kGridH; ++y) {
    for (int x = 0; x < kGridW - 1; ++x) SetPixel(x, y, Pixel(x + 1, y));
    SetPixel(kGridW - 1, y, false);
  }
}

void PatternModel::ShiftRight() {
  for (int y = 0; y < kGridH; ++y) {
    for (int x = kGridW - 1; x > 0; --x) SetPixel(x, y, Pixel(x - 1, y));
    SetPixel(0, y, false);
  }
}

void PatternModel::Erase() { std::fill(pixels_.begin(), pixels_.end(), 0); }

// ---- the hex definition line -------------------------------------------------

std::string PatternModel::GridHex() const {
  std::string hex;
  if (mode_ == kGroupSingle) {
    for (int y = 0; y < 8; ++y) hex += PixelRowToHex(0, y);
  } else {
    // All but single mode give 64 digits: the left 8-pixel column of 16 rows and then the right
    // one, whatever the group's actual size.
    for (int y = 0; y < 16; ++y) hex += PixelRowToHex(0, y);
    for (int y = 0; y < 16; ++y) hex += PixelRowToHex(8, y);
  }
  return hex;
}

std::string PatternModel::ParseHexLine(std::string_view text, int mode) {
  std::string s = UpperAscii(text);
  // With "CALL CHAR" present, only the part from the following comma is kept, so the character
  // code isn't read as hex digits.
  if (int p = FindCodePos("CALL CHAR", s); p > 0 && !s.empty()) {
    size_t comma = s.find(',', static_cast<size_t>(p - 1));
    s = s.substr(comma == std::string::npos ? s.size() - 1 : comma, 256);
  }
  // "DATA" has to go because D and A are hex digits.
  for (size_t at = s.find("DATA"); at != std::string::npos; at = s.find("DATA", at)) s.erase(at, 4);
  std::string hex;
  for (char ch : s)
    if (IsHexDigit(static_cast<unsigned char>(ch))) hex += ch;
  // Zero-pads and then cuts to 16 digits for single mode or 64 otherwise: "FF" gives "FF" and 14
  // zeros in single mode.
  hex += std::string(64, '0');
  hex.resize(mode == kGroupSingle ? 16 : 64);
  return hex;
}

void PatternModel::HexLineToGrid(std::string_view hex) {
  auto pair = [&](size_t i) { return i * 2 < hex.size() ? hex.substr(i * 2, 2) : std::string_view(); };
  const int rows = mode_ == kGroupSingle ? 8 : 16;
  for (int y = 0; y < rows; ++y) HexToPixelRow(0, y, pair(static_cast<size_t>(y)));
  // Only hex longer than the left column's 32 digits fills the right column.
  if (hex.size() > 32)
    for (int y = 0; y < 16; ++y) HexToPixelRow(8, y, pair(static_cast<size_t>(16 + y)));
}

// ---- the character table -------------------------------------------------------

int PatternModel::RowOfCode(int set, int code) {
  if (code < FirstTableCode(set) || code > LastTableCode(set)) return -1;
  // Rows count from 1: the set's first table code is row 1, and codes outside the set's range give
  // -1.
  return code - FirstTableCode(set) + 1;
}

std::string PatternModel::CodeCaption(int code) {
  std::string s = std::to_string(code);
  // Printable ASCII from 33 to 127 also shows its character.
  if (code >= 33 && code <= 127) {
    s += ": ";
    s += static_cast<char>(code);
  }
  return s;
}

std::string PatternModel::ValidatePatternEntry(std::string_view text, int code) {
  std::string s(text);
  if (s.empty()) {
    // An empty entry falls back to the code's default pattern unless that default is blank.
    std::string d = DefaultPattern(code);
    if (d != "0000000000000000") s = d;
  }
  std::string hex;
  for (char ch : s)
    if (IsHexDigit(static_cast<unsigned char>(ch))) hex += ch;
  // Text with no hex digits gives an empty pattern.
  if (hex.empty()) return hex;
  hex += std::string(kPatternLength, '0');
  // Pads with zeros or cuts to exactly kPatternLength digits before upper-casing them.
  hex.resize(kPatternLength);
  return UpperAscii(hex);
}
