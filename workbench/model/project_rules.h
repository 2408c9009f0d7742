#pragma once
// The Qt-free rules of the project file and the status bar: derived file
// names, the package list value, the TI file-name check and the memory gauge.
#include <string>
#include <vector>

// The hints of the TI file-name check.
inline constexpr char kHintNameLongDot[] = "Filename too long for TI processing or contains a dot.";
inline constexpr char kHintNameLong[] = "Filename too long for TI processing.";

// Default names of a program's files, derived from its SXB file name S and
// the default FIAD folder F.
struct DerivedNames {
  std::string project;   // S with ".xbp"
  std::string xbText;    // S0 + ".xb"
  std::string program;   // F + "/" + B when F is set, else S0
  std::string merge;     // program + "-M"
  std::string crossRef;  // S0 + ".vxr"
  std::string charSet;   // S0 + ".cset"
};
DerivedNames DeriveNames(const std::string& sxbFile, const std::string& fiadDir);

// Save as: a file beside the program that holds what the user entered for it
// (the short names of the cross-reference, the cartridge list) goes along to
// its name under the new program name. Nothing happens when there is no such
// file or a file of the new name is already there. False, with the reason in
// error, when the copy cannot be read or written.
bool CarryOverUserFile(const std::string& from, const std::string& to, std::string* error);

// True when a PROGRAM file name would overwrite the SXB source itself (an SXB
// file without extension gives S0 == S).
bool ProgramNameIsSource(const std::string& programFile, const std::string& sxbFile);

// The "Libs" value: ";" and the name of each ticked package, joined.
std::string BuildLibsValue(const std::vector<std::string>& tickedNames);
// True when the value names the package as one whole ";"-separated entry.
bool LibsValueHas(const std::string& value, const std::string& name);
// The package names of the value, in order (entries trimmed, empty ones left out).
std::vector<std::string> LibsValueNames(const std::string& value);

// The TI file-name check of the PROGRAM and MERGE name fields: the hint to
// show, empty when the name is good (9 characters at most; no "." under
// convention 1).
std::string TiFileNameProblem(const std::string& fieldText, int fileNameConvention);

// A text file's lines joined with LF (CR LF and LF accepted), for the
// XB and Assembler pages.
std::string WithLineFeeds(const std::string& text);

// Save names without ".SXB" anywhere (any case) get ".sxb" appended.
std::string SaveNameWithExtension(const std::string& chosen);

// The memory gauge: frame and bar geometry, percentage, colour and hint.
struct GaugeFigures {
  int left = 0;
  int width = 0;
  int barWidth = 0;
  int percent = 0;
  enum Colour { kGreen, kYellow, kRed } colour = kGreen;
  std::string hint;
};
inline constexpr int kFreeMemory32K = 24488;
inline constexpr int kFreeMemoryConsole = 11840;
GaugeFigures ComputeGauge(int windowWidth, int programSize, int freeBase);
