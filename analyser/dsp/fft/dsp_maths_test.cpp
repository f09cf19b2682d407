/*
 * Tests the maths helpers against the standard library, a direct convolution and small arrays
 * worked out by hand. The random generators have fixed seeds, so a failure repeats with the same
 * inputs.
 */
#include "analyser/dsp/fft/dsp_maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(DspMaths, SafeAtan2CasesAndAgreementWithLibrary) {
  EXPECT_EQ(SafeAtan2(-1, 0), kPi);
  EXPECT_EQ(SafeAtan2(0, 0), 0);
  EXPECT_EQ(SafeAtan2(0, -2), -kPi / 2);
  EXPECT_EQ(SafeAtan2(0, 3), kPi / 2);
  EXPECT_NEAR(SafeAtan2(1, 1), kPi / 4, 1e-15);
  std::mt19937 gen(1);
  std::uniform_real_distribution<double> d(-5, 5);
  for (int i = 0; i < 10000; i++) {
    const double x = d(gen), y = d(gen);
    // SafeAtan2 takes x first and the library takes y first, hence the exchanged arguments.
    ASSERT_NEAR(SafeAtan2(x, y), std::atan2(y, x), 1e-14) << x << " " << y;
  }
}

TEST(DspMaths, FastAtan2fStaysWithinItsErrorBound) {
  EXPECT_NEAR(FastAtan2f(1, 1), kPi / 4, 1e-6);
  EXPECT_NEAR(FastAtan2f(-1, -1), -3 * kPi / 4, 1e-6);
  EXPECT_NEAR(FastAtan2f(0, 0), kPi / 2, 1e-4);
  std::mt19937 gen(2);
  // The radius is drawn by its exponent, from 1e-6 to 1e6, so inputs fall on both sides of the
  // function's rescaling threshold.
  std::uniform_real_distribution<double> angle(-kPi, kPi), exponent(-6, 6);
  double worst = 0;
  for (int i = 0; i < 100000; i++) {
    const double a = angle(gen), r = std::pow(10.0, exponent(gen));
    const float x = (float)(r * std::cos(a)), y = (float)(r * std::sin(a));
    worst = std::max(worst, std::fabs(FastAtan2f(x, y) - std::atan2((double)y, (double)x)));
  }
  EXPECT_LT(worst, 0.011);
}

TEST(DspMaths, ComplexFirStepMatchesDirectConvolution) {
  const int n = 9;
  std::vector<float> coef(n);
  for (int k = 0; k < n; k++) coef[k] = 0.1f * (k + 1) * (k % 2 ? -1 : 1);
  // The ring must start at zero, since its contents count as the samples before the first one.
  std::vector<T_ComplexFloat> ring(n, T_ComplexFloat{0, 0}), x(50);
  for (int i = 0; i < 50; i++) x[i] = {std::sin(0.3f * i), std::cos(0.7f * i) + 0.1f * i};
  int index = 12345;  // out of range: restarts at the end of the ring
  for (int i = 0; i < 50; i++) {
    T_ComplexFloat io = x[i];
    ComplexFIR_Step(n, coef.data(), ring.data(), &index, &io);
    double re = 0, im = 0;
    // The bound k <= i leaves out samples before the start, matching the zeroed ring. 50 steps
    // through 9 slots also make the ring wrap several times.
    for (int k = 0; k < n && k <= i; k++) re += coef[k] * x[i - k].re, im += coef[k] * x[i - k].im;
    ASSERT_NEAR(io.re, re, 1e-5) << i;
    ASSERT_NEAR(io.im, im, 1e-5) << i;
    ASSERT_GE(index, 0);
    ASSERT_LT(index, n);
  }
}

TEST(DspMaths, ResampleArrayLinear) {
  std::vector<float> p = {0, 1, 0, 0};
  ResampleArrayLinear_Float(p.data(), 2, 4);
  EXPECT_EQ(p, (std::vector<float>{0, 0.5f, 1, 1}));
  p = {0, 1, 2, 3};
  // The ratio is 2, so the results are read at positions 0 and 2; the slots past newCount are not
  // checked.
  ResampleArrayLinear_Float(p.data(), 4, 2);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 2);

  // Stretching a ramp in place keeps it a ramp (no source overwritten before it is read).
  std::vector<float> ramp(1000);
  for (int i = 0; i < 300; i++) ramp[i] = (float)i;
  ResampleArrayLinear_Float(ramp.data(), 300, 1000);
  // From b = 997 on, the position passes the last source value (997 * 0.3 = 299.1), and the result
  // stays at 299.
  for (int b = 0; b < 1000; b++) ASSERT_NEAR(ramp[b], std::min(b * 0.3, 299.0), 1e-3) << b;
  ResampleArrayLinear_Float(ramp.data(), 1000, 100);
  // Every tenth value is kept, 10b * 0.3 = 3b; the last one read is at 990, below the flat end.
  for (int b = 0; b < 100; b++) ASSERT_NEAR(ramp[b], b * 3.0, 1e-3) << b;

  p = {5, 6};
  ResampleArrayLinear_Float(p.data(), 0, 2);
  ResampleArrayLinear_Float(p.data(), 2, 0);
  EXPECT_EQ(p, (std::vector<float>{5, 6}));
}

TEST(DspMaths, ZeroFloatArray) {
  std::vector<float> p = {1, 2, 3};
  ZeroFloatArray(p.data(), 2);
  EXPECT_EQ(p, (std::vector<float>{0, 0, 3}));
  ZeroFloatArray(nullptr, 5);
}

}  // namespace
