/*
 * Holds a number within bounds by changing it through its pointer.
 */
#include "analyser/plots/plot_limits.h"

void LimitInt(int* value, int minimum, int maximum) {
  if (*value < minimum) *value = minimum;
  if (*value > maximum) *value = maximum;
}

void LimitDouble(double* value, double minimum, double maximum) {
  // NaN fails every ordered comparison, so the negated test catches it.
  if (!(*value >= minimum)) *value = minimum;
  if (*value > maximum) *value = maximum;
}
