#pragma once
// The main window's part of the emulator integration: the link to the
// emulator, the waiting clock, the script runner with its assembler step, and
// the text helpers of the three script memos.
#include <memory>
#include <string>
#include <vector>

#include "workbench/integration/integration_script.h"
#include "workbench/integration_x11/waiter.h"
#include "workbench/integration_x11/x11_emulator_link.h"

class QPlainTextEdit;

// What the main window owns for the integration. The link and the clock are
// the X11 display and the Waiter unless the window was given others.
struct IntegrationParts {
  std::unique_ptr<X11EmulatorLink> ownLink;
  std::unique_ptr<Waiter> ownWaiter;
  EmulatorLink* link = nullptr;
  Sleeper* sleeper = nullptr;
  DiskFiles files;
  std::unique_ptr<IntegrationRunner> runner;
};

// The lines of a memo as 8-bit text; an empty memo has no line.
std::vector<std::string> MemoLines(const QPlainTextEdit* memo);
void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines);
