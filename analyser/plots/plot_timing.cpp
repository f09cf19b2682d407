/*
 * Each Begin and End pair adds its counter difference to one sum; pairs cannot nest, as a second
 * Begin overwrites the first start.
 */
#include "analyser/plots/plot_timing.h"

#include <cstdint>

#include "analyser/common/clock_source.h"

namespace {

// The module's whole state.
struct T_PlotTiming {
  int64_t ticks = 0;  // counter ticks summed
  int64_t begin = 0;  // counter at the last PlotTiming_Begin
};

T_PlotTiming timing;

}  // namespace

void PlotTiming_Reset() { timing.ticks = 0; }

void PlotTiming_Begin() { timing.begin = TIM_GetClockSource().readCounter(); }

void PlotTiming_End() { timing.ticks += TIM_GetClockSource().readCounter() - timing.begin; }

double PlotTiming_GetMilliseconds() {
  const int64_t frequency = TIM_GetClockSource().readCounterFrequency();
  if (frequency <= 0) return 999.0;
  // Converted before multiplying, so the product cannot overflow: 25000 ticks at 10 MHz give 2.5.
  return static_cast<double>(timing.ticks) * 1000.0 / static_cast<double>(frequency);
}
