/*
 * Holds every log text as a string_view constant, grouped by the run, the tokenizing pass and the
 * PROGRAM and MERGE writers. Most texts are prefixes or fragments that end in a blank, a colon or
 * a bracket, so a file name, line number or count can be appended. Some come in pairs that frame a
 * value between them. Several limits written into the texts equal constants in tokenizer.h (2048,
 * 10, 65535), so changing one of those constants means changing the matching text too.
 */
#pragma once
// Every log text of the XB tokenizer and its writers, in one place so that the
// code and its tests share them.
#include <string_view>

namespace xbt::msg {

// Run
inline constexpr std::string_view kMemBase = "MemBase: ";
inline constexpr std::string_view kFiles0Warning = "Warning: CALL FILES(0) does not work on real hardware!";
inline constexpr std::string_view kUnknownMem = "Warning: Unknown memory setting, AUTO used: ";
// By their wording, these three go with the TokenizeResult codes 10, 11 and 20.
inline constexpr std::string_view kErrorOpening = "Error opening file ";
inline constexpr std::string_view kErrorReading = "Error reading file ";
inline constexpr std::string_view kErrorConverting = "Error converting file ";
// There is one text per output, matching the separate result codes 30, 40 and 50 that add up when
// several writes fail.
inline constexpr std::string_view kErrorWritingMerge = "Error writing MERGE-File ";
inline constexpr std::string_view kErrorWritingProgram = "Error writing PROGRAM-File ";
inline constexpr std::string_view kErrorWritingVxr = "Error writing variable X-Ref file ";
// It starts with a colon, so it continues an error text after the first file name and before the
// name of the file it clashes with.
inline constexpr std::string_view kSameFileAs = ": it is the same file as ";
// The limit of 10 characters is kMaxTiName.
inline constexpr std::string_view kTiNameCut = "Warning: TI file name cut to 10 characters: ";
inline constexpr std::string_view kSameTiName = "Warning: The PROGRAM and MERGE files get the same TI file name: ";
// Together with kIntoMemory, it frames the file name.
inline constexpr std::string_view kReadFile = "Read file ";
inline constexpr std::string_view kIntoMemory = " into memory";
inline constexpr std::string_view kLinesRead = " lines read.";
inline constexpr std::string_view kLine = "Line ";
inline constexpr std::string_view kIsStrange = "is strange [";
inline constexpr std::string_view kLineNrRange = "Warning: Line number outside 1 to 32767: ";
// The 2048 here is kMaxLines.
inline constexpr std::string_view kTooManyLines = "Error: More than 2048 program lines.";
// Together with kNotRisingAfter, it frames the offending line number and the line it follows.
inline constexpr std::string_view kNotRising = "Error: Line numbers must rise, line ";
inline constexpr std::string_view kNotRisingAfter = " follows line ";
// Together with kForShortnames, it frames the .vxr file name.
inline constexpr std::string_view kReadVxr = "Read variable X-Ref file ";
inline constexpr std::string_view kForShortnames = " for shortnames.";
inline constexpr std::string_view kShortnamesRead = " variable shortnames read.";
inline constexpr std::string_view kNoVxr = "No variable X-Ref file found.";
inline constexpr std::string_view kBadShortName = "Error: Short name ignored in ";
// The MERGE label carries two extra blanks so that both labels are 21 characters wide and the
// names after them line up.
inline constexpr std::string_view kWritingMerge = "Writing MERGE-File   ";
inline constexpr std::string_view kWritingProgram = "Writing PROGRAM-File ";
inline constexpr std::string_view kWritingVxr = "Writing variable X-Ref file ";
inline constexpr std::string_view kErrorsFound = "Errors found, RC=";

// Tokenizing pass
inline constexpr std::string_view kErrorLine = "Error: Line ";
inline constexpr std::string_view kTooLong = " too long.";
inline constexpr std::string_view kErrorAtomizing = "Error atomizing line ";
inline constexpr std::string_view kBadLineRef = "Error: Not a line number (1 to 32767) in line ";
inline constexpr std::string_view kLineNrTooHigh = "Error: Line number above 32767, line left out: ";
// The 128 matches the short-name limit that LoadShortNames reports as result 14.
inline constexpr std::string_view kTooManyVars = "Error: More than 128 variables, in line ";
// The 65535 is kMaxSizeTotal.
inline constexpr std::string_view kProgramTooBig = "Error: Program larger than 65535 bytes at line ";
// The "<" here and the ">" in kUnresolvedInLine bracket the label text before the line number.
inline constexpr std::string_view kUnresolvedLabel = "ERROR: Unresolved Label in <";
inline constexpr std::string_view kUnresolvedInLine = ">, in line ";
inline constexpr std::string_view kUnresolvedMark = "   >>> ";
inline constexpr std::string_view kStatistics = "Program Statistics in Bytes";
// The four statistics labels are all padded to 20 characters, so the numbers after them form one
// column.
inline constexpr std::string_view kCodeSize = "  Code-Size:        ";
inline constexpr std::string_view kLineNrTable = "  Line-Nr Table:    ";
inline constexpr std::string_view kLengthStop = "  Length&Stop Byte: ";
inline constexpr std::string_view kTotalSize = "  Total Size:       ";
inline constexpr std::string_view kXrefHeading = "Variable Cross-Reference";

// PROGRAM writer
inline constexpr std::string_view kUsingV9T9 = "Info: Using V9T9 Header.";
// Both lines of this info message are logged together; the second is indented to sit under the
// first.
inline constexpr std::string_view kLongInfo1 = "Info: Program too large for VDP RAM, use Long Format for CPU RAM";
inline constexpr std::string_view kLongInfo2 = "      Program requires 32k Extension to load.";
inline constexpr std::string_view kNoLines = "Error: The program has no lines.";
inline constexpr std::string_view kTooManyTokens = "Error: Too many token bytes in line ";
inline constexpr std::string_view kLineNrOutOfRange = "Error: Line number outside 0 to 65535: ";
inline constexpr std::string_view kNoFitBelowTop = "Error: Program does not fit in memory below the top address.";
inline constexpr std::string_view kNoFitExpansion = "Error: Program does not fit in the 32K memory expansion.";
inline constexpr std::string_view kImageTooBig = "Error: Program image larger than 32768 bytes.";
inline constexpr std::string_view kVdpWarning = "Warning: Program larger than the free VDP memory, bytes: ";

// MERGE writer
inline constexpr std::string_view kMergeTooBig = "Error: MERGE data larger than 32768 bytes.";
inline constexpr std::string_view kMergeLongRecord = "Error: MERGE record longer than 163 bytes in line ";

}  // namespace xbt::msg
