/*
 * Picks round step sizes for grids and axes by scaling the input into a small range, choosing a
 * step there and scaling that step back. Both functions work on their arguments alone and keep no
 * state.
 */
#include "analyser/plots/plot_steps.h"

#include <cmath>

double Plot_NiceGridStep(double span) {
  double scale = 1.0;
  for (int i = 0; i < 5 && span < 0.1; ++i) {
    span *= 1000.0;
    scale *= 0.001;
  }
  for (int i = 0; i < 5 && span > 100.0; ++i) {
    span *= 0.001;
    scale *= 1000.0;
  }
  // The first row whose threshold lies below the span wins, which gives 5 to 12.5 steps for scaled
  // spans from 0.1 to 100. A span of 3000 becomes 3 with scale 1000, takes 0.5 from the 2.5 row
  // and yields 500.
  struct Threshold {
    double above;
    double step;
  };
  static constexpr Threshold kTable[] = {{100, 20},    {50, 10},   {25, 5},  {10, 2},
                                         {5, 1},       {2.5, 0.5}, {1, 0.2}, {0.5, 0.1},
                                         {0.25, 0.05}, {0.1, 0.02}};
  // Left for spans that are zero, negative or still not above 0.1 after scaling.
  double step = 0.01;
  for (const Threshold& t : kTable) {
    if (span > t.above) {
      step = t.step;
      break;
    }
  }
  return step * scale;
}

int Plot_CalcAxisSteps(double range, int pixels, int minSpacing, int labelWidth, double* tickStep,
                       double* midStep, double* labelStep) {
  range = std::fabs(range);
  // The floor keeps g above zero, without which the loop that raises g to 0.1 would never end; the
  // negated test also catches NaN.
  if (!(range >= 1e-6)) range = 1e-6;
  if (pixels < 1) pixels = 1;
  if (minSpacing < 3) minSpacing = 3;
  const bool ticksOnly = labelWidth < minSpacing;
  const double spacing = ticksOnly ? minSpacing : labelWidth;
  // g: the part of a decade that one spacing covers.
  double g = std::fabs(spacing * range) / pixels;
  double decade = 1.0;
  while (g > 1.0) {
    decade *= 10.0;
    g *= 0.1;
  }
  while (g < 0.1) {
    decade *= 0.1;
    g *= 10.0;
  }
  double tick, fine = 0.0, mid, label;
  if (ticksOnly) {
    if (g > 0.5) {
      tick = 1;
      mid = 5;
      label = 10;
    } else if (g > 0.2) {
      tick = 0.5;
      mid = 5;
      label = 10;
    } else if (g > 0.1) {
      tick = 0.2;
      mid = 0.5;
      label = 1;
    } else {
      tick = 0.1;
      mid = 0.5;
      label = 1;
    }
  } else {
    // Range 150 over 1000 pixels with labels 100 wide gives g = 15, scaled to 0.15 with decade
    // 100: tick 1, fine 2, mid 10, label 20.
    if (g > 0.5) {
      tick = 0.1;
      mid = 0.5;
      label = 1;
    } else if (g > 0.2) {
      tick = 0.05;
      fine = 0.05;
      mid = 0.1;
      label = 0.5;
    } else if (g > 0.1) {
      tick = 0.01;
      fine = 0.02;
      mid = 0.1;
      label = 0.2;
    } else {
      tick = 0.01;
      mid = 0.05;
      label = 0.1;
    }
  }
  tick *= decade;
  fine *= decade;
  mid *= decade;
  label *= decade;
  const double limit = static_cast<double>(pixels) / minSpacing;
  // Ticks that would stand closer than minSpacing are coarsened in turn to fine, mid and label. In
  // the example above, minSpacing 10 allows 100 intervals; 150 ticks are too many, so tick becomes
  // 2, and the result is 150 / 20 = 7.
  if (fine > 0 && range / tick > limit) tick = fine;
  if (range / tick > limit) tick = mid;
  if (range / mid > limit) tick = mid = label;
  if (tickStep) *tickStep = tick;
  if (midStep) *midStep = mid;
  if (labelStep) *labelStep = label;
  return label != 0 ? static_cast<int>(range / label) : 0;
}
