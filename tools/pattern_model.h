#pragma once
// The pixel editor behind the "Char" page: a 128 x 64 working grid of pixels
// (16 x 8 blocks of 8x8), the map of which character each shown block
// belongs to, the grouping of characters into sprites and user-sized blocks,
// the transforms and shifts, the hexadecimal definition line and the rules
// of the character table. Qt-free; the page draws the grid and calls these.
//
// The grid is the editing copy, the CharSetStore the truth: LoadBlocksIntoGrid
// copies the shown characters into the grid, StoreShownBlocks writes each
// shown block back as the pattern of its character.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/log.h"
#include "language/charset.h"

// Items of the "Size && Grouping " radio group, by grouping mode.
inline constexpr std::array<const char*, 4> kGroupingCaptions = {
    "8 x 8 - Character", "16 x 16 - Sprite", "User - Row > Column", "User - Column > Row "};

// Message (level 1) when a grouping would reach past code 255.
inline constexpr const char* kMsgGroupPast255 = "Group too large: it would reach past character 255. Grouping unchanged.";

class PatternModel {
 public:
  static constexpr int kGridW = 128;   // pixel columns 0..127
  static constexpr int kGridH = 64;    // pixel rows 0..63
  static constexpr int kBlockCols = 16;
  static constexpr int kBlockRows = 8;

  // Starts as the page does: 8 x 8 character mode, an empty grid, set 2,
  // code 0, its block loaded. log gets the level-1 message of a refused group.
  PatternModel(CharSetStore& store, TLogProc log);

  // ---- state -------------------------------------------------------------
  int GridMaxX() const { return gridMaxX_; }  // highest shown pixel column: 7, 15 or 8*blocks-1
  int GridMaxY() const { return gridMaxY_; }
  int Mode() const { return mode_; }          // the chosen grouping mode 0..3
  int ColIndex() const { return colIndex_; }  // "1 Column".."16 Columns" item index
  int RowIndex() const { return rowIndex_; }  // "1 Row".."8 Rows" item index
  int CurCharTable() const { return curCharTable_; }
  int CurCharCode() const { return curCharCode_; }
  int BlockCode(int bx, int by) const { return blockMap_[Index(bx, by, kBlockCols)]; }  // -1 for none

  bool Pixel(int x, int y) const { return pixels_[Index(x, y, kGridW)] != 0; }
  void SetPixel(int x, int y, bool on) { pixels_[Index(x, y, kGridW)] = on ? 1 : 0; }

  // ---- loading and storing ----------------------------------------------
  // Rebuilds the block map for CurCharCode and the mode (codes past 255 get
  // no block) and loads the shown characters' patterns into the grid.
  void LoadBlocksIntoGrid();
  // Stores block (bx, by) as the pattern of its character; a blank block over
  // an empty pattern stays empty. Returns the code stored, -1 for none.
  int StoreBlockPattern(int bx, int by);
  // Stores every shown block; returns the codes stored.
  std::vector<int> StoreShownBlocks();

  // Two hexadecimal digits of pixels x..x+7 of row y (left pixel high bit).
  std::string PixelRowToHex(int x, int y) const;
  // Sets pixels x..x+7 of row y from two hexadecimal digits; missing digits
  // clear their pixels.
  void HexToPixelRow(int x, int y, std::string_view hex);

  // ---- grouping ----------------------------------------------------------
  // Number of codes of a group: 1, 4 or cols*rows.
  static int GroupSize(int mode, int cols, int rows);
  // Writes the chosen grouping into the entries of the current group, after
  // dissolving every group the new one overlaps. A group that would reach
  // past code 255 is refused before anything is written: false and the
  // level-1 message.
  bool StoreGrouping();
  // The grouping controls. Each applies the shown area, stores the grouping
  // and reloads the grid; a refused grouping puts mode, columns and rows back
  // as they were and returns false.
  bool SetMode(int mode);
  bool SetColIndex(int index);
  bool SetRowIndex(int index);
  // The character set shown (the set tab); reloads the grid.
  void SetCharTable(int set);
  // A table row was chosen: selects the character; an ungrouped one gets the
  // current grouping, a grouped one brings back its whole group (first code,
  // mode, columns and rows). Reloads the grid.
  void SelectCode(int code);

  // ---- the shown area ----------------------------------------------------
  // "Animation " is shown for one block row at least two blocks wide and for
  // two block rows an even number of blocks wide.
  static bool AnimationVisible(int gridMaxX, int gridMaxY);
  bool AnimationVisible() const { return AnimationVisible(gridMaxX_, gridMaxY_); }
  // Frames of the animation: squares of side GridMaxY+1 from left to right.
  static int AnimationFrameCount(int gridMaxX, int gridMaxY);
  // The frame after n (back to 0 when (GridMaxY+1)*(n+1) reaches GridMaxX+1).
  static int NextAnimationFrame(int n, int gridMaxX, int gridMaxY);
  // The hex definition line is shown in modes 0 and 1.
  bool HexLineVisible() const { return mode_ <= kGroupSprite; }
  // Cell size in screen pixels for a window width: 25, less while the grid is
  // wider than width-300, never below 2.
  static int CellSize(int windowWidth, int gridMaxX);

  // ---- editing -----------------------------------------------------------
  // Mouse painting. PaintStart toggles the pixel (whatever the button) and
  // remembers whether the drag sets (left) or clears (right) pixels;
  // PaintMove sets or clears the pixel under the mouse, clamped to the shown
  // area; PaintEnd ends the drag. Each returns true when a pixel changed.
  enum class PaintButton { Left, Right, Other };
  bool PaintStart(int x, int y, PaintButton button);
  bool PaintMove(int x, int y);
  void PaintEnd() { paintMode_ = -1; }
  int PaintMode() const { return paintMode_; }  // -1 none, 1 setting, 2 clearing

  enum Transform { kFlipVertical = 1, kFlipHorizontal = 2, kRotateLeft = 3, kRotateRight = 4, kInvert = 5 };
  // Transforms the area of the mode (rotations its top-left square).
  void TransformPattern(int op);
  // Move the whole 128 x 64 grid by one pixel, clearing what comes free.
  void ShiftUp();
  void ShiftDown();
  void ShiftLeft();
  void ShiftRight();
  void Erase();

  // ---- the hex definition line ------------------------------------------
  // The digits the line shows for the grid: 16 in mode 0, 64 otherwise
  // (left column of rows 0..15, then the right column: the sprite order).
  std::string GridHex() const;
  // Reads pasted or typed text as the line's digits: from the first comma
  // after CALL CHAR (at most 256 characters), without DATA, only the
  // hexadecimal digits, padded with zeros and cut to 16 (mode 0) or 64.
  static std::string ParseHexLine(std::string_view text, int mode);
  // Loads digits as ParseHexLine returns them into the grid.
  void HexLineToGrid(std::string_view hex);

  // ---- the character table ----------------------------------------------
  // Set 0 lists codes 32..159, sets 1 and 2 codes 0..255; rows count from 1
  // below the title row.
  static int FirstTableCode(int set) { return set == 0 ? 32 : 0; }
  static int LastTableCode(int set) { return set == 0 ? 159 : 255; }
  static int TableRowCount(int set) { return LastTableCode(set) - FirstTableCode(set) + 1; }
  static int CodeOfRow(int set, int row) { return row - 1 + FirstTableCode(set); }
  // The row of a code, -1 when the set does not list it.
  static int RowOfCode(int set, int code);
  // Column 0 of a row: the code, for 33..127 followed by ": " and the character.
  static std::string CodeCaption(int code);
  // What an edited pattern cell of code becomes: an empty text brings back
  // the standard pattern (unless that is blank), then only hexadecimal
  // digits, padded with "0" to 16, upper-cased.
  static std::string ValidatePatternEntry(std::string_view text, int code);

 private:
  static size_t Index(int x, int y, int width) { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); }
  void ApplyArea();  // GridMaxX/Y from mode and indexes
  // Area the transforms work on: columns 0..mx, rows 0..my.
  void TransformArea(int& mx, int& my) const;
  bool Regroup(int mode, int colIndex, int rowIndex);
  void Dissolve(int set, int code);

  CharSetStore& store_;
  TLogProc log_;
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(static_cast<size_t>(kGridW) * kGridH, 0);
  std::array<int, kBlockCols * kBlockRows> blockMap_{};
  int gridMaxX_ = 7;
  int gridMaxY_ = 7;
  int mode_ = kGroupSingle;
  int colIndex_ = 0;
  int rowIndex_ = 0;
  int curCharTable_ = 2;
  int curCharCode_ = 0;
  int paintMode_ = -1;
};
