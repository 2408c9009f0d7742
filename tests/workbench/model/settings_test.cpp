// The application and project settings: every key read with its default,
// the groups of keys each save writes, the AI key through the secret store,
// and the project file's keys, scripts and cartridge values.
#include <gtest/gtest.h>

#include <map>

#include "../../common/test_support.h"
#include "common/ini_file.h"
#include "workbench/model/app_settings.h"
#include "workbench/model/project_settings.h"
#include "workbench/model/secret_store.h"

namespace fs = std::filesystem;

namespace {

class MapSecrets : public SecretStore {
 public:
  bool available = true;
  std::map<std::string, std::string> entries;
  std::optional<std::string> Read(const std::string& name, std::string*) override {
    if (!available || !entries.count(name)) return std::nullopt;
    return entries[name];
  }
  bool Write(const std::string& name, const std::string& value, std::string*) override {
    if (!available) return false;
    entries[name] = value;
    return true;
  }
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
  GeminiKeyStore keys(&secrets);
  AppSettings s;
  s.fontSize = 9;
  s.targetKind = 2;
  s.width = 1000;
  s.recentFiles = {"/w/a.sxb", "", "", ""};
  SavePreferences(ini, s, keys, nullptr);
  EXPECT_EQ(ini.ReadInteger("Font", "Size", 0), 9);
  EXPECT_EQ(ini.ReadInteger("Integration", "Target", 0), 2);
  EXPECT_FALSE(ini.ValueExists("Window", "Width"));
  EXPECT_FALSE(ini.ValueExists("Recent", "File1"));

  TempDir dir2;
  IniFile ini2(dir2 / "q.ini");
  SaveSession(ini2, s, keys, nullptr);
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

TEST(AppSettings, KeyOnlyInTheSecretStore) {
  TempDir dir;
  IniFile ini(dir / "q.ini");
  MapSecrets secrets;
  GeminiKeyStore keys(&secrets);
  AppSettings s;
  s.geminiKey = "k-123";
  std::string warning;
  SaveSession(ini, s, keys, &warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(ini.ReadString("Gemini", "API-Key"), std::string(kSecretRefPrefix) + "Gemini/API-Key");
  EXPECT_EQ(keys.Read(ini, &warning), "k-123");

  // Without a store the key is kept for this run only; the file keeps its value.
  GeminiKeyStore none(nullptr);
  s.geminiKey = "k-456";
  SavePreferences(ini, s, none, &warning);
  EXPECT_EQ(warning, kKeyStoreMissing);
  EXPECT_EQ(ini.ReadString("Gemini", "API-Key"), std::string(kSecretRefPrefix) + "Gemini/API-Key");
  warning.clear();
  EXPECT_EQ(none.Read(ini, &warning), "");
  EXPECT_EQ(warning, kKeyStoreMissing);
  // A key that could not be read is not removed by an empty key.
  s.geminiKey.clear();
  SaveSession(ini, s, none, nullptr);
  EXPECT_EQ(ini.ReadString("Gemini", "API-Key"), std::string(kSecretRefPrefix) + "Gemini/API-Key");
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
