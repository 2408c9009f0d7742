/*
 * Runs a program to its end on QProcess, with no time limit, and returns its output, error text,
 * exit code and whether it crashed; an empty argv or a failed start returns r with only its
 * defaults.
 */
#include "workbench/qt_process_runner.h"

#include <QProcess>

#include "workbench/widgets/qt_text.h"

ProcessResult QtProcessRunner::Run(const std::vector<std::string>& argv) {
  ProcessResult r;
  if (argv.empty()) return r;
  QProcess process;
  process.setProgram(ShownName(argv[0]));
  QStringList args;
  for (size_t i = 1; i < argv.size(); ++i) args << ShownName(argv[i]);
  process.setArguments(args);
  // Standard input is the null device, so a child that reads input gets end of file instead of
  // waiting.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(-1)) return r;
  r.started = true;
  process.waitForFinished(-1);
  r.output = process.readAllStandardOutput().toStdString();
  r.errors = process.readAllStandardError().toStdString();
  r.crashed = process.exitStatus() != QProcess::NormalExit;
  r.exitCode = process.exitCode();
  return r;
}
