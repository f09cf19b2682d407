// Test support: the Qt event loop that delivers the recorder's buffers, run by a test.
#pragma once

#include <functional>

namespace platform::testing {

// Makes sure a QCoreApplication exists.
void EnsureApplication();

// Runs the event loop until Done() holds or TimeoutMs have passed; gives Done().
bool RunEventsUntil(const std::function<bool()>& Done, int TimeoutMs);

// Runs the event loop for Ms milliseconds.
void RunEventsFor(int Ms);

}  // namespace platform::testing
