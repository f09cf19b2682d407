// The interpolation loop for the instruction set of the including source file (internal
// linkage, so the builds for each set stay apart).
#pragma once

#include <cmath>
#include <cstring>

#include "analyser/dsp/rate/resampler_kernels.h"
#include "analyser/dsp/rate/sinc_table.h"

namespace {

// Eight lanes: one 256-bit register with AVX2, two 128-bit ones on the baseline.
typedef float Lanes __attribute__((vector_size(32)));

inline Lanes LoadLanes(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The 48 samples from x[-23] on weighted by one phase row, as eight lane sums.
inline Lanes WeightedLanes(const float* x, const float* taps) {
  Lanes a = LoadLanes(x) * LoadLanes(taps);
  Lanes b = LoadLanes(x + 8) * LoadLanes(taps + 8);
  for (int i = 16; i < SINC_TAPS; i += 16) {
    a += LoadLanes(x + i) * LoadLanes(taps + i);
    b += LoadLanes(x + i + 8) * LoadLanes(taps + i + 8);
  }
  return a + b;
}

// The lane sums of a and of b, both in the order ((0+4)+(2+6)) + ((1+5)+(3+7)), in the
// first lane of each half of the result.
inline Lanes SumTwoLanes(Lanes a, Lanes b) {
  const Lanes halves = __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11) +
                       __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15);
  const Lanes pairs = halves + __builtin_shufflevector(halves, halves, 2, 3, 0, 1, 6, 7, 4, 5);
  return pairs + __builtin_shufflevector(pairs, pairs, 1, 0, 3, 2, 5, 4, 7, 6);
}

// The pending point at sample `from` or later; one more than half a sample behind is
// taken at that sample.
inline void MoveScanTo(T_OutputScan* s, int from) {
  const double p = s->Lead + s->Taken * s->Step;
  const int below = static_cast<int>(std::floor(p));
  s->L = below > from ? below : from;
  s->D = p - s->L;
  if (s->D < -0.5) s->D = 0.0;
}

// The next point: at the same sample while its fraction stays below 1, else at the first
// later sample it lies before.
inline void NextPoint(T_OutputScan* s) {
  ++s->Taken;
  s->D += s->Step;
  if (s->D >= 1.0) MoveScanTo(s, s->L + 1);
}

inline int InterpolateLoop(const T_Resampler* r, T_OutputScan* scan, int count, float* out) {
  const int channels = r->Channels;
  const float* left = r->Channel[0].Samples() - 24 - (SINC_ZERO_CROSSINGS - 1);
  const float* right = r->Channel[1].Samples() - 24 - (SINC_ZERO_CROSSINGS - 1);
  T_OutputScan s = *scan;  // kept in registers, not in memory the stores may touch
  int written = 0;
  for (; written < count && s.L < RESAMPLER_BLOCK; ++written, out += channels, NextPoint(&s)) {
    const double d = s.D < 0.0 ? 0.0 : (s.D > 1.0 ? 1.0 : s.D);
    const float* taps = SincPhaseTable[static_cast<int>(SINC_STEPS_PER_CROSSING * d)].Taps;
    const Lanes l = WeightedLanes(left + s.L, taps);
    const Lanes sums = SumTwoLanes(l, channels == 2 ? WeightedLanes(right + s.L, taps) : l);
    out[0] = sums[0];
    if (channels == 2) out[1] = sums[4];
  }
  *scan = s;
  return written;
}

}  // namespace
