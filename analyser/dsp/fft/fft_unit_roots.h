// Unit roots for the FFT kernels: exact compile-time values for the fixed leaf kernels, and a
// generator of root vectors for the larger stages, which compute their twiddles as they run.
// Internal to the FFT sources.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "analyser/dsp/fft/fft_simd.h"

namespace {

// cos and sin of 2 pi k / n, exact to long double: the angle is reduced to the first half
// quadrant in integers and summed as a Taylor series there.
struct RootPair {
  long double c, s;
};

constexpr RootPair TaylorSinCos(long double x) {
  long double term = x, s = 0, c = 0, cterm = 1;
  for (int k = 0; k < 14; k++) {
    s += term;
    c += cterm;
    term *= -x * x / ((2 * k + 2) * (2 * k + 3));
    cterm *= -x * x / ((2 * k + 1) * (2 * k + 2));
  }
  return {c, s};
}

constexpr RootPair UnitRoot(std::size_t k, std::size_t n) {
  constexpr long double kHalfPi = 1.570796326794896619231321691639751442L;
  k %= n;
  const std::size_t quadrant = 4 * k / n,
                    r = 4 * k - quadrant * n;  // angle = (quadrant + r/n) pi/2
  RootPair p = 2 * r <= n ? TaylorSinCos(kHalfPi * r / n) : TaylorSinCos(kHalfPi * (n - r) / n);
  if (2 * r > n) p = {p.s, p.c};
  switch (quadrant) {
    case 1:
      return {-p.s, p.c};
    case 2:
      return {-p.c, -p.s};
    case 3:
      return {p.s, -p.c};
    default:
      return p;
  }
}

// The twiddles w^(q j), w = e^(+2 pi i / L), of the leaf kernels' radix stages, for j < count.
template <typename T, std::size_t L, int q, std::size_t count>
struct LeafRoots {
  static constexpr auto Make(bool imaginary) {
    std::array<T, count> v{};
    for (std::size_t j = 0; j < count; j++) {
      const RootPair p = UnitRoot(q * j, L);
      v[j] = (T)(imaginary ? p.s : p.c);
    }
    return v;
  }
  static constexpr std::array<T, count> re = Make(false);
  static constexpr std::array<T, count> im = Make(true);
};

// Successive vectors of e^(i theta (j + l)), l < W, for j = start, start + W, ...: a recurrence
// in the working precision over eight vectors, re-seeded from a recurrence in higher precision
// (double for float, long double for double) that stays exact to the working precision.
template <typename T, int W>
class RootSequence {
 public:
  using Seed = std::conditional_t<std::is_same_v<T, float>, double, long double>;
  using V = Simd<T, W>;

  // The sequence of the base root (c, s) = e^(i theta), from j = 0.
  RootSequence(Seed c, Seed s) { Init(c, s, 1, 0); }

  // The sequence of e^(i theta) from j = start.
  RootSequence(double theta, std::size_t start) {
    const Seed a = (Seed)theta * (Seed)start;
    Init(std::cos((Seed)theta), std::sin((Seed)theta), std::cos(a), std::sin(a));
  }

  // The sequence of the base root (c, s) from the root (startRe, startIm) on, for callers that
  // keep the seeds of their sizes.
  RootSequence(Seed c, Seed s, Seed startRe, Seed startIm) { Init(c, s, startRe, startIm); }

  CV<V> Next() {
    if (left_ == 0) Reseed();
    const CV<V> value = current_;
    current_ = current_ * step_;
    left_--;
    return value;
  }

 private:
  static constexpr int kReseed = 8;

  static void Multiply(Seed& r, Seed& i, Seed br, Seed bi) {
    const Seed nr = r * br - i * bi;
    i = r * bi + i * br;
    r = nr;
  }

  void Init(Seed c, Seed s, Seed seedRe, Seed seedIm) {
    Seed r = 1, i = 0;
    T lr[W], li[W];
    for (int l = 0; l < W; l++) {
      lr[l] = (T)r, li[l] = (T)i;
      Multiply(r, i, c, s);
    }
    lanes_ = {LoadV<V>(lr), LoadV<V>(li)};  // e^(i theta l)
    step_ = {V{} + (T)r, V{} + (T)i};       // e^(i theta W)
    for (int k = 0; k < 3; k++) Multiply(r, i, r, i);
    chunkRe_ = r, chunkIm_ = i;  // e^(i theta 8W)
    seedRe_ = seedRe, seedIm_ = seedIm;
  }

  void Reseed() {
    current_ = CV<V>{V{} + (T)seedRe_, V{} + (T)seedIm_} * lanes_;
    Multiply(seedRe_, seedIm_, chunkRe_, chunkIm_);
    left_ = kReseed;
  }

  CV<V> lanes_, step_, current_{};
  Seed chunkRe_, chunkIm_, seedRe_, seedIm_;
  int left_ = 0;
};

}  // namespace
