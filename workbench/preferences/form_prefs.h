#pragma once
// The Preferences dialog: editor font size and build environment, the
// emulator Integration target, compiler and assembler, and the AI service.
//
// The dialog holds no settings of its own beyond its controls: the main window
// copies its values in before showing it (Set...) and reads them back after an
// OK (the getters). Its Integration and 32K memory controls are the live store
// that the build and the script runner read. Cancel (and Escape) puts every
// control back to its value when the dialog was shown, so nothing changes.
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

class TFormPrefs : public QDialog {
  Q_OBJECT

 public:
  explicit TFormPrefs(QWidget* parent = nullptr);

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

  // Values of the controls. Texts are UTF-8.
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
  // Enables or disables the Integration group (enabled again at each showing).
  void SetIntegrationEnabled(bool on);

  // The runtime folder text at the last showing, or as last written to the
  // assembler's include list.
  const std::string& PrevIncludeDir() const { return prev_include_dir_; }

 public slots:
  void accept() override;
  void reject() override;

  void FormShow();
  void SpinEditFontSizeChange(int value);
  void RGIntTargetClick(int index);
  void EdIntDelExit();
  void EdAssemblerExit();
  void DirEditIncExit();
  void BnPatchClick();
  void tsGeminiShow();
  void StaticText4Click();
  void BitBtnOKClick();
  void BitBtn1Click();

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
  QWidget *tsGeneral = nullptr, *tsIntegration = nullptr, *tsCompiler = nullptr, *tsGemini = nullptr;
  QSpinBox* SpinEditFontSize = nullptr;
  QLabel* LabelExample = nullptr;
  QCheckBox* CbMemoryExp = nullptr;
  QLineEdit* DirEditFIAD = nullptr;
  QGroupBox* GroupIntegration = nullptr;
  QGroupBox* RGIntTarget = nullptr;
  QButtonGroup* target_buttons_ = nullptr;
  QLineEdit* EdIntStr = nullptr;
  QLineEdit* EdIntDel = nullptr;
  QComboBox* CbDevice = nullptr;
  QCheckBox* cbXBtoClipboard = nullptr;
  QGroupBox* rgWinFile = nullptr;
  QButtonGroup* file_conv_buttons_ = nullptr;
  QLineEdit* EdAssembler = nullptr;
  QLineEdit* DirEditInc = nullptr;
  QCheckBox* cbAsmList = nullptr;
  QSpinBox* SpinEditTimeout = nullptr;
  QComboBox* cbPatch = nullptr;
  QPushButton* BnPatch = nullptr;
  QLineEdit* edGeminiURL = nullptr;
  QLineEdit* edGeminiAPI = nullptr;
  QLabel* StaticText4 = nullptr;
  QLabel* stssleay = nullptr;
  QLabel* stlibeay = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtn1 = nullptr;

  std::string prev_include_dir_;
  Snapshot shown_{};
  PatchSender patch_sender_;
  UiHooks ui_;
  std::filesystem::path program_dir_;
};
