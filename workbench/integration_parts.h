#pragma once
// The emulator integration's parts the main window owns.
#include <memory>

#include "workbench/integration/integration_script.h"
#include "workbench/integration_x11/waiter.h"
#include "workbench/integration_x11/x11_emulator_link.h"

// What the window owns for the integration. The link and the clock are the
// X11 display and the Waiter unless the window was given others.
struct IntegrationParts {
  std::unique_ptr<X11EmulatorLink> ownLink;
  std::unique_ptr<Waiter> ownWaiter;
  EmulatorLink* link = nullptr;
  Sleeper* sleeper = nullptr;
  DiskFiles files;
  std::unique_ptr<IntegrationRunner> runner;
};
