/*
 * Tests IniFile against real files in a TempDir. Reads fall back to defaults and ignore case.
 * Writes change only what they name and keep comments, order and line endings. Every write reaches
 * the disk at once unless a Batch holds it until Commit, and the tests also cover damaged or
 * unreadable files and line breaks in names or values.
 */
#include "common/ini_file.h"

#include <gtest/gtest.h>

#include "common/file_util.h"
#include "test_support.h"

namespace {
// The whole file as bytes, for comparing exact layout.
std::string Slurp(const fs::path& p) {
  std::string s;
  ReadFileBytes(p, s);
  return s;
}
void Put(const fs::path& p, const std::string& s) { WriteFileAtomic(p, s); }
}  // namespace

TEST(IniFile, MissingFileReadsDefaults) {
  TempDir dir;
  IniFile ini(dir / "none.ini");
  EXPECT_EQ(ini.ReadString("Font", "Size", "x"), "x");
  EXPECT_EQ(ini.ReadInteger("Font", "Size", 14), 14);
  EXPECT_TRUE(ini.ReadBool("Env", "Mem32k", true));
  EXPECT_FALSE(ini.SectionExists("Font"));
  // Reading never creates the file.
  EXPECT_FALSE(fs::exists(dir / "none.ini"));
}

TEST(IniFile, ReadsWithoutRegardToCaseAndTrims) {
  TempDir dir;
  Put(dir / "a.ini", "; comment\n[Window]\n  Left = 12 \nTOP=x\n[font]\nsize=9\n");
  IniFile ini(dir / "a.ini");
  EXPECT_EQ(ini.ReadInteger("WINDOW", "left", 0), 12);
  // "x" is not an integer, so the default is returned.
  EXPECT_EQ(ini.ReadInteger("Window", "Top", 7), 7);  // not a number: default
  EXPECT_EQ(ini.ReadInteger("Font", "Size", 14), 9);
}

TEST(IniFile, BooleansBeginWithOne) {
  TempDir dir;
  Put(dir / "b.ini", "[B]\na=1\nb=0\nc=10\nd=true\ne=\n");
  IniFile ini(dir / "b.ini");
  struct Case {
    const char* key;
    bool def;
    bool want;
  } cases[] = {{"a", false, true}, {"b", true, false}, {"c", false, true},
               {"d", true, false}, {"e", true, false}, {"missing", true, true}};
  // Only a value starting with 1 is true: "10" is true, while "true" and "" are false; a missing
  // key gives the default.
  for (const auto& c : cases) EXPECT_EQ(ini.ReadBool("B", c.key, c.def), c.want) << c.key;
}

TEST(IniFile, RawValuesRoundTrip) {
  TempDir dir;
  const std::string values[] = {"a;b;c", "x,y", "C:\\TI\\DSK1\\", "\"quoted\"", "-mem=auto ;v=5", "%SXB% \"%XB%\""};
  {
    // This IniFile is destroyed before the second one reads, so the values really come from disk.
    // Semicolons, commas, quotes and backslashes must survive unchanged.
    IniFile ini(dir / "r.ini");
    int i = 0;
    for (const auto& v : values) ini.WriteString("S", "k" + std::to_string(i++), v);
  }
  IniFile again(dir / "r.ini");
  int i = 0;
  for (const auto& v : values) EXPECT_EQ(again.ReadString("S", "k" + std::to_string(i++)), v);
}

TEST(IniFile, KeepsCommentsUnknownKeysOrderAndCrLf) {
  TempDir dir;
  Put(dir / "c.ini", "; top\r\n[A]\r\nx=1\r\n; inner\r\nunknown=keep\r\n\r\n[B]\r\ny=2\r\n");
  IniFile ini(dir / "c.ini");
  // Section and key match without regard to case. x keeps its spelling and place, new goes after
  // the last key of [A] before its blank line, and [C] is appended after a blank line, all with CR
  // LF.
  ini.WriteString("a", "X", "5");
  ini.WriteString("A", "new", "n");
  ini.WriteBool("C", "flag", true);
  EXPECT_EQ(Slurp(dir / "c.ini"),
            "; top\r\n[A]\r\nx=5\r\n; inner\r\nunknown=keep\r\nnew=n\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nflag=1\r\n");
}

TEST(IniFile, DeleteKeyAndEraseSection) {
  TempDir dir;
  Put(dir / "d.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
  IniFile ini(dir / "d.ini");
  // X deletes x. Erasing "a" removes [a] and [A] alike, and deleting from a missing section
  // changes nothing.
  ini.DeleteKey("A", "X");
  EXPECT_EQ(Slurp(dir / "d.ini"), "[A]\ny=2\n[B]\nz=3\n[a]\nw=4\n");
  ini.EraseSection("a");
  EXPECT_EQ(Slurp(dir / "d.ini"), "[B]\nz=3\n");
  ini.DeleteKey("Missing", "x");
  EXPECT_EQ(ini.ReadSection("B"), std::vector<std::string>{"z"});
}

TEST(IniFile, EveryWriteReachesTheDisk) {
  TempDir dir;
  IniFile ini(dir / "e.ini");
  ini.WriteInteger("Window", "Left", -3);
  // A second object reading the file shows the write was saved without any explicit flush.
  IniFile reader(dir / "e.ini");
  EXPECT_EQ(reader.ReadInteger("Window", "Left", 0), -3);
}

TEST(IniFile, RefusesLineBreaks) {
  TempDir dir;
  IniFile ini(dir / "f.ini");
  EXPECT_THROW(ini.WriteString("S", "k", "a\nb"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("S", "k", "a\rb"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("S\n", "k", "v"), std::invalid_argument);
  // A refused write leaves no file behind.
  EXPECT_FALSE(fs::exists(dir / "f.ini"));
}

TEST(IniFile, DamagedFilesDoNotCrash) {
  TempDir dir;
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) & 0xFF);
  Put(dir / "bin.ini", binary);
  IniFile a(dir / "bin.ini");
  EXPECT_EQ(a.ReadString("Font", "Size", "d"), "d");
  // An unclosed section header and a key without = are skipped, and a later write still produces a
  // readable value.
  Put(dir / "trunc.ini", "[Font\nSize=9\n[Window]\nLeft");
  IniFile b(dir / "trunc.ini");
  EXPECT_EQ(b.ReadInteger("Window", "Left", 1), 1);
  b.WriteInteger("Window", "Left", 5);
  EXPECT_EQ(IniFile(dir / "trunc.ini").ReadInteger("Window", "Left", 1), 5);
}

TEST(IniFile, SectionLinesAsProfileSection) {
  TempDir dir;
  Put(dir / "g.ini", "[SUBSTITUTE]\n; c\nFOO=BAR\nnoequals\n");
  IniFile ini(dir / "g.ini");
  // Comment lines drop out; other lines come back whole, with or without =.
  EXPECT_EQ(ini.ReadSectionLines("substitute"), (std::vector<std::string>{"FOO=BAR", "noequals"}));
}

TEST(IniFile, BatchWritesTheFileOnce) {
  TempDir dir;
  IniFile ini(dir / "batch.ini");
  {
    IniFile::Batch batch(ini);
    ini.WriteString("A", "x", "1");
    ini.WriteBool("A", "y", true);
    // Inside a batch the writes stay in memory.
    EXPECT_FALSE(fs::exists(dir / "batch.ini"));  // nothing written yet
    batch.Commit();
  }
  EXPECT_EQ(Slurp(dir / "batch.ini"), "[A]\nx=1\ny=1\n");
  // Once the batch has ended, single writes are saved at once again.
  ini.WriteString("A", "x", "2");  // outside a batch every write reaches the disk
  EXPECT_EQ(IniFile(dir / "batch.ini").ReadString("A", "x"), "2");
}

TEST(IniFile, BatchCommitReportsAFailedWrite) {
  TempDir dir;
  IniFile ini(dir / "missing" / "x.ini");
  IniFile::Batch batch(ini);
  ini.WriteString("A", "x", "1");
  // The folder does not exist, so Commit throws the write failure.
  EXPECT_THROW(batch.Commit(), FileError);
}

// A file that exists but cannot be read is never replaced by the few keys
// written to the empty store that stood in for it.
TEST(IniFile, UnreadableFileIsNotOverwritten) {
  if (!PermissionBitsApply()) GTEST_SKIP() << "this process reads every file";
  TempDir dir;
  Put(dir / "p.xbp", "[Param]\nLineStart=500\n");
  fs::permissions(dir / "p.xbp", fs::perms::none);
  IniFile ini(dir / "p.xbp");
  // The read falls back to its default, and the write must throw rather than replace the contents
  // that could not be read.
  EXPECT_EQ(ini.ReadString("Param", "LineStart", "100"), "100");
  EXPECT_THROW(ini.WriteInteger("Build", "Size", 10), FileError);
  fs::permissions(dir / "p.xbp", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Slurp(dir / "p.xbp"), "[Param]\nLineStart=500\n");
}
