// Test support for the time-signal decoder: a clean decoder, a clock that the tests set, and the
// decoded time read at that clock.
#pragma once

#include <cstdint>
#include <optional>

// Puts both decoder records back to their state at program start.
void ClearDcf77();

// The clock the decoder reads for the age of its time (Unix s); installed by SetTestClock.
void SetTestClock(double unixSeconds);
void RestoreClock();
// The counter of the test clock (installs the test clock too).
void SetTestCounter(int64_t ticks);

// The decoded time with the test clock at `now`, or nothing when no time was decoded.
std::optional<double> DecodedTimeAt(double now);
