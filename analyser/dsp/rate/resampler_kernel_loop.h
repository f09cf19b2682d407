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

inline void StoreLanes(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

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

// The lane sums of a, b, c and d in the order of SumTwoLanes, in lanes 0, 4, 2 and 6: two
// points' pairs of channels summed side by side, so their chains overlap.
inline Lanes SumFourLanes(Lanes a, Lanes b, Lanes c, Lanes d) {
  const Lanes ab = __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11) +
                   __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15);
  const Lanes cd = __builtin_shufflevector(c, d, 0, 1, 2, 3, 8, 9, 10, 11) +
                   __builtin_shufflevector(c, d, 4, 5, 6, 7, 12, 13, 14, 15);
  const Lanes pairs = __builtin_shufflevector(ab, cd, 0, 1, 8, 9, 4, 5, 12, 13) +
                      __builtin_shufflevector(ab, cd, 2, 3, 10, 11, 6, 7, 14, 15);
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

// Eight points two samples apart (at L0, L0 + 2, ...) with one phase row, of one or both
// channels: lane j sums the samples of point j, read from the even and odd samples, in four
// partial sums per channel.
template <int Channels>
inline void EightPointsOf(const T_Resampler* r, int L0, const float* taps, Lanes* sums) {
  const int e0 = L0 + 1;  // Block index of the first tap of point 0
  const bool odd = (e0 & 1) != 0;
  const float* first[Channels];   // taps 0, 2, 4, ...
  const float* second[Channels];  // taps 1, 3, 5, ...
  for (int c = 0; c < Channels; ++c) {
    const T_ResamplerChannel& channel = r->Channel[c];
    first[c] = (odd ? channel.Odd : channel.Even) + (e0 >> 1);
    second[c] = (odd ? channel.Even + 1 : channel.Odd) + (e0 >> 1);
  }
  Lanes acc[Channels][4] = {};
#pragma GCC unroll 24
  for (int t = 0; t < SINC_TAPS / 2; ++t) {
    const float a = taps[2 * t], b = taps[2 * t + 1];
    const Lanes wa = {a, a, a, a, a, a, a, a}, wb = {b, b, b, b, b, b, b, b};
    for (int c = 0; c < Channels; ++c) {
      acc[c][(2 * t) % 4] += wa * LoadLanes(first[c] + t);
      acc[c][(2 * t + 1) % 4] += wb * LoadLanes(second[c] + t);
    }
  }
  for (int c = 0; c < Channels; ++c) sums[c] = (acc[c][0] + acc[c][1]) + (acc[c][2] + acc[c][3]);
}

inline int PhaseRow(double D) {
  const double d = D < 0.0 ? 0.0 : (D > 1.0 ? 1.0 : D);
  return static_cast<int>(SINC_STEPS_PER_CROSSING * d);
}

// Where the output rate is near half the oversampled one, the points of a group of eight
// lie two samples apart and share their phase row nearly always: such a group is summed
// across the points, eight at once; any other group point by point.
inline bool NearTwoSamplesApart(double step) { return step > 1.99 && step < 2.01; }

// EightAtOnce: the build sums eight points at once where it can; the baseline build does not,
// as there (in 128-bit registers) that form measured four times slower than point by point.
template <bool EightAtOnce>
inline int InterpolateLoop(const T_Resampler* r, T_OutputScan* scan, int count, float* out) {
  const int channels = r->Channels;
  const float* left = r->Channel[0].Samples() - 24 - (SINC_ZERO_CROSSINGS - 1);
  const float* right = r->Channel[1].Samples() - 24 - (SINC_ZERO_CROSSINGS - 1);
  T_OutputScan s = *scan;  // kept in registers, not in memory the stores may touch
  auto tapsAt = [](double D) { return SincPhaseTable[PhaseRow(D)].Taps; };
  auto onePoint = [&](const T_OutputScan& at, float* to) {
    const float* taps = tapsAt(at.D);
    const Lanes l = WeightedLanes(left + at.L, taps);
    const Lanes sums = SumTwoLanes(l, channels == 2 ? WeightedLanes(right + at.L, taps) : l);
    to[0] = sums[0];
    if (channels == 2) to[1] = sums[4];
  };
  int written = 0;
  while (EightAtOnce && NearTwoSamplesApart(s.Step) && written + 8 <= count) {
    // Point 7 as NextPoint reaches it: with points two samples apart each step moves on to
    // the sample below the point. The fraction changes monotonically, so when points 0 and 7
    // lie 14 samples apart with fractions in the same row, all eight do.
    const int row = PhaseRow(s.D);
    T_OutputScan last = s;
    last.Taken += 7;
    MoveScanTo(&last, s.L + 13);
    if (last.L >= RESAMPLER_BLOCK) break;
    const bool together =
        s.D >= 0.0 && last.D >= 0.0 && last.L == s.L + 14 && PhaseRow(last.D) == row;
    if (together) {
      const float* taps = SincPhaseTable[row].Taps;
      Lanes x[2];
      if (channels == 2) {
        EightPointsOf<2>(r, s.L, taps, x);
        StoreLanes(out, __builtin_shufflevector(x[0], x[1], 0, 8, 1, 9, 2, 10, 3, 11));
        StoreLanes(out + 8, __builtin_shufflevector(x[0], x[1], 4, 12, 5, 13, 6, 14, 7, 15));
      } else {
        EightPointsOf<1>(r, s.L, taps, x);
        StoreLanes(out, x[0]);
      }
      out += 8 * channels;
      s = last;
      NextPoint(&s);
    } else {
      for (int j = 0; j < 8; ++j, out += channels, NextPoint(&s)) onePoint(s, out);
    }
    written += 8;
  }
  // Two points at a time while both lie in the block, each summed as a single one would be.
  while (written + 2 <= count && s.L < RESAMPLER_BLOCK) {
    T_OutputScan next = s;
    NextPoint(&next);
    if (next.L >= RESAMPLER_BLOCK) break;
    const float* taps0 = tapsAt(s.D);
    const float* taps1 = tapsAt(next.D);
    const Lanes l0 = WeightedLanes(left + s.L, taps0), l1 = WeightedLanes(left + next.L, taps1);
    if (channels == 2) {
      const Lanes r0 = WeightedLanes(right + s.L, taps0);
      const Lanes r1 = WeightedLanes(right + next.L, taps1);
      const Lanes sums = SumFourLanes(l0, r0, l1, r1);
      out[0] = sums[0], out[1] = sums[4], out[2] = sums[2], out[3] = sums[6];
    } else {
      const Lanes sums = SumTwoLanes(l0, l1);
      out[0] = sums[0], out[1] = sums[4];
    }
    written += 2;
    out += 2 * channels;
    s = next;
    NextPoint(&s);
  }
  for (; written < count && s.L < RESAMPLER_BLOCK; ++written, out += channels, NextPoint(&s)) {
    onePoint(s, out);
  }
  *scan = s;
  return written;
}

}  // namespace
