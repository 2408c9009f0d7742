#pragma once
// The Compile script's assembler step: an assembly source written by the XB
// compiler in the emulator is prepared (".inc" splice after "ENDCC", optional
// fixed origin, TIFILES check) and assembled by zelk or xas99, started as a
// child process without any shell. Also the upkeep of the INCLUDE list in
// zelk's settings file that the Preferences dialog performs.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/log.h"

// Texts of the assembler step, shared by the code and its tests.
namespace asm_text {
inline constexpr const char* kIncludeLog1 = "Include ";
inline constexpr const char* kIncludeLog2 = " in assembler source";
inline constexpr const char* kInsertingAorg = "Inserting AORG directive.";
inline constexpr const char* kAorgInserted = " inserted.";
inline constexpr const char* kCheckTifiles1 = "Check Assembly file ";
inline constexpr const char* kCheckTifiles2 = " for TIFILES header.";
inline constexpr const char* kFoundTifiles = "Found TIFILES-Header in Assembly ... remove header.";
inline constexpr const char* kStarting = "Starting Assembler.";
inline constexpr const char* kSuccess = "Assembler successfully completed.";
inline constexpr const char* kFailed = "ERROR: Assembler completed with error ";
inline constexpr const char* kTimedOut1 = "ERROR: Assembler did not end within ";
inline constexpr const char* kTimedOut2 = " seconds and was stopped.";
inline constexpr const char* kCrashed = "ERROR: Assembler ended abnormally.";
inline constexpr const char* kErrorBox = "Assembler error! Check LST file.";
inline constexpr const char* kEndcc = "ENDCC";
inline constexpr const char* kAorgPad = "       ";  // seven blanks before the directive

// INCLUDE upkeep of zelk's settings file.
inline constexpr const char* kRuntimeCheckFile = "RUNTIME1.TXT";
inline constexpr const char* kIncludeNotFound = "Error: Include-File not found: ";
inline constexpr const char* kIniNotFound = "Error: Assembler INI-File not found: ";
inline constexpr const char* kIncludeUpdated = "Success: Include path updated.";
inline constexpr const char* kConfigSection = "CONFIG";
inline constexpr const char* kIncludeKey = "INCLUDE";
}  // namespace asm_text

// Raised when the assembler program cannot be started.
class AssemblerStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replaces the extension of the file-name part of name (its last "." and what
// follows) by ext, or appends ext when the file-name part has no ".".
std::string ChangeFileExt(const std::string& name, const std::string& ext);

// True when the assembler path names xas99 (found as a word of the path).
bool IsXas99(const std::string& asm_path);

// Settings the step reads; the main window fills them from its state.
struct AssemblerSettings {
  std::string asm_path;      // AsmPath: the assembler program
  std::string include_dir;   // AsmIncludeDir: the compiler runtime folder
  bool listing = false;      // AsmListing
  int timeout_seconds = 30;  // AsmTimeout: the longest wait for the assembler
  int verbosity = 2;         // log verbosity of the project, 0 to 5
  // Text of the Project page's origin choice when an item other than the
  // first ("Relocatable ASM Code") is chosen, e.g. "AORG >C000"; else empty.
  std::string origin;
};

// The assembler's command: the program, its arguments (never passed through a
// shell) and the command line as it is logged.
struct AssemblerCommand {
  std::string program;
  std::vector<std::string> args;
  std::string display;
};
AssemblerCommand BuildAssemblerCommand(const AssemblerSettings& settings, const std::string& source);

// Splices the lines of source's ".inc" file after the first line that is
// exactly "ENDCC"; the new source is written whole (the old text stays until
// the new one is complete). Throws FileError when a file cannot be read or
// written.
void InsertIncludeFile(const std::string& source);

// Inserts seven blanks and the directive as the second line of source (as the
// only line of an empty source). Throws FileError.
void InsertOriginDirective(const std::string& source, const std::string& directive);

// Logs (level 3) when source begins with a TIFILES header. Throws FileError
// when the source cannot be read.
void CheckTifilesHeader(const std::string& source, const TLogProc& log);

// What the step needs from the workbench.
struct AssemblerHooks {
  TLogProc log;
  // Shows a message box (the error box after a failed assembly).
  std::function<void(const std::string& text)> show_error;
  // Updates, repaints and scrolls the log display after the output lines.
  std::function<void()> refresh_log;
};

// Runs the assembler step for source. Returns true when the script goes on
// (the assembler ended with status 0), false when it stops. Throws FileError
// for file failures and AssemblerStartError when the program cannot start.
bool RunAssemblerStep(const std::string& source, const AssemblerSettings& settings, const AssemblerHooks& hooks);

// Outcome of an INCLUDE upkeep: a message for a box, or nothing to show.
struct IncludeUpdateResult {
  enum Kind { kNothing, kUpdated, kError } kind = kNothing;
  std::string message;
  std::string written;  // the INCLUDE value written (kUpdated)
};

// The new INCLUDE value: the entry equal to prev_dir (whole entry, compared
// trimmed and without regard to case) is removed, a ";;" becomes ";" once, a
// ";" is appended when the value does not end with one, then new_dir.
std::string UpdatedIncludeValue(const std::string& value, const std::string& prev_dir, const std::string& new_dir);

// Keeps INCLUDE of CONFIG in zelk's settings file (asm_path with ".ini") in
// step with the compiler runtime folder runtime_dir; prev_dir is the folder
// the list holds from the last showing. For xas99 only the runtime folder is
// checked. Throws FileError when the settings file cannot be written.
IncludeUpdateResult UpdateAssemblerInclude(const std::string& asm_path, const std::string& runtime_dir,
                                           const std::string& prev_dir);
