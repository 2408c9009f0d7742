#pragma once
// The build without the window: SXB to XB (the translator), XB to the
// PROGRAM, MERGE and cross-reference files (the tokenizer), and the
// post-processing command. The window supplies the saving of the program and
// shows what the steps report.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "language/sxb_options.h"
#include "language/sxb_translator.h"
#include "language/tokenizer_options.h"
#include "workbench/model/workspace.h"

struct AppSettings;
struct ProjectSettings;
class ProcessRunner;
class Sleeper;

// The program's files as the steps use them.
struct BuildFiles {
  std::string sxbFile;
  std::string xbTextFile;
  std::string programFile;
  std::string mergeFile;
  std::string crossRefFile;
};

enum BuildStep : unsigned { kTranslateStep = 1, kTokenizeStep = 2, kFullBuild = 3 };

struct BuildRequest {
  unsigned steps = kFullBuild;
  SxbTranslatorEnv env;       // program folder and character sets
  SxbOptions translate;       // numbering, switches, packages, library, assembler file
  std::string asmListFile;    // the routine names beside the assembler file
  std::string lineStartText;  // the numbering as typed, for the log
  std::string lineIncrementText;
  xbt::TokenizeOptions tokenize;
  bool writeProgram = true;
  bool writeMerge = true;
};

// What the steps produced.
struct BuildReport {
  bool stopped = false;  // saving was cancelled: nothing more ran
  bool translated = false;
  std::string xbText;  // the XB text file written, LF line ends
  bool asmFileWritten = false;
  bool asmFileMissing = false;  // embedded assembler, but no assembler file named
  std::string asmText;          // LF line ends
  std::vector<std::string> routineNames;
  bool tokenized = false;
  int32_t tokenizeResult = 0;
  int32_t programSize = 0;
  int errors = 0;  // the log's counts after the steps
  int warnings = 0;
};

// What the window does for the steps.
struct BuildHooks {
  std::function<BuildFiles()> files;  // the program's files now
  std::function<bool()> save;         // saves the program; false when the user cancelled
  // The XB text of a translation, before the assembler result is looked at.
  std::function<void(const BuildReport&)> showXb;
  // The embedded assembler a translation wrote.
  std::function<void(const BuildReport&)> showAsm;
};

// The numbering fields as numbers: each field's text without blanks as a
// decimal integer; anything else throws the conversion error.
struct Numbering {
  int32_t lineStart = 0;
  int32_t lineIncrement = 0;
  int32_t gosubStart = 0;
  int32_t subStart = 0;
};
Numbering ParseNumbering(const ProjectSettings& p);
// One numbering field as a number (as above).
int32_t ParseNumberField(const char* field, const std::string& text);

// The request for steps from the project, the application settings and the
// program folder (packages are looked for in its "lib" folder). The
// numbering is parsed only when the translation is asked for.
BuildRequest MakeBuildRequest(unsigned steps, const ProjectSettings& p, const AppSettings& app,
                              const std::filesystem::path& programDir, const CharSetStore* charSets);

// Runs the steps of the request, logging through log. A full build logs its
// headings and the summary of the counts. Throws what the translator throws,
// a file that cannot be read, and the missing runtime folder.
BuildReport RunBuild(const BuildRequest& request, CountingLog& log, const BuildHooks& hooks);

// The project's post-processing command. The text is split into the program
// and its arguments first; the placeholders are then replaced inside each
// argument in one pass, so a file name with blanks or quotes stays one
// argument. confirm(command, argv) asks whether it may run; the command's
// output and problems are logged (a failing command's problem with the first
// ten lines of its error output); afterwards sleeper waits two seconds.
struct PostProcessRequest {
  std::string command;  // as typed
  bool active = false;
  std::vector<std::pair<std::string, std::string>> placeholders;
};
void RunPostProcessing(
    const PostProcessRequest& request, ProcessRunner& runner, Sleeper& sleeper, const TLogProc& log,
    const std::function<bool(const std::string& command, const std::vector<std::string>& argv)>& confirm);
