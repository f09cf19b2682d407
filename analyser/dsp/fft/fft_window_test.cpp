/*
 * Checks MakeWindow_Float from three sides: 4-point windows worked by hand with the degenerate
 * sizes, the eleven types against numpy, and the means of the cosine sums against their constant
 * coefficient. The numpy test runs one Python script whose printed numbers come back as a flat
 * list, so the C++ loops must visit sizes, types and points in the order the script prints them.
 */
#include "analyser/dsp/fft/fft_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analyser/testing/python_reference.h"

namespace {

TEST(FftWindow, SmallCasesAndUnknownTypes) {
  std::vector<float> w(4);
  // Hamming is periodic, so phi is 0, pi/2, pi and 3 pi/2: 0.54 - 0.46 = 0.08, then 0.54, 1.0 and
  // 0.54, with the mean 2.16 / 4 = 0.54.
  EXPECT_FLOAT_EQ(MakeWindow_Float(w.data(), 4, 1), 0.54f);
  EXPECT_NEAR(w[0], 0.08, 1e-7);
  EXPECT_NEAR(w[1], 0.54, 1e-7);
  EXPECT_NEAR(w[2], 1.0, 1e-7);
  EXPECT_NEAR(w[3], 0.54, 1e-7);

  // Hann divides by n-1 = 3, so the inner angles are 120 and 240 degrees: 0.5 - 0.5 * (-0.5) =
  // 0.75, and both ends are 0.
  MakeWindow_Float(w.data(), 4, 2);
  EXPECT_NEAR(w[0], 0, 1e-7);
  EXPECT_NEAR(w[1], 0.75, 1e-7);
  EXPECT_NEAR(w[2], 0.75, 1e-7);
  EXPECT_NEAR(w[3], 0, 1e-7);

  for (int type : {0, 11, -1, 1000}) {
    // The fill of 7 shows up any weight that was not written.
    std::vector<float> v(33, 7.0f);
    EXPECT_EQ(MakeWindow_Float(v.data(), 33, type), 1.0f) << type;
    for (float x : v) ASSERT_EQ(x, 1.0f) << type;
  }
  // One point: the symmetric windows give their centre value instead of 0/0.
  for (int type = 0; type <= 10; type++) {
    float one = -1;
    const float mean = MakeWindow_Float(&one, 1, type);
    EXPECT_TRUE(std::isfinite(one)) << type;
    // The mean of a single weight passes through double and back unchanged, so exact equality
    // holds.
    EXPECT_EQ(mean, one) << type;
  }
  // With n = 0 the function returns before it touches w, so a null pointer is allowed here.
  EXPECT_EQ(MakeWindow_Float(nullptr, 0, 2), 0.0f);
}

// Every type at several sizes against numpy, from an independent copy of the coefficients
// whose flat-top members are checked against their published sidelobe levels.
TEST(FftWindow, AllTypesMatchNumpy) {
  // Must list the same sizes in the same order as the script's last loop, since results are
  // matched by position alone.
  const int sizes[] = {4, 5, 16, 1000, 4096, 1 << 18};
  std::vector<double> reference = RunPythonForNumbers(R"(
import numpy as np
cos_sums = {1: [0.54, -0.46],
            4: [0.355768, -0.487396, 0.144232, -0.012604],
            5: [0.1881, -0.36923, 0.28702, -0.13077, 0.02488],
            6: [0.209671, -0.407331, 0.281225, -0.092669, 0.0091036],
            7: [1, -1.9383379, 1.3045202, -0.402827, 0.0350665],
            8: [1, -1.96760033, 1.57983607, -0.81123644, 0.22583558, -0.02773848, 0.0009036],
            9: [1, -1.97928042, 1.710288951, -1.081629853, 0.448734314, -0.112376628,
                0.015122992, -0.000871252, 0.000011896],
            10: [1, -1.985844164102, 1.791176438506, -1.282075284005, 0.667777530266,
                 -0.240160796576, 0.056656381764, -0.008134974479, 0.00062454465,
                 -0.000019808998, 0.000000132974]}
def window(t, n):
    i = np.arange(n, dtype=np.float64)
    if t in cos_sums:
        return sum(c * np.cos(k * 2 * np.pi * i / n) for k, c in enumerate(cos_sums[t]))
    if t == 2:
        return 0.5 - 0.5 * np.cos(2 * np.pi * i / (n - 1))
    if t == 3:
        g = (i - (n - 1) / 2) / (0.4 * (n - 1) / 2)
        return np.exp(-0.5 * g * g)
    return np.ones(n)
# The flat-tops' highest sidelobe, beyond their main lobe of (terms) bins.
for t, level in ((7, -94.8), (8, -144.0), (9, -196.0), (10, -248.0)):
    n, pad = 512, 64
    spectrum = np.abs(np.fft.rfft(window(t, n), n * pad))
    db = 20 * np.log10(spectrum / spectrum[0] + 1e-300)
    print(1 if db[len(cos_sums[t]) * pad + pad // 2:].max() < level else 0)
for n in (4, 5, 16, 1000, 4096, 1 << 18):
    for t in range(11):
        w = window(t, n)
        print(repr(w.mean()))
        print(' '.join(repr(v) for v in w[:: max(1, n // 64)]))
)");
  size_t at = 0;
  ASSERT_GE(reference.size(), 4u);
  // These four flags test the script's own flat-top coefficients, so a mistyped digit there is not
  // taken for a fault in the C++ table.
  for (int k = 0; k < 4; k++) EXPECT_EQ(reference[at++], 1.0) << "flat-top sidelobe " << k;
  for (int n : sizes) {
    std::vector<float> w(n);
    for (int type = 0; type <= 10; type++) {
      const float mean = MakeWindow_Float(w.data(), n, type);
      ASSERT_LT(at, reference.size());
      const double expected = reference[at++];
      EXPECT_NEAR(mean, expected, 2e-7 * std::fabs(expected) + 1e-7)
          << "type " << type << " n " << n;
      // Same stride as the script's slice: n = 1000 gives 15 and so 67 weights, while sizes below
      // 128 compare every weight.
      const int stride = std::max(1, n / 64);
      for (int i = 0; i < n; i += stride) {
        ASSERT_LT(at, reference.size());
        ASSERT_NEAR(w[i], reference[at++], 1e-6) << "type " << type << " n " << n << " i " << i;
      }
    }
  }
  // Numbers left over would mean that the two sides disagree on sizes, types or stride.
  EXPECT_EQ(at, reference.size());
}

TEST(FftWindow, MeansOfLongAndFlatTopWindows) {
  // Periodic cosine sums have the constant coefficient as their exact mean at any size.
  std::vector<float> big(1 << 21);
  // At two million points this depends on the double accumulator in MakeWindow_Float.
  EXPECT_NEAR(MakeWindow_Float(big.data(), 1 << 21, 1), 0.54, 1e-6);
  EXPECT_NEAR(MakeWindow_Float(big.data(), 1 << 21, 5), 0.1881, 1e-6);

  std::vector<float> w(4096);
  EXPECT_NEAR(MakeWindow_Float(w.data(), 4096, 5), 0.1881, 1e-7);
  EXPECT_NEAR(MakeWindow_Float(w.data(), 4096, 6), 0.209671, 1e-7);
  // The longest sum reaches harmonic 10; with n = 16 or more each harmonic still sums to zero over
  // the window, which leaves the constant coefficient 1 of types 7 to 10.
  for (int n : {16, 64, 4096}) {
    for (int type = 7; type <= 10; type++) {
      EXPECT_NEAR(MakeWindow_Float(w.data(), n, type), 1.0, 1e-6) << type << " " << n;
    }
  }
}

}  // namespace
