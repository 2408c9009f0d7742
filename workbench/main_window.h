#pragma once
// The main window: pages, menus, the application settings, the log with its
// counters and the status bar's memory gauge, the project file and the File
// menu's commands.
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/log.h"
#include "language/charset.h"
#include "workbench/keychain_secret_store.h"

class EmulatorLink;
class IniFile;
class IntegrationRunner;
class Sleeper;
struct IntegrationParts;
struct IntegrationSettings;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class QTabWidget;
class QWidget;
class QsciScintilla;

// Error and warning counters of the log (reset by start-up, New, "Clear Log"
// and each build) and the size of the last tokenized program.
extern int32_t ErrorCount;
extern int32_t WarningCount;
extern int32_t ProgramSize;

// A folder shortcut of the TIFILES Editor (entry 0 keeps its last folder).
struct TDataDisk {
  std::string Name;  // at most 10 characters
  std::string Path;  // at most 128 characters
};
inline constexpr size_t kDataDiskNameMax = 10;
inline constexpr size_t kDataDiskPathMax = 128;
extern std::array<TDataDisk, 5> DataDisks;

// The cartridge patcher's values kept in the project file.
struct TCartPatchSettings {
  std::string CartDevPath;  // at most 128 characters
  std::string CartRelPath;  // at most 128 characters
  int32_t CartDevBase = -1;
  int32_t CartRelBase = -1;
  bool CartRelPad = false;
};
extern TCartPatchSettings CartPatchSettings;

// The main window. Its controls are public so that the other modules of the
// workbench (and the tests) reach them by name.
class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  struct Options {
    // Full path of the program; the settings file is this with ".ini" and
    // the data folder "lib" lies beside it.
    std::filesystem::path programPath;
    // The command line arguments after the program name.
    QStringList arguments;
    // Where the AI key is kept; null means no secret store is available.
    SecretStore* secrets = nullptr;
    // The emulator integration's link and clock; null means the X11 display
    // and real waiting (tests pass fakes).
    EmulatorLink* emulatorLink = nullptr;
    Sleeper* sleeper = nullptr;
  };
  explicit TForm1(Options options);
  ~TForm1() override;

  // --- Log (the workbench's TLogProc) ---
  void LogMessage(int32_t level, const std::string& msg);
  // LogMessage as the callback the pipeline takes.
  TLogProc LogProc() {
    return [this](int level, const std::string& msg) { LogMessage(level, msg); };
  }

  // --- Project and files ---
  bool LoadProject(const std::string& fileName);
  // Saves the current program (asking for a name when it has none). False
  // when the user cancelled the save dialog; callers then stop.
  bool SaveProject();
  void AddRecentFile(const std::string& fileName);
  // Asks Save/Discard/Cancel when the editor holds unsaved edits. True when
  // the caller may go on.
  bool ConfirmUnsavedEdits(bool* discarded = nullptr);

  // --- Editor text as bytes (Latin-1) ---
  std::string EditorText() const;
  void SetEditorText(const std::string& text);
  std::string XbText() const;

  // --- Module state ---
  std::unique_ptr<IniFile> settings;  // application settings store
  std::unique_ptr<IniFile> project;   // project store of the current program
  std::string SxbFileName;
  std::string AsmPath;
  std::string AsmIncludeDir;
  bool AsmListing = false;
  int32_t AsmTimeout = 30;
  std::string FiadDir;
  int32_t FileNameConvention = 1;
  std::string IntDevice;
  QStringList RecentFiles;
  QStringList JumpHistory;
  std::string LastPatchLine;
  std::string GeminiURL;
  std::string GeminiKey;
  std::string GeminiModel;
  int32_t GeminiMode = 1;
  bool CustomAsmEmbedded = false;
  bool VarsLoaded = false;
  // The three character sets of the program (saved as its ".cset" file).
  CharSetStore CharSets;

  // --- Controls ---
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;  // SXB
  QWidget* TabSheet2 = nullptr;  // XB
  QWidget* TabSheet7 = nullptr;  // Assembler
  QWidget* TabSheet3 = nullptr;  // Log
  QWidget* TabSheet5 = nullptr;  // Char
  QWidget* TabSheet6 = nullptr;  // Variables
  QWidget* TabSheet4 = nullptr;  // Project
  QsciScintilla* SynEdit1 = nullptr;
  QPlainTextEdit* xb = nullptr;
  QTableWidget* sgAsmProcs = nullptr;
  QPlainTextEdit* MemoAsm = nullptr;
  QPlainTextEdit* Log = nullptr;
  QWidget* PanelInt = nullptr;
  QPushButton* BbIntLoad = nullptr;
  QPushButton* BbIntRun = nullptr;
  QPushButton* BbIntCompile = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  std::array<QLabel*, 5> StatusPanels{};
  QFrame* Memstat1 = nullptr;
  QFrame* Memstat2 = nullptr;

  // Project page.
  QLineEdit* EdFileSXB = nullptr;
  QLineEdit* EdFileXBtxt = nullptr;
  QLineEdit* EdFileXB = nullptr;
  QCheckBox* cbtkn = nullptr;
  QLineEdit* EdFileXBM = nullptr;
  QCheckBox* cbMrg = nullptr;
  QLineEdit* EdFileVXR = nullptr;
  QLineEdit* EdFileCSet = nullptr;
  QLineEdit* EdFilePrj = nullptr;
  QLineEdit* MaskEdit1 = nullptr;
  QLineEdit* MaskEdit2 = nullptr;
  QLineEdit* MaskEdit3 = nullptr;
  QLineEdit* MaskEdit4 = nullptr;
  QComboBox* cbMemBase = nullptr;
  QComboBox* cbFormat = nullptr;
  QCheckBox* cbTiBas = nullptr;
  QCheckBox* cbDebug = nullptr;
  QComboBox* cbAORG = nullptr;
  QSlider* TrackBarVerbose = nullptr;
  QListWidget* clbLib = nullptr;
  QLineEdit* EdFileLib = nullptr;
  QCheckBox* cbStandardLib = nullptr;
  QCheckBox* cbLcLink = nullptr;
  QGroupBox* GroupBoxIntegration = nullptr;
  QPlainTextEdit* MemoIntLoad = nullptr;
  QPlainTextEdit* MemoIntRun = nullptr;
  QPlainTextEdit* MemoIntCompile = nullptr;
  QCheckBox* CBIntAutoLoad = nullptr;
  QCheckBox* CBIntAutoRun = nullptr;
  QCheckBox* CBIntAutoCompile = nullptr;
  QLineEdit* EdCommand = nullptr;
  QCheckBox* cbCommand = nullptr;

  // Menu items.
  QAction* MenuNew = nullptr;
  QAction* MenuOpen = nullptr;
  std::array<QAction*, 4> MnRecent{};
  QAction* MenuImport = nullptr;
  QAction* MenuSave = nullptr;
  QAction* MnSaveAs = nullptr;
  QAction* MenuExit = nullptr;
  QAction* MenuPref = nullptr;
  QAction* MnSpecial = nullptr;
  QAction* MenuItemLogSave = nullptr;
  QAction* MenuItemLogClear = nullptr;
  QAction* MenuHelpManual = nullptr;
  QAction* MenuHelpWebsite = nullptr;
  QAction* MenuHelpAbout = nullptr;
  // Export menu.
  QAction* MenuBuild = nullptr;
  QAction* MenuSXBtoXB = nullptr;
  QAction* MenuTokenize = nullptr;
  QAction* MenuTIdBit = nullptr;
  QPushButton* bbAsmHide = nullptr;
  // Every menu item, by caption, for the other modules to enable and bind.
  std::vector<QAction*> AllMenuItems;

  // Runs a command; an exception shows its message in a box and ends it.
  void RunCommand(const std::function<void()>& command);

  // --- Emulator integration (integration_wiring.cpp) ---
  // After a build without errors: when a target is chosen, the action of the
  // first ticked Auto box (Load, Run, Compile), as its button does.
  void RunAutoIntegrationAction();
  // Asks "Patch the Compiler?" when patch_line differs from LastPatchLine and
  // types the patch script into the emulator.
  void OfferCompilerPatch(const std::string& patch_line);
  // The settings a script starts with: the Preferences controls and AsmTimeout.
  IntegrationSettings CurrentIntegrationSettings() const;
  IntegrationRunner& Runner();

  std::filesystem::path ProgramPath() const { return options_.programPath; }
  std::filesystem::path ProgramFolder() const { return options_.programPath.parent_path(); }

 public slots:
  void MenuNewClick();
  void MenuOpenClick();
  void MnRecentClick(int index);
  void MenuSaveClick();
  void MnSaveAsClick();
  void MenuExitClick();
  void MenuPrefClick();
  void MenuHelpManualClick();
  void MenuHelpWebsiteClick();
  void MenuHelpAboutClick();
  void MenuItemLogSaveClick();
  void MenuItemLogClearClick();
  void FormDropFiles(const std::string& fileName);
  void StatusBar1Resize();
  void TrackBarVerboseChange();
  void EdFileXBChange();
  void EdFileXBMChange();
  void TabSheet4Show();
  void clbLibResize();
  void xbDblClick();
  void BbIntLoadClick();
  void BbIntRunClick();
  void BbIntCompileClick();
  void CBIntAutoLoadClick();
  void CBIntAutoRunClick();
  void CBIntAutoCompileClick();
  void MemoIntLoadDblClick();
  void MemoIntRunDblClick();
  void MemoIntCompileDblClick();
  void MnSpecialClick();
  // Export menu (build_pipeline.cpp).
  void MenuSXBtoXBClick();
  void MenuTokenizeClick();
  void MenuBuildClick();
  void bbAsmHideClick();

 public:
  // The start-up of the main window (runs in the constructor) and its first
  // showing.
  void FormCreate();
  void FormShow();
  // Shut-down: writes the settings and saves the program. False when the
  // window must stay open (the user cancelled).
  bool FormClose();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildUi();
  void SetUpIntegration();
  bool RunAssemblerFor(const std::string& source);
  std::function<bool(const std::string& line)> PreferencesPatchSender();
  void FillDefaultScript(QPlainTextEdit* memo);
  void BuildMenus();
  QWidget* BuildProjectPage();
  void ApplyFontSize();
  void ClearProjectFields();
  void DoNew();
  void ReadProjectKeys();
  void WriteProjectKeys();
  void TakeNewName(const std::string& name);
  void FillDefaultScripts(bool onlyEmpty);
  void UpdateGauge();
  void CheckProgramName();
  void WriteShutdownSettings();
  void ReadGeminiKey();
  void WriteGeminiKey();
  std::string ReadGeminiKeyFromStore(const std::string& stored);
  void NameCheck(QLineEdit* edit);
  void ShowError(const std::string& msg);
  std::string AskSaveFileName();
  std::string AskOpenFileName();
  std::string ResolveName(const std::string& name) const;
  // Build pipeline helpers (build_pipeline.cpp).
  int32_t ProjectNumber(const QLineEdit* edit) const;
  void RunPostProcessing();
  bool ConfirmPostProcessing(const std::string& command, const std::vector<std::string>& argv);

  Options options_;
  bool shownOnce_ = false;
  bool keyUnreachable_ = false;  // the stored key could not be read at start
  std::string charSetUnread_;    // a character-set file that failed to load
  bool saveFailed_ = false;      // the save at a close failed: ask at the next one
  std::vector<std::string> pendingWarnings_;
  std::unique_ptr<IntegrationParts> integration_;
};
