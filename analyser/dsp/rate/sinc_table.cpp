// Building the sinc table once and interpolating with it.
#include "analyser/dsp/rate/sinc_table.h"

#include <cmath>
#include <mutex>
#include <numbers>

double SincTable[SINC_TABLE_SIZE];
T_SincPhase SincPhaseTable[SINC_STEPS_PER_CROSSING + 1];

void SincTable_Init() {
  static std::once_flag built;
  std::call_once(built, [] {
    SincTable[0] = 1.0;
    for (int i = 1; i < SINC_TABLE_SIZE; ++i) {
      const double x = std::numbers::pi * i / SINC_STEPS_PER_CROSSING;
      SincTable[i] = std::sin(x) / x;
    }
    // Row 128 serves d = 1: it weights x[1] with SincTable[0] = 1 and the other samples with the
    // zero crossings. The largest index read is 128 * 23 + 128 = 3072, the last entry.
    for (int k = 0; k <= SINC_STEPS_PER_CROSSING; ++k) {
      float taps[SINC_TAPS];
      for (int i = 0; i < SINC_ZERO_CROSSINGS; ++i) {
        const int step = SINC_STEPS_PER_CROSSING * i;
        // x[-i] lies i + k/128 samples from the point and x[1 + i] lies i + 1 - k/128; sinc is
        // even, so one half of it suffices.
        taps[SINC_ZERO_CROSSINGS - 1 - i] = static_cast<float>(SincTable[step + k]);
        taps[SINC_ZERO_CROSSINGS + i] =
            static_cast<float>(SincTable[step + SINC_STEPS_PER_CROSSING - k]);
      }
      for (int t = 0; t < SINC_ZERO_CROSSINGS; ++t) {
        SincPhaseTable[k].First[t] = taps[2 * t];
        SincPhaseTable[k].Second[t] = taps[2 * t + 1];
      }
    }
  });
}

float SincInterpolate(const float* x, double d) {
  // Written negated so that a NaN also becomes 0; the cast to int below would be undefined for it.
  if (!(d >= 0.0)) d = 0.0;
  if (d > 1.0) d = 1.0;
  const int k = static_cast<int>(SINC_STEPS_PER_CROSSING * d);
  float sum = 0.0f;
  for (int i = 0; i < SINC_ZERO_CROSSINGS; ++i) {
    const int step = SINC_STEPS_PER_CROSSING * i;
    sum += x[-i] * SincTable[step + k] + x[1 + i] * SincTable[step + SINC_STEPS_PER_CROSSING - k];
  }
  return sum;
}
