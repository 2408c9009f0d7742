/*
 * Tests the cartridge patcher, which lays listed files into a cartridge image of 8192-byte banks
 * starting at a base bank. It grows or pads the image, returns an entry text per row, and logs
 * each step. In-memory files are handed to `CartPatch` through `Files::reader`, and the tests
 * check the resulting bytes, entries, log lines and the exact refusal messages.
 * `CartPatchImageFile` is then exercised on disk in a temporary folder, including its .bak backup
 * and its refusals. The later tests cover the helpers around the list: texts and sort keys, cell
 * editing with re-sorting, the semicolon-separated list format, and the hex preview.
 */
#include "tools/cart_patch.h"

#include <gtest/gtest.h>

#include <map>

#include "../common/test_support.h"

namespace {

// Listed files kept in memory, read through the engine's reader hook.
struct Files {
  // Maps a file name to its bytes. A name that is not listed makes the reader return false, which
  // is how unreadable files are simulated.
  std::map<std::string, std::string> data;
  CartFileReader reader() const {
    // Captures `this`, so the `Files` object must outlive the reader. The reader also sees entries
    // added to `data` after it was made.
    return [this](const std::string& name, std::string& bytes) {
      auto it = data.find(name);
      if (it == data.end()) return false;
      bytes = it->second;
      return true;
    };
  }
};

// Number is fixed at "0", and the columns not set here stay empty.
CartRow Row(const std::string& bank, const std::string& file, const std::string& padding = "",
            const std::string& shift = "") {
  CartRow r;
  r[kCartBank] = bank;
  r[kCartNumber] = "0";
  r[kCartFile] = file;
  r[kCartPadding] = padding;
  r[kCartShift] = shift;
  return r;
}

std::string Pattern(size_t n, unsigned char first) {
  std::string s(n, '\0');
  // Byte i is first + i, wrapping at 256 through the char cast. For example, Pattern(10, 0x30)
  // gives "0123456789".
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i);
  return s;
}

bool HasLog(const CartPatchResult& r, int level, const std::string& msg) {
  for (const auto& l : r.log)
    if (l.level == level && l.msg == msg) return true;
  return false;
}

std::string ReadAll(const fs::path& p) {
  std::string s;
  // `EXPECT` rather than `ASSERT`, so a failed read is recorded and an empty string is returned.
  EXPECT_TRUE(ReadFileBytes(p, s)) << p;
  return s;
}

}  // namespace

// Two files in bank 0 of base 38: A at 311296, B right after its 100 bytes.
TEST(CartPatch, LaysFilesFromTheBaseBankAndFillsEntries) {
  Files f;
  // Base 38 starts at 38 * 8192 = 311296. B follows at 311396, so its entry is 0x6000 + 100 =
  // ">6064".
  f.data["A"] = Pattern(100, 0x10);
  f.data["B"] = Pattern(20, 0x80);
  const std::string image(32768, '\xAA');
  const auto r = CartPatch(image, {Row("0", "A"), Row("0", "B")}, 38, false, f.reader());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.entries, (std::vector<std::string>{">6000", ">6064"}));
  EXPECT_EQ(r.image.substr(0, 32768), image);
  EXPECT_EQ(r.image.substr(311296, 100), f.data["A"]);
  EXPECT_EQ(r.image.substr(311396, 20), f.data["B"]);
  // The gap between the old end of the image and the base bank is filled with zeros.
  EXPECT_EQ(r.image.substr(32768, 311296 - 32768), std::string(311296 - 32768, '\0'));
  // Ends at 311416 in bank 38: the image grows to 39 banks.
  EXPECT_EQ(r.image.size(), 319488u);
  EXPECT_TRUE(HasLog(r, 4, "32768 bytes read into buffer."));
  EXPECT_TRUE(HasLog(r, 4, "Start new bank : 38"));
  EXPECT_TRUE(HasLog(r, 4, " * Read file A into >0004C000"));
  EXPECT_TRUE(HasLog(r, 4, " * Read file B into >0004C064"));
  EXPECT_TRUE(HasLog(r, 3, "New cartsize: 319488, 39 banks"));
}

TEST(CartPatch, PaddingFillsZerosAndTheNextFileFollowsIt) {
  Files f;
  f.data["A"] = std::string(200, '\x11');
  f.data["B"] = "\x22\x23";
  const std::string image(65536, '\xFF');
  // Base 4 starts at 32768. Padding 200 bytes to 256 adds 56 zeros, so B starts 256 bytes in,
  // giving ">6100".
  const auto r = CartPatch(image, {Row("0", "A", "256"), Row("0", "B")}, 4, false, f.reader());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(HasLog(r, 4, "     Padding to  : 256 (56 byte)"));
  EXPECT_EQ(r.entries[1], ">6100");
  EXPECT_EQ(r.image.substr(32768, 200), f.data["A"]);
  EXPECT_EQ(r.image.substr(32768 + 200, 56), std::string(56, '\0'));
  // The third byte is still the original 0xFF, so the image is not cleared.
  EXPECT_EQ(r.image.substr(32768 + 256, 3), "\x22\x23\xFF");
  EXPECT_EQ(r.image.size(), 65536u);  // no growth, no size line
  for (const auto& l : r.log) EXPECT_EQ(l.msg.find("New cartsize"), std::string::npos);
}

// "none" and a Padding equal to the data pad nothing.
TEST(CartPatch, PaddingNoneAndExact) {
  Files f;
  f.data["A"] = std::string(128, '\x11');
  f.data["B"] = "\x22";
  // All four leave B at 128 (">6080"). "0" is treated as no padding, not as a padding smaller than
  // the data.
  for (const char* pad : {"none", "", "128", "0"}) {
    const auto r = CartPatch(std::string(32768, '\0'), {Row("0", "A", pad), Row("0", "B")}, 2, false, f.reader());
    ASSERT_TRUE(r.ok) << pad << r.error;
    EXPECT_EQ(r.entries[1], ">6080") << pad;
  }
}

// The ">>" cell adds to every byte of the data and its padding, modulo 256.
TEST(CartPatch, ShiftAddsToDataAndPadding) {
  struct Case {
    const char* cell;
    int add;
    const char* logged;
  } cases[] = {{"x", 96, "96"}, {"96", 96, "96"}, {"1", 1, "1"}, {"0", 0, "0"}, {"-1", 255, "-1"}, {"300", 44, "300"}};
  Files f;
  f.data["A"] = std::string("\xF0\x00\x41", 3);
  for (const auto& c : cases) {
    const auto r = CartPatch(std::string(16384, '\0'), {Row("0", "A", "4", c.cell)}, 2, false, f.reader());
    ASSERT_TRUE(r.ok) << c.cell << r.error;
    std::string want;
    // The expected bytes are the three file bytes plus one padding zero (padding 4), each with
    // `add` added. With 96, F0 becomes 0x150 & 0xFF = 0x50 and the padding zero becomes 0x60.
    for (unsigned char b : std::string("\xF0\x00\x41\x00", 4)) want += static_cast<char>((b + c.add) & 0xFF);
    EXPECT_EQ(r.image.substr(16384, 4), want) << c.cell;
    EXPECT_TRUE(HasLog(r, 4, std::string("     Shifting     : ") + c.logged)) << c.cell;
  }
  // "x" turns F0 into 50; a blank cell shifts nothing.
  auto r = CartPatch(std::string(16384, '\0'), {Row("0", "A", "", "x")}, 2, false, f.reader());
  EXPECT_EQ(r.image[16384], '\x50');
  // A cell holding only a blank counts as empty.
  r = CartPatch(std::string(16384, '\0'), {Row("0", "A", "", " ")}, 2, false, f.reader());
  EXPECT_EQ(r.image.substr(16384, 3), f.data["A"]);
}

TEST(CartPatch, OffsetAndLengthTakePartOfTheFile) {
  Files f;
  f.data["A"] = Pattern(10, 0x30);
  CartRow row = Row("0", "A");
  row[kCartOffset] = "2";
  row[kCartLength] = "5";
  // Bytes 2..6 of "0123456789" give "23456". The second row starts 5 bytes in, at ">6005".
  const auto r = CartPatch(std::string(16384, '\0'), {row, Row("0", "A")}, 2, false, f.reader());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.image.substr(16384, 5), "23456");
  EXPECT_EQ(r.entries[1], ">6005");
  EXPECT_TRUE(HasLog(r, 4, "     File Offset : 2"));
  EXPECT_TRUE(HasLog(r, 4, "     File Length : 5"));
  // An offset alone takes the rest of the file.
  row[kCartLength] = "";
  // Without a length, offset 2 takes 8 bytes, so the next entry is ">6008".
  const auto r2 = CartPatch(std::string(16384, '\0'), {row, Row("0", "A")}, 2, false, f.reader());
  EXPECT_EQ(r2.entries[1], ">6008");
}

// The size rule: a whole bank past the data's last bank, then optionally the
// next power of two from 64 KiB up.
TEST(CartPatch, NewSizeCases) {
  // Growth follows the bank of the end offset plus one. For example, 32768 + 7232 = 40000 lies in
  // bank 4, giving 5 banks = 40960. An end of exactly 40960 lies in bank 5, giving 6 banks. With
  // padding, the logged size is the one before rounding up to a power of two.
  struct Case {
    size_t image;
    size_t data;  // bytes laid in at base 4 (32768)
    bool pad;
    size_t want;
    const char* log;  // the size line, or "" for none
  } cases[] = {
      {32768, 7232, false, 40960, "New cartsize: 40960, 5 banks"},
      {32768, 7232, true, 65536, "New cartsize: 40960, 5 banks"},
      {32768, 8192, false, 49152, "New cartsize: 49152, 6 banks"},
      {32768, 0, false, 32768, ""},
      {65536, 10, false, 65536, ""},
      {40000, 10, true, 65536, ""},
      {65537 + 8192, 10, true, 131072, ""},
      {524289, 10, true, 1048576, ""},
      // An empty list still reaches the base bank: 5 banks, then padded.
      {16384, 0, true, 65536, "New cartsize: 40960, 5 banks"},
  };
  Files f;
  for (const auto& c : cases) {
    f.data["D"] = std::string(c.data, '\x5A');
    std::vector<CartRow> rows;
    // With data 0, no row is added, so those cases test an empty list.
    if (c.data) rows.push_back(Row("0", "D"));
    const auto r = CartPatch(std::string(c.image, '\x01'), rows, 4, c.pad, f.reader());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.image.size(), c.want) << c.image << "/" << c.data;
    bool sized = false;
    // Records whether any size line was logged, for the cases where none is expected.
    for (const auto& l : r.log) sized = sized || l.msg.rfind("New cartsize", 0) == 0;
    if (*c.log) {
      EXPECT_TRUE(HasLog(r, 3, c.log)) << c.log;
    } else {
      EXPECT_FALSE(sized) << c.image;
    }
  }
}

// The size follows the highest byte laid in, not the last row's end: a list
// whose banks go back keeps the higher bank's data.
TEST(CartPatch, SizeCoversEveryBankLaidIn) {
  Files f;
  f.data["A"] = std::string(10, '\x0A');
  f.data["B"] = std::string(10, '\x0B');
  // With base 2, A lands in bank 3 at 24576 and B in bank 2 at 16384. The size comes from A's end
  // even though B's row is last.
  const auto r = CartPatch(std::string(16384, '\0'), {Row("1", "A"), Row("0", "B")}, 2, false, f.reader());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(HasLog(r, 3, "New cartsize: 32768, 4 banks"));
  ASSERT_EQ(r.image.size(), 32768u);
  EXPECT_EQ(r.image.substr(24576, 10), f.data["A"]);
  EXPECT_EQ(r.image.substr(16384, 10), f.data["B"]);
}

// Sizes up to 32 KiB stay as they are with padding ticked, 24 KiB included.
TEST(CartPatch, PaddingKeepsSmallImages) {
  for (size_t size : {8192u, 16384u, 24576u, 32768u}) {
    // No rows, base bank 0 and padding ticked: none of these sizes grows.
    const auto r = CartPatch(std::string(size, '\0'), {}, 0, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.image.size(), size);
  }
}

// Decision: every read and write stays inside the 1 MiB buffer; what does not
// fit is refused and no image is produced.
TEST(CartPatch, RefusesWhatDoesNotFitTheBuffer) {
  Files f;
  f.data["A"] = "A";
  // 1048576 bytes is 128 banks. Each refusal leaves no image and no entries.
  auto r = CartPatch(std::string(1048577, '\0'), {Row("0", "A")}, 38, false, f.reader());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "The cartridge image has 1048577 bytes; at most 1048576 fit.");
  EXPECT_TRUE(r.image.empty());
  r = CartPatch(std::string(32768, '\0'), {Row("0", "A")}, 128, false, f.reader());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Base bank 128 lies past the end of the 1048576-byte cartridge.");
  // Base 120 plus row bank 8 reaches bank 128, which lies past the end.
  r = CartPatch(std::string(32768, '\0'), {Row("0", "A"), Row("8", "A")}, 120, false, f.reader());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Row 2: bank 128 lies outside the 1048576-byte cartridge.");
  EXPECT_TRUE(r.entries.empty());
  // A full last bank fits: the extra bank of the size rule stops at 1 MiB.
  f.data["F"] = std::string(8192, '\x77');
  // Bank 127 filled exactly ends at 1048576. The size rule would ask for one bank more, but the
  // size stops at 1 MiB.
  r = CartPatch(std::string(32768, '\0'), {Row("0", "F")}, 127, false, f.reader());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.image.size(), 1048576u);
  EXPECT_EQ(r.image.substr(1040384), f.data["F"]);
  // The 1 MiB image itself is read whole.
  r = CartPatch(std::string(1048576, '\x01'), {}, 2, false);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.image.size(), 1048576u);
}

// Decision: banks compare as numbers, so "01" continues bank "1".
TEST(CartPatch, BankNumbersNotTexts) {
  Files f;
  f.data["A"] = std::string(100, '\x0A');
  f.data["B"] = std::string(10, '\x0B');
  // "01" is parsed as 1, so B follows A's 100 bytes at 24576 + 100 = 24676.
  const auto r = CartPatch(std::string(16384, '\0'), {Row("1", "A"), Row("01", "B")}, 2, false, f.reader());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.entries, (std::vector<std::string>{">6000", ">6064"}));
  EXPECT_EQ(r.image.substr(24576, 100), f.data["A"]);
  EXPECT_EQ(r.image.substr(24676, 10), f.data["B"]);
  const auto bad = CartPatch(std::string(16384, '\0'), {Row("1", "A"), Row("x", "B")}, 2, false, f.reader());
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.error, "Row 2: Bank \"x\" is not a number.");
}

// Decision: nothing inside the image is overwritten silently.
TEST(CartPatch, RefusesOverwritesInsideTheImage) {
  Files f;
  f.data["A"] = std::string(200, '\x0A');
  f.data["B"] = std::string(300, '\x0B');
  f.data["C"] = std::string(8000, '\x0C');
  struct Case {
    std::vector<CartRow> rows;
    const char* error;
  } cases[] = {
      {{Row("0", "A", "128"), Row("0", "B")}, "Row 1: Padding 128 is smaller than the 200 bytes of file A."},
      {{Row("0", "C"), Row("0", "B")}, "Row 2: file B runs 108 bytes into the next bank."},
      {{Row("0", "C", "2048")}, "Row 1: Padding 2048 is smaller than the 8000 bytes of file C."},
      {{Row("0", "C"), Row("0", "A", "512")}, "Row 2: file A runs 320 bytes into the next bank."},
      {{Row("0", "A"), Row("1", "B"), Row("0", "C")}, "Row 3: file C would overwrite the data of row 1."},
  };
  for (const auto& c : cases) {
    const auto r = CartPatch(std::string(16384, '\0'), c.rows, 2, false, f.reader());
    EXPECT_FALSE(r.ok) << c.error;
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.image.empty());
  }
  // A file that fills its bank exactly is fine.
  f.data["F"] = std::string(8192, '\x0F');
  // Ending exactly on a bank boundary is not an overrun.
  EXPECT_TRUE(CartPatch(std::string(16384, '\0'), {Row("0", "F"), Row("1", "A")}, 2, false, f.reader()).ok);
}

TEST(CartPatch, RefusesUnreadableListedFiles) {
  Files f;
  f.data["A"] = std::string(10, 'a');
  CartRow off = Row("0", "A");
  off[kCartOffset] = "11";
  CartRow len = Row("0", "A");
  len[kCartOffset] = "4";
  len[kCartLength] = "7";
  struct Case {
    CartRow row;
    const char* error;
  } cases[] = {
      {Row("0", "nope"), "Row 1: file nope cannot be read."},
      {Row("0", ""), "Row 1: no file given."},
      {off, "Row 1: Offset 11 lies past the end of file A (10 bytes)."},
      {len, "Row 1: Length 7 reaches past the end of file A."},
  };
  for (const auto& c : cases) {
    const auto r = CartPatch(std::string(16384, '\0'), {c.row}, 2, false, f.reader());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
  }
  // A row with neither bank nor file (the grid's fresh row) is passed over.
  const auto r = CartPatch(std::string(16384, '\0'), {Row("", ""), Row("0", "A")}, 2, false, f.reader());
  ASSERT_TRUE(r.ok) << r.error;
  // Entries stay parallel to rows: the skipped row gets an empty entry.
  EXPECT_EQ(r.entries, (std::vector<std::string>{"", ">6000"}));
}

// Collects every log call as a level and message pair. The image lives at CART8.BIN in a fresh
// temporary folder.
class CartPatchFile : public ::testing::Test {
 protected:
  TempDir dir;
  std::vector<std::pair<int, std::string>> log;
  TLogProc logger() {
    return [this](int level, const std::string& msg) { log.emplace_back(level, msg); };
  }
  std::string image() const { return (dir / "CART8.BIN").string(); }
};

// Decision: the image is written whole, with the previous image kept as .bak.
TEST_F(CartPatchFile, WritesTheImageAndKeepsABackup) {
  const std::string old(16384, '\x33');
  WriteFileAtomic(image(), old);
  WriteFileAtomic(dir / "a.bin", "\x01\x02\x03");
  const auto out = CartPatchImageFile(image(), {Row("0", (dir / "a.bin").string())}, 2, false, logger());
  ASSERT_TRUE(out.ok) << out.message;
  EXPECT_EQ(out.message, "File " + image() + " patched, see log for details.");
  EXPECT_EQ(out.entries, (std::vector<std::string>{">6000"}));
  const std::string now = ReadAll(image());
  // Base 2 on a 16384-byte image: the 3 bytes at 16384 grow it to 3 banks. The fourth byte comes
  // from the zeros of the new bank.
  ASSERT_EQ(now.size(), 24576u);
  EXPECT_EQ(now.substr(0, 16384), old);
  EXPECT_EQ(now.substr(16384, 4), std::string("\x01\x02\x03\x00", 4));
  EXPECT_EQ(ReadAll(image() + ".bak"), old);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), std::make_pair(2, "Writing additional banks to cartridge " + image() +
                                               " starting with bank 2 as bank 0."));
  EXPECT_EQ(log.back(), std::make_pair(2, "File " + image() + " patched."));
}

TEST_F(CartPatchFile, MissingImageWritesNothing) {
  const auto out = CartPatchImageFile(image(), {}, 2, false, logger());
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.message, "File " + image() + " does not exist.");
  EXPECT_EQ(log.back(), std::make_pair(1, "File " + image() + " does not exist."));
  EXPECT_FALSE(fs::exists(image()));
  EXPECT_FALSE(fs::exists(image() + ".bak"));
}

TEST_F(CartPatchFile, OversizedImageIsNotRead) {
  // 1048576 + 8192 = 1056768. The image is refused from its size, left unchanged, and gets no
  // backup.
  const std::string old(1048576 + 8192, '\x33');
  WriteFileAtomic(image(), old);
  const auto out = CartPatchImageFile(image(), {}, 2, false, logger());
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.message, "The cartridge image has 1056768 bytes; at most 1048576 fit.");
  EXPECT_EQ(ReadAll(image()), old);
  EXPECT_FALSE(fs::exists(image() + ".bak"));
}

TEST_F(CartPatchFile, RefusedRunLeavesTheImageAlone) {
  const std::string old(16384, '\x33');
  WriteFileAtomic(image(), old);
  const auto out = CartPatchImageFile(image(), {Row("0", (dir / "gone.bin").string())}, 2, false, logger());
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.message, "Row 1: file " + (dir / "gone.bin").string() + " cannot be read.");
  // The refusal is logged at level 1, the same level as the missing-image error.
  EXPECT_EQ(log.back().first, 1);
  EXPECT_EQ(ReadAll(image()), old);
  EXPECT_FALSE(fs::exists(image() + ".bak"));
}

// When the backup cannot be made the image is not touched either.
TEST_F(CartPatchFile, NoBackupNoWrite) {
  const std::string old(16384, '\x33');
  WriteFileAtomic(image(), old);
  WriteFileAtomic(dir / "a.bin", "\x01");
  // A directory in the way of the .bak file makes the backup fail.
  fs::create_directory(image() + ".bak");
  const auto out = CartPatchImageFile(image(), {Row("0", (dir / "a.bin").string())}, 2, false, logger());
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.message.find(".bak"), std::string::npos);
  EXPECT_EQ(ReadAll(image()), old);
}

TEST(CartPatchLog, CutsTo255Characters) {
  std::string got;
  // The 300-character message reaches the logger cut to 255.
  CartPatchLog([&](int, const std::string& m) { got = m; }, 2, std::string(300, 'x'));
  EXPECT_EQ(got.size(), 255u);
}

TEST(CartPatchTexts, EntryBaseAndSortKey) {
  // The entry is 0x6000 plus the offset within its 8192-byte bank: 311296 is a bank start, giving
  // >6000, and 8191 gives >7FFF.
  EXPECT_EQ(CartEntryText(311296), ">6000");
  EXPECT_EQ(CartEntryText(311396), ">6064");
  EXPECT_EQ(CartEntryText(8191), ">7FFF");
  // The base is bank * 8192 in hex and in decimal: 38 gives 0x4C000 = 311296.
  EXPECT_EQ(CartBaseText(38), ">4C000 / Dec 311296");
  EXPECT_EQ(CartBaseText(4), ">8000 / Dec 32768");
  EXPECT_EQ(CartBaseText(2), ">4000 / Dec 16384");
  EXPECT_EQ(CartBaseText(128), ">100000 / Dec 1048576");
  // Bank 2 becomes "003" and number 5 becomes "0005". Bank 1000 becomes "1001", so the bank part
  // widens past three digits.
  EXPECT_EQ(CartSortKey("2", "5"), "0030005");
  EXPECT_EQ(CartSortKey("0", "1"), "0010001");
  EXPECT_EQ(CartSortKey("x", ""), "0010100");
  EXPECT_EQ(CartSortKey("1000", "0"), "10010000");
}

// Decision: an unset base is the page's default, not the spin box minimum.
TEST(CartPatchTexts, UnsetBaseIsThePageDefault) {
  EXPECT_EQ(CartBaseOrDefault(-1, kCartDevDefaultBase), 38);
  EXPECT_EQ(CartBaseOrDefault(-1, kCartRelDefaultBase), 4);
  EXPECT_EQ(CartBaseOrDefault(7, kCartDevDefaultBase), 7);
  // 7 is kept, while 500 falls back to the page default like -1 does.
  EXPECT_EQ(CartBaseOrDefault(500, kCartRelDefaultBase), 4);
}

TEST(CartEditCell, ChecksEachColumn) {
  TempDir dir;
  WriteFileAtomic(dir / "f.bin", std::string(77, 'x'));
  struct Case {
    int column;
    const char* old_text;
    std::string typed;
    std::string kept;
  } cases[] = {
      {kCartBank, "3", " 02 ", "2"},   {kCartBank, "3", "x", "3"},         {kCartBank, "3", "-1", "3"},
      {kCartNumber, "1", "007", "7"},  {kCartPadding, "256", "none", "none"}, {kCartPadding, "256", "x", "256"},
      {kCartPadding, "", " 512", "512"}, {kCartPadding, "256", "", ""},      {kCartOffset, "4", "-4", "4"},
      {kCartLength, "4", "", ""},      {kCartLength, "", "12", "12"},      {kCartShift, "", " x ", "x"},
      {kCartComment, "", "a;b", "a;b"}, {kCartFile, "old", (dir / "none.bin").string(), "old"},
      {kCartFile, "old", (dir / "f.bin").string(), (dir / "f.bin").string()},
  };
  for (const auto& c : cases) {
    std::vector<CartRow> rows(1);
    rows[0][c.column] = c.old_text;
    CartEditCell(rows, 0, c.column, c.typed);
    EXPECT_EQ(rows[0][c.column], c.kept) << c.column << " " << c.typed;
    if (c.column == kCartFile) {
      EXPECT_EQ(rows[0][kCartSize], c.kept == "old" ? "" : "77");
    }
  }
}

// The rows are kept ordered by their Sort column. Editing a bank or a number recomputes that key
// and returns the row's new index.
TEST(CartEditCell, BankOrNumberResortsTheRows) {
  std::vector<CartRow> rows(3);
  const char* banks[] = {"0", "1", "2"};
  for (int i = 0; i < 3; ++i) {
    rows[i][kCartBank] = banks[i];
    rows[i][kCartNumber] = "0";
    rows[i][kCartComment] = banks[i];
    rows[i][kCartSort] = CartSortKey(banks[i], "0");
  }
  // Bank 0 becomes bank 5: it moves to the end and its index follows it.
  EXPECT_EQ(CartEditCell(rows, 0, kCartBank, "5"), 2u);
  EXPECT_EQ(rows[2][kCartComment], "0");
  // Bank 5 gives the key "006" + "0000", which sorts after banks 1 and 2.
  EXPECT_EQ(rows[2][kCartSort], "0060000");
  EXPECT_EQ(rows[0][kCartComment], "1");
  // Number 9 in bank 1 stays first.
  EXPECT_EQ(CartEditCell(rows, 0, kCartNumber, "9"), 0u);
  EXPECT_EQ(rows[0][kCartSort], "0020009");
}

TEST(CartList, PathBesideTheProject) {
  // The project's extension is replaced by ".cart", or ".cart" is added when there is none.
  EXPECT_EQ(CartPatchListPath("/p/prog.xbp"), fs::path("/p/prog.cart"));
  EXPECT_EQ(CartPatchListPath("/p/prog"), fs::path("/p/prog.cart"));
  // Decision: no project, no list file (never ".cart" in the current folder).
  EXPECT_EQ(CartPatchListPath(""), std::nullopt);
  EXPECT_EQ(CartPatchListPath("  "), std::nullopt);
}

TEST(CartList, QuotingRoundTrip) {
  // The columns follow the header order. Cells holding a blank or ';' are quoted, and each line
  // ends with CRLF.
  CartRow row = {"0", "1", "/a b/c.bin", "none", "", "", "", "100", ">6000", "x;y", "0010001"};
  const std::string text = CartListToText({row});
  EXPECT_EQ(text,
            "Bank;Number;File;Padding;Offset;Length;>>;Size;Entry;Comment;Sort\r\n"
            "0;1;\"/a b/c.bin\";none;;;;100;>6000;\"x;y\";0010001\r\n");
  EXPECT_EQ(CartListFromText(text), std::vector<CartRow>{row});

  // Embedded quotes are doubled, and a tab also forces quoting. ">>", the empty cell and non-ASCII
  // bytes stay bare.
  EXPECT_EQ(CartQuoteField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CartQuoteField("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(CartQuoteField("a\tb"), "\"a\tb\"");
  EXPECT_EQ(CartQuoteField(">>"), ">>");
  EXPECT_EQ(CartQuoteField(""), "");
  EXPECT_EQ(CartQuoteField("\xE9t\xE9"), "\xE9t\xE9");

  // Every awkward cell survives the trip, line breaks included.
  CartRow odd = {"1", "2", "C:\\x y\\\"q\".bin", "", "", "", "x", "missing", "", "line1\r\nline2;\"end\"", ""};
  const auto back = CartListFromText(CartListToText({odd, row}));
  EXPECT_EQ(back, (std::vector<CartRow>{odd, row}));
}

TEST(CartList, ReadingSkipsEmptyLinesAndFillsShortRows) {
  // The header line and the blank lines, in both LF and CRLF form, yield no rows. A short row is
  // filled with empty cells.
  const auto rows = CartListFromText("Bank;Number\n\n0;1;a.bin\r\n\r\n2;3;b.bin;;;;;;;;;extra\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][kCartFile], "a.bin");
  EXPECT_EQ(rows[0][kCartSort], "");
  EXPECT_EQ(rows[1][kCartBank], "2");
  // Empty text, or a header alone, gives no rows.
  EXPECT_TRUE(CartListFromText("").empty());
  EXPECT_TRUE(CartListFromText("Bank;Number;File\r\n").empty());
}

TEST(CartPreview, HexLines) {
  // 256 bytes at 32 a line give 8 lines. A line is the address, " : ", 32 hex groups of 3
  // characters, two blanks and 32 text characters: 7 + 96 + 2 + 32 = 137.
  std::string bytes(256, '\0');
  bytes[0] = 'A';
  bytes[1] = 'B';
  const auto lines = CartHexLines(bytes, 0);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0],
            "0000 : 41 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "  AB..............................");
  EXPECT_EQ(lines[0].size(), 137u);
  EXPECT_EQ(lines[7].substr(0, 7), "00E0 : ");

  // Past the bytes read: three blanks a byte and a blank a character.
  const auto part = CartHexLines(std::string("\x7F\x80 z", 4), 0x4C000);
  // The address widens to five digits. 0x80 shows as '.', while 0x7F and the blank are shown as
  // they are.
  EXPECT_EQ(part[0], "4C000 : 7F 80 20 7A " + std::string(28 * 3, ' ') + "  \x7F. z" + std::string(28, ' '));
  // Lines with no bytes still advance the address by 0x20.
  EXPECT_EQ(part[1], "4C020 : " + std::string(96, ' ') + "  " + std::string(32, ' '));
}

TEST(CartPreview, ReadsAPageAndStepsBackFromTheEnd) {
  TempDir dir;
  std::string data = Pattern(1000, 0);
  WriteFileAtomic(dir / "f.bin", data);
  std::string bytes;
  // Pages are 256 bytes. An offset inside the file is kept as given.
  int32_t offset = 256;
  ASSERT_TRUE(CartReadPreview((dir / "f.bin").string(), offset, bytes));
  EXPECT_EQ(offset, 256);
  EXPECT_EQ(bytes, data.substr(256, 256));
  // From 1024, the preview steps back to 768, the page holding the file's last byte, and returns
  // bytes 768..999.
  offset = 1024;  // one step past the end
  ASSERT_TRUE(CartReadPreview((dir / "f.bin").string(), offset, bytes));
  EXPECT_EQ(offset, 768);
  EXPECT_EQ(bytes, data.substr(768));
  offset = 311296;  // far past the end: the last page
  ASSERT_TRUE(CartReadPreview((dir / "f.bin").string(), offset, bytes));
  EXPECT_EQ(offset, 768);
  WriteFileAtomic(dir / "empty.bin", "");
  offset = 8192;
  // An empty file gives offset 0 and no bytes, but still counts as read. Only a missing file
  // returns false.
  ASSERT_TRUE(CartReadPreview((dir / "empty.bin").string(), offset, bytes));
  EXPECT_EQ(offset, 0);
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(CartReadPreview((dir / "none.bin").string(), offset, bytes));
}
