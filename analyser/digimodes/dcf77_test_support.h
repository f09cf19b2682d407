// Test support for the time-signal decoder: a clean decoder, a clock that the tests set, and the
// decoded time read at that clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Puts both decoder records back to their state at program start.
void ClearDcf77();

// The clock the decoder reads for the age of its time (Unix s); installed by SetTestClock.
void SetTestClock(double unixSeconds);
void RestoreClock();
// The counter of the test clock (installs the test clock too).
void SetTestCounter(int64_t ticks);

// The decoded time with the test clock at `now`, or nothing when no time was decoded.
std::optional<double> DecodedTimeAt(double now);

// Time-signal audio at 8000 samples a second (see MakeTimeSignal).
struct T_TimeSignalSpec {
  const char* code;                    // "dcf77" or "msf"
  int year, month, day, hour, minute;  // UTC of the first minute sent
  int minutes;
  double noise;              // standard deviation against a tone of amplitude 0.5
  const char* missing = "";  // seconds (from the start) sent without their drop
  bool summer = false;       // MSF: British summer time
};
// Makes the audio with numpy into the file and reads it; empty when the script failed.
std::vector<float> MakeTimeSignal(const T_TimeSignalSpec& spec, const std::string& file);
