#include "workbench/integration_x11/waiter.h"

#include <QEventLoop>
#include <QTimer>

void Waiter::Sleep(std::uint32_t ms) {
  IntegrationBusyGuard busy;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  // Qt timers take an int; split longer waits.
  std::uint32_t left = ms;
  do {
    const std::uint32_t step = left > 0x3FFFFFFFu ? 0x3FFFFFFFu : left;
    left -= step;
    timer.start(static_cast<int>(step));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  } while (left > 0);
}
