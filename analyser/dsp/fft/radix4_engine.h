// The passes of the table-driven radix-4 transform on interleaved single-precision points that
// are already in bit-reversed order. Positive exponent, unscaled, natural order out.
//
// The passes run the stages from the shortest span up; at span len a block k of 2 len points
// turns (a, b) at distance len into (a + b, s (a - b)) with s = e^(2 pi i len rev(k) / N), the
// bit reversal taken over the block numbers. With the twiddle table T (N/4 pairs, angle 2 pi/N
// times the bit-reversed pair number) the twiddle of block 2k is T[k] and of block 2k+1 it is
// i T[k], so every block reads the table in order. Two stages make one radix-4 pass with
// w1 = T[k], w2 = T[k]^2 and w3 = w1 w2. Internal to the FFT sources.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "analyser/dsp/fft/fft_simd.h"
#include "analyser/dsp/fft/radix4_bit_reversal.h"
#include "analyser/dsp/fft/radix4_fft.h"
#include "analyser/dsp/fft/size_tables.h"

namespace {

struct ComplexF {
  float re, im;
};

// w1, w2 and w3 of radix-4 block k, formed in double precision.
inline void BlockTwiddles(const double* w, std::size_t k, ComplexF* t) {
  const double c = k ? w[2 * k] : 1.0, s = k ? w[2 * k + 1] : 0.0;
  const double c2 = c * c - s * s, s2 = 2 * c * s;
  t[0] = {(float)c, (float)s};
  t[1] = {(float)c2, (float)s2};
  t[2] = {(float)(c * c2 - s * s2), (float)(c * s2 + s * c2)};
}

inline void ScalarButterfly(float* p0, float* p1, float* p2, float* p3, const ComplexF* t) {
  const float a0r = p0[0], a0i = p0[1], a1r = p1[0], a1i = p1[1];
  const float a2r = p2[0], a2i = p2[1], a3r = p3[0], a3i = p3[1];
  const float b0r = a0r + a1r, b0i = a0i + a1i, b2r = a2r + a3r, b2i = a2i + a3i;
  const float ur = a0r - a1r, ui = a0i - a1i, vr = -(a2i - a3i), vi = a2r - a3r;
  auto mul = [](float r, float i, ComplexF w, float* out) {
    out[0] = r * w.re - i * w.im;
    out[1] = r * w.im + i * w.re;
  };
  p0[0] = b0r + b2r;
  p0[1] = b0i + b2i;
  mul(ur + vr, ui + vi, t[0], p1);
  mul(b0r - b2r, b0i - b2i, t[1], p2);
  mul(ur - vr, ui - vi, t[2], p3);
}

inline void LastRadix2Scalar(float* a, std::size_t n) {
  for (std::size_t j = 0; j < n / 2; j++) {
    float* x = a + 2 * j;
    float* y = a + 2 * (j + n / 2);
    const float r = x[0], i = x[1];
    x[0] = r + y[0], x[1] = i + y[1];
    y[0] = r - y[0], y[1] = i - y[1];
  }
}

inline void Radix4PassesScalar(float* a, std::size_t n, const double* w) {
  std::size_t len = 1;
  for (; 4 * len <= n; len *= 4) {
    for (std::size_t k = 0; k < n / (4 * len); k++) {
      ComplexF t[3];
      BlockTwiddles(w, k, t);
      float* base = a + 8 * len * k;
      for (std::size_t j = 0; j < len; j++) {
        float* p = base + 2 * j;
        ScalarButterfly(p, p + 2 * len, p + 4 * len, p + 6 * len, t);
      }
    }
  }
  if (len < n) LastRadix2Scalar(a, n);
}

// Vector form: 4 interleaved points per vector.
using V8 = Simd<float, 8>;

inline V8 SwapPairs(V8 x) { return Shuffle8<1, 0, 3, 2, 5, 4, 7, 6>(x, x); }
inline V8 TimesI(V8 x) { return SwapPairs(x) * V8{-1, 1, -1, 1, -1, 1, -1, 1}; }

// A twiddle per point as (real part in both lanes, imaginary part with alternating sign).
struct PairTwiddle {
  V8 re, ims;
};
inline V8 operator*(V8 x, const PairTwiddle& w) { return x * w.re + SwapPairs(x) * w.ims; }

inline PairTwiddle Broadcast(ComplexF t) {
  return {V8{} + t.re, (V8{} + t.im) * V8{-1, 1, -1, 1, -1, 1, -1, 1}};
}
inline PairTwiddle PerPoint(V8 t) {
  return {Shuffle8<0, 0, 2, 2, 4, 4, 6, 6>(t, t),
          Shuffle8<1, 1, 3, 3, 5, 5, 7, 7>(t, t) * V8{-1, 1, -1, 1, -1, 1, -1, 1}};
}

inline void VectorButterfly(V8& a0, V8& a1, V8& a2, V8& a3, const PairTwiddle* t) {
  const V8 b0 = a0 + a1, b2 = a2 + a3, u = a0 - a1, v = TimesI(a2 - a3);
  a0 = b0 + b2;
  a1 = (u + v) * t[0];
  a2 = (b0 - b2) * t[1];
  a3 = (u - v) * t[2];
}

// Four vectors of four points each, as a 4x4 matrix of points, transposed.
inline void TransposePoints(V8& x0, V8& x1, V8& x2, V8& x3) {
  const V8 s0 = Shuffle8<0, 1, 8, 9, 4, 5, 12, 13>(x0, x1);
  const V8 s1 = Shuffle8<2, 3, 10, 11, 6, 7, 14, 15>(x0, x1);
  const V8 s2 = Shuffle8<0, 1, 8, 9, 4, 5, 12, 13>(x2, x3);
  const V8 s3 = Shuffle8<2, 3, 10, 11, 6, 7, 14, 15>(x2, x3);
  x0 = Shuffle8<0, 1, 2, 3, 8, 9, 10, 11>(s0, s2);
  x2 = Shuffle8<4, 5, 6, 7, 12, 13, 14, 15>(s0, s2);
  x1 = Shuffle8<0, 1, 2, 3, 8, 9, 10, 11>(s1, s3);
  x3 = Shuffle8<4, 5, 6, 7, 12, 13, 14, 15>(s1, s3);
}

// The permutation by the list in 4x4 tiles of points: with the index bits split into
// (top 2, middle, low 2) a tile of one middle value goes, transposed and with rows and lanes
// in bit-reversed order, to the tile of the reversed middle value. The middle bits are the low
// t-2 bits of k, the middle bit c and the high t-2 bits of j; their reverse comes from the list.
inline void PermuteTilesByList(float* a, std::size_t n, const int* list, int m) {
  unsigned t = 0;
  while ((1 << t) < m) t++;
  const unsigned halfBits = t - 2, middle = (std::size_t)m * m == n ? 0 : 1;
  unsigned shift = 0;  // list[x] >> shift = rev_t(x)
  while (((std::size_t)m << shift) < 2 * n) shift++;
  const std::size_t row = 2 * (n / 4);  // floats between the tile rows
  struct Tile {
    V8 x0, x1, x2, x3;
  };
  // Rows 0, 1, 2, 3 of a tile are rows 0, 2, 1, 3 (in two bits reversed) of the result.
  auto load = [&](std::size_t b) {
    const float* p = a + 8 * b;
    Tile q = {LoadV<V8>(p), LoadV<V8>(p + 2 * row), LoadV<V8>(p + row), LoadV<V8>(p + 3 * row)};
    TransposePoints(q.x0, q.x1, q.x2, q.x3);
    return q;
  };
  auto store = [&](std::size_t b, const Tile& q) {
    float* p = a + 8 * b;
    StoreV(p, q.x0), StoreV(p + row, q.x2), StoreV(p + 2 * row, q.x1), StoreV(p + 3 * row, q.x3);
  };
  for (std::size_t kl = 0; kl < (std::size_t{1} << halfBits); kl++) {
    const std::size_t revKl = (std::size_t)list[kl] >> shift >> 2;
    for (std::size_t c = 0; c <= middle; c++) {
      for (std::size_t jh = 0; jh < (std::size_t{1} << halfBits); jh++) {
        const std::size_t revJh = (std::size_t)list[jh] >> shift >> 2;
        const std::size_t b = (((kl << middle) | c) << halfBits) | jh;
        const std::size_t rb = (((revJh << middle) | c) << halfBits) | revKl;
        if (rb < b) continue;
        const Tile x = load(b);
        if (rb != b) store(b, load(rb));
        store(rb, x);
      }
    }
  }
}

// The twiddles of the span-1 pass for the 4-point blocks k ... k + 3 (k a multiple of 4), one
// per point of the transposed vectors: w1 from the table in float, w2 = w1^2, w3 = w1 w2.
inline void PointTwiddles(const double* w, std::size_t k, PairTwiddle* t) {
  V8 w1 = __builtin_convertvector(LoadV<Simd<double, 8>>(w + 2 * k), V8);
  if (k == 0) w1[0] = 1.0f, w1[1] = 0.0f;
  t[0] = PerPoint(w1);
  const V8 w2 = w1 * t[0];
  t[1] = PerPoint(w2);
  t[2] = PerPoint(w2 * t[0]);
}

// Sizes whose permutation is folded into the first passes, through a work area of the thread
// (up to 1 MiB); larger ones permute in place.
constexpr std::size_t kFoldedPermutationMax = std::size_t{1} << 17;

// From this size on the folded passes keep only w1 of their span-1 blocks and form w2 and w3
// as they run: the full twiddles would take twice the room of the data and leave the caches
// to them, while the smaller sizes run faster with every twiddle ready.
constexpr std::size_t kCompactFoldedMin = std::size_t{1} << 13;

// The float twiddles of every pass for one transform size, built once from the double table:
// for each group of four span-1 blocks the PairTwiddles w1, w2, w3 (6 vectors), and for each
// block k < n/16 of the later passes (of which the block k of every span takes the same
// twiddles) w1, w2, w3 as real parts and (-im, im) pairs. The values are those the passes
// would form from the double table on every call, made by the same functions. Sizes with the
// permutation folded in also get the same twiddles in the order that PermutedFirstPasses takes
// them, lane l for the 16-point block rev(l) (see there), and keep only the blocks that the
// later passes read (k < n/64). From kCompactFoldedMin on a group holds for each span-1 set
// only w1, and the span-4 w1, w2, w3, as points (re, im) of the four lanes.
struct Radix4SizeTwiddles {
  static constexpr std::size_t kPointFloats = 48, kBlockFloats = 12;
  static constexpr std::size_t kFoldedFloats = 5 * kPointFloats, kCompactFoldedFloats = 56;
  std::vector<float> points;  // n/16 groups of kPointFloats
  std::vector<float> blocks;  // n/16 blocks of kBlockFloats: re1 re2 re3 0, ims1 ims2 ims3
  std::vector<float> folded;  // n/64 groups: 4 span-1 sets, 1 span-4 set
  bool compact = false;       // the groups of kCompactFoldedFloats
};

// The folded twiddles of group q (see Radix4SizeTwiddles) from the points and blocks tables,
// compact (8 floats a span-1 set: w1 of each lane; 24 for span 4) or full.
inline void FoldedGroup(const Radix4SizeTwiddles& s, std::size_t n, std::size_t q, bool compact,
                        float* group) {
  static constexpr int kRev2[4] = {0, 2, 1, 3};
  for (int l = 0; l < 4; l++) {
    const std::size_t block = kRev2[l];
    for (int c = 0; c < 4; c++) {  // span 1: 4-point block block n/16 + 4q + c
      const std::size_t k = block * (n / 16) + 4 * q + c;
      const float* from = s.points.data() + k / 4 * Radix4SizeTwiddles::kPointFloats;
      if (compact) {  // w1 = (re, im) of the pair (re, re), (-im, im)
        group[8 * c + 2 * l] = from[2 * (k % 4)];
        group[8 * c + 2 * l + 1] = from[8 + 2 * (k % 4) + 1];
        continue;
      }
      float* to = group + c * Radix4SizeTwiddles::kPointFloats;
      for (int f = 0; f < 6; f++) {
        to[8 * f + 2 * l] = from[8 * f + 2 * (k % 4)];
        to[8 * f + 2 * l + 1] = from[8 * f + 2 * (k % 4) + 1];
      }
    }
    // span 4: block block n/64 + q
    const float* from = s.blocks.data() + (block * (n / 64) + q) * Radix4SizeTwiddles::kBlockFloats;
    for (int j = 0; j < 3; j++) {
      if (compact) {
        group[32 + 8 * j + 2 * l] = from[j];
        group[32 + 8 * j + 2 * l + 1] = from[5 + 2 * j];
        continue;
      }
      float* to = group + 4 * Radix4SizeTwiddles::kPointFloats;
      to[16 * j + 2 * l] = to[16 * j + 2 * l + 1] = from[j];
      to[16 * j + 8 + 2 * l] = from[4 + 2 * j], to[16 * j + 8 + 2 * l + 1] = from[5 + 2 * j];
    }
  }
}

inline Radix4SizeTwiddles BuildSizeTwiddles(const double* w, std::size_t n) {
  Radix4SizeTwiddles s;
  s.points.resize(n / 16 * Radix4SizeTwiddles::kPointFloats);
  s.blocks.resize(n / 16 * Radix4SizeTwiddles::kBlockFloats);
  for (std::size_t k = 0; k < n / 4; k += 4) {
    PairTwiddle t[3];
    PointTwiddles(w, k, t);
    float* p = s.points.data() + k / 4 * Radix4SizeTwiddles::kPointFloats;
    for (int j = 0; j < 3; j++) StoreV(p + 16 * j, t[j].re), StoreV(p + 16 * j + 8, t[j].ims);
  }
  for (std::size_t k = 0; k < n / 16; k++) {
    ComplexF c[3];
    BlockTwiddles(w, k, c);
    float* p = s.blocks.data() + k * Radix4SizeTwiddles::kBlockFloats;
    for (int j = 0; j < 3; j++) {
      const PairTwiddle b = Broadcast(c[j]);
      p[j] = b.re[0];
      p[4 + 2 * j] = b.ims[0], p[5 + 2 * j] = b.ims[1];
    }
  }
  if (n >= 64 && n <= kFoldedPermutationMax) {
    s.compact = n >= kCompactFoldedMin;
    const std::size_t floats =
        s.compact ? Radix4SizeTwiddles::kCompactFoldedFloats : Radix4SizeTwiddles::kFoldedFloats;
    s.folded.resize(n / 64 * floats);
    for (std::size_t q = 0; q < n / 64; q++) FoldedGroup(s, n, q, s.compact, &s.folded[q * floats]);
    s.points = {};  // the folded passes take the points' twiddles there
    s.blocks.resize(n / 64 * Radix4SizeTwiddles::kBlockFloats);
  }
  return s;
}

// The largest size (in points) whose float twiddles are kept: up to 2^12 points 16 bytes a
// point, above 4.3, so all sizes together take at most 1.3 MiB for each kernel set.
constexpr unsigned kTwiddleTableMaxBits = 17;
static_assert(kFoldedPermutationMax <= std::size_t{1} << kTwiddleTableMaxBits,
              "the folded passes take their twiddles from the table");

// The float twiddles for n points (16 <= n <= 2^kTwiddleTableMaxBits), from the double table
// that FFT4_MakeTwiddleTable builds for this size; null for other sizes.
inline const Radix4SizeTwiddles* SizeTwiddles(std::size_t n) {
  if (n < 16 || n > std::size_t{1} << kTwiddleTableMaxBits) return nullptr;
  static SizeTables<Radix4SizeTwiddles, kTwiddleTableMaxBits> tables;
  return &tables.For(n, [](std::size_t size) {
    const int nw = (int)(size / 2);
    std::vector<int> index(2 + (std::size_t)std::sqrt((double)(2 * size)) + 2);
    std::vector<double> w(nw);
    FFT4_MakeTwiddleTable(nw, index.data(), w.data());
    return BuildSizeTwiddles(w.data(), size);
  });
}

// Where the passes take their twiddles: the size's float table when there is one, else the
// double table, converted on the way.
struct TwiddleSource {
  const double* w;
  const Radix4SizeTwiddles* table;

  void Points(std::size_t k, PairTwiddle* t) const {
    if (!table) return PointTwiddles(w, k, t);
    const float* p = table->points.data() + k / 4 * Radix4SizeTwiddles::kPointFloats;
    for (int j = 0; j < 3; j++) t[j] = {LoadV<V8>(p + 16 * j), LoadV<V8>(p + 16 * j + 8)};
  }
  void Block(std::size_t k, PairTwiddle* t) const {
    if (!table) {
      ComplexF c[3];
      BlockTwiddles(w, k, c);
      for (int j = 0; j < 3; j++) t[j] = Broadcast(c[j]);
      return;
    }
    const float* p = table->blocks.data() + k * Radix4SizeTwiddles::kBlockFloats;
    for (int j = 0; j < 3; j++) {
      const float re = p[j];
      double ims;  // the pair (-im, im), broadcast as one 64-bit lane
      std::memcpy(&ims, p + 4 + 2 * j, sizeof ims);
      t[j] = {V8{re, re, re, re, re, re, re, re}, (V8)(Simd<double, 4>{ims, ims, ims, ims})};
    }
  }
};

// The first two passes (spans 1 and 4) on one block of 16 points in registers, the points
// 4k ... 4k + 15 of the permuted order, at dst + 8k: the span-1 blocks are 4 consecutive points
// with their own twiddles, so they come transposed (vector j holds point j of each 4-point
// block) and run lane by lane; the span-4 block then has one vector per quarter.
inline void FirstPassesBlock(V8 x0, V8 x1, V8 x2, V8 x3, float* dst, std::size_t k,
                             const TwiddleSource& w) {
  PairTwiddle t[3];
  w.Points(k, t);
  VectorButterfly(x0, x1, x2, x3, t);
  TransposePoints(x0, x1, x2, x3);
  PairTwiddle b[3];
  w.Block(k / 4, b);
  VectorButterfly(x0, x1, x2, x3, b);
  float* p = dst + 8 * k;
  StoreV(p, x0), StoreV(p + 8, x1), StoreV(p + 16, x2), StoreV(p + 24, x3);
}

inline void FirstPassesVector(float* a, std::size_t n, const TwiddleSource& w) {
  for (std::size_t k = 0; k < n / 4; k += 4) {
    const float* p = a + 8 * k;
    V8 x0 = LoadV<V8>(p), x1 = LoadV<V8>(p + 8), x2 = LoadV<V8>(p + 16), x3 = LoadV<V8>(p + 24);
    TransposePoints(x0, x1, x2, x3);
    FirstPassesBlock(x0, x1, x2, x3, a, k, w);
  }
}

// The permutation and the first two passes in one, from src to dst (n points, 64 up to
// kFoldedPermutationMax).
// With the index bits split into (top 2, middle, low 2), the point (r, b, l) goes to
// (rev l, rev b, rev r). The four tiles of 4x4 points with the middle values b_c = rev(4q + c)
// hold exactly the points of the four 16-point blocks R (R n/4 + 16q ...): row r of tile c,
// lane l is point rev(r) of 4-point block c of block rev(l). So the rows of tile c are the
// four points of 4-point block c of each block, one block per lane: the span-1 pass runs on
// them as they come, the span-4 pass across the tiles, both with a twiddle per lane, and one
// transpose per tile puts the blocks back into rows.
template <bool Compact>
inline void PermutedFirstPasses(const float* src, float* dst, std::size_t n,
                                const TwiddleSource& w) {
  unsigned bits = 0;
  while ((std::size_t{1} << bits) < n) bits++;
  const unsigned middle = bits - 4;
  const std::size_t row = 2 * (n / 4);  // floats between the tile rows
  static constexpr int kRev2[4] = {0, 2, 1, 3};
  constexpr std::size_t kGroup =
      Compact ? Radix4SizeTwiddles::kCompactFoldedFloats : Radix4SizeTwiddles::kFoldedFloats;
  // The twiddles of span-1 set c and of span 4; the compact form makes w2 and w3 from w1 as
  // PointTwiddles does.
  auto span1 = [](const float* group, int c, PairTwiddle* t) {
    if constexpr (Compact) {
      const V8 w1 = LoadV<V8>(group + 8 * c);
      t[0] = PerPoint(w1);
      const V8 w2 = w1 * t[0];
      t[1] = PerPoint(w2);
      t[2] = PerPoint(w2 * t[0]);
    } else {
      const float* p = group + c * Radix4SizeTwiddles::kPointFloats;
      for (int j = 0; j < 3; j++) t[j] = {LoadV<V8>(p + 16 * j), LoadV<V8>(p + 16 * j + 8)};
    }
  };
  auto span4 = [&](const float* group, PairTwiddle* t) {
    if constexpr (Compact) {
      for (int j = 0; j < 3; j++) t[j] = PerPoint(LoadV<V8>(group + 32 + 8 * j));
    } else {
      span1(group, 4, t);
    }
  };
  for (std::size_t q = 0; q < (n / 64); q++) {
    const std::size_t revQ =
        ReverseBits(q, middle - 2);  // rev(4q + c) = revQ + rev(c) 2^(middle-2)
    const float* twiddles = w.table->folded.data() + q * kGroup;
    V8 x[4][4];  // x[4-point block c][point v]: lane l of block rev(l)
#pragma GCC unroll 4
    for (int c = 0; c < 4; c++) {
      const float* tile = src + 8 * (revQ + ((std::size_t)kRev2[c] << (middle - 2)));
      x[c][0] = LoadV<V8>(tile), x[c][2] = LoadV<V8>(tile + row);
      x[c][1] = LoadV<V8>(tile + 2 * row), x[c][3] = LoadV<V8>(tile + 3 * row);
      PairTwiddle t[3];
      span1(twiddles, c, t);
      VectorButterfly(x[c][0], x[c][1], x[c][2], x[c][3], t);
    }
    PairTwiddle t[3];
    span4(twiddles, t);
#pragma GCC unroll 4
    for (int v = 0; v < 4; v++) VectorButterfly(x[0][v], x[1][v], x[2][v], x[3][v], t);
    float* const out = dst + 32 * q;  // block rev(l) at out + rev(l) n/2 floats
    const std::size_t quarter = n / 2;
#pragma GCC unroll 4
    for (int c = 0; c < 4; c++) {
      TransposePoints(x[c][0], x[c][1], x[c][2], x[c][3]);
      StoreV(out + 8 * c, x[c][0]);
      StoreV(out + 2 * quarter + 8 * c, x[c][1]);
      StoreV(out + quarter + 8 * c, x[c][2]);
      StoreV(out + 3 * quarter + 8 * c, x[c][3]);
    }
  }
}

// One pass of span len. A pass of one block (the last of a size 4^k or 2 4^k) has the
// twiddles 1 only: its products are left out, which changes no value but the sign of an
// exact zero (and an infinity's product 0 inf).
inline void BlockPassVector(const float* src, float* dst, std::size_t n, const TwiddleSource& w,
                            std::size_t len, std::size_t kBegin, std::size_t kEnd) {
  const bool oneBlock = 4 * len == n;
  for (std::size_t k = kBegin; k < kEnd; k++) {
    PairTwiddle t[3];
    w.Block(k, t);
    const std::size_t base = 8 * len * k;
    for (std::size_t j = 0; j < len; j += 4) {
      const float* p = src + base + 2 * j;
      V8 x0 = LoadV<V8>(p), x1 = LoadV<V8>(p + 2 * len);
      V8 x2 = LoadV<V8>(p + 4 * len), x3 = LoadV<V8>(p + 6 * len);
      if (oneBlock) {
        const V8 b0 = x0 + x1, b2 = x2 + x3, u = x0 - x1, v = TimesI(x2 - x3);
        x0 = b0 + b2, x1 = u + v, x2 = b0 - b2, x3 = u - v;
      } else {
        VectorButterfly(x0, x1, x2, x3, t);
      }
      float* o = dst + base + 2 * j;
      StoreV(o, x0), StoreV(o + 2 * len, x1), StoreV(o + 4 * len, x2), StoreV(o + 6 * len, x3);
    }
  }
}

inline void LastRadix2Vector(const float* src, float* dst, std::size_t n) {
  for (std::size_t j = 0; j < n; j += 8) {
    const V8 x = LoadV<V8>(src + j), y = LoadV<V8>(src + n + j);
    StoreV(dst + j, x + y);
    StoreV(dst + n + j, x - y);
  }
}

// The points of a chunk that the passes within it finish before the next chunk: they stay in
// the first-level cache from one pass to the next.
constexpr std::size_t kLaterPassChunk = 1024;

// The passes from span 16 on, from src (the first passes' output) to dst; the first of them
// may run in src itself, the last one writes dst. The passes whose blocks fit in a chunk run
// chunk by chunk; the butterflies are the same, in another order.
inline void LaterPassesVector(float* src, float* dst, std::size_t n, const TwiddleSource& w) {
  std::size_t len = 16;
  bool radix2 = false;
  for (std::size_t m = 16; m < n; m *= 4) radix2 = 2 * m == n;
  auto isLast = [&](std::size_t l) { return 16 * l > n && !radix2; };
  std::size_t chunkEnd = len;  // the first span not run chunk by chunk
  while (4 * chunkEnd <= kLaterPassChunk && 4 * chunkEnd <= n && !isLast(chunkEnd)) chunkEnd *= 4;
  if (chunkEnd > len) {
    const std::size_t chunk = std::min(n, kLaterPassChunk);
    for (std::size_t c = 0; c < n; c += chunk)
      for (std::size_t l = len; l < chunkEnd; l *= 4)
        BlockPassVector(src, src, n, w, l, c / (4 * l), (c + chunk) / (4 * l));
    len = chunkEnd;
  }
  for (; 4 * len <= n; len *= 4)
    BlockPassVector(src, isLast(len) ? dst : src, n, w, len, 0, n / (4 * len));
  if (radix2) LastRadix2Vector(src, dst, n);
}

// The thread's work area, from a 64-byte boundary on: the passes' 32-byte loads and stores then
// never straddle a cache line, which a heap block (16-byte aligned) leaves to chance.
inline float* Radix4WorkArea(std::size_t floats) {
  constexpr std::size_t kLine = 64;
  thread_local std::vector<float> area;
  if (area.size() < floats + kLine / sizeof(float)) area.resize(floats + kLine / sizeof(float));
  const auto address = reinterpret_cast<std::uintptr_t>(area.data());
  return area.data() + (kLine - address % kLine) % kLine / sizeof(float);
}

// The transform of the n points at a (2n floats) in natural order: the permutation by the
// list of m entries, then the passes with the twiddle table w of n points.
inline void Radix4Transform(float* a, std::size_t n, const int* list, int m, const double* w) {
  if (n < 16) {
    PermuteByList((int)(2 * n), a, list, m);
    Radix4PassesScalar(a, n, w);
    return;
  }
  const TwiddleSource twiddles = {w, SizeTwiddles(n)};
  if (n >= 64 && n <= kFoldedPermutationMax) {
    float* work = Radix4WorkArea(2 * n);
    if (twiddles.table->compact) {
      PermutedFirstPasses<true>(a, work, n, twiddles);
    } else {
      PermutedFirstPasses<false>(a, work, n, twiddles);
    }
    LaterPassesVector(work, a, n, twiddles);
    return;
  }
  PermuteTilesByList(a, n, list, m);
  FirstPassesVector(a, n, twiddles);
  LaterPassesVector(a, a, n, twiddles);
}

}  // namespace
