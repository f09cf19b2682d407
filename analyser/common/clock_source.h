// The clocks the analyser reads. Every reading of the time goes through here, so that a test can
// put in clocks of its own and set the time.
#pragma once

#include <cstdint>

struct T_ClockSource {
  int64_t (*readSystemTime_ns)();           // the computer's UTC clock, ns since 1970-01-01
  int64_t (*readCounter)();                 // free-running high-resolution counter, ticks
  int64_t (*readCounterFrequency)();        // counter ticks per second; 0 = there is no counter
  int (*setSystemTime_ns)(int64_t utc_ns);  // sets the computer's UTC clock; non-zero on success
};

// The clocks in use: the system's own unless others were installed.
const T_ClockSource& TIM_GetClockSource();

// Installs other clocks; null puts the system's back. The source must outlive its use.
void TIM_SetClockSource(const T_ClockSource* source);
