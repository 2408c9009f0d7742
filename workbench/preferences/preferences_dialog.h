#pragma once
// The Preferences dialog: editor font size and build environment, the
// emulator Integration target, compiler and assembler, and the AI service.
//
// The dialog edits a copy of the application settings: the main window shows
// them (ShowSettings) before the dialog runs and takes them back after an OK
// (StoreSettings). Cancel (and Escape) puts every control back to its value
// when the dialog was shown, so nothing changes.
//
// Its own actions: the emulator patch scripts "lib/*.patch" of the program
// folder, sent line by line through the patch sender; the INCLUDE upkeep of
// zelk's settings file when the compiler runtime folder changes (on leaving
// that field, on OK and on Cancel); the assembler path check; the TLS report.
#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct AppSettings;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

// Texts of the dialog, shared by the code and its tests.
namespace prefs_text {
inline constexpr const char* kCaption = "Preferences";
inline constexpr const char* kPatchCaption = "Quorvel Patching";
inline constexpr const char* kPatchConfirm = "Make sure your emulator is ready to receive commands to patch.";
inline constexpr const char* kPatchCompleted = "Patching completed.";
inline constexpr const char* kPatchStopped1 = "Patching stopped: line ";
inline constexpr const char* kPatchStopped2 = " of ";
inline constexpr const char* kPatchStopped3 = " did not reach the emulator.";
inline constexpr const char* kWarning1 = "Warning: ";
inline constexpr const char* kWarning2 = " not found!";
inline constexpr const char* kDefaultDelay = "20";
inline constexpr const char* kDefaultTargetId = "TIWndClass";
inline constexpr const char* kKeyPageUrl = "https://aistudio.google.com/app/apikey";
inline constexpr int kPatchLineMax = 255;
inline constexpr int kPatchWaitLoad = 3000;  // after OLD and SAVE lines
inline constexpr int kPatchWaitLine = 500;   // after every other line
}  // namespace prefs_text

class PreferencesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PreferencesDialog(QWidget* parent = nullptr);

  // Sends one line of a patch script to the emulator (paste and Return);
  // returns false when the line did not reach it (no emulator window found).
  using PatchSender = std::function<bool(const std::string& line)>;
  void SetPatchSender(PatchSender sender) { patch_sender_ = std::move(sender); }

  // How the dialog talks to the user and waits; replaced in tests.
  struct UiHooks {
    std::function<void(const std::string& text)> message;
    std::function<bool(const std::string& caption, const std::string& text)> confirm;  // Yes?
    std::function<void(int ms)> wait;  // sleeps on the GUI thread, user input held back
  };
  void SetUiHooks(UiHooks hooks);
  // The program folder (the executable's folder unless set).
  void SetProgramDir(const std::filesystem::path& dir) { program_dir_ = dir; }

  // Values of the controls: 8-bit texts; file and folder names are the
  // file system's bytes.
  int EditorFontSize() const;
  void SetEditorFontSize(int size);
  bool Mem32k() const;
  void SetMem32k(bool on);
  std::string FiadDir() const;
  void SetFiadDir(const std::string& dir);
  int TargetKind() const;  // 0 "None" ... 4 "Named Pipe <ID>"
  void SetTargetKind(int kind);
  std::string TargetId() const;
  void SetTargetId(const std::string& id);
  std::string DelayText() const;
  void SetDelayText(const std::string& text);
  int DeviceIndex() const;  // -1 when the text is not one of the items
  std::string DeviceText() const;
  void SetDeviceIndex(int index);
  void SetDeviceText(const std::string& text);
  bool XbToClipboard() const;
  void SetXbToClipboard(bool on);
  int FileNameConvention() const;  // item of "Filename Convention"
  void SetFileNameConvention(int item);
  std::string AsmPath() const;
  void SetAsmPath(const std::string& path);
  std::string AsmIncludeDir() const;
  void SetAsmIncludeDir(const std::string& dir);
  bool AsmListing() const;
  void SetAsmListing(bool on);
  int AsmTimeout() const;
  void SetAsmTimeout(int seconds);
  std::string GeminiUrl() const;
  void SetGeminiUrl(const std::string& url);
  std::string GeminiKey() const;
  void SetGeminiKey(const std::string& key);
  // All values at once.
  void ShowSettings(const AppSettings& s);
  void StoreSettings(AppSettings& s) const;
  // Enables or disables the Integration group (enabled again at each showing).
  void SetIntegrationEnabled(bool on);

  // The runtime folder text at the last showing, or as last written to the
  // assembler's include list.
  const std::string& PrevIncludeDir() const { return prev_include_dir_; }

 public slots:
  void accept() override;
  void reject() override;

  void PrepareShowing();
  void ShowExampleSize(int value);
  void TargetChosen(int index);
  void CheckDelay();
  void CheckAssemblerPath();
  void UpdateRuntimeInclude();
  void SendPatch();
  void ShowTlsLibraries();
  void OpenKeyPage();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Snapshot {
    int font_size, target, device_index, file_conv, timeout;
    bool mem32k, xb_copy, listing;
    QString fiad, target_id, delay, device_text, asm_path, inc_dir, url, key;
  };
  Snapshot Take() const;
  void Restore(const Snapshot& s);
  void Message(const std::string& text);
  // A line edit with a "..." button beside it that calls browse.
  QLineEdit* BrowseEdit(QWidget* parent, const char* name, QWidget** row, std::function<void(QLineEdit*)> browse);
  std::function<void(QLineEdit*)> FolderBrowser(const QString& title);
  void FillPatchList();

  QTabWidget* pages_ = nullptr;
  QWidget *generalPage_ = nullptr, *integrationPage_ = nullptr, *compilerPage_ = nullptr, *geminiPage_ = nullptr;
  QSpinBox* fontSizeBox_ = nullptr;
  QLabel* exampleLabel_ = nullptr;
  QCheckBox* memory32kBox_ = nullptr;
  QLineEdit* fiadDirEdit_ = nullptr;
  QGroupBox* integrationGroup_ = nullptr;
  QGroupBox* targetGroup_ = nullptr;
  QButtonGroup* targetButtons_ = nullptr;
  QLineEdit* targetIdEdit_ = nullptr;
  QLineEdit* delayEdit_ = nullptr;
  QComboBox* deviceBox_ = nullptr;
  QCheckBox* xbToClipboardBox_ = nullptr;
  QGroupBox* fileNameConventionGroup_ = nullptr;
  QButtonGroup* fileNameConventionButtons_ = nullptr;
  QLineEdit* assemblerEdit_ = nullptr;
  QLineEdit* runtimeDirEdit_ = nullptr;
  QCheckBox* listingBox_ = nullptr;
  QSpinBox* timeoutBox_ = nullptr;
  QComboBox* patchList_ = nullptr;
  QPushButton* patchButton_ = nullptr;
  QLineEdit* geminiUrlEdit_ = nullptr;
  QLineEdit* geminiKeyEdit_ = nullptr;
  QLabel* keyPageLink_ = nullptr;
  QLabel* tlsBackendLabel_ = nullptr;
  QLabel* openSslLabel_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;

  std::string prev_include_dir_;
  // True while the INCLUDE list is being updated: the focus leaving the
  // field for the update's own message box must not start a second update.
  bool updating_include_ = false;
  Snapshot shown_{};
  PatchSender patch_sender_;
  UiHooks ui_;
  std::filesystem::path program_dir_;
};
