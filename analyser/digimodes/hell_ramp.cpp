/*
 * Builds a table rising from 0 to 1 along a half cosine centred in its length, flat on both sides.
 */
#include "analyser/digimodes/hell_ramp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void Hell_MakeRamp(std::vector<float>* ramp, int length, double fraction) {
  ramp->clear();
  if (length < 2) return;
  const double f = std::clamp(fraction, 0.0, 1.0);
  int start = static_cast<int>((0.5 - f / 2.0) * (length - 1));
  int end = static_cast<int>((0.5 + f / 2.0) * (length - 1));
  // A zero fraction gives start == end; the middle step then also avoids dividing by zero below.
  if (start >= end || start < 0 || end > length) start = end = length / 2;
  ramp->resize(length);
  for (int i = 0; i < length; ++i) {
    if (i < start) {
      (*ramp)[i] = 0.0f;
    } else if (i >= end) {
      (*ramp)[i] = 1.0f;
    } else {
      (*ramp)[i] = static_cast<float>(
          (1.0 - std::cos(std::numbers::pi * (i - start) / (end - start))) / 2.0);
    }
  }
}
