#pragma once
// The application settings ("quorvel.ini" beside the program) as one typed
// struct. Load reads every key; the Preferences dialog edits a copy, and OK
// stores it (SavePreferences); the window's place, the folder shortcuts, the
// recent files and the AI model are stored when the window closes
// (SaveSession). Each save first reloads the file and writes its keys as one
// write, so keys another running workbench stored meanwhile stay.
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
// warning: set when the key could only be kept for this run.
class GeminiKeyStore;
void SavePreferences(IniFile& ini, const AppSettings& s, GeminiKeyStore& keys, std::string* warning);
// What the closing window stores, and the AI key through keys.
void SaveSession(IniFile& ini, const AppSettings& s, GeminiKeyStore& keys, std::string* warning);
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
  explicit GeminiKeyStore(SecretStore* secrets) : secrets_(secrets) {}
  // The key the stored value refers to; empty (and a warning in warning)
  // when the secret store cannot be reached.
  std::string Read(const IniFile& ini, std::string* warning);
  // Stores key; a warning (and no change of the file) when there is no
  // secret store. A key that could not be read at start stays untouched
  // while the key is empty.
  void Write(IniFile& ini, const std::string& key, std::string* warning);

 private:
  SecretStore* secrets_;
  bool unreachable_ = false;
};
