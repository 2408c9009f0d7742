#pragma once
// Sleeping on the GUI thread without freezing it for the rest of the desktop:
// a nested QEventLoop that runs until a single-shot QTimer fires. User input
// is held back meanwhile (no clicks or keys reach the workbench), while
// everything else is served, above all the X11 clipboard, which the emulator
// reads while it pastes. The integration counts as busy during the wait.
#include "workbench/integration/sleeper.h"

class Waiter : public Sleeper {
 public:
  void Sleep(std::uint32_t ms) override;
};
