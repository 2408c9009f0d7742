#pragma once
// Character-set files (".cset") and binary font files for a CharSetStore.
//
// A ".cset" file is text with CR LF line ends: one line per character whose
// pattern is not empty and differs from the set's initial content (the
// standard pattern in "XB" and "XB256", empty in "Auxiliary"), sets 0..2 and
// codes 0..255 in order, then one empty line. Fixed columns, no blanks:
//   1-4 key (set+1)*1000+code, 5-6 ',"', 7-22 pattern (16 hex digits),
//   23-24 '",', 25 mode, 26 '-', 27-29 first code, 30 ':', 31-32 columns,
//   33 '-', 34-35 rows            e.g.  2033,"18183C3C7E7EFFFF",0-033:01-01
// A character that is not grouped (or has no complete group) is written as
// its own 8x8 group; a pattern shorter than 16 digits is padded with "0".
//
// A font file is a run of 8-byte records, one per character (the pattern
// rows, top row first, bit 7 the leftmost pixel), possibly behind a TIFILES
// header (128 bytes, starting with byte 7 and "TIFILES") or a Magellan header
// (8 bytes, starting with "MG02"), which the import skips. The export writes
// no header.
#include <filesystem>
#include <string>

#include "common/log.h"
#include "language/charset.h"

// Messages of the font routines.
inline constexpr const char* kMsgImportFont = "Import Font-File: ";
inline constexpr const char* kMsgTiFilesSkip = "TIFILES-Header: Skipping 128 bytes";
inline constexpr const char* kMsgMagellanSkip = "Magellan-Header: Skipping 8 bytes";
inline constexpr const char* kMsgExportFont = "Export Font-File: ";
inline constexpr const char* kMsgFontWritten = "Font-File written. Characters #";
inline constexpr const char* kMsgFontCantRead = "Font-File can't be read: ";
inline constexpr const char* kMsgFontTooShort = "Font-File too short: ";
inline constexpr const char* kMsgFontNotHex = "Font-File not written: the pattern of character #";

// The text of the ".cset" file of store.
std::string CharSetFileText(const CharSetStore& store);
// Writes the ".cset" file of store whole or not at all and returns true.
// Throws FileError when it cannot be written.
bool SaveCharSetFile(const CharSetStore& store, const std::filesystem::path& file_name);

// Applies every non-empty line of a ".cset" file to store and returns true;
// only the entries named in the file change (reset the store first for a
// clean load). Returns false, changing nothing, when the file does not exist.
// Throws FileError when it cannot be read and CharSetError naming the file and
// line for a field that is not a number or out of range; the lines before
// the faulty one stay applied.
bool LoadCharSetFile(CharSetStore& store, const std::filesystem::path& file_name);

// Last code a font import or a character-set export reaches in set:
// 156 in set 0, 255 in sets 1 and 2.
int LastFontCode(int set);

// Reads 8-byte records into set from first_code upwards (32 for a font, 0 for
// a whole character set) up to LastFontCode(set) or the end of the file;
// each character read becomes its own 8x8 group. Logs its progress at levels
// 3 and 5. A file that is missing, unreadable, shorter than one record or cut
// inside its header is logged at level 0 and returns false with the store
// unchanged. Throws CharSetError for a set or first code out of range.
bool ImportFontFile(CharSetStore& store, int set, int first_code, const std::filesystem::path& file_name,
                    const TLogProc& log);

// Writes the patterns of set from first_code (32 for a font, 0 for a whole
// character set) to the last code, 127 for first_code 32, else
// LastFontCode(set), as 8-byte records; a short or empty pattern gives zero
// rows. The file is written whole or not at all. A pattern with a
// character that is not a hexadecimal digit, or a file that cannot be
// written, is logged at level 0 and returns false. Throws CharSetError for a
// set or first code out of range.
bool ExportFontFile(const CharSetStore& store, int set, int first_code, const std::filesystem::path& file_name,
                    const TLogProc& log);
