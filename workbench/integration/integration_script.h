#pragma once
// The Integration scripts: Load, Run and Compile scripts typed into a running
// TI-99/4A emulator, independent of the main window.
//
// Script language, one command per line (commands compared after trimming
// codes 0..32 and upper-casing a..z):
//   ":WAITFILE. name"   wait for the emulated compiler to write a file
//   ":DIALOG. question" ask the user (Yes goes on, Cancel stops)
//   ":ASSEMBLER. name"  assemble that file (stops the script on failure)
//   ">text"             paste text: clipboard, Ctrl+F1, Return (">" must be
//                       the very first character)
//   anything else       keys and key macros, typed by KeystrokeSender
//
// The main window (integration_commands.cpp) owns one IntegrationRunner over
// the X11 link and the Qt waiter (workbench/integration_x11), passes the
// application settings' target, delay and time-out as IntegrationSettings
// when a script starts, and runs the scripts of the Project page through
// RunIntegrationAction; the project file keeps them through
// SaveIntegrationScript / LoadIntegrationScript.
//
// Every caption and message is in integration_texts.h.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/log.h"
#include "workbench/integration/emulator_link.h"
#include "workbench/integration/keystroke_sender.h"
#include "workbench/integration/sleeper.h"

class IniFile;

// The settings a script reads when it starts (from the application settings).
struct IntegrationSettings {
  std::int32_t targetKind = kTargetNone;  // the Integration target's item
  std::string targetId = "TIWndClass";    // window class or title
  std::string delayText = "20";           // milliseconds between keystrokes
  int asmTimeout = 30;                    // seconds
};

// What a file looks like to ":WAITFILE. ".
struct FileState {
  bool exists = false;
  std::int64_t size = -1;
  std::filesystem::file_time_type mtime{};
};

// File look-up and the file clock, so tests can run on virtual time.
class IntegrationFiles {
 public:
  virtual ~IntegrationFiles() = default;
  virtual FileState Stat(const std::string& name) = 0;
  virtual std::filesystem::file_time_type Now() = 0;
};

// The real files. A name written on Windows ("\" separators, other case) is
// looked up as given first, then without regard to case.
class DiskFiles : public IntegrationFiles {
 public:
  FileState Stat(const std::string& name) override;
  std::filesystem::file_time_type Now() override;
};

enum class ScriptResult {
  kNoWindow,   // no emulator window: warning logged, nothing typed
  kCompleted,  // every line ran
  kStopped,    // stopped early: time-out, Cancel, assembler, focus lost
};

class IntegrationRunner {
 public:
  // Returns whether the script goes on (true) or stops (false). May throw;
  // the exception ends the script and reaches the caller.
  using AssemblerStep = std::function<bool(const std::string& source)>;
  // Yes (true) or Cancel/closed (false).
  using DialogProc = std::function<bool(const std::string& caption, const std::string& question)>;

  IntegrationRunner(EmulatorLink& link, Sleeper& sleeper, IntegrationFiles& files, TLogProc log);

  void SetAssemblerStep(AssemblerStep step) { assembler_ = std::move(step); }
  // Without a dialog every question counts as Cancel.
  void SetDialog(DialogProc dialog) { dialog_ = std::move(dialog); }

  // Runs a script (lines of 8-bit text).
  ScriptResult Run(const std::vector<std::string>& script, const IntegrationSettings& settings);
  // True when the emulator window was found and the script ran (also when it
  // stopped early); false when no window was found.
  bool RunIntegrationScript(const std::vector<std::string>& script, const IntegrationSettings& settings) {
    return Run(script, settings) != ScriptResult::kNoWindow;
  }

  // The hidden test command: pastes "100 REM This is a Test" when the window
  // is found, with the keystroke delay of the last script.
  bool SendTestLine(const IntegrationSettings& settings);

  KeystrokeSender& sender() { return sender_; }
  // Writes to the log the runner was given.
  void Log(int level, const std::string& msg) {
    if (log_) log_(level, msg);
  }

  // "Wait for file ..." treats a file older than the start of the script by
  // more than this as not yet written (file systems round their times).
  static constexpr std::chrono::seconds kStaleSlack{2};

 private:
  bool WaitForFile(const std::string& name, int asmTimeout);
  std::int64_t EffectiveSize(const std::string& name);

  EmulatorLink& link_;
  Sleeper& sleeper_;
  IntegrationFiles& files_;
  TLogProc log_;
  KeystrokeSender sender_;
  AssemblerStep assembler_;
  DialogProc dialog_;
  std::filesystem::file_time_type start_{};
};

// The keystroke delay a delay text gives: a decimal number of 0 to 65535, or
// 20 for anything else.
std::uint16_t ParseKeystrokeDelay(const std::string& text);

// The file-name part of a name (after the last "\", "/" or ":").
std::string FileNamePart(const std::string& name);
// The compiler's output name for a MERGE file name: trimmed, with a trailing
// "-M" (any case) removed.
std::string CompilerOutputBase(const std::string& mergeFile);

// Default scripts (what a double-click puts into an empty script). device is
// the Integration device; programFile and mergeFile are the PROGRAM and MERGE
// file names; asmPath is the assembler's path.
std::vector<std::string> DefaultLoadScript(const std::string& device, const std::string& programFile);
std::vector<std::string> DefaultRunScript(const std::string& device, const std::string& programFile);
std::vector<std::string> DefaultCompileScript(const std::string& device, const std::string& mergeFile,
                                              const std::string& asmPath);
// The six-line script that writes the patch line into the XB compiler.
std::vector<std::string> CompilerPatchScript(const std::string& patchLine);

// The three buttons of the Integration panel.
enum class IntegrationAction { kLoad, kRun, kCompile };
// Logs, runs the script and logs a failure as the buttons do. Run refuses
// with errorBox(text, caption) when customAsmEmbedded is set. True when the
// script ran (the caller then shows the "SXB" page).
bool RunIntegrationAction(IntegrationRunner& runner, IntegrationAction action, const std::vector<std::string>& script,
                          const IntegrationSettings& settings, bool customAsmEmbedded,
                          const std::function<void(const std::string& text, const std::string& caption)>& errorBox);

// Patches the XB compiler in the emulator. True when the script ran to its
// end ("Patching complete: " logged; the caller remembers the patch line); false
// with a level-1 warning otherwise, so the question comes again.
bool RunCompilerPatch(IntegrationRunner& runner, const std::string& patchLine, const IntegrationSettings& settings);

// Project file sections "IntLoad", "IntRun", "IntCompile": keys "Line0" to
// "Line19" for non-empty lines, "Auto" for the box.
inline constexpr int kMaxStoredScriptLines = 20;
void SaveIntegrationScript(IniFile& ini, const std::string& section, const std::vector<std::string>& lines,
                           bool autoBox);
void LoadIntegrationScript(const IniFile& ini, const std::string& section, std::vector<std::string>& lines,
                           bool& autoBox);
