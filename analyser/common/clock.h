// The analyser's clock module: "now" in UTC Unix seconds (a double, fraction included), the
// high-resolution counter and stopwatches on it, the local time-zone offset for display, setting
// the computer's clock, a disciplined time scale that the sound thread steers towards the system
// clock, and a small ring of time-stamped messages that the sound thread leaves for a window.
// Every clock reading goes through the clock source (clock_source.h). Nothing here allocates.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/common/clock_state.h"

// The module's variables that other subsystems read (fields of TIM_State, clock_state.h).
inline std::atomic<int>& TIM_TimeZoneFromOS = TIM_State.timeZoneFromOS;
inline std::atomic<double>& TIM_TimeZoneOffset_sec = TIM_State.timeZoneOffset_sec;
inline std::atomic<double>& TIM_CounterPeriod_sec = TIM_State.counterPeriod_sec;
inline std::atomic<double>& TIM_UtcAtCounterZero = TIM_State.utcAtCounterZero;
inline std::atomic<double>& TIM_DiscOffset = TIM_State.discOffset;
inline std::atomic<double>& TIM_DiscCorrection = TIM_State.discCorrection;
inline std::atomic<double>& TIM_DiscIntegrator = TIM_State.discIntegrator;
inline std::atomic<double>& TIM_DiscLastError = TIM_State.discLastError;
// The SOUND_THREAD setting "PrimaryTimeSource" (0: audio sampling clock, 1: system time), which
// the settings code copies here; 0 leaves the disciplined scale unsteered.
inline std::atomic<int>& TIM_PrimaryTimeSource = TIM_State.primaryTimeSource;
// Setting the computer's clock needs CAP_SYS_TIME and stays off unless the user enables it.
inline std::atomic<int>& TIM_SystemClockSettingEnabled = TIM_State.systemClockSettingEnabled;

// ---- Time of day -------------------------------------------------------------------------

// "Now": the system clock, refined by the counter between its ticks (never more than 1 s ahead
// of the last tick).
double TIM_GetCurrentUnixDateAndTime();

// The system clock to the millisecond.
double TIM_GetCurrentUTC_sec();

// Local time minus UTC in seconds, daylight saving included, from the system's time zone.
double TIM_GetLocalTimeZoneOffset_sec();

// Sets the computer's clock to the time (whole milliseconds, truncated); non-zero on success, 0
// when setting is off or the system refuses.
int TIM_SetSystemTimeUTC(double unixSeconds);

// Once at start-up: the time-zone offset (when taken from the system), the counter period and
// the UTC at counter zero.
void TIM_Init();

// Takes a measured counter frequency when it lies strictly within 10 % of the nominal one (1);
// otherwise the nominal one (0). Nothing changes when the nominal frequency is unknown (0).
int TIM_SetCalibratedCounterFrequency(double ticksPerSecond);

// The counter in seconds (counter x TIM_CounterPeriod_sec).
double TIM_ReadHighResTimer_sec();

// ---- Stopwatches: a caller's int64_t holding a raw counter value ----------------------------
// Without a counter (frequency 0) the elapsed time is 0.

int TIM_StartStopwatch(int64_t* stopwatch);
double TIM_ReadStopwatch_sec(const int64_t* stopwatch);
int64_t TIM_ReadStopwatch_ms(const int64_t* stopwatch);  // whole milliseconds, truncated
int64_t TIM_ReadStopwatch_us(const int64_t* stopwatch);  // whole microseconds, truncated
// Whole microseconds since the start; then the stopwatch starts again from now.
int64_t TIM_ReadAndRestartStopwatch_us(int64_t* stopwatch);

// ---- Disciplined time scale -------------------------------------------------------------

// Offset := the argument, correction := 0 (the steering restarts from there).
void TIM_SetReferenceTime(double offset);
double TIM_ToDisciplinedTime(double t);    // t + offset + correction
double TIM_FromDisciplinedTime(double t);  // t - offset - correction
// Counter ticks of a time stamp: (t + offset + correction - TIM_UtcAtCounterZero) / period.
int64_t TIM_TimeToCounterTicks(double t);
// One step of the steering loop (sound thread only): `referenceUtc` is "now", `localStamp` the
// thread's own running time stamp.
void TIM_DisciplineClock(double referenceUtc, double localStamp);

// ---- Message ring: 16 lines of 88 characters, one writer (sound thread), one reader -----------

// Writes "YYYY-MM-DD hh:mm:ss.ss " and the text (cut to fit the line) into the ring. When the
// ring is full the oldest unread line is dropped.
void TIM_PrintfToMessageRing(double unixSeconds, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The oldest unread line, or null; the text stays valid until the calling thread's next call.
const char* TIM_GetNextRingMessage();
