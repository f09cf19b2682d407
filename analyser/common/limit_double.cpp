/*
 * Clamps a double in place and reports a change.
 */
#include "analyser/common/limit_double.h"

int UTL_LimitDouble(double* value, double minimum, double maximum) {
  if (!value) return 0;
  // Negated because comparisons with NaN are false.
  if (!(*value >= minimum)) {
    *value = minimum;
    return 1;
  }
  if (*value > maximum) {
    *value = maximum;
    return 1;
  }
  return 0;
}
