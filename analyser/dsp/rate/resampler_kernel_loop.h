// The interpolation loop for the instruction set of the including source file (internal
// linkage, so the builds for each set stay apart).
#pragma once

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

// Where the 48 samples of a point at scan sample L (x[-23] .. x[24], from sample L - 47 on)
// lie in a channel's even and odd samples: the first at taps 0, 2, .. 46, the second at taps
// 1, 3, .. 47.
struct T_PointSamples {
  const float* first;
  const float* second;
};

inline T_PointSamples PointSamples(const T_ResamplerChannel& channel, int L) {
  const int e0 = L + 1;  // of sample L - 47, counted from sample -48
  const bool odd = (e0 & 1) != 0;
  return {(odd ? channel.Odd : channel.Even) + (e0 >> 1),
          (odd ? channel.Even + 1 : channel.Odd) + (e0 >> 1)};
}

// The 48 samples of a point weighted by one phase row, as eight lane sums.
inline Lanes WeightedLanes(T_PointSamples x, const T_SincPhase& row) {
  Lanes a = LoadLanes(x.first) * LoadLanes(row.First);
  Lanes b = LoadLanes(x.second) * LoadLanes(row.Second);
  for (int i = 8; i < SINC_ZERO_CROSSINGS; i += 8) {
    a += LoadLanes(x.first + i) * LoadLanes(row.First + i);
    b += LoadLanes(x.second + i) * LoadLanes(row.Second + i);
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
  // floor(p) from the truncation: the baseline build has no rounding instruction, and there
  // std::floor is a long sequence on every point.
  const int truncated = static_cast<int>(p);
  const int below = truncated - (truncated > p ? 1 : 0);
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
inline void EightPointsOf(const T_Resampler* r, int L0, const T_SincPhase& row, Lanes* sums) {
  T_PointSamples x[Channels];
  for (int c = 0; c < Channels; ++c) x[c] = PointSamples(r->Channel[c], L0);
  Lanes acc[Channels][4] = {};
#pragma GCC unroll 24
  for (int t = 0; t < SINC_ZERO_CROSSINGS; ++t) {
    const float a = row.First[t], b = row.Second[t];
    const Lanes wa = {a, a, a, a, a, a, a, a}, wb = {b, b, b, b, b, b, b, b};
    for (int c = 0; c < Channels; ++c) {
      acc[c][(2 * t) % 4] += wa * LoadLanes(x[c].first + t);
      acc[c][(2 * t + 1) % 4] += wb * LoadLanes(x[c].second + t);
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
  const T_ResamplerChannel& left = r->Channel[0];
  const T_ResamplerChannel& right = r->Channel[1];
  T_OutputScan s = *scan;  // kept in registers, not in memory the stores may touch
  auto rowAt = [](double D) -> const T_SincPhase& { return SincPhaseTable[PhaseRow(D)]; };
  auto onePoint = [&](const T_OutputScan& at, float* to) {
    const T_SincPhase& row = rowAt(at.D);
    const Lanes l = WeightedLanes(PointSamples(left, at.L), row);
    const Lanes sums =
        SumTwoLanes(l, channels == 2 ? WeightedLanes(PointSamples(right, at.L), row) : l);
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
      const T_SincPhase& phase = SincPhaseTable[row];
      Lanes x[2];
      if (channels == 2) {
        EightPointsOf<2>(r, s.L, phase, x);
        StoreLanes(out, __builtin_shufflevector(x[0], x[1], 0, 8, 1, 9, 2, 10, 3, 11));
        StoreLanes(out + 8, __builtin_shufflevector(x[0], x[1], 4, 12, 5, 13, 6, 14, 7, 15));
      } else {
        EightPointsOf<1>(r, s.L, phase, x);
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
    const T_SincPhase& row0 = rowAt(s.D);
    const T_SincPhase& row1 = rowAt(next.D);
    const Lanes l0 = WeightedLanes(PointSamples(left, s.L), row0);
    const Lanes l1 = WeightedLanes(PointSamples(left, next.L), row1);
    if (channels == 2) {
      const Lanes r0 = WeightedLanes(PointSamples(right, s.L), row0);
      const Lanes r1 = WeightedLanes(PointSamples(right, next.L), row1);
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
