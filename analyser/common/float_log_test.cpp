#include "analyser/common/float_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The four-wide logarithm is what the decibel blocks use on a processor without AVX2, so the
// decibel tests on a machine with it never reach it: both widths against log in double, from the
// smallest subnormal to the largest float, and the two widths giving the same bits.
TEST(FloatLog, FourAndEightAtOnceFollowTheDoubleLogarithm) {
  std::vector<float> values;
  for (uint32_t bits = 1; bits < 0x7F800000; bits += 0x0003F1A7) {
    float s;
    std::memcpy(&s, &bits, sizeof s);
    values.push_back(s);
  }
  for (const float s : {1.0f, std::nextafter(1.0f, 2.0f), std::nextafter(1.0f, 0.0f), 0.70710677f,
                        0.70710683f, 3.4028235e38f, 1.4e-45f, 1.1754942e-38f, 1.1754944e-38f})
    values.push_back(s);
  while (values.size() % 8 != 0) values.push_back(2.0f);
  int wrong = 0;
  for (size_t i = 0; i < values.size(); i += 8) {
    T_Float8 x8;
    std::memcpy(&x8, &values[i], sizeof x8);
    T_Float8 log8;
    LogOfFloats<T_Float8, T_Int8>(x8, log8);
    for (size_t half = 0; half < 2; ++half) {
      T_Float4 x4;
      std::memcpy(&x4, &values[i + 4 * half], sizeof x4);
      T_Float4 log4;
      LogOfFloats<T_Float4, T_Int4>(x4, log4);
      for (int k = 0; k < 4; ++k) {
        const float s = values[i + 4 * half + k];
        const double exact = std::log(double{s});
        const float magnitude = static_cast<float>(std::fabs(exact));
        const double step = std::nextafter(magnitude, INFINITY) - magnitude;
        const bool near = std::fabs(log4[k] - exact) <= 3 * step;
        const bool same = std::memcmp(&log4[k], &log8[4 * half + k], sizeof(float)) == 0;
        if ((!near || !same) && ++wrong <= 5)
          ADD_FAILURE() << s << ": " << log4[k] << " and " << log8[4 * half + k] << " instead of "
                        << exact;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  const T_Float4 infinity = T_Float4{} + INFINITY;
  T_Float4 log;
  LogOfFloats<T_Float4, T_Int4>(infinity, log);
  EXPECT_EQ(log[0], INFINITY);
}

}  // namespace
