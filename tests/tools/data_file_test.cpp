#include "tools/data_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <random>

#include "common/file_util.h"
#include "tests/common/test_support.h"
#include "tests/language/hex_bytes.h"

using namespace ti;

namespace {

TCell Text(std::string s) { return {CellKind::kText, std::move(s), {}}; }
TCell Num(std::string s) { return {CellKind::kNumber, std::move(s), {}}; }

std::string Padded(std::string bytes, size_t size) {
  bytes.resize(size, '\0');
  return bytes;
}

TDataFile Display(std::vector<std::string> lines, bool variable, int reclen) {
  TDataFile f;
  f.Variable = variable;
  f.RecordLength = reclen;
  f.Lines = std::move(lines);
  return f;
}

TDataFile Internal(std::vector<TRecordRow> rows, bool variable, int reclen) {
  TDataFile f;
  f.Internal = true;
  f.Variable = variable;
  f.RecordLength = reclen;
  f.Rows = std::move(rows);
  return f;
}

std::string Build(const TDataFile& f) {
  std::string bytes, error;
  TFileDescriptor desc;
  EXPECT_TRUE(BuildDataFile(f, bytes, desc, error)) << error;
  return bytes;
}

std::string Err(const TDataFile& f) {
  std::string bytes = "untouched", error;
  TFileDescriptor desc;
  EXPECT_FALSE(BuildDataFile(f, bytes, desc, error));
  EXPECT_EQ(bytes, "untouched");
  return error;
}

TDataFile Parse(const std::string& bytes) {
  TDataFile f;
  std::string error;
  EXPECT_TRUE(ParseDataFile(bytes, "X", f, error)) << error;
  return f;
}

std::string Fields(const std::string& file) { return ToHex(file.substr(8, 8)); }

}  // namespace

// Header bytes 8..15 of the record vectors: sectors, flags, records per
// sector, EOF offset, record length, level-3 count (records for FIXED files,
// sectors for VARIABLE ones).
TEST(DataFile, HeadersOfTheRecordVectors) {
  struct Case {
    const char* what;
    TDataFile file;
    const char* fields;
  } cases[] = {
      {"R1", Display({"HELLO", "", "WORLD"}, true, 80), "00 01 80 03 0D 50 01 00"},
      {"R2a", Display({std::string(200, 'A'), std::string(53, 'B')}, true, 254), "00 01 80 01 FF FE 01 00"},
      {"R2b", Display({std::string(200, 'A'), std::string(54, 'B')}, true, 254), "00 02 80 01 37 FE 02 00"},
      {"R3", Display(std::vector<std::string>(4, std::string(80, 'x')), true, 80), "00 02 80 03 51 50 02 00"},
      {"R4", Display({"ABC", "DEF", "GHI", "JKL"}, false, 80), "00 02 00 03 00 50 04 00"},
      {"R5", Internal({{Text("HELLO"), Num("1")}}, true, 80), "00 01 82 03 10 50 01 00"},
      {"R6", Internal({{Text("A"), Num("-1")}, {Text("")}, {Num("0")}}, true, 80), "00 01 82 03 18 50 01 00"},
      {"R7", Internal({{Text("A"), Num("1")}, {Text("B")}}, false, 80), "00 01 02 03 00 50 02 00"},
      {"DF128", Display({std::string(128, 'a'), std::string(128, 'b')}, false, 128), "00 01 00 02 00 80 02 00"},
  };
  for (auto& c : cases) {
    c.file.TiName = "NAME";
    const std::string bytes = Build(c.file);
    EXPECT_EQ(bytes.substr(0, 8), Hex("07 54 49 46 49 4C 45 53")) << c.what;
    EXPECT_EQ(Fields(bytes), c.fields) << c.what;
    EXPECT_EQ(bytes.size() % 256, 128u) << c.what;
    // The file reads back with as many records and writes the same bytes.
    TDataFile back = Parse(bytes);
    EXPECT_EQ(back.Lines.size(), c.file.Lines.size()) << c.what;
    EXPECT_EQ(back.Rows.size(), c.file.Rows.size()) << c.what;
    EXPECT_EQ(ToHex(Build(back)), ToHex(bytes)) << c.what;
  }
}

// A new INT/VAR 80 file with two records "HELLO", 1, saved as TIFILES.
TEST(DataFile, NewInternalFileAsTiFiles) {
  TDataFile f = Internal({{Text("HELLO"), Num("1")}, {Text("HELLO"), Num("1")}}, true, 80);
  f.TiName = "NEWFILE";
  const std::string bytes = Build(f);
  ASSERT_EQ(bytes.size(), 384u);
  EXPECT_EQ(ToHex(bytes.substr(0, 16)), "07 54 49 46 49 4C 45 53 00 01 82 03 20 50 01 00");
  EXPECT_EQ(bytes.substr(16, 10), "NEWFILE   ");  // padded with blanks
  EXPECT_EQ(bytes.substr(26, 102), std::string(102, '\0'));
  const std::string rec = Hex("0F 05 48 45 4C 4C 4F 08 40 01 00 00 00 00 00 00");
  EXPECT_EQ(bytes.substr(128), Padded(rec + rec + Hex("FF"), 256));
}

TEST(DataFile, V9T9Header) {
  TDataFile f = Display({"HELLO", "", "WORLD"}, true, 80);
  f.TiName = "  HELLO ";
  f.V9T9 = true;
  const std::string bytes = Build(f);
  EXPECT_EQ(ToHex(bytes.substr(0, 20)), "48 45 4C 4C 4F 20 20 20 20 20 00 00 80 03 00 01 0D 50 01 00");
  EXPECT_EQ(bytes.substr(20, 108), std::string(108, '\0'));
  TDataFile back = Parse(bytes);
  EXPECT_TRUE(back.V9T9);
  EXPECT_EQ(back.TiName, "HELLO");
  EXPECT_EQ(back.Lines, f.Lines);
  // A name longer than ten characters is cut; protection sets bit 3.
  f.TiName = "ABCDEFGHIJKL";
  f.Protected = true;
  const std::string p = Build(f);
  EXPECT_EQ(p.substr(0, 10), "ABCDEFGHIJ");
  EXPECT_EQ(static_cast<uint8_t>(p[12]), 0x88);
  EXPECT_TRUE(Parse(p).Protected);
}

TEST(DataFile, ReadingHeaders) {
  // TIFILES name with NUL padding (as other tools write it) is trimmed.
  std::string t = Padded(Hex("07 54 49 46 49 4C 45 53 00 01 00 03 00 50 02 00") + "AB\0\0\0\0\0\0\0\0", 128);
  t += Padded(std::string("ONE") + std::string(77, ' ') + "TWO" + std::string(77, ' '), 256);
  TDataFile f = Parse(t);
  EXPECT_FALSE(f.V9T9);
  EXPECT_EQ(f.TiName, "AB");
  EXPECT_FALSE(f.Variable);
  EXPECT_FALSE(f.Internal);
  EXPECT_EQ(f.RecordLength, 80);
  EXPECT_EQ(f.Header.RecordsPerSector, 3);
  ASSERT_EQ(f.Lines.size(), 2u);  // the level-3 count limits a FIXED file
  // A V9T9 header with dates in bytes 20..27 is still a V9T9 header.
  std::string v = Padded("DATA      " + Hex("00 00 80 03 00 01 03 50 01 00 11 22 33 44 55 66 77 88"), 128);
  v += Padded(Hex("02 41 42 FF"), 256);
  f = Parse(v);
  EXPECT_TRUE(f.V9T9);
  EXPECT_EQ(f.Lines, std::vector<std::string>{"AB"});
  // Sectors beyond the header's count are not part of the file.
  f = Parse(v + Padded(Hex("01 43 FF"), 256));
  EXPECT_EQ(f.Lines, std::vector<std::string>{"AB"});
}

// Files that are refused leave the model as it was.
TEST(DataFile, RefusedFiles) {
  const std::string tifiles = Hex("07 54 49 46 49 4C 45 53");
  auto ti = [&](const char* fields) { return Padded(tifiles + Hex(fields), 128) + std::string(256, '\0'); };
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"short", std::string(127, '\0'), "Error: Unknown file format."},
      {"empty", "", "Error: Unknown file format."},
      {"no header", Padded(std::string(38, 'x') + "y", 128), "Error: /d/X has no TIFILES or V9T9 header."},
      {"TIFILES program", ti("00 04 01 00 E8 00"), "Error: /d/X is a program file"},
      {"V9T9 program", Padded("HELLO     " + Hex("00 00 01 00 00 04 E8 00"), 128), "Error: /d/X is a program file"},
      {"fixed length 0", ti("00 01 00 00 00 00"), "Error: /d/X has the record length 0, which a FIXED file cannot have."},
      {"internal fixed length 0", ti("00 01 02 00 00 00"),
       "Error: /d/X has the record length 0, which a FIXED file cannot have."},
      {"variable length 255", ti("00 01 80 01 05 FF"),
       "Error: /d/X has the record length 255, which a VARIABLE file cannot have."},
      {"variable length 0", ti("00 01 82 01 05 00"),
       "Error: /d/X has the record length 0, which a VARIABLE file cannot have."},
      {"damaged", Padded(tifiles + Hex("00 01 80 03 05 50"), 128) + Hex("09 41"),
       "Error: /d/X is damaged: record 1 runs past the end of the data."},
  };
  for (const auto& c : cases) {
    TDataFile f;
    f.TiName = "KEEP";
    f.Lines = {"kept"};
    std::string error;
    EXPECT_FALSE(ParseDataFile(c.bytes, "/d/X", f, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(f.TiName, "KEEP") << c.what;
    EXPECT_EQ(f.Lines, std::vector<std::string>{"kept"}) << c.what;
  }
  // More data than 65535 sectors can hold.
  std::string big = ti("FF FF 80 03 05 50");
  big.resize(128 + 65535 * 256 + 1, '\0');
  TDataFile f;
  std::string error;
  EXPECT_FALSE(ParseDataFile(big, "/d/X", f, error));
  EXPECT_EQ(error, "Error: /d/X is larger than a TI file can be (65535 sectors).");
}

TEST(DataFile, SaveFailures) {
  EXPECT_EQ(Err(Display({}, true, 80)), "Nothing to save");
  EXPECT_EQ(Err(Internal({{}, {TCell{}}}, false, 80)), "Nothing to save");
  EXPECT_EQ(Err(Internal({{Text("A"), TCell{CellKind::kBadNumber, "abc", {}}}}, true, 80)),
            "Can't save with errors. Check 1 red entries.");
  EXPECT_EQ(Err(Internal({{Text(std::string(80, 'x'))}}, true, 80)), "Error: Record too long in line 1: 81 chars.");
  EXPECT_EQ(Err(Display({"A"}, true, 255)), "Error: Record length must be 1 to 254 for a VARIABLE file.");
  EXPECT_EQ(Err(Display({"A"}, false, 0)), "Error: Record length must be 1 to 255 for a FIXED file.");
  // 65536 sectors of DIS/FIX 255 are more than a file can hold.
  EXPECT_EQ(Err(Display(std::vector<std::string>(65536, "x"), false, 255)),
            "Error: Too much data: a TI file holds at most 65535 sectors.");
  // The record count of a FIXED file must fit its 16-bit field.
  EXPECT_EQ(Err(Display(std::vector<std::string>(65536, "x"), false, 80)),
            "Error: Too many records: a FIXED file holds at most 65535 records.");
  EXPECT_EQ(Fields(Build(Display(std::vector<std::string>(65535, "x"), false, 80))), "55 55 00 03 00 50 FF FF");
}

// A file read and written again unchanged gives the same bytes.
TEST(DataFile, UnchangedFileRoundTrip) {
  TDataFile f = Internal({{Text("A"), Text(""), Text("B")}, {}, {Num("-12.34E2"), Text("ABCDEFGH")}}, false, 40);
  f.TiName = "ROUND";
  const std::string first = Build(f);
  const std::string second = Build(Parse(first));
  EXPECT_EQ(ToHex(second), ToHex(first));
  // A zero stored with stray bytes stays as stored.
  const std::string stray = Padded(Hex("07 54 49 46 49 4C 45 53 00 01 82 03 0A 50 01 00") + "STRAY     ", 128) +
                            Padded(Hex("09 08 00 00 0C 22 00 00 00 00 FF"), 256);
  TDataFile s = Parse(stray);
  ASSERT_EQ(s.Rows.size(), 1u);
  EXPECT_EQ(s.Rows[0][0].Text, " 0.0");
  EXPECT_EQ(ToHex(Build(s)), ToHex(stray));
}

// The reader takes any bytes: it refuses or decodes, never reads out of bounds.
TEST(DataFile, ArbitraryBytes) {
  std::mt19937 rng(4242);
  std::uniform_int_distribution<int> byte(0, 255), len(0, 1200);
  const std::string sig = Hex("07 54 49 46 49 4C 45 53");
  for (int i = 0; i < 3000; ++i) {
    std::string b(static_cast<size_t>(len(rng)), '\0');
    for (char& c : b) c = static_cast<char>(byte(rng) < 200 ? byte(rng) % 12 : byte(rng));
    if (b.size() >= 16 && i % 2 == 0) {
      b.replace(0, 8, sig);
      b[10] = static_cast<char>(byte(rng) & 0x82);
      b[13] = static_cast<char>(byte(rng) % 4 == 0 ? 0 : byte(rng));
    }
    TDataFile f;
    std::string error;
    if (ParseDataFile(b, "F", f, error)) {
      std::string out;
      TFileDescriptor d;
      BuildDataFile(f, out, d, error);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(DataFile, WriteKeepsABackup) {
  TempDir dir;
  const auto path = dir / "DATA";
  std::string error;
  ASSERT_TRUE(WriteDataFile(path, "first", error)) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "DATA.bak"));
  ASSERT_TRUE(WriteDataFile(path, "second", error)) << error;
  std::string got;
  ASSERT_TRUE(ReadFileBytes(path, got));
  EXPECT_EQ(got, "second");
  ASSERT_TRUE(ReadFileBytes(dir / "DATA.bak", got));
  EXPECT_EQ(got, "first");
  // An older backup is replaced.
  ASSERT_TRUE(WriteDataFile(path, "third", error)) << error;
  ASSERT_TRUE(ReadFileBytes(dir / "DATA.bak", got));
  EXPECT_EQ(got, "second");
  // Only the file and its backup are left: no temporary file.
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) n += e.is_regular_file();
  EXPECT_EQ(n, 2u);
}

TEST(DataFile, NoBackupNoSave) {
  TempDir dir;
  const auto path = dir / "DATA";
  std::string error;
  ASSERT_TRUE(WriteDataFile(path, "old", error));
  // A folder where the backup would go cannot be replaced by it.
  std::filesystem::create_directories(dir / "DATA.bak" / "inside");
  EXPECT_FALSE(WriteDataFile(path, "new", error));
  EXPECT_NE(error.find("Error: Can't make the backup "), std::string::npos) << error;
  std::string got;
  ASSERT_TRUE(ReadFileBytes(path, got));
  EXPECT_EQ(got, "old");
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) n += e.is_regular_file();
  EXPECT_EQ(n, 1u);  // the temporary file is gone
  // A file the user may not write is left as it is.
  std::filesystem::remove_all(dir / "DATA.bak");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  if (::access(path.c_str(), W_OK) != 0) {
    EXPECT_FALSE(WriteDataFile(path, "new", error));
    EXPECT_NE(error.find("Error: Can't write "), std::string::npos) << error;
    ASSERT_TRUE(ReadFileBytes(path, got));
    EXPECT_EQ(got, "old");
  }
  // A folder that does not exist: nothing written, a message.
  EXPECT_FALSE(WriteDataFile(dir / "nope" / "X", "data", error));
  EXPECT_FALSE(error.empty());
}
