#pragma once
// The Integration scripts as the project file keeps them, and the default
// scripts a save puts into an empty script. Same names and signatures as the
// emulator integration library's, which takes them over once it is in.
#include <string>
#include <vector>

class IniFile;

inline constexpr int kMaxStoredScriptLines = 20;
// Erases the section, writes "Line0".."Line19" for the non-empty lines among
// the first 20, then "Auto".
void SaveIntegrationScript(IniFile& ini, const std::string& section, const std::vector<std::string>& lines,
                           bool autoBox);
// Reads "Line0".."Line19" in order, keeping the non-empty values, and "Auto".
void LoadIntegrationScript(const IniFile& ini, const std::string& section, std::vector<std::string>& lines,
                           bool& autoBox);

// The file-name part of a name (after the last "\", "/" or ":").
std::string FileNamePart(const std::string& name);
// The compiler's output name for a MERGE file name: trimmed, with a trailing
// "-M" (any case) removed.
std::string CompilerOutputBase(const std::string& mergeFile);
std::vector<std::string> DefaultLoadScript(const std::string& device, const std::string& programFile);
std::vector<std::string> DefaultRunScript(const std::string& device, const std::string& programFile);
std::vector<std::string> DefaultCompileScript(const std::string& device, const std::string& mergeFile,
                                              const std::string& asmPath);
