// The pattern editor's model: block orders, storing and loading, grouping,
// transforms, shifts, the hex line, cell size, animation and table rules.
#include "tools/pattern_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Logged {
  int level;
  std::string msg;
};

class PatternModelTest : public ::testing::Test {
 protected:
  CharSetStore store;
  std::vector<Logged> log;
  PatternModel m{store, [this](int l, const std::string& s) { log.push_back({l, s}); }};

  // The block codes of the shown area, row by row.
  std::vector<std::vector<int>> Blocks() const {
    std::vector<std::vector<int>> rows;
    for (int by = 0; by <= m.GridMaxY() / 8; ++by) {
      rows.emplace_back();
      for (int bx = 0; bx <= m.GridMaxX() / 8; ++bx) rows.back().push_back(m.BlockCode(bx, by));
    }
    return rows;
  }
  // The set pixels of the whole grid as (x, y) pairs.
  std::vector<std::pair<int, int>> SetPixels() const {
    std::vector<std::pair<int, int>> on;
    for (int y = 0; y < PatternModel::kGridH; ++y)
      for (int x = 0; x < PatternModel::kGridW; ++x)
        if (m.Pixel(x, y)) on.emplace_back(x, y);
    return on;
  }
  void UserBlock(int mode, int code, int cols, int rows) {
    m.SelectCode(code);
    ASSERT_TRUE(m.SetMode(mode));
    ASSERT_TRUE(m.SetColIndex(cols - 1));
    ASSERT_TRUE(m.SetRowIndex(rows - 1));
  }
};

using Grid = std::vector<std::vector<int>>;

TEST_F(PatternModelTest, StartsAsCharacterZeroOfTheAuxiliarySet) {
  EXPECT_EQ(m.CurCharTable(), 2);
  EXPECT_EQ(m.CurCharCode(), 0);
  EXPECT_EQ(m.Mode(), 0);
  EXPECT_EQ(m.GridMaxX(), 7);
  EXPECT_EQ(m.GridMaxY(), 7);
  EXPECT_EQ(Blocks(), (Grid{{0}}));
  EXPECT_TRUE(SetPixels().empty());
  EXPECT_EQ(m.PaintMode(), -1);
}

TEST_F(PatternModelTest, BlockOrdersOfEveryMode) {
  m.SelectCode(64);
  EXPECT_EQ(Blocks(), (Grid{{64}}));
  ASSERT_TRUE(m.SetMode(1));
  EXPECT_EQ(m.GridMaxX(), 15);
  EXPECT_EQ(m.GridMaxY(), 15);
  // Sprite order: 64 top left, 65 below it, 66 top right, 67 bottom right.
  EXPECT_EQ(Blocks(), (Grid{{64, 66}, {65, 67}}));

  UserBlock(2, 100, 3, 2);
  EXPECT_EQ(m.GridMaxX(), 23);
  EXPECT_EQ(m.GridMaxY(), 15);
  EXPECT_EQ(Blocks(), (Grid{{100, 102, 104}, {101, 103, 105}}));
  ASSERT_TRUE(m.SetMode(3));
  EXPECT_EQ(Blocks(), (Grid{{100, 101, 102}, {103, 104, 105}}));
  // Blocks outside the shown area have no character.
  EXPECT_EQ(m.BlockCode(3, 0), -1);
  EXPECT_EQ(m.BlockCode(0, 2), -1);
}

TEST_F(PatternModelTest, LoadsPatternsOfTheShownCharactersIntoTheGrid) {
  m.SetCharTable(0);
  m.SelectCode(65);  // "A": 003844447C444444
  EXPECT_EQ(m.PixelRowToHex(0, 1), "38");
  EXPECT_EQ(m.PixelRowToHex(0, 4), "7C");
  EXPECT_TRUE(m.Pixel(2, 1));
  EXPECT_FALSE(m.Pixel(1, 1));
  // A short pattern clears the rows it does not reach.
  store.SetPattern(0, 66, "FFFF");
  m.SelectCode(66);
  EXPECT_EQ(m.PixelRowToHex(0, 0), "FF");
  EXPECT_EQ(m.PixelRowToHex(0, 1), "FF");
  EXPECT_EQ(m.PixelRowToHex(0, 2), "00");
}

TEST_F(PatternModelTest, HexRowConversions) {
  m.HexToPixelRow(8, 3, "a1");
  EXPECT_EQ(m.PixelRowToHex(8, 3), "A1");
  EXPECT_TRUE(m.Pixel(8, 3));
  EXPECT_FALSE(m.Pixel(9, 3));
  EXPECT_TRUE(m.Pixel(15, 3));
  m.HexToPixelRow(8, 3, "F");  // one digit: the right half is cleared
  EXPECT_EQ(m.PixelRowToHex(8, 3), "F0");
  m.HexToPixelRow(8, 3, "");
  EXPECT_EQ(m.PixelRowToHex(8, 3), "00");
}

TEST_F(PatternModelTest, StoringABlankBlock) {
  // Code 1 of set 2 is empty: a blank block keeps it empty.
  m.SelectCode(1);
  EXPECT_EQ(m.StoreShownBlocks(), (std::vector<int>{1}));
  EXPECT_EQ(store.Entry(2, 1).Pattern, "");
  // Over a character with a pattern the blank block is stored as zeros.
  store.SetPattern(2, 2, "FF00000000000000");
  m.SelectCode(2);
  m.Erase();
  m.StoreShownBlocks();
  EXPECT_EQ(store.Entry(2, 2).Pattern, "0000000000000000");
  // A set pixel is stored and drawn into the glyph bitmap.
  m.SetPixel(0, 0, true);
  EXPECT_EQ(m.StoreBlockPattern(0, 0), 2);
  EXPECT_EQ(store.Entry(2, 2).Pattern, "8000000000000000");
  EXPECT_EQ(store.Bitmap().Pixel(2 * 8, 2 * 8), CharSetBitmap::kInk);
  EXPECT_EQ(m.StoreBlockPattern(5, 5), -1);  // no character there
}

TEST_F(PatternModelTest, SpriteBlocksAreStoredInTheirCodes) {
  m.SelectCode(64);
  ASSERT_TRUE(m.SetMode(1));
  m.SetPixel(8, 0, true);   // top right: 66
  m.SetPixel(0, 15, true);  // bottom left: 65
  EXPECT_EQ(m.StoreShownBlocks(), (std::vector<int>{64, 65, 66, 67}));
  EXPECT_EQ(store.Entry(2, 66).Pattern, "8000000000000000");
  EXPECT_EQ(store.Entry(2, 65).Pattern, "0000000000000080");
  EXPECT_EQ(store.Entry(2, 64).Pattern, "");
}

TEST_F(PatternModelTest, GroupingWritesEveryMemberAndSelectingAMemberBringsItBack) {
  UserBlock(2, 100, 3, 2);
  for (int k = 100; k <= 105; ++k) {
    EXPECT_EQ(store.Entry(2, k), (TCharDef{"", 2, 100, 3, 2})) << k;
  }
  EXPECT_EQ(store.Entry(2, 106).Mode, -1);
  // Another character, then a member of the group: the whole group returns.
  m.SelectCode(10);
  ASSERT_TRUE(m.SetMode(0));
  m.SelectCode(104);
  EXPECT_EQ(m.CurCharCode(), 100);
  EXPECT_EQ(m.Mode(), 2);
  EXPECT_EQ(m.ColIndex(), 2);
  EXPECT_EQ(m.RowIndex(), 1);
  EXPECT_EQ(m.GridMaxX(), 23);
  EXPECT_EQ(m.GridMaxY(), 15);
  // An ungrouped character takes the current grouping.
  m.SelectCode(120);
  EXPECT_EQ(store.Entry(2, 125), (TCharDef{"", 2, 120, 3, 2}));
}

TEST_F(PatternModelTest, SpriteAndSingleGroupsSetTheirAreaWhateverTheCounts) {
  m.SelectCode(64);
  ASSERT_TRUE(m.SetMode(1));
  EXPECT_EQ(store.Entry(2, 67), (TCharDef{"", 1, 64, 1, 1}));
  m.SelectCode(0);
  m.SelectCode(66);
  EXPECT_EQ(m.CurCharCode(), 64);
  EXPECT_EQ(m.Mode(), 1);
  EXPECT_EQ(m.GridMaxX(), 15);
  EXPECT_EQ(m.GridMaxY(), 15);
}

TEST_F(PatternModelTest, ANewGroupDissolvesEveryGroupItOverlaps) {
  UserBlock(3, 100, 2, 1);  // 100, 101
  UserBlock(3, 104, 2, 1);  // 104, 105
  m.SelectCode(102);        // takes the 2 x 1 grouping: 102, 103
  ASSERT_TRUE(m.SetColIndex(3));  // 102..105 now overlaps 104's group
  for (int k = 102; k <= 105; ++k) EXPECT_EQ(store.Entry(2, k), (TCharDef{"", 3, 102, 4, 1})) << k;
  EXPECT_EQ(store.Entry(2, 100), (TCharDef{"", 3, 100, 2, 1}));
  // A group reaching into the start of another dissolves all of that one.
  m.SelectCode(98);  // 98..101 overlaps 100, 101
  EXPECT_EQ(store.Entry(2, 101), (TCharDef{"", 3, 98, 4, 1}));
  m.SelectCode(90);
  ASSERT_TRUE(m.SetColIndex(0));  // 90 alone
  m.SelectCode(99);  // member of 98's group: regroup from 98 as 1 x 1
  EXPECT_EQ(m.CurCharCode(), 98);
  ASSERT_TRUE(m.SetColIndex(0));
  EXPECT_EQ(store.Entry(2, 98), (TCharDef{"", 3, 98, 1, 1}));
  for (int k = 99; k <= 101; ++k) EXPECT_EQ(store.Entry(2, k), (TCharDef{"", 0, k, 0, 0})) << k;
}

TEST_F(PatternModelTest, AGroupPastCode255IsRefusedAndTheOldGroupingStays) {
  m.SelectCode(253);  // 8 x 8 group
  EXPECT_EQ(store.Entry(2, 253), (TCharDef{"", 0, 253, 1, 1}));
  EXPECT_FALSE(m.SetMode(1));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].level, 1);
  EXPECT_EQ(log[0].msg, kMsgGroupPast255);
  EXPECT_EQ(m.Mode(), 0);
  EXPECT_EQ(m.GridMaxX(), 7);
  EXPECT_EQ(store.Entry(2, 253), (TCharDef{"", 0, 253, 1, 1}));
  for (int k = 254; k <= 255; ++k) EXPECT_EQ(store.Entry(2, k).Mode, -1);

  UserBlock(2, 240, 4, 2);  // 240..247 fits
  EXPECT_FALSE(m.SetColIndex(15));  // 16 x 2 from 240 would reach 271
  EXPECT_EQ(m.ColIndex(), 3);
  EXPECT_EQ(m.GridMaxX(), 31);
  EXPECT_EQ(store.Entry(2, 248).Mode, -1);
  // An ungrouped character near the end under sprite controls: refused, and
  // the blocks past 255 are left empty.
  m.SelectCode(0);
  ASSERT_TRUE(m.SetMode(1));
  m.SelectCode(254);
  EXPECT_EQ(store.Entry(2, 254).Mode, -1);
  EXPECT_EQ(Blocks(), (Grid{{254, -1}, {255, -1}}));
}

TEST_F(PatternModelTest, GroupSizes) {
  EXPECT_EQ(PatternModel::GroupSize(0, 5, 5), 1);
  EXPECT_EQ(PatternModel::GroupSize(1, 5, 5), 4);
  EXPECT_EQ(PatternModel::GroupSize(2, 3, 2), 6);
  EXPECT_EQ(PatternModel::GroupSize(3, 16, 8), 128);
}

TEST_F(PatternModelTest, UserModeTakesColumnsAndRowsOfTheCurrentCharacter) {
  m.SelectCode(10);  // an 8 x 8 group of 1 x 1
  ASSERT_TRUE(m.SetMode(3));
  EXPECT_EQ(m.ColIndex(), 0);
  EXPECT_EQ(m.RowIndex(), 0);
  EXPECT_EQ(m.GridMaxX(), 7);
  UserBlock(2, 100, 3, 2);
  ASSERT_TRUE(m.SetMode(0));
  ASSERT_TRUE(m.SetMode(3));  // 100 still counts 3 x 2
  EXPECT_EQ(m.ColIndex(), 2);
  EXPECT_EQ(m.RowIndex(), 1);
  EXPECT_EQ(m.GridMaxX(), 23);
  EXPECT_EQ(m.GridMaxY(), 15);
  EXPECT_EQ(store.Entry(2, 105), (TCharDef{"", 3, 100, 3, 2}));
}

struct TransformCase {
  const char* name;
  int mode, cols, rows;  // the shown area
  int op;
  std::vector<std::pair<int, int>> before, after;
};

TEST_F(PatternModelTest, Transforms) {
  using P = std::vector<std::pair<int, int>>;
  const TransformCase cases[] = {
      {"rotate right 8x8", 0, 1, 1, PatternModel::kRotateRight, P{{0, 0}}, P{{7, 0}}},
      {"rotate left 8x8", 0, 1, 1, PatternModel::kRotateLeft, P{{0, 0}}, P{{0, 7}}},
      {"rotate right twice-off pixel", 0, 1, 1, PatternModel::kRotateRight, P{{2, 1}}, P{{6, 2}}},
      {"flip vertical 8x8", 0, 1, 1, PatternModel::kFlipVertical, P{{3, 0}}, P{{3, 7}}},
      {"flip horizontal 16x16", 1, 1, 1, PatternModel::kFlipHorizontal, P{{0, 0}}, P{{15, 0}}},
      {"flip vertical 16x16", 1, 1, 1, PatternModel::kFlipVertical, P{{4, 2}}, P{{4, 13}}},
      // A 24 x 8 block turns only its left 8 x 8 square.
      {"rotate 24x8", 3, 3, 1, PatternModel::kRotateRight, P{{0, 0}, {20, 3}}, P{{7, 0}, {20, 3}}},
      {"flip 24x8", 3, 3, 1, PatternModel::kFlipHorizontal, P{{0, 0}}, P{{23, 0}}},
      // Pixels outside the area stay.
      {"outside 8x8", 0, 1, 1, PatternModel::kFlipHorizontal, P{{9, 0}}, P{{9, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m.SelectCode(0);
    ASSERT_TRUE(m.SetMode(0));
    m.SelectCode(50);
    ASSERT_TRUE(m.SetMode(c.mode));
    if (c.mode >= 2) {
      ASSERT_TRUE(m.SetColIndex(c.cols - 1));
      ASSERT_TRUE(m.SetRowIndex(c.rows - 1));
    }
    m.Erase();
    for (auto [x, y] : c.before) m.SetPixel(x, y, true);
    m.TransformPattern(c.op);
    EXPECT_EQ(SetPixels(), c.after);
  }
}

TEST_F(PatternModelTest, InvertTurnsTheAreaOnly) {
  m.SetPixel(0, 0, true);
  m.TransformPattern(PatternModel::kInvert);
  EXPECT_FALSE(m.Pixel(0, 0));
  EXPECT_TRUE(m.Pixel(7, 7));
  EXPECT_FALSE(m.Pixel(8, 0));
  EXPECT_EQ(SetPixels().size(), 63u);
}

TEST_F(PatternModelTest, FlipOfASpriteMovesPixelsBetweenItsCharacters) {
  m.SelectCode(64);
  ASSERT_TRUE(m.SetMode(1));
  m.SetPixel(0, 0, true);
  m.TransformPattern(PatternModel::kFlipHorizontal);
  m.StoreShownBlocks();
  EXPECT_EQ(store.Entry(2, 64).Pattern, "");  // blank and empty before
  EXPECT_EQ(store.Entry(2, 66).Pattern, "0100000000000000");
}

TEST_F(PatternModelTest, ShiftsMoveTheWholeGrid) {
  m.SetPixel(7, 0, true);
  m.ShiftRight();  // into the hidden column 8
  EXPECT_EQ(SetPixels(), (std::vector<std::pair<int, int>>{{8, 0}}));
  m.ShiftLeft();  // and back
  EXPECT_EQ(SetPixels(), (std::vector<std::pair<int, int>>{{7, 0}}));
  m.Erase();
  m.SetPixel(0, 3, true);
  m.ShiftLeft();  // out at column 0: lost
  m.ShiftRight();
  EXPECT_TRUE(SetPixels().empty());
  m.SetPixel(5, 63, true);
  m.ShiftDown();
  EXPECT_TRUE(SetPixels().empty());
  m.SetPixel(5, 0, true);
  m.ShiftDown();
  EXPECT_EQ(SetPixels(), (std::vector<std::pair<int, int>>{{5, 1}}));
  m.ShiftUp();
  m.ShiftUp();
  EXPECT_TRUE(SetPixels().empty());
  m.SetPixel(127, 10, true);
  m.ShiftRight();
  EXPECT_TRUE(SetPixels().empty());
}

TEST_F(PatternModelTest, PaintingTogglesThenSetsOrClearsInsideTheShownArea) {
  // Left button: the press toggles, the drag sets.
  EXPECT_TRUE(m.PaintStart(3, 2, PatternModel::PaintButton::Left));
  EXPECT_EQ(m.PaintMode(), 1);
  EXPECT_TRUE(m.PaintMove(4, 2));
  EXPECT_TRUE(m.PaintMove(5, 2));
  EXPECT_FALSE(m.PaintMove(5, 2));
  // Dragging past the shown area paints its edge, nothing hidden.
  EXPECT_TRUE(m.PaintMove(40, 2));
  EXPECT_TRUE(m.Pixel(7, 2));
  EXPECT_TRUE(m.PaintMove(-5, 2));
  EXPECT_TRUE(m.Pixel(0, 2));
  m.PaintEnd();
  EXPECT_EQ(m.PaintMode(), -1);
  EXPECT_FALSE(m.PaintMove(1, 1));
  for (int x = 8; x < PatternModel::kGridW; ++x) EXPECT_FALSE(m.Pixel(x, 2));
  // Right button: the press still toggles (a clear pixel is set), the drag clears.
  EXPECT_TRUE(m.PaintStart(0, 5, PatternModel::PaintButton::Right));
  EXPECT_TRUE(m.Pixel(0, 5));
  EXPECT_TRUE(m.PaintMove(3, 2));
  EXPECT_FALSE(m.Pixel(3, 2));
  // Other buttons toggle but do not paint on.
  EXPECT_TRUE(m.PaintStart(6, 6, PatternModel::PaintButton::Other));
  EXPECT_EQ(m.PaintMode(), -1);
  EXPECT_FALSE(m.PaintMove(6, 7));
  // A press outside the shown area changes nothing.
  EXPECT_FALSE(m.PaintStart(9, 0, PatternModel::PaintButton::Left));
  EXPECT_FALSE(m.Pixel(9, 0));
}

TEST(PatternModelStatic, CellSizes) {
  struct {
    int width, gridMaxX, size;
  } cases[] = {
      {1100, 127, 6},  // 16 block columns
      {800, 7, 25},    {800, 15, 25}, {800, 23, 20}, {500, 7, 25},
      {300, 7, 2},     {100, 127, 2},  // never below 2
      {528, 127, 2},   {556, 127, 2},  {684, 127, 3},
  };
  for (auto c : cases) EXPECT_EQ(PatternModel::CellSize(c.width, c.gridMaxX), c.size) << c.width << " " << c.gridMaxX;
}

TEST(PatternModelStatic, AnimationVisibility) {
  for (int cols = 1; cols <= 16; ++cols) {
    for (int rows = 1; rows <= 8; ++rows) {
      bool want = (rows == 1 && cols >= 2) || (rows == 2 && cols % 2 == 0);
      EXPECT_EQ(PatternModel::AnimationVisible(cols * 8 - 1, rows * 8 - 1), want) << cols << "x" << rows;
    }
  }
}

TEST(PatternModelStatic, AnimationFrames) {
  struct {
    int cols, rows, frames;
  } cases[] = {{4, 1, 4}, {4, 2, 2}, {16, 2, 8}, {2, 1, 2}, {16, 1, 16}, {3, 2, 2}};
  for (auto c : cases) {
    const int mx = c.cols * 8 - 1, my = c.rows * 8 - 1;
    EXPECT_EQ(PatternModel::AnimationFrameCount(mx, my), c.frames);
    // Walking the frames comes back to 0 after frames steps.
    int n = 0;
    for (int i = 1; i < c.frames; ++i) {
      n = PatternModel::NextAnimationFrame(n, mx, my);
      EXPECT_EQ(n, i);
    }
    EXPECT_EQ(PatternModel::NextAnimationFrame(n, mx, my), 0) << c.cols << "x" << c.rows;
  }
  // A frame number past the end (the area shrank) restarts at once.
  EXPECT_EQ(PatternModel::NextAnimationFrame(9, 31, 7), 0);
}

TEST(PatternModelStatic, HexLineParsing) {
  struct {
    const char* text;
    int mode;
    std::string hex;
  } cases[] = {
      {"CALL CHAR(65,\"0102030405060708\")", 0, "0102030405060708"},
      {"100 call char(65,\"0102030405060708\")", 0, "0102030405060708"},
      {"DATA 00FF00FF", 0, "00FF00FF00000000"},
      {"data 00ff00ff", 0, "00FF00FF00000000"},
      {"ff", 0, "FF00000000000000"},
      {"", 0, "0000000000000000"},
      {"0102030405060708090A", 0, "0102030405060708"},
      {"0102030405060708", 1, "0102030405060708" + std::string(48, '0')},
      {"xyz 12 g4", 0, "1240000000000000"},
      // CALL CHAR without a comma: from its last character on.
      {"CALL CHAR", 0, "0000000000000000"},
      {"CALL CHAR(65)", 0, "0000000000000000"},
      // A quoted CALL CHAR is text, not a statement: every digit counts, C and A too.
      {"PRINT \"CALL CHAR(65,\"", 0, "CACA650000000000"},
      {"DATADATA 1", 0, "1000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(PatternModel::ParseHexLine(c.text, c.mode), c.hex) << c.text;
}

TEST_F(PatternModelTest, HexLineAndGridInBothModes) {
  m.HexLineToGrid(PatternModel::ParseHexLine("CALL CHAR(65,\"0102030405060708\")", 0));
  EXPECT_EQ(m.PixelRowToHex(0, 0), "01");
  EXPECT_TRUE(m.Pixel(7, 0));
  EXPECT_EQ(m.GridHex(), "0102030405060708");
  m.StoreShownBlocks();
  EXPECT_EQ(store.Entry(2, 0).Pattern, "0102030405060708");

  m.SelectCode(64);
  ASSERT_TRUE(m.SetMode(1));
  store.SetPattern(2, 66, "FFFFFFFFFFFFFFFF");
  m.LoadBlocksIntoGrid();
  // A pasted 16-digit definition fills the top left and clears the others.
  m.HexLineToGrid(PatternModel::ParseHexLine("1818181818181818", 1));
  m.StoreShownBlocks();
  EXPECT_EQ(store.Entry(2, 64).Pattern, "1818181818181818");
  EXPECT_EQ(store.Entry(2, 65).Pattern, "");
  EXPECT_EQ(store.Entry(2, 66).Pattern, "0000000000000000");
  EXPECT_EQ(store.Entry(2, 67).Pattern, "");
  // A pixel of the top right character shows as digits 33-34.
  m.Erase();
  m.SetPixel(8, 0, true);
  std::string hex = m.GridHex();
  ASSERT_EQ(hex.size(), 64u);
  EXPECT_EQ(hex.substr(32, 2), "80");
  EXPECT_EQ(hex, std::string(32, '0') + "80" + std::string(30, '0'));
  m.HexLineToGrid(hex);
  EXPECT_EQ(SetPixels(), (std::vector<std::pair<int, int>>{{8, 0}}));
}

TEST(PatternModelStatic, TableRows) {
  EXPECT_EQ(PatternModel::TableRowCount(0), 128);
  EXPECT_EQ(PatternModel::TableRowCount(1), 256);
  EXPECT_EQ(PatternModel::TableRowCount(2), 256);
  EXPECT_EQ(PatternModel::CodeOfRow(0, 1), 32);
  EXPECT_EQ(PatternModel::CodeOfRow(0, 34), 65);
  EXPECT_EQ(PatternModel::CodeOfRow(2, 1), 0);
  EXPECT_EQ(PatternModel::RowOfCode(0, 159), 128);
  EXPECT_EQ(PatternModel::RowOfCode(0, 160), -1);
  EXPECT_EQ(PatternModel::RowOfCode(0, 31), -1);
  EXPECT_EQ(PatternModel::RowOfCode(1, 255), 256);
  EXPECT_EQ(PatternModel::CodeCaption(32), "32");
  EXPECT_EQ(PatternModel::CodeCaption(33), "33: !");
  EXPECT_EQ(PatternModel::CodeCaption(65), "65: A");
  EXPECT_EQ(PatternModel::CodeCaption(127), "127: \x7f");
  EXPECT_EQ(PatternModel::CodeCaption(128), "128");
}

TEST(PatternModelStatic, ValidatePatternEntry) {
  struct {
    const char* text;
    int code;
    std::string result;
  } cases[] = {
      {"ff", 65, "FF00000000000000"},
      {"", 65, "003844447C444444"},  // the standard "A" comes back
      {"", 32, ""},                  // the blank stays empty
      {"", 200, ""},                 // no standard pattern
      {"12 34 zz", 65, "1234000000000000"},
      {"0102030405060708090A", 1, "0102030405060708"},
      {"xyz", 65, ""},
      {"abcdefabcdefabcd", 0, "ABCDEFABCDEFABCD"},
  };
  for (const auto& c : cases) EXPECT_EQ(PatternModel::ValidatePatternEntry(c.text, c.code), c.result) << c.text;
}

}  // namespace
