#pragma once
// The workspace: what the workbench holds about the program being edited,
// apart from the texts its pages show: the file and project file names, the
// character sets, the log's error and warning counts, the size of the last
// tokenized program and the compiler patch line offered last.
#include <cstdint>
#include <memory>
#include <string>

#include "common/log.h"
#include "language/charset.h"
#include "workbench/model/project_settings.h"

class IniFile;

// A log sink that counts errors and warnings on their way to the display.
class CountingLog {
 public:
  explicit CountingLog(TLogProc display = {}) : display_(std::move(display)) {}
  void SetDisplay(TLogProc display) { display_ = std::move(display); }
  void operator()(int level, const std::string& msg) {
    if (display_) display_(level, msg);
    if (level == kLogError) ++errors_;
    if (level == kLogWarning) ++warnings_;
  }
  // This sink as a log callback.
  TLogProc Proc() {
    return [this](int level, const std::string& msg) { (*this)(level, msg); };
  }
  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  void ResetCounts() { errors_ = warnings_ = 0; }

 private:
  TLogProc display_;
  int errors_ = 0;
  int warnings_ = 0;
};

struct Workspace {
  Workspace();
  ~Workspace();
  std::string sxbFile;               // empty for a new program
  std::unique_ptr<IniFile> project;  // the project file of the program
  CharSetStore charSets;             // saved as the program's ".cset" file
  // Characters drawn since the program was last loaded, saved or reset are
  // unsaved work, as edits of the text are: what its ".cset" file would hold
  // differs (choosing a character in the table changes nothing there).
  bool charSetsChanged() const;
  void markCharSetsSaved();
  std::string charSetUnread;  // a character-set file that failed to load
  CountingLog log;
  int32_t programSize = 0;         // of the last tokenized program
  std::string lastPatchLine;       // the compiler patch line offered last
  bool customAsmEmbedded = false;  // the last conversion wrote embedded assembler
  bool varsLoaded = false;
  // Project values kept for modules without a page of their own.
  int geminiMode = 1;
  CartPatchSettings cartPatch;

 private:
  std::string savedCharSetText_;
};
