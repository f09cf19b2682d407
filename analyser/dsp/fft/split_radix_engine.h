// The table-free split-radix transform: decimation in frequency, in place, positive exponent,
// unscaled. Above the leaf size one split-radix stage (halves and two quarters) runs per block
// and the recursion goes depth first, so each leaf is transformed while its data is still in
// the cache; a leaf (at most 256 points) runs radix-4/radix-2 stages with fixed twiddles. The
// outputs come in bit-reversed order: in the scalar form one permutation at the end puts them
// in natural order, in the vector form the last three stages run at the end as 8-point kernels
// on 8x8 tiles that are loaded and stored in the permuted order.
// Internal to the FFT sources.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "analyser/dsp/fft/fft_simd.h"
#include "analyser/dsp/fft/fft_unit_roots.h"
#include "analyser/dsp/fft/size_tables.h"

namespace {

// Complex points in two arrays (real parts, imaginary parts).
template <typename T>
struct SplitPoints {
  T* re;
  T* im;
  SplitPoints Offset(std::size_t j) const { return {re + j, im + j}; }
  template <class V>
  CV<V> Load(std::size_t j) const {
    return {LoadV<V>(re + j), LoadV<V>(im + j)};
  }
  template <class V>
  void Store(std::size_t j, const CV<V>& c) const {
    StoreV(re + j, c.re);
    StoreV(im + j, c.im);
  }
  void Swap(std::size_t a, std::size_t b) const {
    std::swap(re[a], re[b]);
    std::swap(im[a], im[b]);
  }
};

// Complex points interleaved in one array (real, imaginary, real, ...); one lane at a time.
template <typename T>
struct InterleavedPoints {
  T* a;
  InterleavedPoints Offset(std::size_t j) const { return {a + 2 * j}; }
  template <class V>
  CV<V> Load(std::size_t j) const {
    static_assert(sizeof(V) == sizeof(T));
    return {V{a[2 * j]}, V{a[2 * j + 1]}};
  }
  template <class V>
  void Store(std::size_t j, const CV<V>& c) const {
    a[2 * j] = c.re[0];
    a[2 * j + 1] = c.im[0];
  }
  void Swap(std::size_t x, std::size_t y) const {
    std::swap(a[2 * x], a[2 * y]);
    std::swap(a[2 * x + 1], a[2 * y + 1]);
  }
};

constexpr unsigned Log2(std::size_t n) {
  unsigned p = 0;
  while ((std::size_t{1} << p) < n) p++;
  return p;
}

// W lanes per vector: 1 for any layout and size, 8 (floats, split arrays) from 64 points on,
// 4 (floats, split arrays) for 32 points.
template <typename T, int W, class Points>
class SplitRadixEngine {
  using V = Simd<T, W>;
  using C = CV<V>;
  using Seed = typename RootSequence<T, W>::Seed;
  static constexpr std::size_t kLeafMax = 256;

 public:
  // n points, a power of two (at least 64 for W = 8, 32 for W = 4).
  static void Forward(Points x, std::size_t n) {
    assert(W == 1 || (W == 4 && n == 32) || (W == 8 && n >= 64));
    if (n < 2) return;
    Block(x, n);
    if constexpr (W == 1) {
      BitReverse(x, n);
    } else if constexpr (W == 4) {
      LastStagesOf32(x);
    } else {
      LastStagesInOrder(x, n);
    }
  }

 private:
  static void Block(Points x, std::size_t n) {
    if (n <= kLeafMax) {
      Leaf(x, n);
      return;
    }
    SplitStage(x, n);
    Block(x, n / 2);
    Block(x.Offset(n / 2), n / 4);
    Block(x.Offset(3 * n / 4), n / 4);
  }

  // The first half gets the even outputs; the quarters, twiddled by w^j and w^3j, the outputs
  // 4k+1 and 4k+3.
  static void SplitStage(Points x, std::size_t n) {
    const std::size_t m = n / 4;
    auto step = [&](std::size_t j, const C& w1, const C& w3) {
      const C a0 = x.template Load<V>(j), a1 = x.template Load<V>(j + m);
      const C a2 = x.template Load<V>(j + 2 * m), a3 = x.template Load<V>(j + 3 * m);
      const C d0 = a0 - a2, d1 = TimesI(a1 - a3);
      x.Store(j, a0 + a2);
      x.Store(j + m, a1 + a3);
      x.Store(j + 2 * m, (d0 + d1) * w1);
      x.Store(j + 3 * m, (d0 - d1) * w3);
    };
    if (const T* t = KeptStageTwiddles(n)) {
      for (std::size_t j = 0; j < m; j += W, t += 4 * W) {
        step(j, {LoadV<V>(t), LoadV<V>(t + W)}, {LoadV<V>(t + 2 * W), LoadV<V>(t + 3 * W)});
      }
      return;
    }
    StageSequences sequences(n);
    for (std::size_t j = 0; j < m; j += W) {
      const C w1 = sequences.w1.Next();
      step(j, w1, sequences.w3.Next());
    }
  }

  // The twiddle sequences of the split stage of n points, w^j and w^3j with w = e^(2 pi i/n).
  struct StageSequences {
    RootSequence<T, W> w1, w3;
    explicit StageSequences(std::size_t n) : StageSequences(StageRoot(n)) {}
    explicit StageSequences(std::pair<Seed, Seed> root)
        : w1(root.first, root.second),
          w3(root.first * (4 * root.first * root.first - 3),
             root.second * (3 - 4 * root.second * root.second)) {}
  };

  // The stage twiddles as the sequences make them, kept per size for the vector form up to
  // 2^kStageTablesMaxBits points (n floats for n points: at most 128 KiB for all sizes): per
  // step w1 re, w1 im, w3 re, w3 im. Null for other sizes and forms.
  static constexpr unsigned kStageTablesMaxBits = 14;
  struct StageTable {
    std::vector<T> values;
  };
  static const T* KeptStageTwiddles(std::size_t n) {
    if constexpr (W != 8) {
      return nullptr;
    } else {
      if (n > std::size_t{1} << kStageTablesMaxBits) return nullptr;
      static SizeTables<StageTable, kStageTablesMaxBits> tables;
      return tables
          .For(n,
               [](std::size_t size) {
                 StageTable table;
                 StageSequences sequences(size);
                 T lanes[4 * W];
                 for (std::size_t j = 0; j < size / 4; j += W) {
                   const C w1 = sequences.w1.Next();
                   const C w3 = sequences.w3.Next();
                   StoreV(lanes, w1.re), StoreV(lanes + W, w1.im);
                   StoreV(lanes + 2 * W, w3.re), StoreV(lanes + 3 * W, w3.im);
                   table.values.insert(table.values.end(), lanes, lanes + 4 * W);
                 }
                 return table;
               })
          .values.data();
    }
  }

  // cos and sin of 2 pi / n: made once for every size, not in every stage of every transform.
  static std::pair<Seed, Seed> StageRoot(std::size_t n) {
    static const std::array<std::pair<Seed, Seed>, 48> table = [] {
      std::array<std::pair<Seed, Seed>, 48> t{};
      for (unsigned lg = 0; lg < t.size(); ++lg) {
        const Seed theta = 2 * std::numbers::pi_v<Seed> / (Seed)(std::size_t{1} << lg);
        t[lg] = {std::cos(theta), std::sin(theta)};
      }
      return t;
    }();
    return table[Log2(n)];
  }

  // Runs the leaf kernel of the size n (a power of two up to the leaf size).
  template <std::size_t N = 2>
  static void Leaf(Points x, std::size_t n) {
    if constexpr (N < kLeafMax) {
      if (n > N) return Leaf<2 * N>(x, n);
    }
    LeafOf<N>(x);
  }

  template <std::size_t N>
  static void LeafOf(Points x) {
    if constexpr (N >= (std::size_t)W * W) {
      if constexpr (Log2(N / W) % 2 == 1) {
        Radix2<N, N>(x);
        Radix4Levels<N, N / 2>(x);
      } else {
        Radix4Levels<N, N>(x);
      }
    }
  }

  template <std::size_t N, std::size_t L>
  static void Radix4Levels(Points x) {
    if constexpr (L > (std::size_t)W) {
      Radix4<N, L>(x);
      Radix4Levels<N, L / 4>(x);
    }
  }

  template <std::size_t N, std::size_t L>
  static void Radix2(Points x) {
    using R = LeafRoots<T, L, 1, L / 2>;
    for (std::size_t b = 0; b < N; b += L) {
      for (std::size_t j = 0; j < L / 2; j += W) {
        const C a = x.template Load<V>(b + j), c = x.template Load<V>(b + j + L / 2);
        const C w = {LoadV<V>(R::re.data() + j), LoadV<V>(R::im.data() + j)};
        x.Store(b + j, a + c);
        x.Store(b + j + L / 2, (a - c) * w);
      }
    }
  }

  template <std::size_t N, std::size_t L>
  static void Radix4(Points x) {
    constexpr std::size_t q = L / 4;
    using R1 = LeafRoots<T, L, 1, q>;
    using R2 = LeafRoots<T, L, 2, q>;
    using R3 = LeafRoots<T, L, 3, q>;
    for (std::size_t b = 0; b < N; b += L) {
      for (std::size_t j = 0; j < q; j += W) {
        const std::size_t i = b + j;
        const C a0 = x.template Load<V>(i), a1 = x.template Load<V>(i + q);
        const C a2 = x.template Load<V>(i + 2 * q), a3 = x.template Load<V>(i + 3 * q);
        const C t0 = a0 + a2, t1 = a1 + a3, t2 = a0 - a2, t3 = TimesI(a1 - a3);
        x.Store(i, t0 + t1);
        if constexpr (q == 1) {  // all twiddles are 1
          x.Store(i + q, t0 - t1);
          x.Store(i + 2 * q, t2 + t3);
          x.Store(i + 3 * q, t2 - t3);
        } else {
          const C w1 = {LoadV<V>(R1::re.data() + j), LoadV<V>(R1::im.data() + j)};
          const C w2 = {LoadV<V>(R2::re.data() + j), LoadV<V>(R2::im.data() + j)};
          const C w3 = {LoadV<V>(R3::re.data() + j), LoadV<V>(R3::im.data() + j)};
          x.Store(i + q, (t0 - t1) * w2);
          x.Store(i + 2 * q, (t2 + t3) * w1);
          x.Store(i + 3 * q, (t2 - t3) * w3);
        }
      }
    }
  }

  static void BitReverse(Points x, std::size_t n) {
    for (std::size_t i = 0, j = 0; i < n; i++) {
      if (i < j) x.Swap(i, j);
      std::size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j |= bit;
    }
  }

  // The last three stages (spans 8, 4, 2) with the permutation into natural order. Index bits
  // (top 3, middle, low 3): the 64 points of a middle value b are loaded with row a (top bits
  // a) as vector rev(a) and transposed, so that vector k holds point k of each group of 8 in
  // lane rev(a), and transformed lane-wise. The output in vector k lane l then belongs at the
  // index (rev(k), rev(b), l): vector k is stored whole as row rev(k) of the tile of rev(b).
  // The tiles of b and rev(b) are transformed and exchanged together.
  static void LastStagesInOrder(Points x, std::size_t n) {
    const unsigned middle = Log2(n) - 6;
    const std::size_t row = n >> 3;
    for (std::size_t b = 0; b < (std::size_t{1} << middle); b++) {
      const std::size_t rb = ReverseBits(b, middle);
      if (rb < b) continue;
      C t1[8];
      LoadTile(x, 8 * b, row, t1);
      EightPoints(t1);
      if (rb != b) {
        C t2[8];
        LoadTile(x, 8 * rb, row, t2);
        EightPoints(t2);
        StoreTile(x, 8 * b, row, t2);
      }
      StoreTile(x, 8 * rb, row, t1);
    }
  }

  // The last radix-4 stage (spans 2 and 1, all twiddles 1) of 32 points with the permutation
  // into natural order. Per half B of 16 points, the 4x4 points transposed: vector k holds point
  // k of each group v of 4, transformed lane-wise. Output k of group v of half B belongs at
  // 8 rev(k) + 2 rev(v) + B (rev over 2 bits): the halves' vectors k, interleaved.
  static void LastStagesOf32(Points x) {
    static_assert(W == 4);
    C out[2][4];
    for (int half = 0; half < 2; half++) {
      C v[4];
      for (int r = 0; r < 4; r++) v[r] = x.template Load<V>(16 * half + 4 * r);
      Transpose4(v);
      const C t0 = v[0] + v[2], t1 = v[1] + v[3], t2 = v[0] - v[2], t3 = TimesI(v[1] - v[3]);
      out[half][0] = t0 + t1;
      out[half][1] = t0 - t1;
      out[half][2] = t2 + t3;
      out[half][3] = t2 - t3;
    }
    static constexpr int kRev2[4] = {0, 2, 1, 3};
    for (int k = 0; k < 4; k++) {
      const C& a = out[0][k];
      const C& b = out[1][k];
      const std::size_t at = 8 * kRev2[k];
      x.Store(at, C{__builtin_shufflevector(a.re, b.re, 0, 4, 2, 6),
                    __builtin_shufflevector(a.im, b.im, 0, 4, 2, 6)});
      x.Store(at + 4, C{__builtin_shufflevector(a.re, b.re, 1, 5, 3, 7),
                        __builtin_shufflevector(a.im, b.im, 1, 5, 3, 7)});
    }
  }

  // Four vectors of four complex points as a 4x4 matrix, transposed.
  static void Transpose4(C* v) {
    auto transpose = [](V& a, V& b, V& c, V& d) {
      const V t0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
      const V t1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
      const V t2 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
      const V t3 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
      a = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
      b = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
      c = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
      d = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    };
    transpose(v[0].re, v[1].re, v[2].re, v[3].re);
    transpose(v[0].im, v[1].im, v[2].im, v[3].im);
  }

  static constexpr int kRev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};

  static void LoadTile(Points x, std::size_t j, std::size_t row, C* v) {
    V re[8], im[8];
    for (int a = 0; a < 8; a++) {
      re[kRev3[a]] = LoadV<V>(x.re + j + a * row);
      im[kRev3[a]] = LoadV<V>(x.im + j + a * row);
    }
    Transpose(re);
    Transpose(im);
    for (int k = 0; k < 8; k++) v[k] = {re[k], im[k]};
  }

  static void StoreTile(Points x, std::size_t j, std::size_t row, const C* v) {
    for (int k = 0; k < 8; k++) x.Store(j + kRev3[k] * row, v[k]);
  }

  // Spans 8, 4 and 2 on 8 points per lane, vector k holding point k; the outputs come in
  // bit-reversed order of k.
  static void EightPoints(C* v) {
    static_assert(W == 8);
    const T h = (T)0.70710678118654752440L;
    // 8-point stage: twiddles 1, (1+i)/sqrt2, i, (-1+i)/sqrt2.
    for (int r = 0; r < 4; r++) {
      const C a = v[r], c = v[r + 4];
      v[r] = a + c;
      v[r + 4] = a - c;
    }
    v[5] = {h * (v[5].re - v[5].im), h * (v[5].re + v[5].im)};
    v[6] = TimesI(v[6]);
    v[7] = {-h * (v[7].re + v[7].im), h * (v[7].re - v[7].im)};
    // 4-point stages: twiddles 1, i.
    for (int g = 0; g < 8; g += 4) {
      for (int r = 0; r < 2; r++) {
        const C a = v[g + r], c = v[g + r + 2];
        v[g + r] = a + c;
        v[g + r + 2] = a - c;
      }
      v[g + 3] = TimesI(v[g + 3]);
    }
    for (int g = 0; g < 8; g += 2) {
      const C a = v[g], c = v[g + 1];
      v[g] = a + c;
      v[g + 1] = a - c;
    }
  }
};

}  // namespace
