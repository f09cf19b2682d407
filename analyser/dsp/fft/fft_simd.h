// Vector helpers of the FFT kernels, on GCC vector extensions: they compile to AVX in the kernel
// files built for AVX2 and AVX-512 and to SSE pairs in the baseline one. Internal to the FFT
// sources; everything has internal linkage, so each build keeps its own copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

template <typename T, int W>
struct SimdOf {
  typedef T type __attribute__((vector_size(W * sizeof(T))));
};
// W lanes of T; W = 1 is a plain one-lane vector, so scalar code paths share the templates.
template <typename T, int W>
using Simd = typename SimdOf<T, W>::type;

template <class V, class T>
inline V LoadV(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class V, class T>
inline void StoreV(T* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// W complex values as a vector of real parts and a vector of imaginary parts.
template <class V>
struct CV {
  V re, im;
};

template <class V>
inline CV<V> operator+(const CV<V>& a, const CV<V>& b) {
  return {a.re + b.re, a.im + b.im};
}
template <class V>
inline CV<V> operator-(const CV<V>& a, const CV<V>& b) {
  return {a.re - b.re, a.im - b.im};
}
template <class V>
inline CV<V> TimesI(const CV<V>& a) {
  return {-a.im, a.re};
}
template <class V>
inline CV<V> Conj(const CV<V>& a) {
  return {a.re, -a.im};
}
template <class V>
inline CV<V> operator*(const CV<V>& a, const CV<V>& w) {
  return {a.re * w.re - a.im * w.im, a.re * w.im + a.im * w.re};
}

// How a shuffle of 8 floats takes each 4-float half of its result from two of the four halves
// of its sources (0, 1 of a, 2, 3 of b): from half `first` and `second` by a 4-lane mask.
struct HalfShuffle {
  int first, second, mask[4];
  bool fromTwoHalves;
};
template <int... I>
constexpr HalfShuffle HalfShuffleOf(int half) {
  constexpr int index[8] = {I...};
  HalfShuffle h = {index[4 * half] / 4, index[4 * half] / 4, {}, true};
  for (int l = 0; l < 4; l++) {
    const int from = index[4 * half + l] / 4;
    if (from == h.first || from == h.second) continue;
    h.fromTwoHalves = h.second == h.first;
    h.second = from;
  }
  for (int l = 0; l < 4; l++) {
    const int i = index[4 * half + l];
    h.mask[l] = i % 4 + (i / 4 == h.first ? 0 : 4);
  }
  return h;
}

// __builtin_shufflevector(a, b, I...) on 8 floats. Without AVX g++ splits every other
// operation on 8 floats into two on 4, but a shuffle into single-float moves; this one runs on
// the halves, each half of the result from at most two halves of a and b.
template <int... I>
inline Simd<float, 8> Shuffle8(Simd<float, 8> a, Simd<float, 8> b) {
  static_assert(sizeof...(I) == 8);
#ifdef __AVX__
  return __builtin_shufflevector(a, b, I...);
#else
  using H = Simd<float, 4>;
  static constexpr HalfShuffle lo = HalfShuffleOf<I...>(0), hi = HalfShuffleOf<I...>(1);
  static_assert(lo.fromTwoHalves && hi.fromTwoHalves, "a result half from three source halves");
  H q[4];
  std::memcpy(&q[0], &a, sizeof(H)), std::memcpy(&q[1], (const char*)&a + sizeof(H), sizeof(H));
  std::memcpy(&q[2], &b, sizeof(H)), std::memcpy(&q[3], (const char*)&b + sizeof(H), sizeof(H));
  const H r[2] = {__builtin_shufflevector(q[lo.first], q[lo.second], lo.mask[0], lo.mask[1],
                                          lo.mask[2], lo.mask[3]),
                  __builtin_shufflevector(q[hi.first], q[hi.second], hi.mask[0], hi.mask[1],
                                          hi.mask[2], hi.mask[3])};
  Simd<float, 8> out;
  std::memcpy(&out, r, sizeof out);
  return out;
#endif
}

// Reverses the lane order of a vector of 1 or 8 lanes.
template <class V>
inline V Reversed(V v) {
  if constexpr (sizeof(V) / sizeof(v[0]) == 8 && sizeof(v[0]) == sizeof(float)) {
    return Shuffle8<7, 6, 5, 4, 3, 2, 1, 0>(v, v);
  } else if constexpr (sizeof(V) / sizeof(v[0]) == 8) {
    return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
  } else {
    static_assert(sizeof(V) == sizeof(v[0]));
    return v;
  }
}

// Transposes 8 rows of 8 floats in place (row r lane c becomes row c lane r).
template <class V>
inline void Transpose(V* r) {
  static_assert(sizeof(V) == 8 * sizeof(float));
  V t[8], u[8];
  for (int k = 0; k < 4; k++) {
    t[2 * k] = Shuffle8<0, 8, 1, 9, 4, 12, 5, 13>(r[2 * k], r[2 * k + 1]);
    t[2 * k + 1] = Shuffle8<2, 10, 3, 11, 6, 14, 7, 15>(r[2 * k], r[2 * k + 1]);
  }
  for (int k = 0; k < 2; k++) {
    u[4 * k + 0] = Shuffle8<0, 1, 8, 9, 4, 5, 12, 13>(t[4 * k + 0], t[4 * k + 2]);
    u[4 * k + 1] = Shuffle8<2, 3, 10, 11, 6, 7, 14, 15>(t[4 * k + 0], t[4 * k + 2]);
    u[4 * k + 2] = Shuffle8<0, 1, 8, 9, 4, 5, 12, 13>(t[4 * k + 1], t[4 * k + 3]);
    u[4 * k + 3] = Shuffle8<2, 3, 10, 11, 6, 7, 14, 15>(t[4 * k + 1], t[4 * k + 3]);
  }
  for (int k = 0; k < 4; k++) {
    r[k] = Shuffle8<0, 1, 2, 3, 8, 9, 10, 11>(u[k], u[k + 4]);
    r[k + 4] = Shuffle8<4, 5, 6, 7, 12, 13, 14, 15>(u[k], u[k + 4]);
  }
}

// x with its low `bits` bits in reverse order (the higher bits must be 0).
inline std::size_t ReverseBits(std::size_t x, unsigned bits) {
  std::uint64_t v = x;
  v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
  v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
  v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
  v = __builtin_bswap64(v);
  return bits ? (std::size_t)(v >> (64 - bits)) : 0;
}

}  // namespace
