/*
 * Installs a clock source that reads one process-wide nanosecond count, which set() overwrites and
 * advance() moves by rounded whole nanoseconds.
 */
#include "analyser/testing/test_clock.h"

#include <atomic>
#include <cmath>
#include <cstdint>

#include "analyser/common/clock_source.h"

namespace {

std::atomic<int64_t> time_ns{0};

const T_ClockSource kTestClock = {
    [] { return time_ns.load(); },
    [] { return int64_t{0}; },
    [] { return int64_t{0}; },
    [](int64_t) { return 0; },
};

}  // namespace

TTestClock::TTestClock(double unixSeconds) {
  set(unixSeconds);
  // Installed after the time is set, so the source does not start with an earlier clock's time.
  TIM_SetClockSource(&kTestClock);
}

TTestClock::~TTestClock() { TIM_SetClockSource(nullptr); }

void TTestClock::set(double unixSeconds) { time_ns = std::llround(unixSeconds * 1e9); }

void TTestClock::advance(double seconds) { time_ns += std::llround(seconds * 1e9); }
