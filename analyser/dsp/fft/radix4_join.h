// The split step of the radix-4 real transform (see FFT4_RealForward): the transform of the n
// real values packed as n/2 complex points is separated into the spectra of the even and odd
// values by conjugate symmetry and joined. Internal to the FFT sources.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "analyser/dsp/fft/fft_simd.h"
#include "analyser/dsp/fft/radix4_fft.h"
#include "analyser/dsp/fft/size_tables.h"

namespace {

// The pairs (re, im) of a vector in reverse order, and each pair swapped.
inline Simd<float, 4> PairsReversed(Simd<float, 4> x) {
  return __builtin_shufflevector(x, x, 2, 3, 0, 1);
}
inline Simd<float, 8> PairsReversed(Simd<float, 8> x) {
  return __builtin_shufflevector(x, x, 6, 7, 4, 5, 2, 3, 0, 1);
}
inline Simd<float, 4> PairsSwapped(Simd<float, 4> x) {
  return __builtin_shufflevector(x, x, 1, 0, 3, 2);
}
inline Simd<float, 8> PairsSwapped(Simd<float, 8> x) {
  return __builtin_shufflevector(x, x, 1, 0, 3, 2, 5, 4, 7, 6);
}
// (a - b, a + b) in the even and odd lanes: SSE3's addsub where the build has it, else with
// b's sign flipped in the even lanes; the same rounded results either way.
template <class V>
inline V AddSub(V a, V b) {
#ifdef __SSE3__
  if constexpr (sizeof(V) == 8 * sizeof(float)) {
    return __builtin_shufflevector(a - b, a + b, 0, 9, 2, 11, 4, 13, 6, 15);
  } else {
    return __builtin_shufflevector(a - b, a + b, 0, 5, 2, 7);
  }
#else
  V flip;
  for (unsigned l = 0; l < sizeof(V) / sizeof(float); l++) flip[l] = l % 2 ? 1.0f : -1.0f;
  return a + b * flip;
#endif
}

// The even lanes (wr) and the odd ones (wi) of a vector of pairs, each twice.
inline Simd<float, 4> EvenLanes(Simd<float, 4> x) {
  return __builtin_shufflevector(x, x, 0, 0, 2, 2);
}
inline Simd<float, 8> EvenLanes(Simd<float, 8> x) {
  return __builtin_shufflevector(x, x, 0, 0, 2, 2, 4, 4, 6, 6);
}
inline Simd<float, 4> OddLanes(Simd<float, 4> x) {
  return __builtin_shufflevector(x, x, 1, 1, 3, 3);
}
inline Simd<float, 8> OddLanes(Simd<float, 8> x) {
  return __builtin_shufflevector(x, x, 1, 1, 3, 3, 5, 5, 7, 7);
}

// The weights of the pairs of points j/2 and (n - j)/2 for one size and the standard cosine
// table (nc = n/4): (wr, wi) = ((float)(0.5 - c[nc - j/2]), (float)c[j/2]) for j/2 = 1, 2, ...
struct JoinWeights {
  std::vector<float> v;
};

// The largest size whose weights are kept: 2 bytes a value, so all sizes up to it together
// take at most 512 KiB for each kernel set.
constexpr unsigned kJoinWeightsMaxBits = 17;

// The kept weights for n values and the standard cosine table, else null.
inline const float* KeptJoinWeights(int n, int nc) {
  if (n < 8 || n > (1 << kJoinWeightsMaxBits) || nc != n / 4) return nullptr;
  static SizeTables<JoinWeights, kJoinWeightsMaxBits> tables;
  return tables
      .For(n,
           [](std::size_t size) {
             const int values = (int)size, cosines = values / 4;
             std::vector<int> index(2 + (int)std::sqrt((double)values) + 2);
             std::vector<double> c(cosines);
             FFT4_MakeCosineTable(cosines, index.data(), c.data());
             JoinWeights weights;
             for (int pair = 1; pair < values / 4; pair++) {
               weights.v.push_back((float)(0.5 - c[cosines - pair]));
               weights.v.push_back((float)c[pair]);
             }
             return weights;
           })
      .v.data();
}

// Joins the pairs of points j/2 and (n - j)/2, 0 < j < n/2, with c[k] = cos(2 pi k / n) / 2
// (nc values, read in steps of ks = 2 nc / (n/2)). Vectors of W floats take W/2 pairs a step,
// the remaining pairs go one by one. Every product and sum is rounded as in the single steps,
// whatever the vector width, so no operation may be fused into a multiply-add here.
template <int W>
__attribute__((optimize("fp-contract=off"))) void Radix4JoinReal(int n, float* a, int nc,
                                                                 const double* c) {
  using V = Simd<float, W>;
  constexpr int kPairs = W / 2;
  const int m = n >> 1;
  const int ks = m ? 2 * nc / m : 0;
  const float* kept = KeptJoinWeights(n, nc);
  int j = 2, kk = 0;
  for (; j + W - 2 < m; j += W, kk += kPairs * ks) {
    const int k = n - j - (W - 2);  // the points (n - j)/2 - kPairs + 1 ... (n - j)/2
    // Pair p takes wr = 0.5 - c[nc - kk - (p + 1) ks] and wi = c[kk + (p + 1) ks], in float.
    V w;
    if (kept != nullptr) {
      w = LoadV<V>(kept + j - 2);
    } else {
      for (int p = 0; p < kPairs; p++) {
        w[2 * p] = (float)(0.5 - c[nc - kk - (p + 1) * ks]);
        w[2 * p + 1] = (float)c[kk + (p + 1) * ks];
      }
    }
    const V x = LoadV<V>(a + j), y = PairsReversed(LoadV<V>(a + k));
    const V d = AddSub(x, y);  // (re x - re y, im x + im y)
    const V t = AddSub(d * EvenLanes(w), PairsSwapped(d) * OddLanes(w));
    StoreV(a + j, x - t);
    StoreV(a + k, PairsReversed(AddSub(y, -t)));  // (re y + re t, im y - im t)
  }
  for (; j < m; j += 2) {
    const int k = n - j;
    kk += ks;
    const float wkr = (float)(0.5 - c[nc - kk]), wki = (float)c[kk];
    const float xr = a[j] - a[k], xi = a[j + 1] + a[k + 1];
    const float yr = wkr * xr - wki * xi, yi = wkr * xi + wki * xr;
    a[j] -= yr;
    a[j + 1] -= yi;
    a[k] += yr;
    a[k + 1] -= yi;
  }
}

}  // namespace
