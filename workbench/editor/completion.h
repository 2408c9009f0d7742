#pragma once
// Word completion of the SXB editor without any widget: the list of
// keywords, console subprograms, variables, labels and library names, the
// rewrite of a chosen entry before it is inserted, and the prefix matching.
// Entries and text are Latin-1 bytes.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/log.h"

// Entries sorted without regard to case (upper-case fold, the order the
// editor's list box searches in); an entry equal to one already present,
// without regard to case, is dropped.
class CompletionList {
 public:
  void Add(std::string entry);
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

// The fixed Extended BASIC word list; " - call" marks console subprograms.
const std::vector<std::string>& BaseWordList();

// Adds the names found in one library or program file: "INTERNAL:" lists,
// "CALL", "SUB" and "ASM" lines and labels. An empty name does nothing; a
// missing file logs "Library <name> not found." at level 2. A file that
// exists but cannot be read throws FileError.
void ScanLibraryNames(const std::string& fileName, CompletionList& target, const TLogProc& log);

// Where the list comes from.
struct CompletionSources {
  std::vector<std::string> variableNames;   // long names of the program's variables
  std::string userLibrary;                  // the user library file (may be empty)
  std::filesystem::path programFolder;      // holds lib/ with the packages and StdLib.xblib
  std::vector<std::string> tickedPackages;  // ticked package entries, in list order
  bool standardLibrary = false;             // the standard library is ticked
  std::string sxbFile;                      // the program's file as saved (may be empty)
};

// Base list, variables of three or more characters, user library, ticked
// packages, standard library and the program file, in this order.
CompletionList BuildCompletionList(const CompletionSources& sources, const TLogProc& log);

// Rewrites a chosen entry before it replaces the typed prefix. prefixColumn
// is the 1-based column of the prefix's first byte in line.
//   " - call" entries get "CALL " unless the four bytes from five columns
//   before the prefix hold "CALL"; the kind suffix is removed; a prefix
//   without capitals makes the value lower case.
std::string RewriteCompletion(std::string value, std::string_view prefix, std::string_view line, int prefixColumn);

// 0-based start of the prefix that ends at caret (a byte index in line): the
// bytes before the caret above blank that are none of "()[].".
int CompletionPrefixStart(std::string_view line, int caret);

// The entries that begin with prefix, without regard to case, in list order.
std::vector<std::string> MatchingEntries(const std::vector<std::string>& entries, std::string_view prefix);
