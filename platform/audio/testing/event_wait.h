// Test support: waiting in a test, for the Qt event loop that delivers the recorder's buffers or
// for what other threads do.
#pragma once

#include <functional>

namespace platform::testing {

// Makes sure a QCoreApplication exists.
void EnsureApplication();

// Runs the event loop until Done() holds or TimeoutMs have passed; gives Done().
bool RunEventsUntil(const std::function<bool()>& Done, int TimeoutMs);

// Runs the event loop for Ms milliseconds.
void RunEventsFor(int Ms);

// Polls Done() every few milliseconds, without an event loop, until it holds or TimeoutMs have
// passed; gives Done(). For results that other threads deliver.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 5000);

}  // namespace platform::testing
