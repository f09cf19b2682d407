// The stopwatches of the clock module (clock.h).
#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"

namespace {

// Elapsed counter ticks since the start, and the counter frequency (0 = no counter).
int64_t ElapsedTicks(const int64_t* stopwatch, int64_t* frequency, int64_t* now) {
  // Counter and frequency come from the same clock source, so ticks and rate belong together. The
  // reading is handed back through now for callers that restart.
  const T_ClockSource& clocks = TIM_GetClockSource();
  *now = clocks.readCounter();
  *frequency = clocks.readCounterFrequency();
  return *now - *stopwatch;
}

// ticks * unitsPerSecond / frequency, truncated, without overflow for long intervals.
int64_t TicksToUnits(int64_t ticks, int64_t frequency, int64_t unitsPerSecond) {
  // Without a counter there is no rate to divide by; the interval then reads as 0.
  if (frequency == 0) return 0;
  // The product needs 128 bits: at 10 MHz, 10^13 ticks (about 11.6 days) times 1000000 is 10^19,
  // beyond the 64-bit signed range.
  return static_cast<int64_t>(static_cast<__int128>(ticks) * unitsPerSecond / frequency);
}

}  // namespace

int TIM_StartStopwatch(int64_t* stopwatch) {
  *stopwatch = TIM_GetClockSource().readCounter();
  return 1;
}

double TIM_ReadStopwatch_sec(const int64_t* stopwatch) {
  int64_t frequency = 0, now = 0;
  int64_t ticks = ElapsedTicks(stopwatch, &frequency, &now);
  // Divides in floating point, so fractions of a second survive here.
  return frequency == 0 ? 0.0 : static_cast<double>(ticks) / static_cast<double>(frequency);
}

int64_t TIM_ReadStopwatch_ms(const int64_t* stopwatch) {
  int64_t frequency = 0, now = 0;
  int64_t ticks = ElapsedTicks(stopwatch, &frequency, &now);
  return TicksToUnits(ticks, frequency, 1000);
}

int64_t TIM_ReadStopwatch_us(const int64_t* stopwatch) {
  int64_t frequency = 0, now = 0;
  int64_t ticks = ElapsedTicks(stopwatch, &frequency, &now);
  return TicksToUnits(ticks, frequency, 1000000);
}

int64_t TIM_ReadAndRestartStopwatch_us(int64_t* stopwatch) {
  int64_t frequency = 0, now = 0;
  // The restart below stores the very reading this interval ended with; a second counter reading
  // would lose the ticks between the two.
  int64_t ticks = ElapsedTicks(stopwatch, &frequency, &now);
  *stopwatch = now;
  return TicksToUnits(ticks, frequency, 1000000);
}
