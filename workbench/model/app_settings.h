#pragma once
// The application settings ("quorvel.ini" beside the program) as one typed
// struct. Load reads every key; the Preferences dialog edits a copy, and OK
// stores it (SavePreferences); the window's place, the folder shortcuts, the
// recent files and the AI model are stored when the window closes
// (SaveSession). Each save first reloads the file and writes its keys as one
// write, so keys another running workbench stored meanwhile stay.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/data_disks.h"

class IniFile;
class SecretStore;

inline constexpr int kDefaultFontSize = 14;
inline constexpr size_t kRecentFileCount = 4;
inline constexpr int kTargetKindCount = 5;  // None, Classic99, class name, window title, named pipe

struct AppSettings {
  int fontSize = kDefaultFontSize;
  // Window place and size.
  int left = 1;
  int top = 1;
  int height = 640;
  int width = 800;
  // Compiler and assembler.
  std::string asmPath;
  std::string asmIncludeDir;  // the compiler runtime folder
  bool asmListing = false;
  int asmTimeout = 30;
  // Environment.
  std::string fiadDir;
  bool mem32k = true;
  // Emulator integration.
  int fileNameConvention = 1;  // 0 dots kept, 1 dots and slashes toggled, -1 none chosen
  int targetKind = 0;          // -1: none of the list
  std::string targetId = "TIWndClass";
  std::string delayText = "20";
  int deviceIndex = 3;     // -1: the typed text
  std::string deviceText;  // the typed device, kept when it is no list item
  bool xbToClipboard = false;
  // The AI service.
  std::string geminiUrl = "https://generativelanguage.googleapis.com/v1/models/";
  std::string geminiKey;  // kept in the secret store, never in the file
  std::string geminiModel;
  // The TIFILES Editor's folder shortcuts (shared with it) and recent files.
  DataDiskShortcuts dataDisks;
  std::vector<std::string> recentFiles;  // kRecentFileCount entries, empty ones included
};

// The devices of the Integration "Device" box, in order.
const std::vector<std::string>& IntegrationDevices();
// The device the scripts use: the chosen list item, else the typed text; at
// most 8 characters.
std::string IntegrationDevice(const AppSettings& s);

// Reads every key (a missing or unreadable value gives the default; a font
// size of 0 or less gives the default; a choice outside its list gives -1; a
// folder shortcut whose folder is gone is emptied). The AI key is not read here (see GeminiKeyStore).
AppSettings LoadAppSettings(const IniFile& ini);
// What the Preferences dialog's OK stores, and the AI key through keys.
class GeminiKeyStore;
void SavePreferences(IniFile& ini, const AppSettings& s, GeminiKeyStore& keys);
// What the closing window stores, and the AI key through keys.
void SaveSession(IniFile& ini, const AppSettings& s, GeminiKeyStore& keys);
// The folder shortcuts alone, as the TIFILES Editor leaves them.
void SaveDataDisks(IniFile& ini, const AppSettings& s);
// Moves fileName to the front of the recent files (no duplicates), keeping
// kRecentFileCount entries.
void AddRecentFile(AppSettings& s, const std::string& fileName);

// The AI key in the per-user secret store: the settings file holds only a
// reference to it. An older plain key is used unchanged and stored in the
// secret store at the next write.
class GeminiKeyStore {
 public:
  // warn: how a warning about the key is reported (kKeyStoreMissing when a
  // key could only be kept for this run); it may come after Write returned.
  using Warn = std::function<void(const std::string& warning)>;
  GeminiKeyStore(SecretStore* secrets, Warn warn);
  GeminiKeyStore(const GeminiKeyStore&) = delete;
  GeminiKeyStore& operator=(const GeminiKeyStore&) = delete;
  // The key the stored value refers to; empty (and a warning in warning)
  // when the secret store cannot be reached.
  std::string Read(const IniFile& ini, std::string* warning);
  // Stores key when it differs from the key read or last handed in (a key
  // the store refused is not offered again in this run). The store works in
  // the background, so the caller never waits for it (it may ask the user
  // to unlock it): once it has stored the key, the settings file is reloaded
  // and gets the reference; a refused, cancelled or unanswered store leaves
  // the file as it was and warns. Without a secret store the key is kept for
  // this run only: a warning, the file unchanged. An empty key clears the
  // reference at once and removes the stored key in the background; while
  // the key could not be read at start, an empty key changes nothing. ini
  // must outlive this object.
  void Write(IniFile& ini, const std::string& key);
  // A store started by Write has not answered yet.
  bool busy() const { return busy_; }

 private:
  void Start(IniFile& ini, const std::string& key);
  void Finished(IniFile& ini, const std::string& key, bool ok);

  SecretStore* secrets_;
  Warn warn_;
  bool unreachable_ = false;  // the file refers to a key that could not be read
  // The key the file stands for (read, or last handed to Write); none: an
  // older plain key, stored at the next write.
  std::optional<std::string> known_ = std::string();
  bool busy_ = false;
  std::optional<std::string> queued_;  // handed in while a store was running
  // Answers that come after this object is gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
