/*
 * Checks the replacement values, the error count, and that ordinary results and NaN arguments pass
 * through uncounted.
 */
#include "analyser/dsp/fft/math_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(MathErrors, ReplacementValuesAndCounting) {
  struct Case {
    double value;
    double expected;
  };
  // The counter is shared by the whole process, so only the difference is tested.
  const int before = SoundMaths_GetMathErrorCount();
  // The nine calls run while this array is initialised, one counted error each.
  const Case errors[] = {
      {SafeLog10(0), -100.0}, {SafeLog10(-1), -100.0}, {SafeSqrt(-1), 0.0},
      {SafeLog(0), 0.0},      {SafeLog(-2), 0.0},      {SafePow(-8, 1.0 / 3), 0.0},
      {SafePow(0, -1), 0.0},  {SafePow(10, 400), 0.0}, {SafeExp(1000), 0.0},
  };
  for (const Case& c : errors) EXPECT_EQ(c.value, c.expected);
  EXPECT_EQ(SoundMaths_GetMathErrorCount(), before + 9);

  EXPECT_EQ(SafeLog10(1000), 3.0);
  EXPECT_EQ(SafeSqrt(2), std::sqrt(2.0));
  EXPECT_EQ(SafePow(2, 10), 1024.0);
  EXPECT_EQ(SafeLog(1), 0.0);
  EXPECT_EQ(SafeExp(-1000), 0.0);  // underflow is not an error
  EXPECT_TRUE(std::isnan(SafeSqrt(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(SoundMaths_GetMathErrorCount(), before + 9);
}

}  // namespace
