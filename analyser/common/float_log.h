// The natural logarithm of four or eight floats at once, for blocks of spectrum bins: the
// exponent taken from the bits, the mantissa's logarithm from a polynomial (Cephes' logf), about
// 1e-7 relative error. For positive floats, the subnormal ones and infinity included; zero,
// negative values and NaN give no meaningful value. The vectors go by reference: a compiler
// without AVX passes eight floats by value differently.
#pragma once

#include <cstdint>

typedef float T_Float4 __attribute__((vector_size(16)));
typedef int32_t T_Int4 __attribute__((vector_size(16)));
typedef float T_Float8 __attribute__((vector_size(32)));
typedef int32_t T_Int8 __attribute__((vector_size(32)));

// F: T_Float4 or T_Float8, I: the integer vector of its size.
template <typename F, typename I>
__attribute__((always_inline)) inline void LogOfFloats(const F& x, F& log) {
  constexpr float kSqrtHalf = 0.707106781186547524f;
  constexpr float kTwoTo23 = 8388608.0f;
  constexpr float kLn2 = 0.693147180559945309f;
  // A subnormal value is made normal by 2^23 first, the exponent taken back afterwards.
  const I subnormal = ((reinterpret_cast<I>(x) >> 23) & 0xFF) == 0;
  const F normal = subnormal ? x * kTwoTo23 : x;
  const I bits = reinterpret_cast<I>(normal);
  I exponent = ((bits >> 23) & 0xFF) - 126;
  // x = m * 2^exponent with m in [0.5, 1); below sqrt(0.5) the mantissa is doubled instead.
  F m = reinterpret_cast<F>((bits & 0x007FFFFF) | 0x3F000000);
  const I small = m < kSqrtHalf;
  exponent += small;  // -1 where doubled
  m = m - 1.0f + reinterpret_cast<F>(reinterpret_cast<I>(m) & small);
  const F e = __builtin_convertvector(exponent, F);
  const F z = m * m;
  F y = F{} + 7.0376836292e-2f;
  y = y * m - 1.1514610310e-1f;
  y = y * m + 1.1676998740e-1f;
  y = y * m - 1.2420140846e-1f;
  y = y * m + 1.4249322787e-1f;
  y = y * m - 1.6668057665e-1f;
  y = y * m + 2.0000714765e-1f;
  y = y * m - 2.4999993993e-1f;
  y = y * m + 3.3333331174e-1f;
  y = y * m * z;
  y += -2.12194440e-4f * e;
  y += -0.5f * z;
  log = m + y + 0.693359375f * e;
  log = subnormal ? log - 23 * kLn2 : log;
  const F infinity = F{} + __builtin_inff();
  log = bits == 0x7F800000 ? infinity : log;
}
