#pragma once
// Time as the emulator integration sees it: everything it does waits by
// sleeping. The workbench sleeps with the Waiter (waiter.h), which keeps the
// event loop running; tests use a virtual clock.
#include <cstdint>

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void Sleep(std::uint32_t ms) = 0;
};

// True while a script runs or a wait is in progress. The main window refuses
// to close then (its close event is ignored), because the script and the
// waits run inside nested event loops on its thread.
bool IntegrationBusy();

// Marks the integration busy for its lifetime (nests).
class IntegrationBusyGuard {
 public:
  IntegrationBusyGuard();
  ~IntegrationBusyGuard();
  IntegrationBusyGuard(const IntegrationBusyGuard&) = delete;
  IntegrationBusyGuard& operator=(const IntegrationBusyGuard&) = delete;
};
