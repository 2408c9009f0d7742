/*
 * Constants only, grouped by where they appear; several are halves that callers join around a file
 * name, as kReplaceQ1 + name + kReplaceQ2, so each half carries its own spaces.
 */
#pragma once
// Every caption, message and file name of the main window, kept in one
// place so that the code and its tests share them.

namespace texts {

// Window captions.
inline constexpr char kCaption[] = "Quorvel";
// Title once the program is cleared; a loaded or newly named program's title is kCaptionPrefix
// followed by its file name.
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

// Help.
inline constexpr char kWebsiteUrl[] = "https://quorvel.org/";

// Log texts.
inline constexpr char kOpeningManual[] = "Opening Quorvel manual.";
inline constexpr char kCallingWebsite[] = "Calling Quorvel Website.";
inline constexpr char kFailed[] = "Failed.";
inline constexpr char kManual[] = "Manual ";
inline constexpr char kCannotOpen[] = " can't be opened: no program to show it is set up.";
// Joined as kFile + name + kNotFoundDot when the file to load is not a regular file.
inline constexpr char kNotFoundDot[] = " not found.";
// kCharsetFile, the project's character set file and kNotLoaded are logged when loading the
// character sets did not succeed.
inline constexpr char kCharsetFile[] = "Charset File ";
inline constexpr char kNotLoaded[] = " not loaded.";
// Logged around a character set file name when a save skips that file because it could not be read
// whole.
inline constexpr char kCharsetNotOverwritten1[] = "Warning: Charset File ";
inline constexpr char kCharsetNotOverwritten2[] = " could not be loaded and is not overwritten.";
inline constexpr char kFile[] = "File ";
inline constexpr char kLoaded[] = " loaded.";
inline constexpr char kLogfile[] = "Logfile ";
inline constexpr char kWritten[] = " written.";
// Followed by the clashing file name in the error thrown before a save writes anything.
inline constexpr char kNotTheSource[] = "Nothing saved: this file name is the SXB file itself: ";
inline constexpr char kLibFolderMissing[] = "Warning: Library folder ";

// Message boxes.
inline constexpr char kError[] = "Error";
inline constexpr char kWarning[] = "Warning";
inline constexpr char kSaveCancelled[] = "Save file cancelled.";
inline constexpr char kDropFile[] = "Drop File";
// Asked around a dropped file's name before it is loaded.
inline constexpr char kLoadFileQ1[] = "Load file ";
inline constexpr char kLoadFileQ2[] = " ?";
inline constexpr char kReplaceQ1[] = "The file ";
inline constexpr char kReplaceQ2[] = " already exists. Replace it?";
inline constexpr char kUnsavedText[] = "The program has been changed. Save the changes?";

// File dialogs.
inline constexpr char kSaveNewFile[] = "Save new file";
inline constexpr char kOpenExisting[] = "Open existing file";
// In Qt filter syntax, ";;" separates the two choices, and each choice lists both cases of the
// extension.
inline constexpr char kOpenFilter[] = "Structured XB (*.sxb *.SXB);;Quorvel Project (*.xbp *.XBP)";
inline constexpr char kSaveFilter[] = "Structured XB (*.sxb *.SXB)";

// Status bar.
inline constexpr char kNoBuildYet[] = "No Build executed yet.";
inline constexpr char kErrors[] = "Errors: ";
inline constexpr char kWarnings[] = "Warnings: ";

// About dialog.
inline constexpr char kVersion[] = "Version: 3.5 (2026/07/04)";

}  // namespace texts
