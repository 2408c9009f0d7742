#pragma once
// Starting a program with arguments and collecting its output: the
// post-processing command goes through this, so tests can put a fake in.
#include <string>
#include <vector>

struct ProcessResult {
  bool started = false;
  bool crashed = false;  // ended abnormally
  int exitCode = 0;
  std::string output;  // standard output
  std::string errors;  // standard error
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs argv[0] with the other entries as its arguments (no shell), with
  // no input, and waits for its end.
  virtual ProcessResult Run(const std::vector<std::string>& argv) = 0;
};
