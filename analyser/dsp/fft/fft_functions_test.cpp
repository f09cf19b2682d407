/*
 * Runs the FFT functions in place on separate real and imaginary arrays and measures the results
 * against independent references. The size sweeps draw a signal from a size, seed and real flag,
 * and ReferenceDft rebuilds the same signal from those values, so both calls must get equal
 * arguments. Further tests use inputs with known spectra, round trips, a second engine, refused
 * sizes and concurrent first use.
 */
#include "analyser/dsp/fft/fft_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <numbers>
#include <thread>
#include <vector>

#include "analyser/dsp/fft/fft_test_reference.h"
#include "analyser/dsp/fft/split_radix_fft.h"

namespace {

constexpr unsigned kSeed = 11;
constexpr double kPi = std::numbers::pi;

// Powers of two from 1 up to largest: Sizes(8) gives 1, 2, 4, 8. The last doubling must still fit
// an int, so largest has to stay below 2^30.
std::vector<int> Sizes(int largest) {
  std::vector<int> sizes;
  for (int n = 1; n <= largest; n *= 2) sizes.push_back(n);
  return sizes;
}

template <typename T>
void Split(const ComplexVector& x, std::vector<T>& re, std::vector<T>& im) {
  re.resize(x.size());
  im.resize(x.size());
  for (size_t j = 0; j < x.size(); j++) re[j] = (T)x[j].real(), im[j] = (T)x[j].imag();
}

// The limit bounds the relative error over the whole spectrum, not per bin, so one limit per
// precision serves sizes from 1 to 2^21.
template <typename T>
void CheckForward(void (*fft)(int, T*, T*), bool real, double limit) {
  for (int n : Sizes(1 << 21)) {
    std::vector<T> re, im;
    Split<T>(RandomSignal(n, kSeed, real), re, im);
    if (real) std::fill(im.begin(), im.end(), (T)123);  // must be ignored
    fft(n, re.data(), im.data());
    const double err = RelativeError(re.data(), im.data(), ReferenceDft(n, kSeed, real, -1), n);
    EXPECT_LT(err, limit) << "n = " << n;
  }
}

TEST(FftFunctions, ComplexFloatMatchesNaiveDftAndFftw) {
  CheckForward<float>(ComplexFFT_Float, false, 1e-5);
}
TEST(FftFunctions, ComplexDoubleMatchesNaiveDftAndFftw) {
  CheckForward<double>(ComplexFFT_Double, false, 1e-12);
}
TEST(FftFunctions, RealFloatMatchesNaiveDftAndFftw) {
  CheckForward<float>(RealFFT_Float, true, 1e-5);
}
TEST(FftFunctions, RealDoubleMatchesNaiveDftAndFftw) {
  CheckForward<double>(RealFFT_Double, true, 1e-12);
}

TEST(FftFunctions, InverseComplexFloatIsTheScaledPositiveTransform) {
  for (int n : Sizes(1 << 21)) {
    std::vector<float> re, im;
    Split<float>(RandomSignal(n, kSeed, false), re, im);
    InverseComplexFFT_Float(n, re.data(), im.data());
    ComplexVector ref = ReferenceDft(n, kSeed, false, +1);
    // The reference sum carries no 1/n factor, while the inverse under test does.
    for (auto& v : ref) v /= n;
    EXPECT_LT(RelativeError(re.data(), im.data(), ref, n), 1e-5) << "n = " << n;
  }
}

// The first half of a real signal's spectrum back to the signal.
template <typename T>
void CheckInverseReal(void (*inverse)(int, T*, T*), double limit) {
  for (int n : Sizes(1 << 21)) {
    // The reference points into the cache of ReferenceDft and stays valid through later calls.
    const ComplexVector& spectrum = ReferenceDft(n, kSeed, true, -1);
    std::vector<T> re(n, (T)77), im(n, (T)-77);  // entries above n/2 must be ignored
    for (int k = 0; k <= n / 2 && k < n; k++)
      re[k] = (T)spectrum[k].real(), im[k] = (T)spectrum[k].imag();
    // Bins 0 and n/2 of a real signal have no imaginary part; this clears the rounding residue the
    // reference may carry there.
    if (n > 1) im[0] = im[n / 2] = 0;
    inverse(n, re.data(), im.data());
    const ComplexVector x = RandomSignal(n, kSeed, true);
    EXPECT_LT(RelativeError(re.data(), im.data(), x, n), limit) << "n = " << n;
    // The imaginary output has to be exactly zero, which the relative error alone would not show.
    for (int j = 0; j < n; j++) ASSERT_EQ(im[j], 0) << "n = " << n;
  }
}

TEST(FftFunctions, InverseRealFloatRestoresTheSignal) {
  CheckInverseReal<float>(InverseRealFFT_Float, 1e-5);
}
TEST(FftFunctions, InverseRealDoubleRestoresTheSignal) {
  CheckInverseReal<double>(InverseRealFFT_Double, 1e-12);
}

TEST(FftFunctions, ImpulseExponentialAndSinusoids) {
  for (int n : {8, 64, 1024, 65536}) {
    std::vector<float> re(n, 0), im(n, 0);
    re[0] = 1;
    ComplexFFT_Float(n, re.data(), im.data());
    for (int k = 0; k < n; k++) {
      // An impulse at index 0 leaves one nonzero term in each bin's sum, so the result is compared
      // exactly.
      ASSERT_EQ(re[k], 1) << n << " " << k;
      ASSERT_EQ(im[k], 0) << n << " " << k;
    }

    // A positive-exponent wave of frequency 3 meets the forward transform's negative exponent and
    // gathers in bin 3 with height n. A wrong sign would move the peak to bin n - 3.
    for (int j = 0; j < n; j++)
      re[j] = (float)std::cos(2 * kPi * 3 * j / n), im[j] = (float)std::sin(2 * kPi * 3 * j / n);
    ComplexFFT_Float(n, re.data(), im.data());
    for (int k = 0; k < n; k++) {
      // The tolerance grows with the peak: 1.6e-5 for n = 8, about 0.13 for n = 65536.
      ASSERT_NEAR(re[k], k == 3 ? n : 0, 2e-6 * n) << n << " " << k;
      ASSERT_NEAR(im[k], 0, 2e-6 * n) << n << " " << k;
    }

    // A real cosine splits evenly between bins 5 and n - 5; for n = 8 these are bins 5 and 3, each
    // 4 high. The array im still holds the previous spectrum, which the real transform must
    // ignore.
    for (int j = 0; j < n; j++) re[j] = (float)std::cos(2 * kPi * 5 * j / n);
    RealFFT_Float(n, re.data(), im.data());
    for (int k = 0; k < n; k++) {
      ASSERT_NEAR(re[k], k == 5 || k == n - 5 ? n / 2 : 0, 2e-6 * n) << n << " " << k;
      ASSERT_NEAR(im[k], 0, 2e-6 * n) << n << " " << k;
    }
    for (int j = 0; j < n; j++) re[j] = (float)std::sin(2 * kPi * 5 * j / n);
    RealFFT_Float(n, re.data(), im.data());
    for (int k = 0; k < n; k++) {
      ASSERT_NEAR(re[k], 0, 2e-6 * n) << n << " " << k;
      // A sine is (e^(ix) - e^(-ix)) / 2i, so its two peaks are imaginary with opposite signs: for
      // n = 8, -4 in bin 5 and +4 in bin 3.
      ASSERT_NEAR(im[k], k == 5 ? -n / 2 : k == n - 5 ? n / 2 : 0, 2e-6 * n) << n << " " << k;
    }
  }
}

TEST(FftFunctions, RoundTripsAndSizeOne) {
  const int n = 4096;
  std::vector<float> re, im, re0, im0;
  Split<float>(RandomSignal(n, 3, false), re0, im0);
  re = re0, im = im0;
  ComplexFFT_Float(n, re.data(), im.data());
  InverseComplexFFT_Float(n, re.data(), im.data());
  for (int j = 0; j < n; j++) {
    ASSERT_NEAR(re[j], re0[j], 2e-6);
    ASSERT_NEAR(im[j], im0[j], 2e-6);
  }
  // With one point both directions are the identity, since the only root is 1 and so is the scale
  // 1/n.
  float r = 0.25f, i = -0.5f;
  ComplexFFT_Float(1, &r, &i);
  EXPECT_EQ(r, 0.25f);
  EXPECT_EQ(i, -0.5f);
  InverseComplexFFT_Float(1, &r, &i);
  EXPECT_EQ(r, 0.25f);
  EXPECT_EQ(i, -0.5f);
}

// The forward transform equals the positive-exponent engine on the conjugated input,
// conjugated again.
TEST(FftFunctions, ForwardIsTheConjugatedSplitRadixEngine) {
  for (int n : {2, 16, 64, 512, 8192, 1 << 18}) {
    std::vector<float> re, im, a(2 * n);
    Split<float>(RandomSignal(n, 5, false), re, im);
    for (int j = 0; j < n; j++) a[2 * j] = re[j], a[2 * j + 1] = -im[j];
    // The length counts floats, not points, hence 2 * n for n interleaved complex values.
    SplitRadixFFT_Float(2 * n, +1, a.data());
    ComplexFFT_Float(n, re.data(), im.data());
    ComplexVector trick(n);
    for (int k = 0; k < n; k++) trick[k] = {a[2 * k], -a[2 * k + 1]};
    EXPECT_LT(RelativeError(re.data(), im.data(), trick, n), 1e-6) << n;
  }
}

TEST(FftFunctions, SwapHalves) {
  std::vector<float> a = {0, 1, 2, 3, 4, 5, 6, 7}, b = a;
  SwapHalves2_Float(8, a.data(), b.data());
  EXPECT_EQ(a, (std::vector<float>{4, 5, 6, 7, 0, 1, 2, 3}));
  EXPECT_EQ(b, a);
  std::vector<float> c = {0, 1, 2, 3, 4, 5, 6};
  // The first array may be null. Of an odd count, the halves are 7 / 2 = 3 values each and the
  // last value stays in place.
  SwapHalves2_Float(7, nullptr, c.data());
  EXPECT_EQ(c, (std::vector<float>{3, 4, 5, 0, 1, 2, 6}));
}

TEST(FftFunctions, SizesThatAreNotPowersOfTwoAreRefused) {
  std::vector<float> re(300, 1.0f), im(300, 2.0f);
#ifdef NDEBUG
  // In a release build a refused size leaves the data alone, so the arrays must still hold their
  // fill values after all four calls.
  ComplexFFT_Float(300, re.data(), im.data());
  RealFFT_Float(100, re.data(), im.data());
  InverseRealFFT_Float(96, re.data(), im.data());
  InverseComplexFFT_Float(12, re.data(), im.data());
  for (int j = 0; j < 300; j++) {
    ASSERT_EQ(re[j], 1.0f);
    ASSERT_EQ(im[j], 2.0f);
  }
#else
  // A debug build aborts in the size assertion; the death test runs the call in a child process
  // and matches the assertion's text.
  EXPECT_DEATH(ComplexFFT_Float(300, re.data(), im.data()), "powers of two");
#endif
}

// The first transforms of a size build its stage twiddles; threads that start it together
// must all see the finished ones, so every result equals the one computed after.
TEST(FftFunctionsThreads, FirstTransformsOfASizeAtOnceAgree) {
  constexpr int kThreads = 4, kPoints = 1 << 11;
  const ComplexVector x = RandomSignal(kPoints, 71, false);
  std::vector<float> re(kPoints), im(kPoints);
  for (int j = 0; j < kPoints; j++) re[j] = (float)x[j].real(), im[j] = (float)x[j].imag();
  // Each thread transforms its own copy, so the threads share only what the transform keeps
  // internally.
  std::vector<std::vector<float>> resultRe(kThreads, re), resultIm(kThreads, im);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; i++) {
    threads.emplace_back([&, i] {
      // The last thread to arrive releases the others, which makes their first calls overlap.
      start.arrive_and_wait();
      ComplexFFT_Float(kPoints, resultRe[i].data(), resultIm[i].data());
    });
  }
  for (std::thread& t : threads) t.join();
  ComplexFFT_Float(kPoints, re.data(), im.data());
  for (int i = 0; i < kThreads; i++) {
    // The same code on the same input rounds alike, so the results must match exactly; a twiddle
    // read before it was finished would show up as a difference.
    EXPECT_EQ(resultRe[i], re) << i;
    EXPECT_EQ(resultIm[i], im) << i;
  }
}

}  // namespace
