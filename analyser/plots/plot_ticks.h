// The series of tick values of an axis, shared by the axes and the grids: values first,
// first + step, … from the start of the range towards its end, at most 1000 of them.
#pragma once

#include "analyser/plots/plot_axis.h"

inline constexpr int PLOT_MAX_TICKS = 1000;

struct T_PlotTicks {
  double first;  // value of tick 0
  double step;   // signed: negative when the range falls
  double end;    // the range's end
};

// Ticks of `step` (its size; the sign follows the range) over start … end: the first one is the
// multiple of the step at or before the start (`notBeforeStart`: moved one step on when it lies
// before the start). False when there are none (an empty range, a step of 0, not a number).
bool PlotTicks_Init(T_PlotTicks* ticks, double start, double end, double step, bool notBeforeStart);

// The value of tick i; false from the first tick past the end (by more than 1e-9) and from tick
// 1000 on.
bool PlotTicks_Get(const T_PlotTicks* ticks, int i, double* value);

// The y of a value on a vertical axis: pixelEnd - (pixelEnd - pixelStart) (value - min) /
// (max - min), the fraction dropped (the caller makes sure that max differs from min).
int PlotAxis_ValueToY(const T_PlotAxis* axis, double value);
