/*
 * Waits for a condition up to a deadline, either by running the Qt event loop or by sleeping
 * between polls.
 */
#include "event_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <thread>

namespace platform::testing {

void EnsureApplication() {
  // QCoreApplication keeps references to these, so they must outlive the call.
  static int argc = 1;
  static char name[] = "station_test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

bool RunEventsUntil(const std::function<bool()>& Done, int TimeoutMs) {
  EnsureApplication();
  if (Done()) return true;
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    // The timer's own ticks bring this check round, so the deadline is noticed even when no other
    // event arrives.
    if (Done() || clock.elapsed() >= TimeoutMs) loop.quit();
  });
  check.start();
  loop.exec();
  // Asked once more, so a condition met right at the deadline still counts.
  return Done();
}

void RunEventsFor(int Ms) {
  RunEventsUntil([] { return false; }, Ms);
}

bool WaitFor(const std::function<bool()>& Done, int TimeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!Done() && clock.elapsed() < TimeoutMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return Done();
}

}  // namespace platform::testing
