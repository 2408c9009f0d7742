#include "language/charset_files.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/file_util.h"
#include "tests/common/test_support.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::string s;
  EXPECT_TRUE(ReadFileBytes(p, s)) << p;
  return s;
}

void ExpectSameStore(const CharSetStore& a, const CharSetStore& b) {
  for (int set = 0; set < kCharSetCount; ++set)
    for (int code = 0; code < kCharCodeCount; ++code)
      ASSERT_EQ(a.Entry(set, code), b.Entry(set, code)) << set << "/" << code;
  for (int y = 0; y < CharSetBitmap::kHeight; ++y)
    for (int x = 0; x < CharSetBitmap::kWidth; ++x)
      ASSERT_EQ(a.Bitmap().Pixel(x, y), b.Bitmap().Pixel(x, y)) << x << "," << y;
}

struct LogRecorder {
  std::vector<std::pair<int, std::string>> lines;
  TLogProc proc() {
    return [this](int level, const std::string& msg) { lines.emplace_back(level, msg); };
  }
  int Count(int level) const {
    int n = 0;
    for (const auto& l : lines) n += l.first == level;
    return n;
  }
};

}  // namespace

// ---- .cset files ----

// One changed character: the file byte for byte and the entry read back.
TEST(CharSetFile, SingleCharacterFiles) {
  TempDir dir;
  struct Case {
    const char* name;
    int set, code;
    TCharDef def;
    const char* file;
    TCharDef back;
  } cases[] = {
      // Code 33 of set 1 grouped alone as one 8x8 character: key (1+1)*1000+33,
      // the quoted pattern, mode 0, first 033, 01 column, 01 row, CR LF, then
      // the closing empty line.
      {"worked example", 1, 33, {"18183C3C7E7EFFFF", 0, 33, 1, 1},
       "2033,\"18183C3C7E7EFFFF\",0-033:01-01\r\n\r\n", {"18183C3C7E7EFFFF", 0, 33, 1, 1}},
      // A standard "A" in "Auxiliary" differs from that set's empty start.
      {"standard pattern in Auxiliary", 2, 65, {"003844447C444444", 0, 65, 1, 1},
       "3065,\"003844447C444444\",0-065:01-01\r\n\r\n", {"003844447C444444", 0, 65, 1, 1}},
      // The same in "XB" is its start: nothing but the empty line.
      {"standard pattern in XB", 0, 66, {"0078242438242478", 0, 66, 1, 1}, "\r\n",
       {"0078242438242478", -1, -1, 0, 0}},
      // A short pattern is padded with zero rows so the columns hold.
      {"short pattern", 1, 1, {"FF81", 0, 1, 1, 1}, "2001,\"FF81000000000000\",0-001:01-01\r\n\r\n",
       {"FF81000000000000", 0, 1, 1, 1}},
      // Grouped but without a first code: written as its own 8x8 group.
      {"incomplete group", 0, 0, {"0101010101010101", 2, -1, 2, 2},
       "1000,\"0101010101010101\",0-000:01-01\r\n\r\n", {"0101010101010101", 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    CharSetStore store;
    store.SetEntry(c.set, c.code, c.def);
    ASSERT_TRUE(SaveCharSetFile(store, dir / "a.cset")) << c.name;
    EXPECT_EQ(ReadAll(dir / "a.cset"), c.file) << c.name;
    CharSetStore loaded;
    ASSERT_TRUE(LoadCharSetFile(loaded, dir / "a.cset")) << c.name;
    EXPECT_EQ(loaded.Entry(c.set, c.code), c.back) << c.name;
  }
}

TEST(CharSetFile, UnchangedStoreSavesOnlyTheEmptyLine) {
  TempDir dir;
  CharSetStore store;
  store.SetPattern(0, 65, DefaultPattern(65));  // same as before: not written
  ASSERT_TRUE(SaveCharSetFile(store, dir / "e.cset"));
  EXPECT_EQ(ReadAll(dir / "e.cset"), "\r\n");
  CharSetStore loaded;
  ASSERT_TRUE(LoadCharSetFile(loaded, dir / "e.cset"));
  ExpectSameStore(loaded, CharSetStore());
}

// Lines in set and code order, every grouping mode in its fixed columns.
TEST(CharSetFile, EveryGroupingModeRoundTrips) {
  TempDir dir;
  CharSetStore store;
  store.SetEntry(2, 255, {"0102040810204080", 3, 200, 16, 8});  // column over row block
  store.SetEntry(0, 96, {"0000000000000000", 1, 96, 2, 2});    // sprite (differs from "`")
  store.SetEntry(0, 128, {"FFFFFFFFFFFFFFFF", 1, 128, 2, 2});
  store.SetEntry(1, 9, {"AA55AA55AA55AA55", 2, 8, 3, 2});       // row over column block
  store.SetEntry(2, 0, {"8000000000000001", 0, 0, 1, 1});       // the initial group of code 0
  store.SetPattern(1, 65, "7C7C7C7C7C7C7C7C");                  // never grouped: own 8x8 group
  ASSERT_TRUE(SaveCharSetFile(store, dir / "g.cset"));
  EXPECT_EQ(ReadAll(dir / "g.cset"),
            "1096,\"0000000000000000\",1-096:02-02\r\n"
            "1128,\"FFFFFFFFFFFFFFFF\",1-128:02-02\r\n"
            "2009,\"AA55AA55AA55AA55\",2-008:03-02\r\n"
            "2065,\"7C7C7C7C7C7C7C7C\",0-065:01-01\r\n"
            "3000,\"8000000000000001\",0-000:01-01\r\n"
            "3255,\"0102040810204080\",3-200:16-08\r\n"
            "\r\n");

  CharSetStore loaded;
  ASSERT_TRUE(LoadCharSetFile(loaded, dir / "g.cset"));
  // The ungrouped character comes back as its own group; all else as stored.
  store.SetEntry(1, 65, {"7C7C7C7C7C7C7C7C", 0, 65, 1, 1});
  ExpectSameStore(loaded, store);
}

TEST(CharSetFile, EveryNonEmptyLineIsApplied) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"single line, no line end", "3005,\"1111111111111111\",0-005:01-01"},
      {"last line without closing empty line",
       "1000,\"2222222222222222\",0-000:01-01\r\n3005,\"1111111111111111\",0-005:01-01\r\n"},
      {"LF line ends and blank lines",
       "\n1000,\"2222222222222222\",0-000:01-01\n\n3005,\"1111111111111111\",0-005:01-01\n\n"},
  };
  for (const Case& c : cases) {
    WriteFileAtomic(dir / "l.cset", c.text);
    CharSetStore store;
    ASSERT_TRUE(LoadCharSetFile(store, dir / "l.cset")) << c.name;
    EXPECT_EQ(store.Entry(2, 5), (TCharDef{"1111111111111111", 0, 5, 1, 1})) << c.name;
    EXPECT_EQ(store.Bitmap().Pixel(16 + 3, 5 * 8), CharSetBitmap::kInk) << c.name;
  }
  // Only the named entries change.
  CharSetStore store;
  store.SetPattern(0, 1, "FF");
  ASSERT_TRUE(LoadCharSetFile(store, dir / "l.cset"));
  EXPECT_EQ(store.Entry(0, 1).Pattern, "FF");
  EXPECT_EQ(store.Entry(0, 0).Pattern, "2222222222222222");
}

TEST(CharSetFile, MissingFileChangesNothing) {
  TempDir dir;
  CharSetStore store;
  store.SetPattern(0, 1, "FF");
  EXPECT_FALSE(LoadCharSetFile(store, dir / "none.cset"));
  EXPECT_EQ(store.Entry(0, 1).Pattern, "FF");
  EXPECT_THROW(LoadCharSetFile(store, dir.path()), FileError);  // a folder cannot be read
}

TEST(CharSetFile, BadLinesFailWithFileAndLine) {
  TempDir dir;
  const std::string good = "1001,\"1111111111111111\",0-001:01-01\r\n";
  const char* bad[] = {
      "0001,\"FFFFFFFFFFFFFFFF\",0-001:01-01",  // set digit 0
      "4001,\"FFFFFFFFFFFFFFFF\",0-001:01-01",  // set 4
      "1A01,\"FFFFFFFFFFFFFFFF\",0-001:01-01",  // code not a number
      "X001,\"FFFFFFFFFFFFFFFF\",0-001:01-01",  // set not a number
      "1001,\"FFFFFFFFFFFFFFFF\",7-001:01-01",  // mode out of range
      "1001,\"FFFFFFFFFFFFFFFF\",0-0-1:01-01",  // first not a number
      "1001,\"FFFFFFFFFFFFFFFF\",0-300:01-01",  // first out of range
      "1001,\"FFFFFFFFFFFFFFFF\",2-001:17-01",  // columns out of range
      "1001,\"FFFFFFFFFFFFFFFF\",2-001:01-09",  // rows out of range
      "1001,\"FFFFFFFFFFFFFFFF\",0-001:01-",    // line cut short
      "1001,\"FFFF\",0-001:01-01",              // pattern too short for the columns
  };
  for (const char* line : bad) {
    WriteFileAtomic(dir / "b.cset", good + line + "\r\n\r\n");
    CharSetStore store;
    try {
      LoadCharSetFile(store, dir / "b.cset");
      ADD_FAILURE() << "no error for " << line;
    } catch (const CharSetError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("b.cset, line 2: "), std::string::npos) << msg;
    }
    // The line before the faulty one stays applied; nothing else changed.
    EXPECT_EQ(store.Entry(0, 1).Pattern, "1111111111111111") << line;
    EXPECT_EQ(store.Entry(0, 65).Pattern, DefaultPattern(65)) << line;
  }
}

// ---- font files ----

namespace {

// Records i = 0..n-1 hold the bytes i, i+1, ..., i+7 (mod 256): pattern of
// record 0 is "0001020304050607", record 1 "0102030405060708" and so on.
std::string Records(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    for (int b = 0; b < 8; ++b) s += static_cast<char>((i + b) & 0xFF);
  return s;
}

std::string RecordPattern(int i) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string p;
  for (int b = 0; b < 8; ++b) {
    int v = (i + b) & 0xFF;
    p += kHex[v >> 4];
    p += kHex[v & 15];
  }
  return p;
}

// Byte 7, "TIFILES", then 120 bytes of descriptor fields (any content).
const std::string kTiFilesHeader = std::string("\x07TIFILES", 8) + std::string(120, '\x55');

}  // namespace

TEST(FontFile, ImportSkipsKnownHeaders) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string header;
    const char* skip_msg;
    int first_code;
  } cases[] = {
      {"plain", "", nullptr, 32},
      {"plain from 0", "", nullptr, 0},
      {"TIFILES", kTiFilesHeader, kMsgTiFilesSkip, 32},
      {"TIFILES from 0", kTiFilesHeader, kMsgTiFilesSkip, 0},
      {"Magellan", std::string("MG02\x01\x02\x03\x04", 8), kMsgMagellanSkip, 32},
      // Only the full signature counts: "\x07TIFILEZ" is data.
      {"near TIFILES", std::string("\x07TIFILEZ", 8), nullptr, 0},
  };
  for (const Case& c : cases) {
    const auto file = dir / "f.bin";
    WriteFileAtomic(file, c.header + Records(3) + "\x7F\x7F\x7F");  // 3 bytes behind the last record
    CharSetStore store;
    LogRecorder log;
    ASSERT_TRUE(ImportFontFile(store, 1, c.first_code, file, log.proc())) << c.name;
    int code = c.first_code;
    bool near = std::string(c.name) == "near TIFILES";
    if (near) {
      // 07 "TIFILEZ": 07 54 49 46 49 4C 45 5A is the first record.
      EXPECT_EQ(store.Entry(1, code++).Pattern, "07544946494C455A");
    }
    for (int i = 0; i < 3; ++i, ++code)
      EXPECT_EQ(store.Entry(1, code), (TCharDef{RecordPattern(i), 0, code, 1, 1})) << c.name << " " << code;
    EXPECT_EQ(store.Entry(1, code).Pattern, DefaultPattern(code)) << c.name;  // the trailing bytes are not read
    EXPECT_EQ(store.Entry(1, code).Mode, -1) << c.name;

    ASSERT_GE(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], std::make_pair(3, std::string(kMsgImportFont) + file.string()));
    size_t next = 1;
    if (c.skip_msg) {
      EXPECT_EQ(log.lines[next++], std::make_pair(3, std::string(c.skip_msg))) << c.name;
    }
    ASSERT_EQ(log.lines.size(), next + (near ? 4 : 3)) << c.name;
    EXPECT_EQ(log.lines[next], std::make_pair(5, "  " + std::to_string(c.first_code) + ": " +
                                                     (near ? std::string("07544946494C455A") : RecordPattern(0))))
        << c.name;
    EXPECT_EQ(log.Count(0), 0);
  }
}

TEST(FontFile, ImportDrawsGlyphs) {
  TempDir dir;
  // One record: rows 80 40 20 10 08 04 02 01, a diagonal from the top left.
  WriteFileAtomic(dir / "d.bin", std::string("\x80\x40\x20\x10\x08\x04\x02\x01", 8));
  CharSetStore store;
  ASSERT_TRUE(ImportFontFile(store, 2, 0, dir / "d.bin", nullptr));
  EXPECT_EQ(store.Entry(2, 0).Pattern, "8040201008040201");
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(store.Bitmap().Pixel(16 + c, r), r == c ? CharSetBitmap::kInk : CharSetBitmap::kPaper);
}

TEST(FontFile, ImportStopsAtTheLastCodeOfTheSet) {
  TempDir dir;
  WriteFileAtomic(dir / "big.bin", Records(300));
  struct Case {
    int set, first, last;
  } cases[] = {{0, 0, 156}, {0, 32, 156}, {1, 0, 255}, {1, 32, 255}, {2, 32, 255}};
  for (const Case& c : cases) {
    CharSetStore store;
    LogRecorder log;
    ASSERT_TRUE(ImportFontFile(store, c.set, c.first, dir / "big.bin", log.proc()));
    EXPECT_EQ(log.Count(5), c.last - c.first + 1) << c.set << " " << c.first;  // 125 records into set 0 from 32
    EXPECT_EQ(store.Entry(c.set, c.last).Pattern, RecordPattern(c.last - c.first));
    if (c.last < 255) {
      EXPECT_EQ(store.Entry(c.set, c.last + 1).Mode, -1);
    }
    if (c.first > 0) {
      EXPECT_EQ(store.Entry(c.set, c.first - 1).Mode, -1);
    }
  }
  // A first code beyond the set's last code imports nothing.
  CharSetStore store;
  ASSERT_TRUE(ImportFontFile(store, 0, 200, dir / "big.bin", nullptr));
  EXPECT_EQ(store.Entry(0, 200).Pattern, "");
}

TEST(FontFile, BadFilesAreLoggedNotFatal) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string content;  // empty name: no file at all
    const char* msg;
  } cases[] = {
      {"missing.bin", "", kMsgFontCantRead},
      {"short.bin", std::string("\x01\x02\x03\x04\x05", 5), kMsgFontTooShort},
      {"empty.bin", "", kMsgFontTooShort},
      {"cut-tifiles.bin", kTiFilesHeader.substr(0, 100), kMsgFontTooShort},
      {"cut-mg02.bin", std::string("MG02\x00\x00", 6), kMsgFontTooShort},
  };
  for (const Case& c : cases) {
    const auto file = dir / c.name;
    if (std::string(c.name) != "missing.bin") WriteFileAtomic(file, c.content);
    CharSetStore store;
    LogRecorder log;
    EXPECT_FALSE(ImportFontFile(store, 0, 32, file, log.proc())) << c.name;
    ASSERT_EQ(log.Count(0), 1) << c.name;
    EXPECT_EQ(log.lines.back(), std::make_pair(0, std::string(c.msg) + file.string())) << c.name;
    ExpectSameStore(store, CharSetStore());
  }
  // A header with nothing behind it is no error: there is simply no record.
  WriteFileAtomic(dir / "hdr.bin", kTiFilesHeader);
  CharSetStore store;
  LogRecorder log;
  EXPECT_TRUE(ImportFontFile(store, 0, 32, dir / "hdr.bin", log.proc()));
  EXPECT_EQ(log.Count(0), 0);
  ExpectSameStore(store, CharSetStore());

  EXPECT_THROW(ImportFontFile(store, 3, 32, dir / "hdr.bin", nullptr), CharSetError);
  EXPECT_THROW(ImportFontFile(store, 0, 256, dir / "hdr.bin", nullptr), CharSetError);
}

TEST(FontFile, ExportLengthsAndBytes) {
  TempDir dir;
  CharSetStore store;
  struct Case {
    int set, first, last;
  } cases[] = {{0, 32, 127}, {1, 32, 127}, {2, 32, 127}, {0, 0, 156}, {1, 0, 255}, {2, 0, 255}};
  for (const Case& c : cases) {
    LogRecorder log;
    const auto file = dir / "out.bin";
    ASSERT_TRUE(ExportFontFile(store, c.set, c.first, file, log.proc()));
    EXPECT_EQ(ReadAll(file).size(), static_cast<size_t>(c.last - c.first + 1) * 8) << c.set << " " << c.first;
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], std::make_pair(3, std::string(kMsgExportFont) + file.string()));
    EXPECT_EQ(log.lines[1], std::make_pair(3, "Font-File written. Characters #" + std::to_string(c.first) + " - #" +
                                                  std::to_string(c.last)));
  }
  EXPECT_EQ(ReadAll(dir / "out.bin").size(), 2048u);

  // Font from 32 of set 0: 96 records (768 bytes). "A" (65) is record 33:
  // rows 00 38 44 44 7C 44 44 44. Code 127 has no pattern: 8 zero bytes.
  store.SetPattern(0, 33, "8142");  // 4 digits: 81 42 and six zero rows
  store.SetPattern(0, 34, "18e7");  // lower-case digits are hexadecimal too
  ASSERT_TRUE(ExportFontFile(store, 0, 32, dir / "font.bin", nullptr));
  const std::string font = ReadAll(dir / "font.bin");
  ASSERT_EQ(font.size(), 768u);
  EXPECT_EQ(font.substr(0, 8), std::string(8, '\0'));
  EXPECT_EQ(font.substr(8, 8), std::string("\x81\x42\0\0\0\0\0\0", 8));
  EXPECT_EQ(font.substr(16, 8), std::string("\x18\xE7\0\0\0\0\0\0", 8));
  EXPECT_EQ(font.substr(33 * 8, 8), std::string("\x00\x38\x44\x44\x7C\x44\x44\x44", 8));
  EXPECT_EQ(font.substr(95 * 8, 8), std::string(8, '\0'));

  // Export and import give back the same patterns.
  CharSetStore back;
  ASSERT_TRUE(ImportFontFile(back, 1, 32, dir / "font.bin", nullptr));
  EXPECT_EQ(back.Entry(1, 65).Pattern, DefaultPattern(65));
  EXPECT_EQ(back.Entry(1, 33).Pattern, "8142000000000000");
  EXPECT_EQ(back.Entry(1, 127).Pattern, "0000000000000000");
}

TEST(FontFile, ExportOfABadPatternWritesNothing) {
  TempDir dir;
  CharSetStore store;
  WriteFileAtomic(dir / "keep.bin", "old");
  store.SetPattern(1, 40, "00GG");
  LogRecorder log;
  EXPECT_FALSE(ExportFontFile(store, 1, 32, dir / "keep.bin", log.proc()));
  EXPECT_EQ(ReadAll(dir / "keep.bin"), "old");
  ASSERT_EQ(log.Count(0), 1);
  EXPECT_EQ(log.lines.back().second, std::string(kMsgFontNotHex) + "40 is not hexadecimal: 00GG");

  // A file that cannot be written is logged as well.
  store.SetPattern(1, 40, "00");
  LogRecorder log2;
  EXPECT_FALSE(ExportFontFile(store, 1, 32, dir / "no-such-folder" / "x.bin", log2.proc()));
  EXPECT_EQ(log2.Count(0), 1);

  EXPECT_THROW(ExportFontFile(store, -1, 32, dir / "x.bin", nullptr), CharSetError);
  EXPECT_THROW(ExportFontFile(store, 0, 300, dir / "x.bin", nullptr), CharSetError);
}
