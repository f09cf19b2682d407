/*
 * Checks the spectrum object through its public calls: each test builds Cfft objects, passes
 * samples to Transform and compares the output array with values worked out by hand or, for random
 * blocks, with FFTW. Expected values carry the factor 2/N, divided by the window's mean where a
 * window applies. Complex input comes out in centred order, with frequency 0 at index N/2, while
 * real input fills N/2 bins from 0 upwards. Where values matter, the data is filled afresh before
 * each call.
 */
#include "analyser/dsp/fft/cfft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "analyser/dsp/fft/fft_test_reference.h"
#include "analyser/dsp/fft/fft_window.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(Cfft, SizesAreClampedAndSettingsKept) {
  // A size of 3 is raised to 4 and 5000000 is cut to 2^21 = 2097152.
  Cfft small(3, true, false, 2, 1), big(5000000, false, true, 42, 7);
  EXPECT_EQ(small.GetSize(), 4);
  EXPECT_EQ(big.GetSize(), 2097152);
  EXPECT_TRUE(small.IsComplexInput());
  EXPECT_FALSE(small.IsComplexOutput());
  EXPECT_FALSE(big.IsComplexInput());
  EXPECT_TRUE(big.IsComplexOutput());
  EXPECT_EQ(small.GetWindowType(), 2);
  EXPECT_EQ(big.GetWindowType(), 42);  // acts as the rectangle
}

// One turn in 8 points is frequency +1, expected at 4 + 1 = 5; its conjugate is frequency -1,
// expected at 3. The 8 unit terms add up to 8, and 2/8 of that gives the height 2.
TEST(Cfft, ComplexExponentialLandsRightOfCentre) {
  Cfft fft(8, true, false, 0, 1);
  for (int conjugate : {0, 1}) {
    std::vector<float> data(16), out(8, -1);
    for (int j = 0; j < 8; j++) {
      data[2 * j] = (float)std::cos(2 * kPi * j / 8);
      data[2 * j + 1] = (float)((conjugate ? -1 : 1) * std::sin(2 * kPi * j / 8));
    }
    EXPECT_TRUE(fft.Transform(data.data(), 1, 0, 1.0f, out.data(), 8));
    for (int i = 0; i < 8; i++) EXPECT_NEAR(out[i], i == (conjugate ? 3 : 5) ? 2 : 0, 1e-6) << i;
  }
}

// A unit cosine puts N/2 = 32 into bin 3, and 2/64 * 32 = 1, so a bin reads the amplitude. The
// constant 1 sums to 64 in bin 0, which gives 2.
TEST(Cfft, RealCosineAndConstantAreCalibrated) {
  const int n = 64;
  Cfft fft(n, false, false, 0, 1);
  std::vector<float> data(n), out(n / 2);
  for (int j = 0; j < n; j++) data[j] = (float)std::cos(2 * kPi * 3 * j / n);
  fft.Transform(data.data(), 1, 0, 1.0f, out.data(), n / 2);
  for (int i = 0; i < n / 2; i++) EXPECT_NEAR(out[i], i == 3 ? 1 : 0, 1e-6) << i;

  std::fill(data.begin(), data.end(), 1.0f);
  fft.Transform(data.data(), 1, 0, 1.0f, out.data(), n / 2);
  EXPECT_NEAR(out[0], 2.0, 1e-6);  // DC is scaled like every other bin
  for (int i = 1; i < n / 2; i++) EXPECT_NEAR(out[i], 0, 1e-6) << i;

  for (int j = 0; j < n; j++) data[j] = (float)(0.25 * std::cos(2 * kPi * 7 * j / n));
  fft.Transform(data.data(), 1, 0, 4.0f, out.data(), n / 2);
  EXPECT_NEAR(out[7], 1.0, 1e-6);  // amplitude times gain
}

TEST(Cfft, AveragingRisesFromZeroAndNeedsItsBuffer) {
  const int n = 16;
  for (int buffers : {0, 1, 2}) {
    Cfft fft(n, false, false, 0, buffers);
    std::vector<float> data(n), out(n / 2);
    for (int index : {0, 1}) {
      // Buffer 0 averages even when the object was built with 0 buffers; index 1 does so only when
      // 2 were asked for, and otherwise the plain value 1 comes out.
      const bool averages = index == 0 || buffers == 2;
      // Each call moves halfway from the stored value to the new value 1, starting at 0: 0.5, then
      // 0.75, then 0.875.
      const double expected[] = {0.5, 0.75, 0.875};
      for (double e : expected) {
        std::fill(data.begin(), data.end(), 0.5f);  // bin 0 = 1
        fft.Transform(data.data(), 2, index, 1.0f, out.data(), n / 2);
        EXPECT_NEAR(out[0], averages ? e : 1.0, 1e-6) << buffers << " " << index;
      }
    }
    // A call without averaging leaves the buffers as they are.
    std::fill(data.begin(), data.end(), 0.5f);
    fft.Transform(data.data(), 1, 0, 1.0f, out.data(), n / 2);
    EXPECT_NEAR(out[0], 1.0, 1e-6);
    std::fill(data.begin(), data.end(), 0.5f);
    fft.Transform(data.data(), 2, 0, 1.0f, out.data(), n / 2);
    // (0.875 + 1) / 2 = 0.9375 continues the series, which shows that the plain call in between
    // did not change the stored average.
    EXPECT_NEAR(out[0], 0.9375, 1e-6);
  }
}

TEST(Cfft, OutputCountIsLimitedAndTheRestUntouched) {
  Cfft complex(8, true, false, 0, 1), real(8, false, false, 0, 1), packed(8, false, true, 0, 1);
  // -7 marks slots that must not be written. The requested 20 values exceed what each object can
  // deliver, and the final call asks for none.
  std::vector<float> data(16, 0.25f), out(20, -7.0f);
  complex.Transform(data.data(), 1, 0, 1.0f, out.data(), 20);
  for (int i = 8; i < 20; i++) EXPECT_EQ(out[i], -7.0f) << i;
  std::fill(out.begin(), out.end(), -7.0f);
  real.Transform(data.data(), 1, 0, 1.0f, out.data(), 20);
  for (int i = 4; i < 20; i++) EXPECT_EQ(out[i], -7.0f) << i;
  std::fill(out.begin(), out.end(), -7.0f);
  packed.Transform(data.data(), 1, 0, 1.0f, out.data(), 20);
  for (int i = 8; i < 20; i++) EXPECT_EQ(out[i], -7.0f) << i;
  std::fill(out.begin(), out.end(), -7.0f);
  complex.Transform(data.data(), 1, 0, 1.0f, out.data(), 0);
  EXPECT_EQ(out[0], -7.0f);
}

TEST(Cfft, BadIqValuesAreReplacedByZero) {
  const int n = 8;
  Cfft fft(n, true, true, 0, 1);
  std::vector<float> data(2 * n, 0.0f), out(2 * n);
  data[2] = 1e11f;                                    // I of point 1 replaced
  data[3] = 0.5f;                                     // its Q used
  data[4] = 0.25f;                                    // I of point 2 used
  data[5] = std::numeric_limits<float>::quiet_NaN();  // its Q replaced
  fft.Transform(data.data(), 1, 0, 1.0f, out.data(), n);
  // Expected: the transform of x1 = 0.5i and x2 = 0.25, scaled by 2/N, in centred order.
  for (int i = 0; i < n; i++) {
    const int f = i - n / 2;
    const std::complex<double> x1(0, 0.5), x2(0.25, 0);
    // The factor 0.25 is 2/N for N = 8. A sample at point j turns by -2 pi f j / n, hence -2 pi
    // for x1 and -4 pi for x2.
    const std::complex<double> X =
        0.25 * (x1 * std::polar(1.0, -2 * kPi * f / n) + x2 * std::polar(1.0, -4 * kPi * f / n));
    EXPECT_NEAR(out[2 * i], X.real(), 1e-6) << i;
    EXPECT_NEAR(out[2 * i + 1], X.imag(), 1e-6) << i;
  }
}

// Windowed spectra of random blocks against FFTW of the same windowed block, for every window
// type at 1024 points and two of them at the largest size, both input kinds.
TEST(Cfft, WindowedSpectraMatchFftw) {
  for (int n : {1024, 1 << 21}) {
    // The step of 8 at the largest size picks types 0 and 8.
    for (int type = 0; type <= 10; type += n == 1024 ? 1 : 8) {
      for (bool complexInput : {true, false}) {
        Cfft fft(n, complexInput, false, type, 1);
        const ComplexVector x = RandomSignal(n, 9, !complexInput);
        std::vector<float> w(n), data(complexInput ? 2 * n : n), out(n);
        const double mean = MakeWindow_Float(w.data(), n, type);
        ComplexVector windowed(n);
        for (int j = 0; j < n; j++) {
          // The samples are rounded to float before the reference uses them too, so both sides
          // transform the same input.
          const std::complex<float> v((float)x[j].real(), (float)x[j].imag());
          if (complexInput) {
            data[2 * j] = v.real(), data[2 * j + 1] = v.imag();
          } else {
            data[j] = v.real();
          }
          windowed[j] = std::complex<double>(v.real(), v.imag()) * (double)w[j];
        }
        const ComplexVector X = FftwDft(windowed, -1);
        const int bins = complexInput ? n : n / 2;
        fft.Transform(data.data(), 1, 0, 3.0f, out.data(), bins);
        double err = 0, norm = 0;
        for (int i = 0; i < bins; i++) {
          // Maps a centred index to FFTW's natural order: with n = 1024, index 0 reads bin 512 and
          // index 512 reads bin 0.
          const int f = complexInput ? (i - n / 2 + n) % n : i;
          double expected = 3.0 * 2.0 / (n * mean) * std::abs(X[f]);
          // For real input, bin 0 is expected to combine the constant part and the n/2 term, both
          // real, as the root of their summed squares.
          if (!complexInput && i == 0)
            expected = 3.0 * 2.0 / (n * mean) * std::hypot(X[0].real(), X[n / 2].real());
          err += std::pow(out[i] - expected, 2);
          norm += expected * expected;
        }
        // The error is taken relative to the whole spectrum, so a bin close to zero cannot fail
        // the test on rounding alone.
        EXPECT_LT(std::sqrt(err / norm), 1e-5) << n << " " << type << " " << complexInput;
      }
    }
  }
}

TEST(Cfft, SizesThatAreNotPowersOfTwo) {
#ifdef NDEBUG
  Cfft fft(1000, false, false, 0, 1);
  EXPECT_EQ(fft.GetSize(), 1000);
  // The output starts at -1, so the zeros expected below must have been written by Transform.
  std::vector<float> data(1000, 1.0f), out(500, -1.0f);
  fft.Transform(data.data(), 1, 0, 1.0f, out.data(), 500);
  for (float v : out) ASSERT_EQ(v, 0.0f);
#else
  EXPECT_DEATH(Cfft(1000, false, false, 0, 1), "powers of two");
#endif
}

}  // namespace
