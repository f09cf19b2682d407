/*
 * Turns raw readings of the installed clock source into UTC Unix seconds, counter seconds and a
 * time-zone offset, and hands a new time back to that source. Readings stay in int64_t until the
 * whole seconds are split off, and then become a double. TIM_Init and the calibration store the
 * counter period that TIM_ReadHighResTimer_sec multiplies by; at its initial 1.0 the result is
 * plain ticks. The refined "now" takes a lock because it compares each reading with the previous
 * one.
 */
#include "analyser/common/clock.h"

#include <cmath>
#include <ctime>
#include <mutex>

#include "analyser/common/clock_source.h"
#include "analyser/common/floor_division.h"

// Constant initialisation makes the record ready before any static constructor runs, so the
// references in clock.h can be used from there.
constinit T_TimState TIM_State;

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

// Unix seconds of a time in ns, keeping the nanoseconds apart until the end.
double ToSeconds(int64_t ns) {
  int64_t seconds = FloorDiv(ns, kNanosecondsPerSecond);
  return static_cast<double>(seconds) +
         static_cast<double>(ns - seconds * kNanosecondsPerSecond) * 1e-9;
}

}  // namespace

double TIM_GetCurrentUnixDateAndTime() {
  const T_ClockSource& clocks = TIM_GetClockSource();
  std::lock_guard<std::mutex> lock(TIM_State.refinementLock);
  // Read inside the lock, so that one caller's system time is never paired with another's counter.
  int64_t systemTime = clocks.readSystemTime_ns();
  int64_t counter = clocks.readCounter();
  int64_t frequency = clocks.readCounterFrequency();
  double fraction = 0.0;
  // A zero frequency would divide by zero, and a zero mark means no tick was seen yet; both leave
  // the bare system time.
  if (frequency != 0 && TIM_State.counterAtLastChange != 0) {
    fraction = static_cast<double>(counter - TIM_State.counterAtLastChange) /
               static_cast<double>(frequency);
  }
  // Within one tick, 5000000 counts past the mark at 1 GHz add 0.005 s. Any other system time,
  // even an earlier one, sets a new mark.
  if (systemTime == TIM_State.lastSystemTime_ns) {
    fraction = std::fmin(1.0, std::fmax(0.0, fraction));
  } else {
    TIM_State.counterAtLastChange = counter;
    fraction = 0.0;
  }
  TIM_State.lastSystemTime_ns = systemTime;
  return ToSeconds(systemTime) + fraction;
}

double TIM_GetCurrentUTC_sec() {
  int64_t milliseconds = FloorDiv(TIM_GetClockSource().readSystemTime_ns(), 1000000);
  int64_t seconds = FloorDiv(milliseconds, 1000);
  return static_cast<double>(seconds) + static_cast<double>(milliseconds - seconds * 1000) * 0.001;
}

double TIM_GetLocalTimeZoneOffset_sec() {
  time_t now = static_cast<time_t>(
      FloorDiv(TIM_GetClockSource().readSystemTime_ns(), kNanosecondsPerSecond));
  tm local{};
  if (!localtime_r(&now, &local)) return 0.0;
  return static_cast<double>(local.tm_gmtoff);
}

int TIM_SetSystemTimeUTC(double unixSeconds) {
  if (!TIM_SystemClockSettingEnabled.load() || !std::isfinite(unixSeconds)) return 0;
  double wholeSeconds = std::floor(unixSeconds);
  // Keeps the product below inside int64_t: 9e9 s make 9e18 ns, and the limit is about 9.22e18.
  if (std::fabs(wholeSeconds) > 9e9) return 0;
  // The floor above keeps this part non-negative: -0.25 becomes -1 s plus 750 ms.
  int64_t milliseconds = static_cast<int64_t>((unixSeconds - wholeSeconds) * 1000.0);
  int64_t ns = static_cast<int64_t>(wholeSeconds) * kNanosecondsPerSecond + milliseconds * 1000000;
  return TIM_GetClockSource().setSystemTime_ns(ns);
}

void TIM_Init() {
  if (TIM_TimeZoneFromOS.load()) TIM_TimeZoneOffset_sec = TIM_GetLocalTimeZoneOffset_sec();
  const T_ClockSource& clocks = TIM_GetClockSource();
  double period = 1.0;
  double utc = 0.0;
  int64_t counter = 0;
  // The last of ten passes counts: the first ones bring the code and the clocks into the caches.
  for (int pass = 0; pass < 10; ++pass) {
    int64_t frequency = clocks.readCounterFrequency();
    period = frequency > 0 ? 1.0 / static_cast<double>(frequency) : 1.0;
    utc = TIM_GetCurrentUTC_sec();
    counter = clocks.readCounter();
  }
  TIM_CounterPeriod_sec = period;
  // For example, UTC 1703442605.5 at counter 5000000000 with a period of 1e-9 gives 1703442600.5.
  TIM_UtcAtCounterZero = utc - static_cast<double>(counter) * period;
}

int TIM_SetCalibratedCounterFrequency(double ticksPerSecond) {
  int64_t nominal = TIM_GetClockSource().readCounterFrequency();
  if (nominal <= 0) return 0;
  double nominalHz = static_cast<double>(nominal);
  // A NaN fails both comparisons and so falls through to the nominal period.
  if (ticksPerSecond > 0.9 * nominalHz && ticksPerSecond < 1.1 * nominalHz) {
    TIM_CounterPeriod_sec = 1.0 / ticksPerSecond;
    return 1;
  }
  TIM_CounterPeriod_sec = 1.0 / nominalHz;
  return 0;
}

double TIM_ReadHighResTimer_sec() {
  return static_cast<double>(TIM_GetClockSource().readCounter()) * TIM_CounterPeriod_sec.load();
}
