/*
 * PlotTicks_Init fixes the first value and the signed step; PlotTicks_Get multiplies from there,
 * so rounding errors do not add up from tick to tick.
 */
#include "analyser/plots/plot_ticks.h"

#include <cmath>

namespace {

// Keeps a last tick that rounding puts just past the end, as 3 * 0.1 against 0.3.
constexpr double kEndTolerance = 1e-9;

}  // namespace

bool PlotTicks_Init(T_PlotTicks* ticks, double start, double end, double step,
                    bool notBeforeStart) {
  const double span = end - start;
  step = std::fabs(step);
  if (!(step > 0) || span == 0.0 || !std::isfinite(span) || !std::isfinite(step)) return false;
  if (span < 0) step = -step;
  // Start 7 and step 5 give 5, or 10 with notBeforeStart.
  double first = start - std::fmod(start, step);
  if (notBeforeStart && (step > 0 ? first < start : first > start)) first += step;
  *ticks = {first, step, end};
  return true;
}

bool PlotTicks_Get(const T_PlotTicks* ticks, int i, double* value) {
  if (i < 0 || i >= PLOT_MAX_TICKS) return false;
  const double v = ticks->first + i * ticks->step;
  if (ticks->step > 0 ? v > ticks->end + kEndTolerance : v < ticks->end - kEndTolerance)
    return false;
  *value = v;
  return true;
}

int PlotAxis_ValueToY(const T_PlotAxis* axis, double value) {
  return axis->pixelEnd - static_cast<int>((axis->pixelEnd - axis->pixelStart) *
                                           (value - axis->min) / (axis->max - axis->min));
}
