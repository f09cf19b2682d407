// The passes that turn a complex transform of n/2 points into the transform of n real values:
// the even and odd samples are packed as one complex signal, transformed, separated into their
// two spectra E and O by conjugate symmetry, and joined by one radix-2 stage
// X[k] = E[k] + e^(-2 pi i k/n) O[k], X[k + n/2] = E[k] - e^(-2 pi i k/n) O[k]; the upper
// half of X follows from X[n-k] = conj X[k]. Internal to the FFT sources.
#pragma once

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "analyser/dsp/fft/fft_simd.h"
#include "analyser/dsp/fft/fft_unit_roots.h"

namespace {

// re[m] = re[2m], im[m] = re[2m+1] for m < n/2, in place.
template <typename T, int W>
void PackEvenOdd(T* re, T* im, std::size_t n) {
  using V = Simd<T, W>;
  std::size_t m = 0;
  if constexpr (W == 8) {
    for (; m + 8 <= n / 2; m += 8) {
      const V lo = LoadV<V>(re + 2 * m), hi = LoadV<V>(re + 2 * m + 8);
      StoreV(im + m, Shuffle8<1, 3, 5, 7, 9, 11, 13, 15>(lo, hi));
      StoreV(re + m, Shuffle8<0, 2, 4, 6, 8, 10, 12, 14>(lo, hi));
    }
  }
  for (; m < n / 2; m++) {
    im[m] = re[2 * m + 1];
    re[m] = re[2 * m];
  }
}

// One pair (m, q = n/2 - m) of the join: E = (Z[m] + conj Z[q]) / 2, O = (Z[m] - conj Z[q]) / 2i,
// P = t O; X[m] = E + P, X[m + n/2] = E - P, X[q] = conj(E - P), X[q + n/2] = conj(E + P).
template <class V, typename T>
inline void JoinPair(const CV<V>& zm, const CV<V>& zq, const CV<V>& t, CV<V>* x) {
  const T half = (T)0.5;
  const CV<V> e = {half * (zm.re + zq.re), half * (zm.im - zq.im)};
  const CV<V> o = {half * (zm.im + zq.im), half * (zq.re - zm.re)};
  const CV<V> p = t * o;
  x[0] = e + p;
  x[1] = e - p;
  x[2] = Conj(x[1]);
  x[3] = Conj(x[0]);
}

// The seeds of the join's twiddle sequences, e^(i theta) with theta = -2 pi / n and its powers
// where the vector and the single-lane loops start: they depend on n alone, so they are made
// once for every size (the values RootSequence(theta, start) computes) and not with eight
// library calls in every transform.
template <typename T, int W>
struct JoinSeeds {
  using Seed = typename RootSequence<T, 1>::Seed;
  Seed c, s;                  // e^(i theta)
  Seed tailRe, tailIm;        // e^(i theta tailStart)
  std::size_t tailStart = 1;  // first m of the single-lane loop
  // The single-lane loop's twiddles for its first W - 1 steps, as it makes them: where exactly
  // W - 1 pairs are left they run as one more vector, its last lane on the bin n/4.
  std::array<T, W> tailTwiddleRe{}, tailTwiddleIm{};

  static const JoinSeeds& Of(std::size_t n) {
    static const std::array<JoinSeeds, 48> table = [] {
      std::array<JoinSeeds, 48> t{};
      for (std::size_t lg = 1; lg < t.size(); ++lg) {
        const std::size_t size = std::size_t{1} << lg;
        const double theta = -2 * std::numbers::pi / (double)size;
        JoinSeeds& j = t[lg];
        if constexpr (W > 1) {
          // The vector loop takes m = 1, 1 + W, ... while m + W - 1 < n/4.
          const std::size_t quarter = size / 4;
          const std::size_t vectors = quarter > 0 ? (quarter + W - 1) / W - 1 : 0;
          j.tailStart = 1 + W * vectors;
        }
        const Seed a = (Seed)theta * (Seed)j.tailStart;
        j.c = std::cos((Seed)theta), j.s = std::sin((Seed)theta);
        j.tailRe = std::cos(a), j.tailIm = std::sin(a);
        RootSequence<T, 1> tail(j.c, j.s, j.tailRe, j.tailIm);
        for (int l = 0; l + 1 < W; l++) {
          const CV<Simd<T, 1>> t = tail.Next();
          j.tailTwiddleRe[l] = t.re[0], j.tailTwiddleIm[l] = t.im[0];
        }
      }
      return t;
    }();
    return table[Log2Of(n)];
  }

 private:
  static std::size_t Log2Of(std::size_t n) {
    std::size_t lg = 0;
    while ((std::size_t{1} << lg) < n) lg++;
    return lg;
  }
};

// Z = transform of the packed signal in re/im [0, n/2) -> the full spectrum X in re/im [0, n).
template <typename T, int W>
void JoinRealSpectrum(T* re, T* im, std::size_t n) {
  const std::size_t h = n / 2;
  // Bins 0 and n/4 (with n/2 and 3n/4) are real combinations of single values; bin n/4 is
  // written last, after a vector whose last lane may have run on it.
  const T z0r = re[0], z0i = im[0];
  re[0] = z0r + z0i, im[0] = 0;
  re[h] = z0r - z0i, im[h] = 0;
  const T zr = h >= 2 ? re[h / 2] : 0, zi = h >= 2 ? im[h / 2] : 0;
  const JoinSeeds<T, W>& seeds = JoinSeeds<T, W>::Of(n);
  std::size_t m = 1;
  if constexpr (W > 1) {
    using V = Simd<T, W>;
    auto pairs = [&](std::size_t m, const CV<V>& t) {
      const std::size_t q = h - m - (W - 1);  // the q of the last lane; lanes run downwards
      const CV<V> zm = {LoadV<V>(re + m), LoadV<V>(im + m)};
      const CV<V> zq = {Reversed(LoadV<V>(re + q)), Reversed(LoadV<V>(im + q))};
      CV<V> x[4];
      JoinPair<V, T>(zm, zq, t, x);
      StoreV(re + m, x[0].re), StoreV(im + m, x[0].im);
      StoreV(re + m + h, x[1].re), StoreV(im + m + h, x[1].im);
      StoreV(re + q, Reversed(x[2].re)), StoreV(im + q, Reversed(x[2].im));
      StoreV(re + q + h, Reversed(x[3].re)), StoreV(im + q + h, Reversed(x[3].im));
    };
    RootSequence<T, W> twiddle(seeds.c, seeds.s, seeds.c, seeds.s);  // from m = 1
    for (; m + W - 1 < h / 2; m += W) pairs(m, twiddle.Next());
    if (m + W - 1 == h / 2) {
      pairs(m, {LoadV<V>(seeds.tailTwiddleRe.data()), LoadV<V>(seeds.tailTwiddleIm.data())});
      m = h / 2;
    }
  }
  using S = Simd<T, 1>;
  assert(m == seeds.tailStart || m == h / 2);
  RootSequence<T, 1> twiddle(seeds.c, seeds.s, seeds.tailRe, seeds.tailIm);
  for (; m < h / 2; m++) {
    const std::size_t q = h - m;
    CV<S> x[4];
    JoinPair<S, T>({S{re[m]}, S{im[m]}}, {S{re[q]}, S{im[q]}}, twiddle.Next(), x);
    re[m] = x[0].re[0], im[m] = x[0].im[0];
    re[m + h] = x[1].re[0], im[m + h] = x[1].im[0];
    re[q] = x[2].re[0], im[q] = x[2].im[0];
    re[q + h] = x[3].re[0], im[q + h] = x[3].im[0];
  }
  if (h >= 2) {
    re[h / 2] = zr, im[h / 2] = -zi;
    re[h + h / 2] = zr, im[h + h / 2] = zi;
  }
}

}  // namespace
