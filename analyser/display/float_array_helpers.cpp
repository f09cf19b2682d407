/*
 * Reduces sample values to scaled extremes and divides float arrays element by element in place,
 * with a fixed large quotient instead of a division by zero.
 */
#include "analyser/display/float_array_helpers.h"

#include <algorithm>

#include "analyser/spectrum/float_array.h"

namespace {

constexpr float kDivisionByZero = 1e10f;

float Quotient(float dividend, float divisor) {
  return divisor != 0 ? dividend / divisor : kDivisionByZero;
}

}  // namespace

void FloatArrayMinMax(const float* values, int n, double scale, double* min, double* max) {
  double lo = scale;
  double hi = -scale;
  for (int i = 0; values != nullptr && i < n; ++i) {
    // With scale 32768, samples -8192 and 16384 end as -0.25 and 0.5; a NaN fails both comparisons
    // and changes nothing.
    lo = std::min<double>(lo, values[i]);
    hi = std::max<double>(hi, values[i]);
  }
  *min = scale != 0 ? lo / scale : lo;
  *max = scale != 0 ? hi / scale : hi;
}

void DivideFloatArrays(int mode, T_FloatArray* a, const T_FloatArray* b, int n) {
  n = std::min({n, FloatArray_GetSize(a), FloatArray_GetSize(b)});
  for (int i = 0; i < n; ++i) {
    float& x = a->data[i];
    if (mode == 1)
      x = Quotient(x, b->data[i]);
    else if (mode == 2)
      x = Quotient(b->data[i], x);
  }
}
