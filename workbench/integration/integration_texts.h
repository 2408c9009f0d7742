#pragma once
// Every text the emulator integration shows or logs, kept in one place so
// that the code and its tests use the same bytes.

namespace integration_texts {

// Script commands (compared after upper-casing, each with its blank).
inline constexpr char kCmdWaitFile[] = ":WAITFILE. ";
inline constexpr char kCmdDialog[] = ":DIALOG. ";
inline constexpr char kCmdAssembler[] = ":ASSEMBLER. ";

// Script runner.
inline constexpr char kWindowNotFound[] = "Warning: Window Handle for Integration not found. Emulator running?";
inline constexpr char kWaitOpened[] = "   Wait for ASM-file to be opened...";
inline constexpr char kCompilerTimeOut[] = "Warning: Compiler Time-Out!";
inline constexpr char kDisplayDialog[] = "Display Dialog.";
inline constexpr char kDialogCaption[] = "Quorvel Integration";
// Keys are typed only while the emulator window has the keyboard focus.
inline constexpr char kFocusLost[] = "Error: The emulator window does not have the keyboard focus. Script stopped.";
// The clipboard could not be set for a paste line.
inline constexpr char kClipboardFailed[] = "Error: The clipboard cannot be set. Script stopped.";
// A character that no key of the keyboard map produces.
inline constexpr char kCannotType[] = "Warning: This key cannot be typed into the emulator: ";
// Until an assembler run is built in, the assembler step only says so.
inline constexpr char kNoAssembler[] = "Warning: No assembler configured, not assembled: ";

// Buttons of the Integration panel.
inline constexpr char kSendLoad[] = "Integration: Send LOAD command.";
inline constexpr char kSendRun[] = "Integration: Send RUN command.";
inline constexpr char kSendCompile[] = "Integration: Send COMPILE command.";
inline constexpr char kLoadFailed[] = "LOAD command failed.";
inline constexpr char kRunFailed[] = "RUN command failed.";
inline constexpr char kCompileFailed[] = "COMPILE command failed.";
inline constexpr char kRunEmbedded[] = "Embedded Assembler for compiling, RUN not possible.";
inline constexpr char kErrorCaption[] = "Error";

// Compiler patch after a translation with embedded assembler.
inline constexpr char kPatchQuestion[] = "Patch the Compiler?";
inline constexpr char kPatchCaption[] = "Custom ASM";
inline constexpr char kPatching[] = "Patching the compiler..";
inline constexpr char kPatchComplete[] = "Patching complete: ";
inline constexpr char kPatchNotDone[] = "Warning: The compiler was not patched.";

// Hidden test command.
inline constexpr char kTestLine[] = "100 REM This is a Test";

}  // namespace integration_texts
