// Name parts of file names.
#include <gtest/gtest.h>

#include "common/file_names.h"

TEST(FileNames, Parts) {
  struct Case {
    const char* name;
    const char* bare;
    const char* without;
    const char* withXbp;
  } cases[] = {
      {"/w/game.sxb", "game.sxb", "/w/game", "/w/game.xbp"},
      {"/w.d/game", "game", "/w.d/game", "/w.d/game.xbp"},  // a dot in a folder is no extension
      {"C:\\TI\\A.B.SXB", "A.B.SXB", "C:\\TI\\A.B", "C:\\TI\\A.B.xbp"},
      {"plain", "plain", "plain", "plain.xbp"},
      {"/w/", "", "/w/", "/w/.xbp"},
      {".log", ".log", "", ".xbp"},
  };
  // Only a dot after the last separator starts an extension: "/w.d/game" has none, ".log" is all
  // extension, and ChangeExtension appends when there is none.
  for (const Case& c : cases) {
    EXPECT_EQ(BareFileName(c.name), c.bare) << c.name;
    EXPECT_EQ(WithoutExtension(c.name), c.without) << c.name;
    EXPECT_EQ(ChangeExtension(c.name, ".xbp"), c.withXbp) << c.name;
  }
}
