#pragma once
// The process runner on QProcess: program names and arguments go to the
// system as file-system bytes; no shell is involved.
#include "workbench/model/process_runner.h"

class QtProcessRunner : public ProcessRunner {
 public:
  ProcessResult Run(const std::vector<std::string>& argv) override;
};
