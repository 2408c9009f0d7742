#include "tools/data_records.h"

#include <gtest/gtest.h>

#include "tests/language/hex_bytes.h"

using namespace ti;

namespace {

TCell Text(std::string s) { return {CellKind::kText, std::move(s), {}}; }
TCell Num(std::string s) { return {CellKind::kNumber, std::move(s), {}}; }

// bytes followed by zeros up to size.
std::string Padded(std::string bytes, size_t size) {
  bytes.resize(size, '\0');
  return bytes;
}

// Kinds and texts of decoded rows, for comparing with what was encoded.
std::string Describe(const std::vector<TRecordRow>& rows) {
  std::string out;
  for (const TRecordRow& row : rows) {
    out += "[";
    for (const TCell& c : row) out += std::to_string(static_cast<int>(c.Kind)) + ":" + c.Text + "|";
    out += "]";
  }
  return out;
}

std::vector<std::string> DecodeDV(std::string_view data) {
  std::string error;
  auto lines = DecodeDisplayVariable(data, error);
  EXPECT_EQ(error, "");
  return lines;
}

std::vector<TRecordRow> DecodeIV(std::string_view data) {
  std::string error;
  auto rows = DecodeInternalVariable(data, error);
  EXPECT_EQ(error, "");
  return rows;
}

std::vector<TRecordRow> DecodeIF(std::string_view data, int reclen, size_t count) {
  std::string error;
  auto rows = DecodeInternalFixed(data, reclen, count, error);
  EXPECT_EQ(error, "");
  return rows;
}

}  // namespace

// R1: DIS/VAR 80 "HELLO", "", "WORLD".
TEST(DataRecords, DisplayVariableR1) {
  const std::vector<std::string> lines{"HELLO", "", "WORLD"};
  TRecordArea a = EncodeDisplayVariable(lines, 80);
  ASSERT_EQ(a.Error, "");
  EXPECT_EQ(a.Data, Padded(Hex("05 48 45 4C 4C 4F 00 05 57 4F 52 4C 44 FF"), 256));
  EXPECT_EQ(a.Length, 13u);
  EXPECT_EQ(a.Records, 3u);
  EXPECT_EQ(DecodeDV(a.Data), lines);
}

// R2: DIS/VAR 254, a record of 200 "A" and one of 53 or 54 "B": 53 still fits
// before the sector's last byte, 54 moves to the next sector.
TEST(DataRecords, DisplayVariableR2SectorBoundary) {
  const std::string a200(200, 'A');
  TRecordArea fits = EncodeDisplayVariable({a200, std::string(53, 'B')}, 254);
  std::string want = "\xC8" + a200 + "\x35" + std::string(53, 'B') + "\xFF";
  EXPECT_EQ(fits.Data, want);
  EXPECT_EQ(fits.Length, 255u);

  TRecordArea moved = EncodeDisplayVariable({a200, std::string(54, 'B')}, 254);
  want = Padded("\xC8" + a200 + "\xFF", 256) + Padded("\x36" + std::string(54, 'B') + "\xFF", 256);
  EXPECT_EQ(moved.Data, want);
  EXPECT_EQ(moved.Length, 311u);
  EXPECT_EQ(DecodeDV(moved.Data), (std::vector<std::string>{a200, std::string(54, 'B')}));
}

// R3: DIS/VAR 80, four records of 80 characters: three fill sector 0 up to 243.
TEST(DataRecords, DisplayVariableR3) {
  std::vector<std::string> lines{std::string(80, 'A'), std::string(80, 'B'), std::string(80, 'C'),
                                 std::string(80, 'D')};
  TRecordArea a = EncodeDisplayVariable(lines, 80);
  std::string want = "\x50" + lines[0] + "\x50" + lines[1] + "\x50" + lines[2] + "\xFF";
  want = Padded(want, 256) + Padded("\x50" + lines[3] + "\xFF", 256);
  EXPECT_EQ(a.Data, want);
  EXPECT_EQ(a.Length, 337u);
  EXPECT_EQ(DecodeDV(a.Data), lines);
}

// R4: DIS/FIX 80: three records a sector padded with blanks, 240..255 unused.
TEST(DataRecords, DisplayFixedR4) {
  const std::vector<std::string> lines{"ABC", "DEF", "GHI", "JKL"};
  TRecordArea a = EncodeDisplayFixed(lines, 80);
  auto rec = [](const char* s) { return std::string(s) + std::string(77, ' '); };
  const std::string want = Padded(rec("ABC") + rec("DEF") + rec("GHI"), 256) + Padded(rec("JKL"), 256);
  EXPECT_EQ(a.Data, want);
  EXPECT_EQ(a.Length, 336u);
  EXPECT_EQ(a.Records, 4u);
  std::string error;
  EXPECT_EQ(DecodeDisplayFixed(a.Data, 80, 4, error),
            (std::vector<std::string>{rec("ABC"), rec("DEF"), rec("GHI"), rec("JKL")}));
  EXPECT_EQ(error, "");
}

// R5: INT/VAR 80, one record "HELLO" and 1: length byte 15 = 1+5+1+8.
TEST(DataRecords, InternalVariableR5) {
  TRecordArea a = EncodeInternalVariable({{Text("HELLO"), Num("1")}}, 80);
  ASSERT_EQ(a.Error, "");
  EXPECT_EQ(a.Data, Padded(Hex("0F 05 48 45 4C 4C 4F 08 40 01 00 00 00 00 00 00 FF"), 256));
  EXPECT_EQ(a.Length, 16u);
  EXPECT_EQ(Describe(DecodeIV(a.Data)), "[1:HELLO|2: 1.0|]");
}

// R6: INT/VAR 80 ["A", -1], [""], [0]: an empty string is an item of its own.
TEST(DataRecords, InternalVariableR6) {
  TRecordArea a = EncodeInternalVariable({{Text("A"), Num("-1")}, {Text("")}, {Num("0")}}, 80);
  EXPECT_EQ(a.Data, Padded(Hex("0B 01 41 08 BF FF 00 00 00 00 00 00  01 00  09 08 00 00 00 00 00 00 00 00  FF"),
                           256));
  EXPECT_EQ(a.Length, 24u);
  EXPECT_EQ(Describe(DecodeIV(a.Data)), "[1:A|2:-1.0|][1:|][2: 0.0|]");
}

// R7: INT/FIX 80 ["A", 1], ["B"]: no record length byte, zeros up to 80.
TEST(DataRecords, InternalFixedR7) {
  TRecordArea a = EncodeInternalFixed({{Text("A"), Num("1")}, {Text("B")}}, 80);
  EXPECT_EQ(a.Data, Padded(Padded(Hex("01 41 08 40 01 00 00 00 00 00 00"), 80) + Hex("01 42"), 256));
  EXPECT_EQ(a.Length, 160u);
  EXPECT_EQ(a.Records, 2u);
  EXPECT_EQ(Describe(DecodeIF(a.Data, 80, 2)), "[1:A|2: 1.0|][1:B|]");
  EXPECT_EQ(Describe(DecodeIF(a.Data, 80, 0)), "[1:A|2: 1.0|][1:B|]");  // unused slots give no row
}

TEST(DataRecords, DisplayVariableRecordsAfterSectorEnd) {
  // Three records and FF in sector 0, two records in sector 1.
  std::string data = Padded(Hex("01 41 01 42 01 43 FF"), 256) + Padded(Hex("01 44 01 45 FF"), 256);
  EXPECT_EQ(DecodeDV(data), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

TEST(DataRecords, DisplayVariableCutsLongLinesAndKeepsEmptyOnes) {
  TRecordArea a = EncodeDisplayVariable({"ABCDEFGHIJ", ""}, 4);
  EXPECT_EQ(a.Data, Padded(Hex("04 41 42 43 44 00 FF"), 256));
  EXPECT_EQ(a.Length, 6u);
}

// An empty record that has to start the next sector keeps its place.
TEST(DataRecords, EmptyRecordAtSectorStart) {
  std::vector<std::string> lines{std::string(80, 'A'), std::string(80, 'B'), std::string(80, 'C'),
                                 std::string(11, 'D'), ""};
  TRecordArea a = EncodeDisplayVariable(lines, 80);
  ASSERT_EQ(a.Data.size(), 512u);
  EXPECT_EQ(static_cast<uint8_t>(a.Data[255]), 0xFF);
  EXPECT_EQ(a.Data.substr(256, 2), Hex("00 FF"));
  EXPECT_EQ(DecodeDV(a.Data), lines);

  // The same in an INTERNAL VARIABLE file.
  std::vector<TRecordRow> rows{{Text(std::string(253, 'X'))}, {}, {Text("Y")}};
  TRecordArea b = EncodeInternalVariable(rows, 254);
  EXPECT_EQ(b.Data.substr(253, 8), Hex("58 58 FF 00 02 01 59 FF"));
  EXPECT_EQ(Describe(DecodeIV(b.Data)), "[1:" + std::string(253, 'X') + "|][][1:Y|]");
}

TEST(DataRecords, DisplayFixedSlots) {
  // One sector of DIS/FIX 80 without a record count: three slots, filled or not.
  std::string data = Padded(std::string("ABC") + std::string(77, ' '), 256);
  std::string error;
  auto lines = DecodeDisplayFixed(data, 80, 0, error);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], std::string(80, '\0'));
  // A count limits the slots; a count beyond the data reads what is there.
  EXPECT_EQ(DecodeDisplayFixed(data, 80, 1, error).size(), 1u);
  EXPECT_EQ(DecodeDisplayFixed(data, 80, 9, error).size(), 3u);
  // Two records of 128 bytes fill exactly one sector.
  TRecordArea a = EncodeDisplayFixed({std::string(128, 'a'), std::string(128, 'b')}, 128);
  EXPECT_EQ(a.Data, std::string(128, 'a') + std::string(128, 'b'));
  // Lines are cut to the record length.
  EXPECT_EQ(EncodeDisplayFixed({"ABCDEF"}, 3).Data, Padded("ABC", 256));
}

// INT/FIX 80: three records a sector, the fourth at 256; six records, six rows.
TEST(DataRecords, InternalFixedSixRecords) {
  std::vector<TRecordRow> rows;
  for (int i = 1; i <= 6; ++i) rows.push_back({Num(std::to_string(i))});
  TRecordArea a = EncodeInternalFixed(rows, 80);
  ASSERT_EQ(a.Data.size(), 512u);
  EXPECT_EQ(a.Data.substr(256, 3), Hex("08 40 04"));
  EXPECT_EQ(a.Length, 256u + 240u);
  EXPECT_EQ(DecodeIF(a.Data, 80, 6).size(), 6u);
  EXPECT_EQ(DecodeIF(a.Data, 80, 0).size(), 6u);
}

// Empty items, records and slots keep their places in both organisations.
TEST(DataRecords, EmptyItemsAndRecordsKeepTheirPlaces) {
  const std::vector<TRecordRow> rows{{Text("A"), Text(""), Text("B")}, {}, {Text("C")}};
  TRecordArea f = EncodeInternalFixed(rows, 10);
  EXPECT_EQ(f.Data, Padded(Padded(Hex("01 41 00 01 42"), 20) + Hex("01 43"), 256));
  EXPECT_EQ(f.Records, 3u);
  EXPECT_EQ(Describe(DecodeIF(f.Data, 10, 3)), "[1:A|1:|1:B|][][1:C|]");
  TRecordArea v = EncodeInternalVariable(rows, 80);
  EXPECT_EQ(v.Data, Padded(Hex("05 01 41 00 01 42 00 02 01 43 FF"), 256));
  EXPECT_EQ(Describe(DecodeIV(v.Data)), "[1:A|1:|1:B|][][1:C|]");
}

// Empty rows after the last row with an item are not written; cells of kind 0
// are skipped and the items close up.
TEST(DataRecords, EmptyCellsAndTrailingRows) {
  const std::vector<TRecordRow> rows{{Text("A"), TCell{}, Text("B")}, {}, {TCell{}}};
  TRecordArea v = EncodeInternalVariable(rows, 80);
  EXPECT_EQ(v.Data, Padded(Hex("04 01 41 01 42 FF"), 256));
  EXPECT_EQ(v.Records, 1u);
  EXPECT_EQ(Describe(DecodeIV(v.Data)), "[1:A|1:B|]");
  EXPECT_EQ(EncodeInternalFixed(rows, 80).Records, 1u);
}

TEST(DataRecords, NothingToEncode) {
  EXPECT_EQ(EncodeDisplayVariable({}, 80).Length, 0u);
  EXPECT_EQ(EncodeDisplayFixed({}, 80).Length, 0u);
  EXPECT_EQ(EncodeInternalVariable({}, 80).Length, 0u);
  EXPECT_EQ(EncodeInternalFixed({{}, {TCell{}}}, 80).Length, 0u);
  EXPECT_EQ(EncodeInternalVariable({{}, {TCell{}}}, 80).Data, "");
}

TEST(DataRecords, EightByteItems) {
  // Eight bytes of a valid number that also read as text: kind 4; the stored
  // bytes are kept.
  TCell c = CellFromItem("ABCDEFGH");
  EXPECT_EQ(c.Kind, CellKind::kTextNumber);
  EXPECT_EQ(c.Original, "ABCDEFGH");
  EXPECT_EQ(CellFromItem(Hex("40 01 00 00 00 00 00 00")).Kind, CellKind::kNumber);
  // Not a valid number, or not eight bytes: text.
  EXPECT_EQ(CellFromItem("ABCDEFGz").Kind, CellKind::kText);
  EXPECT_EQ(CellFromItem(Hex("40 01 00 00 00 00 00")).Kind, CellKind::kText);
  // An unedited number is written with its stored bytes, even a zero with
  // stray bytes that its shown form " 0.0" would not give back.
  TCell zero = CellFromItem(Hex("00 00 0C 22 00 00 00 00"));
  EXPECT_EQ(zero.Text, " 0.0");
  EXPECT_EQ(EncodeInternalVariable({{zero}}, 80).Data.substr(0, 11), Hex("09 08 00 00 0C 22 00 00 00 00 FF"));
}

TEST(DataRecords, TextIsWrittenAsItsBytes) {
  // A Latin-1 character is one byte: the record length counts it once.
  EXPECT_EQ(EncodeInternalVariable({{Text("\xE9")}}, 80).Data.substr(0, 4), Hex("02 01 E9 FF"));
  EXPECT_EQ(EncodeDisplayVariable({"\xE9\x0D\x0A"}, 80).Data.substr(0, 5), Hex("03 E9 0D 0A FF"));
  EXPECT_EQ(DecodeDV(Hex("03 E9 0D 0A FF")), std::vector<std::string>{"\xE9\x0D\x0A"});
}

TEST(DataRecords, RecordTooLong) {
  TRecordArea a = EncodeInternalVariable({{Text(std::string(80, 'X'))}}, 80);
  EXPECT_EQ(a.Error, "Error: Record too long in line 1: 81 chars.");
  EXPECT_EQ(a.Length, 0u);
  EXPECT_EQ(a.Data, "");
  a = EncodeInternalFixed({{Text("A")}, {Num("1"), Num("2")}}, 10);
  EXPECT_EQ(a.Error, "Error: Record too long in line 2: 18 chars.");
}

TEST(DataRecords, RedEntriesBlockEncoding) {
  std::vector<TRecordRow> rows{{Text("A"), TCell{CellKind::kBadNumber, "abc", {}}}, {Num("1E999")}};
  EXPECT_EQ(CountBadCells(rows), 2u);
  EXPECT_EQ(EncodeInternalVariable(rows, 80).Error, "Can't save with errors. Check 2 red entries.");
  EXPECT_EQ(EncodeInternalFixed(rows, 80).Error, "Can't save with errors. Check 2 red entries.");
}

TEST(DataRecords, RecordLengths) {
  struct Case {
    int reclen;
    bool variable;
    bool ok;
  } cases[] = {
      {1, true, true},    {254, true, true},  {255, true, false}, {0, true, false},  {-1, true, false},
      {1, false, true},   {255, false, true}, {256, false, false}, {0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.reclen) + (c.variable ? " variable" : " fixed"));
    EXPECT_EQ(RecordLengthError(c.reclen, c.variable).empty(), c.ok);
    TRecordArea a = c.variable ? EncodeDisplayVariable({"A"}, c.reclen) : EncodeDisplayFixed({"A"}, c.reclen);
    EXPECT_EQ(a.Error.empty(), c.ok);
  }
  EXPECT_EQ(RecordLengthError(255, true), "Error: Record length must be 1 to 254 for a VARIABLE file.");
  EXPECT_EQ(RecordLengthError(0, false), "Error: Record length must be 1 to 255 for a FIXED file.");
  std::string error;
  EXPECT_TRUE(DecodeInternalFixed(std::string(256, 'A'), 0, 0, error).empty());
  EXPECT_EQ(error, "Error: Record length must be 1 to 255 for a FIXED file.");
  // Length 1: 256 records a sector.
  TRecordArea one = EncodeDisplayFixed(std::vector<std::string>(257, "x"), 1);
  EXPECT_EQ(one.Data.size(), 512u);
  EXPECT_EQ(one.Length, 257u);
}

// Records and items that run past their end are reported, never read.
TEST(DataRecords, DamagedData) {
  struct Case {
    const char* what;
    int form;  // 0 DV, 1 IV, 2 IF 10
    std::string data;
    const char* error;
  } cases[] = {
      {"record past the data", 0, Hex("01 41 05 42 43"), "record 2 runs past the end of the data"},
      {"internal record past the data", 1, Hex("09 08 40"), "record 1 runs past the end of the data"},
      {"item past its record", 1, Hex("02 01 41 03 05 41 42 FF"), "an item of record 2 runs past the end of its record"},
      {"item past its slot", 2, Padded(Hex("01 41"), 10) + Padded(Hex("0A 41"), 10), "an item of record 2 runs past the end of its record"},
  };
  for (const auto& c : cases) {
    std::string error;
    size_t n = c.form == 0   ? DecodeDisplayVariable(c.data, error).size()
               : c.form == 1 ? DecodeInternalVariable(c.data, error).size()
                             : DecodeInternalFixed(c.data, 10, 2, error).size();
    EXPECT_EQ(n, 0u) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(DataRecords, CellCommands) {
  // Typing: a number text makes a number; text stays text; a number edited
  // into text (or out of range) turns red.
  struct EditCase {
    CellKind before;
    const char* text;
    CellKind after;
  } edits[] = {
      {CellKind::kEmpty, "1.5E3", CellKind::kNumber},    {CellKind::kText, " 12 ", CellKind::kNumber},
      {CellKind::kEmpty, "abc", CellKind::kText},        {CellKind::kText, "", CellKind::kText},
      {CellKind::kNumber, "abc", CellKind::kBadNumber},  {CellKind::kNumber, "", CellKind::kBadNumber},
      {CellKind::kTextNumber, "x", CellKind::kBadNumber}, {CellKind::kBadNumber, "7", CellKind::kNumber},
      {CellKind::kText, "1E200", CellKind::kBadNumber},
  };
  for (const auto& e : edits) {
    TCell c{e.before, "old", Hex("40 01 00 00 00 00 00 00")};
    EditCell(c, e.text);
    EXPECT_EQ(c.Kind, e.after) << e.text;
    EXPECT_EQ(c.Text, e.text);
    EXPECT_EQ(c.Original, "");  // an edited cell is converted from its text
  }
  TCell same{CellKind::kNumber, " 1.0", Hex("40 01 00 00 00 00 00 00")};
  EditCell(same, " 1.0");
  EXPECT_EQ(same.Original.size(), 8u);

  // Toggle.
  TCell c = Num(" 1.0");
  ToggleNumStr(c);
  EXPECT_EQ(c.Kind, CellKind::kText);
  ToggleNumStr(c);
  EXPECT_EQ(c.Kind, CellKind::kNumber);
  c = Text("ABCDEFGH");  // eight bytes of a valid number
  ToggleNumStr(c);
  EXPECT_EQ(c.Kind, CellKind::kNumber);
  EXPECT_EQ(c.Text, Radix100ToStr(BytesToRadix100("ABCDEFGH")));
  c = Text("hello");
  ToggleNumStr(c);
  EXPECT_EQ(c.Kind, CellKind::kBadNumber);
  c = CellFromItem("ABCDEFGH");  // kind 4 becomes its eight characters
  ToggleNumStr(c);
  EXPECT_EQ(c.Kind, CellKind::kText);
  EXPECT_EQ(c.Text, "ABCDEFGH");

  // Confirm, no radix, to radix, delete.
  c = CellFromItem("ABCDEFGH");
  EXPECT_TRUE(CanConfirmNumber(c));
  EXPECT_TRUE(CanNoRadix(c));
  ConfirmNumber(c);
  EXPECT_EQ(c.Kind, CellKind::kNumber);
  NoRadix(c);
  EXPECT_EQ(c.Kind, CellKind::kText);
  EXPECT_EQ(c.Text, "ABCDEFGH");
  EXPECT_TRUE(CanToRadix(c));
  ToRadix(c);
  EXPECT_EQ(c.Kind, CellKind::kNumber);
  EXPECT_EQ(c.Original, "ABCDEFGH");
  EXPECT_FALSE(CanNoRadix(Num("1")));  // 40 01 ... has control bytes
  c = Text("ABCDEFGz");
  ToRadix(c);  // not a valid number: unchanged
  EXPECT_EQ(c.Kind, CellKind::kText);
  DeleteCell(c);
  EXPECT_EQ(c, TCell{});
}
