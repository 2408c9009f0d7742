#pragma once
// Every caption, message, key and file name of the main window, kept in one
// place so that the code and its tests share them.

namespace texts {

// Window captions.
inline constexpr char kCaption[] = "Quorvel";
inline constexpr char kCaptionNew[] = "Quorvel - New File";
inline constexpr char kCaptionPrefix[] = "Quorvel - ";

// Pages.
inline constexpr char kPageSxb[] = "SXB";
inline constexpr char kPageXb[] = "XB";
inline constexpr char kPageAsm[] = "Assembler    ";
inline constexpr char kPageLog[] = "Log";
inline constexpr char kPageChar[] = "Char";
inline constexpr char kPageVars[] = "Variables  ";
inline constexpr char kPageProject[] = "Project";

// Application settings: sections and keys.
inline constexpr char kSecFont[] = "Font";
inline constexpr char kSecWindow[] = "Window";
inline constexpr char kSecAssembler[] = "Assembler";
inline constexpr char kSecEnvironment[] = "Environment";
inline constexpr char kSecIntegration[] = "Integration";
inline constexpr char kSecGemini[] = "Gemini";
inline constexpr char kSecDataDsk[] = "DataDSK";
inline constexpr char kSecRecent[] = "Recent";
// The typed device of the Preferences device box, kept as text as well so a
// name that is not one of the list items survives the next start.
inline constexpr char kKeyDeviceText[] = "DeviceText";
// Default AI service address: the public models endpoint.
inline constexpr char kDefaultGeminiUrl[] = "https://generativelanguage.googleapis.com/v1/models/";
inline constexpr char kWebsiteUrl[] = "https://quorvel.org/";

// Log texts.
inline constexpr char kOpeningManual[] = "Opening Quorvel manual.";
inline constexpr char kCallingWebsite[] = "Calling Quorvel Website.";
inline constexpr char kFailed[] = "Failed.";
inline constexpr char kManual[] = "Manual ";
inline constexpr char kNotFoundDot[] = " not found.";
inline constexpr char kCharsetFile[] = "Charset File ";
inline constexpr char kNotLoaded[] = " not loaded.";
inline constexpr char kCharsetNotOverwritten1[] = "Warning: Charset File ";
inline constexpr char kCharsetNotOverwritten2[] = " could not be loaded and is not overwritten.";
inline constexpr char kFile[] = "File ";
inline constexpr char kLoaded[] = " loaded.";
inline constexpr char kLogfile[] = "Logfile ";
inline constexpr char kWritten[] = " written.";
inline constexpr char kKeyStoreMissing[] =
    "Warning: No secret store available. The Gemini API key is kept for this run only and not saved.";
inline constexpr char kKeyStoreReadFailed[] =
    "Warning: The Gemini API key could not be read from the secret store.";
inline constexpr char kNotTheSource[] = "Nothing saved: this file name is the SXB file itself: ";
inline constexpr char kLibFolderMissing[] = "Warning: Library folder ";
inline constexpr char kProgramIsSource[] =
    "Error: The PROGRAM file name is the SXB file itself; a build will not write it. Choose another name: ";

// Message boxes.
inline constexpr char kError[] = "Error";
inline constexpr char kWarning[] = "Warning";
inline constexpr char kSaveCancelled[] = "Save file cancelled.";
inline constexpr char kDropFile[] = "Drop File";
inline constexpr char kLoadFileQ1[] = "Load file ";
inline constexpr char kLoadFileQ2[] = " ?";
inline constexpr char kReplaceQ1[] = "The file ";
inline constexpr char kReplaceQ2[] = " already exists. Replace it?";
inline constexpr char kUnsavedText[] = "The program has been changed. Save the changes?";

// File dialogs.
inline constexpr char kSaveNewFile[] = "Save new file";
inline constexpr char kOpenExisting[] = "Open existing file";
inline constexpr char kOpenFilter[] = "Structured XB (*.sxb *.SXB);;Quorvel Project (*.xbp *.XBP)";
inline constexpr char kSaveFilter[] = "Structured XB (*.sxb *.SXB)";

// Status bar.
inline constexpr char kNoBuildYet[] = "No Build executed yet.";
inline constexpr char kErrors[] = "Errors: ";
inline constexpr char kWarnings[] = "Warnings: ";

// Project page hints.
inline constexpr char kHintNameLongDot[] = "Filename too long for TI processing or contains a dot.";
inline constexpr char kHintNameLong[] = "Filename too long for TI processing.";

// About dialog.
inline constexpr char kVersion[] = "Version: 3.5 (2026/07/04)";

}  // namespace texts
