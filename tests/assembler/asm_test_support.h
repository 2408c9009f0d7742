#pragma once
// Running zelk in the tests: in-process through the core library, or as the
// real executable copied into a temporary folder beside its own settings file.
#include <filesystem>
#include <string>
#include <vector>

#include "object_loader.h"
#include "tests/common/test_support.h"

struct AsmRun {
  int rc = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  std::string obj;  // object file text ("" when none was written)
  std::string lst;  // list file text ("" when none was written)
  LoadedObject image;
  bool Has(const std::string& text) const { return out.find(text) != std::string::npos; }
  // Number of reported error lines "*****  <text> - " on standard output.
  int Count(const std::string& error_text) const;
};

// Assembles source, written as main.asm in folder dir, with the settings file
// dir/zelk.ini.
AsmRun AssembleIn(const std::filesystem::path& dir, const std::string& source,
                  std::vector<std::string> options = {});

// Assembles source (written as main.asm in a fresh temporary folder) with the
// options given; the object and list files are read back and the object loaded.
AsmRun Assemble(const std::string& source, std::vector<std::string> options = {"-R", "-L"},
                const std::string& ini_text = std::string());

// Joins lines with CR LF.
std::string Lines(const std::vector<std::string>& lines);

// Runs the real zelk executable with args in folder dir (a copy of the
// executable is placed there, so that a zelk.ini in dir is its settings file).
struct ProcessRun {
  int rc = -1;
  std::string out;
  std::string err;
};
// address_space_limit: when not 0, the child's address space is limited to it.
ProcessRun RunZelkProcess(const std::filesystem::path& dir, const std::vector<std::string>& args,
                          size_t address_space_limit = 0);
// Runs the program exe where it is, with args, in folder dir.
ProcessRun RunProcess(const std::filesystem::path& exe, const std::filesystem::path& dir,
                      const std::vector<std::string>& args, size_t address_space_limit = 0);

std::string ReadText(const std::filesystem::path& p);
void WriteText(const std::filesystem::path& p, const std::string& text);
