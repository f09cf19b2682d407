#include "analyser/plots/plot_timing.h"

#include <cstdint>

#include "analyser/common/clock_source.h"

namespace {

int64_t g_ticks = 0;  // counter ticks summed
int64_t g_begin = 0;  // counter at the last PlotTiming_Begin

}  // namespace

void PlotTiming_Reset() { g_ticks = 0; }

void PlotTiming_Begin() { g_begin = TIM_GetClockSource().readCounter(); }

void PlotTiming_End() { g_ticks += TIM_GetClockSource().readCounter() - g_begin; }

double PlotTiming_GetMilliseconds() {
  const int64_t frequency = TIM_GetClockSource().readCounterFrequency();
  if (frequency <= 0) return 999.0;
  return static_cast<double>(g_ticks) * 1000.0 / static_cast<double>(frequency);
}
