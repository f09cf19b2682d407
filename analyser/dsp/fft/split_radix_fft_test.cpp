/*
 * Compares both entry points with a reference DFT of the same random signal, for both signs and
 * for sizes from 1 to 2^21 points, with one relative error limit per precision.
 */
#include "analyser/dsp/fft/split_radix_fft.h"

#include <gtest/gtest.h>

#include <vector>

#include "analyser/dsp/fft/fft_test_reference.h"

namespace {

template <typename T>
void CheckEngine(void (*engine)(int, int, T*), double limit) {
  for (int sign : {+1, -1}) {
    // One point needs no butterflies and must come back unchanged; from 512 points on the engine
    // recurses above its 256-point leaves.
    for (int points = 1; points <= (1 << 21); points *= 2) {
      const ComplexVector x = RandomSignal(points, 21, false);
      std::vector<T> a(2 * points), re(points), im(points);
      for (int j = 0; j < points; j++) a[2 * j] = (T)x[j].real(), a[2 * j + 1] = (T)x[j].imag();
      engine(2 * points, sign, a.data());
      for (int k = 0; k < points; k++) re[k] = a[2 * k], im[k] = a[2 * k + 1];
      EXPECT_LT(RelativeError(re.data(), im.data(), ReferenceDft(points, 21, false, sign), points),
                limit)
          << "points " << points << " sign " << sign;
    }
  }
}

TEST(SplitRadixFft, FloatBothSignsMatchNaiveDftAndFftw) {
  CheckEngine<float>(SplitRadixFFT_Float, 1e-5);
}
TEST(SplitRadixFft, DoubleBothSignsMatchNaiveDftAndFftw) {
  CheckEngine<double>(SplitRadixFFT_Double, 1e-12);
}

}  // namespace
