// The application and project settings: every key read with its default,
// the groups of keys each save writes, the AI key through the secret store,
// and the project file's keys, scripts and cartridge values.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "../../common/test_support.h"
#include "common/file_util.h"
#include "common/ini_file.h"
#include "workbench/model/app_settings.h"
#include "workbench/model/project_settings.h"
#include "workbench/model/secret_store.h"

namespace fs = std::filesystem;

namespace {

// A secret store that answers writes only when the test says so.
class MapSecrets : public SecretStore {
 public:
  bool available = true;
  std::map<std::string, std::string> entries;
  struct Pending {
    std::string name, value;
    WriteDone done;
  };
  std::deque<Pending> pending;
  std::optional<std::string> Read(const std::string& name, std::string*) override {
    if (!available || !entries.count(name)) return std::nullopt;
    return entries[name];
  }
  void Write(const std::string& name, const std::string& value, WriteDone done) override {
    pending.push_back({name, value, std::move(done)});
  }
  // Answers the oldest write: ok stores it, else it is refused.
  void Answer(bool ok) {
    ASSERT_FALSE(pending.empty());
    Pending p = std::move(pending.front());
    pending.pop_front();
    if (ok && p.value.empty()) entries.erase(p.name);
    else if (ok)
      entries[p.name] = p.value;
    p.done(ok, ok ? "" : "refused");
  }
};

const std::string kRef = std::string(kSecretRefPrefix) + "Gemini/API-Key";

// Key stores whose warnings are collected.
struct KeyStores : ::testing::Test {
  TempDir dir;
  IniFile ini{dir / "q.ini"};
  MapSecrets secrets;
  std::vector<std::string> warnings;
  GeminiKeyStore::Warn warn = [this](const std::string& w) { warnings.push_back(w); };
  GeminiKeyStore keys{&secrets, warn};
  AppSettings s;
  std::string ApiKey() { return IniFile(dir / "q.ini").ReadString("Gemini", "API-Key"); }
};

}  // namespace

TEST(AppSettings, DefaultsOfAnEmptyFile) {
  TempDir dir;
  IniFile ini(dir / "q.ini");
  AppSettings s = LoadAppSettings(ini);
  EXPECT_EQ(s.fontSize, 14);
  EXPECT_EQ(s.left, 1);
  EXPECT_EQ(s.top, 1);
  EXPECT_EQ(s.height, 640);
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(s.asmTimeout, 30);
  EXPECT_TRUE(s.mem32k);
  EXPECT_EQ(s.fileNameConvention, 1);
  EXPECT_EQ(s.targetId, "TIWndClass");
  EXPECT_EQ(s.delayText, "20");
  EXPECT_EQ(s.deviceIndex, 3);
  EXPECT_EQ(IntegrationDevice(s), "DSK3");
  EXPECT_EQ(s.geminiUrl, "https://generativelanguage.googleapis.com/v1/models/");
  EXPECT_EQ(s.dataDisks[2].name, "DSK2");
  EXPECT_EQ(s.recentFiles, std::vector<std::string>(4));
}

TEST(AppSettings, ValuesCutAndCorrected) {
  TempDir dir;
  fs::create_directories(dir / "disk");
  IniFile ini(dir / "q.ini");
  ini.WriteInteger("Font", "Size", -3);
  ini.WriteString("DataDSK", "DSK1", "A-VERY-LONG-NAME");
  ini.WriteString("DataDSK", "Path1", (dir / "disk" / "f").string());
  ini.WriteString("DataDSK", "Path2", (dir / "gone" / "f").string());
  ini.WriteInteger("Integration", "Device", 99);
  ini.WriteString("Integration", "DeviceText", "CS1DEVICE");
  AppSettings s = LoadAppSettings(ini);
  EXPECT_EQ(s.fontSize, 14);  // 0 or less: the default
  EXPECT_EQ(s.dataDisks[1].name, "A-VERY-LON");
  EXPECT_EQ(s.dataDisks[1].path, (dir / "disk" / "f").string());
  EXPECT_EQ(s.dataDisks[2].path, "");           // its folder is gone
  EXPECT_EQ(IntegrationDevice(s), "CS1DEVIC");  // typed text, 8 characters
}

TEST(AppSettings, EachSaveWritesItsOwnKeys) {
  TempDir dir;
  IniFile ini(dir / "q.ini");
  MapSecrets secrets;
  GeminiKeyStore keys(&secrets, nullptr);
  AppSettings s;
  s.fontSize = 9;
  s.targetKind = 2;
  s.width = 1000;
  s.recentFiles = {"/w/a.sxb", "", "", ""};
  SavePreferences(ini, s, keys);
  EXPECT_EQ(ini.ReadInteger("Font", "Size", 0), 9);
  EXPECT_EQ(ini.ReadInteger("Integration", "Target", 0), 2);
  EXPECT_FALSE(ini.ValueExists("Window", "Width"));
  EXPECT_FALSE(ini.ValueExists("Recent", "File1"));

  TempDir dir2;
  IniFile ini2(dir2 / "q.ini");
  SaveSession(ini2, s, keys);
  EXPECT_EQ(ini2.ReadInteger("Window", "Width", 0), 1000);
  EXPECT_EQ(ini2.ReadString("Recent", "File1"), "/w/a.sxb");
  EXPECT_EQ(ini2.ReadString("DataDSK", "DSK4"), "");
  EXPECT_TRUE(ini2.ValueExists("Gemini", "URL"));
  EXPECT_FALSE(ini2.ValueExists("Font", "Size"));
  EXPECT_FALSE(ini2.ValueExists("Integration", "Target"));
}

TEST(AppSettings, FolderShortcutsAloneAndUncut) {
  TempDir dir;
  const fs::path longDir = dir / std::string(100, 'd') / std::string(100, 'e');
  fs::create_directories(longDir);
  IniFile ini(dir / "q.ini");
  ini.WriteInteger("Font", "Size", 11);
  AppSettings s;
  s.fontSize = 20;
  s.width = 999;
  s.dataDisks[0] = {"LastDir", longDir.string() + "/"};
  s.dataDisks[3] = {"GAMES", (longDir / "x").string()};
  SaveDataDisks(ini, s);
  EXPECT_EQ(ini.ReadString("DataDSK", "DSK3"), "GAMES");
  // Nothing but the shortcuts is written.
  EXPECT_EQ(ini.ReadInteger("Font", "Size", 0), 11);
  EXPECT_FALSE(ini.ValueExists("Window", "Width"));
  const AppSettings back = LoadAppSettings(ini);
  EXPECT_EQ(back.dataDisks[0].name, "LastDir");
  EXPECT_EQ(back.dataDisks[0].path, longDir.string() + "/");  // longer than 128 characters, whole
  EXPECT_EQ(back.dataDisks[3].path, (longDir / "x").string());
}

// The key is stored in the background: the file refers to it only once the
// store has answered, and is reloaded then, so keys written meanwhile stay.
TEST_F(KeyStores, ReferenceWrittenWhenTheStoreSucceeded) {
  s.geminiKey = "k-123";
  SaveSession(ini, s, keys);
  EXPECT_TRUE(keys.busy());
  EXPECT_EQ(ApiKey(), "");
  IniFile other(dir / "q.ini");
  other.WriteString("Font", "Size", "17");
  secrets.Answer(true);
  EXPECT_FALSE(keys.busy());
  EXPECT_EQ(ApiKey(), kRef);
  EXPECT_EQ(IniFile(dir / "q.ini").ReadInteger("Font", "Size", 0), 17);
  std::string text;
  ASSERT_TRUE(ReadFileBytes(dir / "q.ini", text));
  EXPECT_EQ(text.find("k-123"), std::string::npos);
  EXPECT_TRUE(warnings.empty());
  std::string warning;
  GeminiKeyStore next(&secrets, warn);
  EXPECT_EQ(next.Read(ini, &warning), "k-123");
  EXPECT_EQ(warning, "");
  // The same key again is not stored again (the next run's close neither).
  SaveSession(ini, s, keys);
  SavePreferences(ini, s, next);
  EXPECT_TRUE(secrets.pending.empty());
}

// A refused (or cancelled, or unanswered) store keeps the file as it was, so
// the next start reads the key stored before; the key stays for this run and
// is not offered again.
TEST_F(KeyStores, RefusedStoreWarnsAndLeavesTheFile) {
  for (const std::string& before : {std::string(), std::string("old-plain"), kRef}) {
    ini.WriteString("Gemini", "API-Key", before);
    warnings.clear();
    GeminiKeyStore store(&secrets, warn);
    store.Read(ini, nullptr);
    s.geminiKey = "k-new";
    SavePreferences(ini, s, store);
    secrets.Answer(false);
    EXPECT_EQ(warnings, std::vector<std::string>{kKeyStoreMissing}) << before;
    EXPECT_EQ(ApiKey(), before);
    EXPECT_FALSE(store.busy());
    SaveSession(ini, s, store);
    EXPECT_TRUE(secrets.pending.empty()) << before;
  }
}

TEST_F(KeyStores, WithoutAStoreTheKeyIsKeptForThisRunOnly) {
  ini.WriteString("Gemini", "API-Key", kRef);
  GeminiKeyStore none(nullptr, warn);
  std::string warning;
  EXPECT_EQ(none.Read(ini, &warning), "");
  EXPECT_EQ(warning, kKeyStoreMissing);
  s.geminiKey = "k-456";
  SavePreferences(ini, s, none);
  EXPECT_EQ(warnings, std::vector<std::string>{kKeyStoreMissing});
  EXPECT_EQ(ApiKey(), kRef);
  // A key that could not be read is not removed by an empty key.
  s.geminiKey.clear();
  SaveSession(ini, s, none);
  EXPECT_EQ(ApiKey(), kRef);
}

// Keys handed in while a store runs wait for it; the newest decides what the
// file refers to. An empty key drops the reference at once and removes the
// stored key after the store running.
TEST_F(KeyStores, NewerKeysWaitForTheRunningStore) {
  s.geminiKey = "k-1";
  SavePreferences(ini, s, keys);
  s.geminiKey = "k-2";
  SavePreferences(ini, s, keys);
  ASSERT_EQ(secrets.pending.size(), 1u);
  secrets.Answer(true);
  EXPECT_EQ(ApiKey(), "");  // k-1 is no longer wanted
  ASSERT_EQ(secrets.pending.size(), 1u);
  EXPECT_EQ(secrets.pending.front().value, "k-2");
  secrets.Answer(true);
  EXPECT_EQ(ApiKey(), kRef);
  EXPECT_EQ(secrets.entries["Gemini/API-Key"], "k-2");

  s.geminiKey = "k-3";
  SavePreferences(ini, s, keys);
  s.geminiKey.clear();
  SaveSession(ini, s, keys);
  EXPECT_EQ(ApiKey(), "");  // at once
  secrets.Answer(true);
  EXPECT_EQ(ApiKey(), "");
  ASSERT_EQ(secrets.pending.size(), 1u);
  EXPECT_EQ(secrets.pending.front().value, "");
  secrets.Answer(true);
  EXPECT_TRUE(secrets.entries.empty());
  EXPECT_EQ(ApiKey(), "");
  EXPECT_TRUE(warnings.empty());

  // Cleared and set again while its store runs: the reference comes back.
  s.geminiKey = "k-4";
  SavePreferences(ini, s, keys);
  s.geminiKey.clear();
  SavePreferences(ini, s, keys);
  s.geminiKey = "k-4";
  SavePreferences(ini, s, keys);
  secrets.Answer(true);
  EXPECT_TRUE(secrets.pending.empty());
  EXPECT_EQ(ApiKey(), kRef);
}

// An answer that comes after the window (and its key store) is gone changes
// nothing.
TEST_F(KeyStores, LateAnswerAfterTheStoreIsGone) {
  {
    GeminiKeyStore gone(&secrets, warn);
    s.geminiKey = "k-late";
    SaveSession(ini, s, gone);
  }
  secrets.Answer(true);
  EXPECT_EQ(ApiKey(), "");
}

TEST(AppSettings, RecentFilesMoveToTheFront) {
  AppSettings s;
  s.recentFiles = {"a", "b", "c", "d"};
  AddRecentFile(s, "c");
  EXPECT_EQ(s.recentFiles, (std::vector<std::string>{"c", "a", "b", "d"}));
  AddRecentFile(s, "e");
  EXPECT_EQ(s.recentFiles, (std::vector<std::string>{"e", "c", "a", "b"}));
  s.recentFiles = {"x"};
  AddRecentFile(s, "");
  EXPECT_EQ(s.recentFiles, (std::vector<std::string>{"x", "", "", ""}));
}

TEST(ProjectSettings, DefaultsDeriveFromTheSxbName) {
  TempDir dir;
  IniFile ini(dir / "p.xbp");
  ProjectSettings p = LoadProjectSettings(ini, "/w/game.sxb", "/fiad");
  EXPECT_EQ(p.sxbFile, "/w/game.sxb");
  EXPECT_EQ(p.xbTextFile, "/w/game.xb");
  EXPECT_EQ(p.programFile, "/fiad/game");
  EXPECT_EQ(p.mergeFile, "/fiad/game-M");
  EXPECT_EQ(p.crossRefFile, "/w/game.vxr");
  EXPECT_EQ(p.charSetFile, "/w/game.cset");
  EXPECT_EQ(p.lineStart, "100");
  EXPECT_EQ(p.subStart, "30000");
  EXPECT_EQ(p.memBase, "auto");
  EXPECT_EQ(p.verbosity, 3);
  EXPECT_TRUE(p.writeProgram);
  EXPECT_TRUE(p.debugLines);
  EXPECT_TRUE(p.standardLibrary);
  EXPECT_EQ(p.cartPatch.devBase, -1);
}

TEST(ProjectSettings, SavedAndReadBack) {
  TempDir dir;
  IniFile ini(dir / "p.xbp");
  ProjectSettings p;
  p.sxbFile = "/w/a.sxb";
  p.xbTextFile = "/w/a.xb";
  p.lineStart = "200";
  p.verbosity = 5;
  p.headerFormat = 1;
  p.packages = ";one.xbpkg;two.xbpkg";
  p.command = "cp %XB% /tmp";
  p.commandActive = true;
  p.runScript = {{"RUN", "", "X"}, true};
  p.cartPatch.devPath = "/c/dev.bin";
  p.cartPatch.relBase = 0x6000;
  p.cartPatch.relPad = true;
  SaveProjectSettings(ini, p);
  EXPECT_EQ(ini.ReadString("Files", "SXB"), "/w/a.sxb");
  EXPECT_EQ(ini.ReadString("Param", "LineStart"), "200");
  EXPECT_EQ(ini.ReadString("IntRun", "Line0"), "RUN");
  EXPECT_FALSE(ini.ValueExists("CartPatch", "CartRelPath"));  // unset values are left out
  ProjectSettings q = LoadProjectSettings(IniFile(dir / "p.xbp"), "/w/a.sxb", "");
  EXPECT_EQ(q.lineStart, "200");
  EXPECT_EQ(q.verbosity, 5);
  EXPECT_EQ(q.headerFormat, 1);
  EXPECT_EQ(q.packages, p.packages);
  EXPECT_EQ(q.command, p.command);
  EXPECT_TRUE(q.commandActive);
  EXPECT_TRUE(q.runScript.autoRun);
  EXPECT_FALSE(q.loadScript.autoRun);
  EXPECT_EQ(q.cartPatch.devPath, "/c/dev.bin");
  EXPECT_EQ(q.cartPatch.relBase, 0x6000);
  EXPECT_TRUE(q.cartPatch.relPad);

  // Clearing a patch value removes its key.
  p.cartPatch = CartPatchSettings();
  SaveProjectSettings(ini, p);
  EXPECT_FALSE(ini.ValueExists("CartPatch", "CartDevPath"));
  EXPECT_FALSE(ini.ValueExists("CartPatch", "CartRelPad"));
}

TEST(ProjectSettings, VerbosityKeptInRange) {
  TempDir dir;
  IniFile ini(dir / "p.xbp");
  ini.WriteInteger("Param", "Verbose", 9);
  EXPECT_EQ(LoadProjectSettings(ini, "a.sxb", "").verbosity, 5);
  ini.WriteInteger("Param", "Verbose", -2);
  EXPECT_EQ(LoadProjectSettings(ini, "a.sxb", "").verbosity, 0);
}
