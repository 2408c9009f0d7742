/*
 * These are the fixed texts the editor code joins to entries and messages: the kind suffixes that
 * RewriteCompletion later strips at the dash, and the parts of the library log and error texts.
 */
#pragma once
// Texts of the SXB editor: status bar, completion kinds, library messages.
namespace editor_texts {
inline constexpr const char* kLine = "Line ";
inline constexpr const char* kCol = "  Col ";
inline constexpr const char* kCharSelected = " char selected.";
inline constexpr const char* kCall = " - call";
inline constexpr const char* kCallAsm = " - call (ASM)";
inline constexpr const char* kLabel = " - label";
inline constexpr const char* kVariable = " - variable";
inline constexpr const char* kLibrary = "Library ";
inline constexpr const char* kNotFound = " not found.";
inline constexpr const char* kCannotRead = "Cannot read ";
inline constexpr const char* kStandardLibrary = "StdLib.xblib";
}  // namespace editor_texts
