#pragma once
// The main window: the frame that holds the pages, the command table, the
// workspace and the application settings, and wires them together. The
// File, Export, Integration and Util commands and the AI assistant live in
// files of their own (program_commands.cpp, build_commands.cpp,
// integration_commands.cpp, tool_commands.cpp, assistant_command.cpp).
#include <QMainWindow>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/log.h"
#include "workbench/commands.h"
#include "workbench/integration/integration_script.h"
#include "workbench/model/app_settings.h"
#include "workbench/model/workspace.h"

class AboutDialog;
class AssemblerPage;
class GeminiService;
class CharPage;
class EditCommands;
class EmulatorLink;
class GeminiKeyStore;
class HexToBinDialog;
class IniFile;
class LogPage;
class PreferencesDialog;
class ProjectPage;
class QFrame;
class QLabel;
class QTabWidget;
class SecretStore;
class Sleeper;
class SxbEditorPage;
class TiFilesEditor;
class VariablesPage;
class XbPage;
struct AssistantParts;
struct BuildReport;
struct IntegrationParts;

class MainWindow : public QMainWindow {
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
    // How long the closing window waits at most for the AI key's store.
    int keyStoreCloseWaitMs = 5000;
    // The emulator integration's link and clock; null means the X11 display
    // and real waiting (tests pass fakes).
    EmulatorLink* emulatorLink = nullptr;
    Sleeper* sleeper = nullptr;
    // The AI service the assistant asks; null means the Gemini client over
    // the network (tests pass a fake).
    GeminiService* geminiService = nullptr;
  };
  explicit MainWindow(Options options);
  ~MainWindow() override;

  // --- What the window holds ---
  Workspace& workspace() { return workspace_; }
  AppSettings& appSettings() { return settings_; }
  std::filesystem::path programFolder() const { return options_.programPath.parent_path(); }

  // --- Pages ---
  QTabWidget* pages() const { return pages_; }
  SxbEditorPage& sxbPage() const { return *sxbPage_; }
  XbPage& xbPage() const { return *xbPage_; }
  AssemblerPage& assemblerPage() const { return *assemblerPage_; }
  LogPage& logPage() const { return *logPage_; }
  CharPage& charPage() const { return *charPage_; }
  VariablesPage& variablesPage() const { return *variablesPage_; }
  ProjectPage& projectPage() const { return *projectPage_; }
  void showPage(QWidget* page);
  void setAssemblerPageVisible(bool visible);

  // --- Commands ---
  Commands& commands() { return *commands_; }
  // Runs a command; an exception shows its message in a box and ends it.
  void runCommand(const std::function<void()>& command);
  // The Edit menu's text commands and the HTML export (edit_commands.cpp).
  EditCommands& editCommands() { return *edit_; }

  // --- Log ---
  void logMessage(int level, const std::string& msg);
  TLogProc logProc() { return workspace_.log.Proc(); }

  // --- Program and project (program_commands.cpp) ---
  bool loadProgram(const std::string& fileName);
  // Saves the program (asking for a name when it has none). False when the
  // user cancelled the save dialog; callers then stop.
  bool saveProgram();
  // Writes the project page's settings into the program's project file.
  void saveProjectFile();
  // Asks Save/Discard/Cancel when the editor holds unsaved edits. True when
  // the caller may go on.
  bool confirmUnsavedEdits(bool* discarded = nullptr);
  void addRecentFile(const std::string& fileName);
  void newProgram();
  void openProgram();
  void openRecent(int index);
  void saveProgramAs();
  void dropFile(const std::string& fileName);
  // File > Import: saves the program, converts a numbered XB listing and,
  // after the label dialog's OK, puts it into a new program.
  void importXb();

  // --- Export menu (build_commands.cpp) ---
  void translateToXb();
  void tokenize();
  void buildProject();
  // "TIdBit": the label translator instead of the SXB translator.
  void translateTIdBit();

  // --- Editor ---
  // Builds the word completion list anew from the variables, the user
  // library, the ticked packages, the standard library and the SXB file.
  void rebuildCompletion();
  // The editor's pop-up "Gemini Assistant" (assistant_command.cpp).
  void showAssistant();

  // --- Emulator integration (integration_commands.cpp) ---
  void runIntegrationAction(IntegrationAction action);
  // After a build without errors: when a target is chosen, the action of the
  // first ticked Auto box.
  void runAutoIntegrationAction();
  // Asks "Patch the Compiler?" when the line differs from the one offered
  // last and types the patch script into the emulator.
  void offerCompilerPatch(const std::string& patchLine);
  IntegrationSettings integrationSettings() const;
  IntegrationRunner& integrationRunner();
  // The clock scripts and the post-processing command wait on.
  Sleeper& integrationSleeper();

  // --- Util menu (tool_commands.cpp) ---
  void showHexToBin();
  void editTiFiles();
  void patchCartridge();

  // The Preferences dialog (created when first used).
  PreferencesDialog& preferencesDialog();

  // --- Other commands ---
  void showPreferences();
  void saveLog();
  void clearLog();
  void showManual();
  void showWebsite();
  void showAbout();

  // Shut-down: saves the program and writes the settings. False when the
  // window must stay open (the user cancelled).
  bool closeProgram();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createPages();
  void createStatusBar();
  void bindCommands();
  void startUp();
  void firstShow();
  void applyFontSize();
  void updateGauge();
  void showError(const std::string& msg);
  void writeSession();
  std::vector<std::string> findPackages();
  // program_commands.cpp
  void clearProgram();
  void takeNewName(const std::string& name);
  void checkProgramName();
  // The folder the file dialogs start in.
  QString dialogFolder() const;
  std::string askSaveFileName();
  std::string askOpenFileName();
  void showRecentFiles();
  // build_commands.cpp
  unsigned runBuildSteps(unsigned steps);
  void showTranslation(const BuildReport& report);
  void showAssembler(const BuildReport& report);
  void runPostProcessing();
  bool confirmPostProcessing(const std::string& command, const std::vector<std::string>& argv);
  // tool_commands.cpp
  void setUpTools();
  // integration_commands.cpp
  void setUpIntegration();
  bool runAssemblerFor(const std::string& source);
  std::function<bool(const std::string& line)> preferencesPatchSender();
  std::vector<std::string> defaultScript(IntegrationAction action);

  Options options_;
  AppSettings settings_;
  Workspace workspace_;
  std::unique_ptr<IniFile> settingsFile_;
  std::unique_ptr<GeminiKeyStore> keys_;
  Commands* commands_ = nullptr;
  EditCommands* edit_ = nullptr;
  QTabWidget* pages_ = nullptr;
  SxbEditorPage* sxbPage_ = nullptr;
  XbPage* xbPage_ = nullptr;
  AssemblerPage* assemblerPage_ = nullptr;
  LogPage* logPage_ = nullptr;
  CharPage* charPage_ = nullptr;
  VariablesPage* variablesPage_ = nullptr;
  ProjectPage* projectPage_ = nullptr;
  std::vector<QLabel*> statusPanels_;
  QFrame* gaugeFrame_ = nullptr;
  QFrame* gaugeBar_ = nullptr;
  // Dialogs, created when first used.
  AboutDialog* about_ = nullptr;
  PreferencesDialog* preferences_ = nullptr;
  HexToBinDialog* hexToBin_ = nullptr;
  TiFilesEditor* tiFiles_ = nullptr;
  std::unique_ptr<IntegrationParts> integration_;
  std::unique_ptr<AssistantParts> assistant_;
  bool shownOnce_ = false;
  bool saveFailed_ = false;  // the save at a close failed: ask at the next one
  std::vector<std::string> pendingWarnings_;
};
