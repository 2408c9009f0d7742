#include "workbench/model/app_settings.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "common/file_util.h"
#include "common/ini_file.h"
#include "workbench/model/secret_store.h"
#include "workbench/model/settings_table.h"

namespace {

constexpr unsigned kPreferences = 1;  // stored by the Preferences dialog's OK
constexpr unsigned kSession = 2;      // stored when the window closes

constexpr char kGemini[] = "Gemini";
constexpr char kApiKey[] = "API-Key";
constexpr char kDataDsk[] = "DataDSK";
constexpr char kRecent[] = "Recent";
// The name of the secret store entry that holds the AI key.
constexpr char kSecretName[] = "Gemini/API-Key";

const SettingKey<AppSettings> kAppKeys[] = {
    {"Font", "Size", &AppSettings::fontSize, kPreferences},
    {"Window", "Left", &AppSettings::left, kSession},
    {"Window", "Top", &AppSettings::top, kSession},
    {"Window", "Height", &AppSettings::height, kSession},
    {"Window", "Width", &AppSettings::width, kSession},
    {"Integration", "Target", &AppSettings::targetKind, kPreferences},
    {"Integration", "TargetID", &AppSettings::targetId, kPreferences},
    {"Integration", "Delay", &AppSettings::delayText, kPreferences},
    {"Integration", "Device", &AppSettings::deviceIndex, kPreferences},
    {"Integration", "DeviceText", &AppSettings::deviceText, kPreferences},
    {"Integration", "XBCopy", &AppSettings::xbToClipboard, kPreferences},
    {"Integration", "FileConv", &AppSettings::fileNameConvention, kPreferences},
    {"Environment", "Mem32k", &AppSettings::mem32k, kPreferences},
    {"Environment", "FIAD", &AppSettings::fiadDir, kPreferences},
    {"Assembler", "Path", &AppSettings::asmPath, kPreferences},
    {"Assembler", "Include", &AppSettings::asmIncludeDir, kPreferences},
    {"Assembler", "List", &AppSettings::asmListing, kPreferences},
    {"Assembler", "TimeOut", &AppSettings::asmTimeout, kPreferences},
    {kGemini, "URL", &AppSettings::geminiUrl, kPreferences | kSession},
    {kGemini, "Model", &AppSettings::geminiModel, kSession},
};

bool IsReference(const std::string& stored) { return stored.rfind(kSecretRefPrefix, 0) == 0; }

std::string Cut(const std::string& s, size_t max) { return s.size() > max ? s.substr(0, max) : s; }

void SaveDataDiskKeys(IniFile& ini, const AppSettings& s) {
  for (size_t i = 0; i < s.dataDisks.size(); ++i) {
    std::string n = std::to_string(i);
    ini.WriteString(kDataDsk, "DSK" + n, s.dataDisks[i].name);
    ini.WriteString(kDataDsk, "Path" + n, s.dataDisks[i].path);
  }
}

void SaveSessionLists(IniFile& ini, const AppSettings& s) {
  SaveDataDiskKeys(ini, s);
  for (size_t i = 0; i < kRecentFileCount; ++i)
    ini.WriteString(kRecent, "File" + std::to_string(i + 1), i < s.recentFiles.size() ? s.recentFiles[i] : "");
}

}  // namespace

const std::vector<std::string>& IntegrationDevices() {
  static const std::vector<std::string> devices = {"DSK0", "DSK1", "DSK2", "DSK3", "DSK4", "DSK5", "DSK6", "DSK7",
                                                   "DSK8", "DSK9", "TIPI", "SCS1", "SCS2", "SCS3", "WDS1", "WDS2",
                                                   "WDS3", "HDX1", "HDX2", "HDX3", "IDE1", "IDE2", "IDE3"};
  return devices;
}

std::string IntegrationDevice(const AppSettings& s) {
  const auto& devices = IntegrationDevices();
  if (s.deviceIndex >= 0 && s.deviceIndex < static_cast<int>(devices.size()))
    return devices[static_cast<size_t>(s.deviceIndex)];
  return Cut(s.deviceText, 8);
}

AppSettings LoadAppSettings(const IniFile& ini) {
  AppSettings s;
  LoadSettingKeys<AppSettings>(ini, kAppKeys, AppSettings(), s);
  if (s.fontSize <= 0) s.fontSize = kDefaultFontSize;
  // Choices outside their lists choose nothing; a device that is no list item
  // is the typed text, unless that text is an item.
  if (s.targetKind < 0 || s.targetKind >= kTargetKindCount) s.targetKind = -1;
  if (s.fileNameConvention < 0 || s.fileNameConvention > 1) s.fileNameConvention = -1;
  const auto& devices = IntegrationDevices();
  if (s.deviceIndex >= 0 && s.deviceIndex < static_cast<int>(devices.size())) {
    s.deviceText = devices[static_cast<size_t>(s.deviceIndex)];
  } else {
    auto it = std::find(devices.begin(), devices.end(), s.deviceText);
    s.deviceIndex = it == devices.end() ? -1 : static_cast<int>(it - devices.begin());
  }
  for (size_t i = 0; i < s.dataDisks.size(); ++i) {
    std::string n = std::to_string(i);
    s.dataDisks[i].name = Cut(ini.ReadString(kDataDsk, "DSK" + n, "DSK" + n), kShortcutNameMax);
    std::string path = ini.ReadString(kDataDsk, "Path" + n);
    size_t slash = path.find_last_of("/\\");
    std::error_code ec;
    if (slash == std::string::npos || !fs::is_directory(FromWindowsName(path.substr(0, slash + 1)), ec)) path.clear();
    s.dataDisks[i].path = path;
  }
  s.recentFiles.clear();
  for (size_t i = 1; i <= kRecentFileCount; ++i)
    s.recentFiles.push_back(ini.ReadString(kRecent, "File" + std::to_string(i)));
  return s;
}

void SavePreferences(IniFile& ini, const AppSettings& s, GeminiKeyStore& keys) {
  ini.Reload();               // keys another running workbench wrote meanwhile stay
  IniFile::Batch batch(ini);  // one write of the settings file
  SaveSettingKeys<AppSettings>(ini, kAppKeys, s, kPreferences);
  keys.Write(ini, s.geminiKey);
  batch.Commit();
}

void SaveSession(IniFile& ini, const AppSettings& s, GeminiKeyStore& keys) {
  ini.Reload();
  IniFile::Batch batch(ini);
  SaveSettingKeys<AppSettings>(ini, kAppKeys, s, kSession);
  SaveSessionLists(ini, s);
  keys.Write(ini, s.geminiKey);
  batch.Commit();
}

void SaveDataDisks(IniFile& ini, const AppSettings& s) {
  ini.Reload();
  IniFile::Batch batch(ini);
  SaveDataDiskKeys(ini, s);
  batch.Commit();
}

void AddRecentFile(AppSettings& s, const std::string& fileName) {
  auto& r = s.recentFiles;
  if (!fileName.empty()) {
    r.erase(std::remove(r.begin(), r.end(), fileName), r.end());
    r.insert(r.begin(), fileName);
  }
  r.resize(kRecentFileCount);
}

GeminiKeyStore::GeminiKeyStore(SecretStore* secrets, Warn warn) : secrets_(secrets), warn_(std::move(warn)) {}

std::string GeminiKeyStore::Read(const IniFile& ini, std::string* warning) {
  const std::string stored = ini.ReadString(kGemini, kApiKey);
  known_ = std::string();
  if (stored.empty()) return {};
  if (!IsReference(stored)) {
    known_.reset();  // an older plain key: stored at the next write
    return stored;
  }
  std::optional<std::string> v;
  std::string err;
  if (secrets_) v = secrets_->Read(stored.substr(sizeof(kSecretRefPrefix) - 1), &err);
  if (!v) {
    // The reference stays in the file until a new key is stored, so a key
    // that cannot be reached in this run is not lost for the next one.
    unreachable_ = true;
    if (warning) *warning = secrets_ ? kKeyStoreReadFailed : kKeyStoreMissing;
    return {};
  }
  known_ = *v;
  return *v;
}

void GeminiKeyStore::Write(IniFile& ini, const std::string& key) {
  if (known_ == key) return;  // unchanged: not stored (or asked for) again
  if (key.empty() && unreachable_) return;
  known_ = key;
  if (key.empty()) {
    // The file stops referring to the key at once; the stored key is removed
    // after any store still running.
    const bool referred = IsReference(ini.ReadString(kGemini, kApiKey));
    ini.WriteString(kGemini, kApiKey, "");
    if (busy_) queued_ = key;
    else if (secrets_ && referred)
      Start(ini, key);
    return;
  }
  // No secret store: the key is kept for this run only and never written in
  // the clear; the file keeps what it held.
  if (!secrets_) {
    if (warn_) warn_(kKeyStoreMissing);
    return;
  }
  if (busy_) queued_ = key;
  else
    Start(ini, key);
}

void GeminiKeyStore::Start(IniFile& ini, const std::string& key) {
  busy_ = true;
  std::weak_ptr<bool> alive = alive_;
  secrets_->Write(kSecretName, key, [this, alive, &ini, key](bool ok, const std::string&) {
    if (alive.expired()) return;
    Finished(ini, key, ok);
  });
}

void GeminiKeyStore::Finished(IniFile& ini, const std::string& key, bool ok) {
  busy_ = false;
  // A newer key decides what the file refers to.
  if (queued_ && *queued_ != key) {
    const std::string next = *queued_;
    queued_.reset();
    Start(ini, next);
    return;
  }
  queued_.reset();
  if (key.empty()) return;  // the reference went at once; a stale entry harms nothing
  if (!ok) {
    // The file keeps what it held, so the next start reads the key stored
    // before; this run keeps the new one.
    if (warn_) warn_(kKeyStoreMissing);
    return;
  }
  unreachable_ = false;
  const std::string reference = std::string(kSecretRefPrefix) + kSecretName;
  try {
    ini.Reload();  // keys written since the save stay
    if (ini.ReadString(kGemini, kApiKey) != reference) ini.WriteString(kGemini, kApiKey, reference);
  } catch (const std::exception& e) {
    if (warn_) warn_(e.what());
  }
}
