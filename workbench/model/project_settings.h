#pragma once
// The project file (".xbp" beside the SXB file) as one typed struct: the
// program's files, build switches, numbering, libraries, post-processing
// command, the three Integration scripts and the cartridge patcher's values.
// The numbering fields keep the text the user typed; the build parses them.
#include <cstdint>
#include <string>
#include <vector>

class IniFile;

// An Integration script with its Auto box.
struct IntegrationScriptSettings {
  std::vector<std::string> lines;
  bool autoRun = false;
};

// The cartridge patcher's values (unset values are removed from the file).
struct CartPatchSettings {
  std::string devPath;  // at most 128 characters
  std::string relPath;  // at most 128 characters
  int devBase = -1;
  int relBase = -1;
  bool relPad = false;  // stored only with relBase
};

struct ProjectSettings {
  // Files.
  std::string sxbFile;
  std::string xbTextFile;
  std::string programFile;
  std::string mergeFile;
  std::string crossRefFile;
  std::string charSetFile;
  // Build.
  bool writeProgram = true;
  bool writeMerge = true;
  int programSize = 0;
  // Parameters.
  std::string lineStart = "100";
  std::string lineIncrement = "10";
  std::string gosubStart = "20000";
  std::string subStart = "30000";
  std::string memBase = "auto";
  bool tiBasic = false;
  bool debugLines = true;
  int geminiMode = 1;
  int verbosity = 3;
  int headerFormat = 0;  // 0 TIFILES, 1 V9T9
  // Libraries.
  std::string userLibrary;
  bool standardLibrary = true;
  bool lowerCaseLink = false;
  std::string packages;  // the "Libs" value: ";" and each ticked package name
  // Post-processing.
  std::string command;
  bool commandActive = false;
  // Integration scripts.
  IntegrationScriptSettings loadScript;
  IntegrationScriptSettings runScript;
  IntegrationScriptSettings compileScript;
  CartPatchSettings cartPatch;
};

// Reads a project file; the file names default to sxbFile and the names
// derived from it and the FIAD folder. The verbosity is kept within 0 to 5.
ProjectSettings LoadProjectSettings(const IniFile& ini, const std::string& sxbFile, const std::string& fiadDir);
// Writes every key over the file as it is now, as one write.
void SaveProjectSettings(IniFile& ini, const ProjectSettings& p);
// Writes the program size alone (after a build).
void SaveProgramSize(IniFile& ini, int programSize);
