/*
 * Test helpers that run zelk in one of two ways. One is in process, through RunZelk, with the
 * source and settings files placed in a given folder. The other is as a child process whose
 * standard output and error are redirected into files and read back. AssembleIn writes main.asm,
 * assembles it, then reads back the object and list files and loads the object; Assemble does the
 * same in a fresh TempDir. RunZelkProcess copies the executable into the folder once and then runs
 * that copy through RunProcess.
 */
#include "asm_test_support.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "assembler/asm_context.h"

namespace fs = std::filesystem;

int AsmRun::Count(const std::string& error_text) const {
  int n = 0;
  // The trailing " - " makes the match exact, so Count("OUT OF RANGE") does not count a message
  // that merely begins with those words.
  std::string needle = "*****  " + error_text + " - ";
  for (size_t p = out.find(needle); p != std::string::npos; p = out.find(needle, p + 1)) ++n;
  return n;
}

std::string ReadText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  // Every line gets CR LF, the last one included.
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

AsmRun AssembleIn(const fs::path& dir, const std::string& source, std::vector<std::string> options) {
  WriteText(dir / "main.asm", source);
  std::vector<std::string> args = {"-I", (dir / "main.asm").string()};
  args.insert(args.end(), options.begin(), options.end());
  std::ostringstream out, err;
  AsmRun r;
  // The settings file is always dir/zelk.ini, whether or not that file exists.
  r.rc = zelk::RunZelk(args, out, err, dir / "zelk.ini");
  r.out = out.str();
  r.err = err.str();
  if (fs::exists(dir / "main.obj")) r.obj = ReadText(dir / "main.obj");
  if (fs::exists(dir / "main.lst")) r.lst = ReadText(dir / "main.lst");
  // With no object text the image stays default-constructed.
  if (!r.obj.empty()) r.image = LoadObject(r.obj);
  return r;
}

AsmRun Assemble(const std::string& source, std::vector<std::string> options, const std::string& ini_text) {
  TempDir dir;
  if (!ini_text.empty()) WriteText(dir / "zelk.ini", ini_text);
  return AssembleIn(dir.path(), source, std::move(options));
}

ProcessRun RunZelkProcess(const fs::path& dir, const std::vector<std::string>& args, size_t address_space_limit) {
  fs::path exe = dir / "zelk";
  if (!fs::exists(exe)) fs::copy_file(ZELK_EXE, exe);
  return RunProcess(exe, dir, args, address_space_limit);
}

ProcessRun RunProcess(const fs::path& exe, const fs::path& dir, const std::vector<std::string>& args,
                      size_t address_space_limit) {
  fs::path out_file = dir / ".stdout", err_file = dir / ".stderr";
  ProcessRun r;
  pid_t pid = fork();
  if (pid == 0) {
    // Any failure in the child before execv ends it with 127, which the parent then reads like any
    // other exit code.
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (address_space_limit) {
      struct rlimit lim;
      lim.rlim_cur = lim.rlim_max = address_space_limit;
      if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(127);
    }
    if (!freopen(out_file.c_str(), "wb", stdout) || !freopen(err_file.c_str(), "wb", stderr)) _exit(127);
    std::vector<char*> argv;
    std::string exe_s = exe.string();
    argv.push_back(exe_s.data());
    // execv takes non-const char pointers, so the arguments are copied into strings the child
    // owns; argv[0] is the executable's path.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe_s.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal reports 128 plus the signal number, for example 137 for signal 9.
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadText(out_file);
  r.err = ReadText(err_file);
  fs::remove(out_file);
  fs::remove(err_file);
  return r;
}
