/*
 * Tests the file helpers against real files in a TempDir: atomic whole-file writes that keep links
 * and permissions, byte reads, path identity and lookup without regard to case. It also covers the
 * text helpers SplitLines and ParseInt32.
 */
#include "common/file_util.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "test_support.h"

TEST(FileUtil, AtomicWriteReplacesWholeFile) {
  TempDir dir;
  // NUL, a high byte and CR LF come back unchanged, so no text translation takes place.
  WriteFileAtomic(dir / "a.bin", std::string("\x00\xFF\r\n", 4));
  std::string s;
  ASSERT_TRUE(ReadFileBytes(dir / "a.bin", s));
  EXPECT_EQ(s, std::string("\x00\xFF\r\n", 4));
  WriteFileAtomic(dir / "a.bin", "new");
  ASSERT_TRUE(ReadFileBytes(dir / "a.bin", s));
  EXPECT_EQ(s, "new");
  // No temporary files are left behind.
  int count = 0;
  // Exactly one entry means the write left no temporary file next to the target.
  for (auto& e : fs::directory_iterator(dir.path())) (void)e, ++count;
  EXPECT_EQ(count, 1);
}

TEST(FileUtil, AtomicWriteFailureKeepsNothingAndThrows) {
  TempDir dir;
  EXPECT_THROW(WriteFileAtomic(dir / "missing" / "x.txt", "data"), FileError);
  std::string err;
  // The non-throwing form reports the same failure through its return value and an error text
  // naming the file.
  EXPECT_FALSE(TryWriteFileAtomic(dir / "missing" / "x.txt", "data", &err));
  EXPECT_NE(err.find("x.txt"), std::string::npos);
}

// A save keeps what the file was: a symbolic link keeps naming it (the file
// it leads to gets the data), its permissions stay, and a read-only file is
// refused as a direct write would be.
TEST(FileUtil, AtomicWriteKeepsLinksAndPermissions) {
  TempDir dir;
  fs::create_directories(dir / "real");
  WriteFileAtomic(dir / "real" / "prog.sxb", "old");
  fs::permissions(dir / "real" / "prog.sxb", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(dir / "real" / "prog.sxb", dir / "link.sxb");
  // Writing through the link must change its target and leave the link itself in place.
  WriteFileAtomic(dir / "link.sxb", "new");
  EXPECT_TRUE(fs::is_symlink(dir / "link.sxb"));
  std::string s;
  ASSERT_TRUE(ReadFileBytes(dir / "real" / "prog.sxb", s));
  EXPECT_EQ(s, "new");
  EXPECT_EQ(fs::status(dir / "real" / "prog.sxb").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The steps below need permission bits to be enforced; where they are not, the test stops here.
  if (!PermissionBitsApply()) GTEST_SKIP() << "this process may write read-only files";
  fs::permissions(dir / "real" / "prog.sxb", fs::perms::owner_read);
  EXPECT_THROW(WriteFileAtomic(dir / "real" / "prog.sxb", "lost"), FileError);
  ASSERT_TRUE(ReadFileBytes(dir / "real" / "prog.sxb", s));
  EXPECT_EQ(s, "new");
}

TEST(FileUtil, ReadMissingFileFails) {
  TempDir dir;
  std::string s = "old";
  EXPECT_FALSE(ReadFileBytes(dir / "nope", s));
  // A folder cannot be read as a file either.
  EXPECT_FALSE(ReadFileBytes(dir.path(), s));
}

TEST(FileUtil, SameFile) {
  TempDir dir;
  WriteFileAtomic(dir / "a.txt", "x");
  EXPECT_TRUE(SameFile(dir / "a.txt", dir.path() / "." / "a.txt"));
  // Neither new nor sub exists, yet the two paths match once . and .. are resolved; an empty path
  // matches nothing.
  EXPECT_TRUE(SameFile(dir / "new", dir.path() / "sub" / ".." / "new"));
  EXPECT_FALSE(SameFile(dir / "a.txt", dir / "b.txt"));
  EXPECT_FALSE(SameFile("", dir / "b.txt"));
}

TEST(FileUtil, FindFileNoCase) {
  TempDir dir;
  fs::create_directories(dir / "Lib" / "Sub");
  WriteFileAtomic(dir.path() / "Lib" / "Sub" / "StdLib.xblib", "x");
  std::string base = dir.path().string();
  struct Case {
    std::string name;
    bool found;
  } cases[] = {
      {base + "/Lib/Sub/StdLib.xblib", true},
      {base + "/lib/sub/STDLIB.XBLIB", true},
      {base + "\\LIB\\sub\\stdlib.xblib", true},
      {base + "/lib/sub/other.xblib", false},
      {"", false},
  };
  // Backslashes work as separators as well.
  for (const auto& c : cases) {
    auto r = FindFileNoCase(c.name);
    EXPECT_EQ(r.has_value(), c.found) << c.name;
    if (r) {
      // The result carries the name's case on disk, not the case that was asked for.
      EXPECT_EQ(r->filename().string(), "StdLib.xblib");
    }
  }
}

TEST(Text, SplitLines) {
  using V = std::vector<std::string>;
  // "" gives no lines, a final line ending adds no empty line, "\n" gives one empty line, and CR
  // LF and LF both end lines.
  EXPECT_EQ(SplitLines(""), V{});
  EXPECT_EQ(SplitLines("a\r\nb\n"), (V{"a", "b"}));
  EXPECT_EQ(SplitLines("a\n\nb"), (V{"a", "", "b"}));
  EXPECT_EQ(SplitLines("\n"), V{""});
}

TEST(Text, ParseInt32) {
  int v = 0;
  // Blanks around the number are allowed. Trailing letters, a lone sign or a value beyond 32 bits
  // fail, while INT32_MIN itself parses.
  EXPECT_TRUE(ParseInt32(" -42 ", v));
  EXPECT_EQ(v, -42);
  EXPECT_FALSE(ParseInt32("12a", v));
  EXPECT_FALSE(ParseInt32("", v));
  EXPECT_FALSE(ParseInt32("-", v));
  EXPECT_FALSE(ParseInt32("99999999999", v));
  EXPECT_TRUE(ParseInt32("-2147483648", v));
  EXPECT_EQ(v, INT32_MIN);
}
