/*
 * Maps ProjectSettings to and from the project's INI file. Plain keys go through the kProjectKeys
 * table and the generic settings-table loader and saver. The three Integration scripts go through
 * kScripts. The cartridge patcher's section is handled by hand, because its unset values are
 * deleted rather than written. Loading derives the file-name defaults from the SXB name first;
 * saving reloads the file and writes everything inside one batch.
 */
#include "workbench/model/project_settings.h"

#include <algorithm>

#include "common/ini_file.h"
#include "workbench/integration/integration_script.h"
#include "workbench/model/project_rules.h"
#include "workbench/model/settings_table.h"

namespace {

// Names used by more than one function are constants so that loading and saving spell them alike.
constexpr char kBuild[] = "Build";
constexpr char kSize[] = "Size";
constexpr char kCartPatch[] = "CartPatch";
constexpr char kCartDevPath[] = "CartDevPath";
constexpr char kCartRelPath[] = "CartRelPath";
constexpr char kCartDevBase[] = "CartDevBase";
constexpr char kCartRelBase[] = "CartRelBase";
constexpr char kCartRelPad[] = "CartRelPad";

// Each entry keeps the default groups value ~0u, so the ~0u passed on save writes every key in the
// table.
const SettingKey<ProjectSettings> kProjectKeys[] = {
    {"Files", "XBtxt", &ProjectSettings::xbTextFile},
    {"Files", "XB", &ProjectSettings::programFile},
    {"Files", "SXB", &ProjectSettings::sxbFile},
    {"Files", "Merge", &ProjectSettings::mergeFile},
    {"Files", "VXRef", &ProjectSettings::crossRefFile},
    {"Files", "CharSet", &ProjectSettings::charSetFile},
    {kBuild, "Token", &ProjectSettings::writeProgram},
    {kBuild, "Merge", &ProjectSettings::writeMerge},
    {kBuild, kSize, &ProjectSettings::programSize},
    {"Param", "LineStart", &ProjectSettings::lineStart},
    {"Param", "LineInc", &ProjectSettings::lineIncrement},
    {"Param", "LineGOSUB", &ProjectSettings::gosubStart},
    {"Param", "LineSUB", &ProjectSettings::subStart},
    {"Param", "MemBase", &ProjectSettings::memBase},
    {"Param", "TiBas", &ProjectSettings::tiBasic},
    {"Param", "Verbose", &ProjectSettings::verbosity},
    {"Param", "Format", &ProjectSettings::headerFormat},
    {"Param", "Debug", &ProjectSettings::debugLines},
    {"Param", "GeminiMode", &ProjectSettings::geminiMode},
    {"Lib", "User", &ProjectSettings::userLibrary},
    {"Lib", "Standard", &ProjectSettings::standardLibrary},
    {"Lib", "LCLink", &ProjectSettings::lowerCaseLink},
    {"Lib", "Libs", &ProjectSettings::packages},
    {"PostProc", "Command", &ProjectSettings::command},
    {"PostProc", "Active", &ProjectSettings::commandActive},
};

// A pointer to member lets one loop load or save each script's lines and Auto box.
struct ScriptSection {
  const char* section;
  IntegrationScriptSettings ProjectSettings::*script;
};
const ScriptSection kScripts[] = {
    {"IntLoad", &ProjectSettings::loadScript},
    {"IntRun", &ProjectSettings::runScript},
    {"IntCompile", &ProjectSettings::compileScript},
};

// Truncates by bytes, keeping the patcher paths within their 128-character limit.
std::string Cut(const std::string& s, size_t max) { return s.size() > max ? s.substr(0, max) : s; }

// A value written when set, removed otherwise, so clearing it is saved too.
void WriteOrDelete(IniFile& ini, const char* key, const std::string& value) {
  // All WriteOrDelete calls act on the CartPatch section only.
  if (!value.empty()) ini.WriteString(kCartPatch, key, value);
  else
    ini.DeleteKey(kCartPatch, key);
}
// -1 is the unset value, matching both the struct's default and the read default used when
// loading.
void WriteOrDelete(IniFile& ini, const char* key, int value) {
  if (value != -1) ini.WriteInteger(kCartPatch, key, value);
  else
    ini.DeleteKey(kCartPatch, key);
}

}  // namespace

ProjectSettings LoadProjectSettings(const IniFile& ini, const std::string& sxbFile, const std::string& fiadDir) {
  // Only the file names get defaults derived from the SXB name; every other default is the field's
  // value in a default-made ProjectSettings.
  ProjectSettings defaults;
  const DerivedNames d = DeriveNames(sxbFile, fiadDir);
  defaults.sxbFile = sxbFile;
  defaults.xbTextFile = d.xbText;
  defaults.programFile = d.program;
  defaults.mergeFile = d.merge;
  defaults.crossRefFile = d.crossRef;
  defaults.charSetFile = d.charSet;
  ProjectSettings p;
  LoadSettingKeys<ProjectSettings>(ini, kProjectKeys, defaults, p);
  // A stored verbosity of 9 loads as 5, and -2 loads as 0.
  p.verbosity = std::clamp(p.verbosity, 0, 5);
  for (const ScriptSection& s : kScripts)
    LoadIntegrationScript(ini, s.section, (p.*s.script).lines, (p.*s.script).autoRun);
  CartPatchSettings& c = p.cartPatch;
  // Paths longer than 128 characters are cut on reading, so the struct never holds more.
  c.devPath = Cut(ini.ReadString(kCartPatch, kCartDevPath), 128);
  c.relPath = Cut(ini.ReadString(kCartPatch, kCartRelPath), 128);
  // Missing base keys read as -1, the unset value that saving deletes again.
  c.devBase = ini.ReadInteger(kCartPatch, kCartDevBase, -1);
  c.relBase = ini.ReadInteger(kCartPatch, kCartRelBase, -1);
  c.relPad = ini.ReadBool(kCartPatch, kCartRelPad, false);
  return p;
}

void SaveProjectSettings(IniFile& ini, const ProjectSettings& p) {
  ini.Reload();               // keys written to the file since it was opened stay
  IniFile::Batch batch(ini);  // one write of the project file
  // The ~0u mask selects every save group.
  SaveSettingKeys<ProjectSettings>(ini, kProjectKeys, p, ~0u);
  for (const ScriptSection& s : kScripts)
    SaveIntegrationScript(ini, s.section, (p.*s.script).lines, (p.*s.script).autoRun);
  const CartPatchSettings& c = p.cartPatch;
  WriteOrDelete(ini, kCartDevPath, c.devPath);
  WriteOrDelete(ini, kCartRelPath, c.relPath);
  WriteOrDelete(ini, kCartDevBase, c.devBase);
  WriteOrDelete(ini, kCartRelBase, c.relBase);
  // RelPad is written only while RelBase is set and removed otherwise, so it never remains in the
  // file without its base.
  if (c.relBase != -1) ini.WriteBool(kCartPatch, kCartRelPad, c.relPad);
  else
    ini.DeleteKey(kCartPatch, kCartRelPad);
  // Everything written since the batch began reaches the file through this one commit.
  batch.Commit();
}

void SaveProgramSize(IniFile& ini, int programSize) {
  // Reloads before writing the single Build/Size key, the same way SaveProjectSettings does.
  ini.Reload();
  ini.WriteInteger(kBuild, kSize, programSize);
}
