/*
 * Checks the tables against their closed formulas, and the transforms against reference spectra,
 * signals with known spectra and results from concurrent runs. The tests that run transforms build
 * their tables through Tables, since a transform rewrites part of the index table and so cannot
 * share it with another running at the same time. Error bounds grow with n where a peak of height
 * n is expected, while the thread test asks for exact equality.
 */
#include "analyser/dsp/fft/radix4_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <numbers>
#include <thread>
#include <vector>

#include "analyser/dsp/fft/fft_test_reference.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The tables of one size, laid out as the FFT object keeps them.
struct Tables {
  std::vector<int> index;
  std::vector<double> w;
  // The real case needs points/4 twiddle values and as many cosines, the complex case points/2
  // twiddle values.
  Tables(int points, bool real) : index((int)std::ceil(std::sqrt((double)points)) + 2000) {
    if (real) {
      w.resize(points / 2 + 2);
      FFT4_MakeTwiddleTable(points / 4, index.data(), w.data());
      // The cosines start at index[0], which the twiddle call has just set; the transform looks
      // for them at the same offset.
      FFT4_MakeCosineTable(points / 4, index.data(), w.data() + index[0]);
    } else {
      w.resize(points + 2);
      FFT4_MakeTwiddleTable(points / 2, index.data(), w.data());
    }
  }
};

// Reverses the lowest bits of x: with bits = 3, x = 6 (110) gives 3 (011).
unsigned Reverse(unsigned x, int bits) {
  unsigned r = 0;
  for (int b = 0; b < bits; b++) r |= ((x >> b) & 1) << (bits - 1 - b);
  return r;
}

TEST(Radix4Fft, TwiddleAndCosineTables) {
  for (int nw : {8, 16, 64, 1024}) {
    std::vector<int> index(100);
    std::vector<double> w(nw);
    FFT4_MakeTwiddleTable(nw, index.data(), w.data());
    EXPECT_EQ(index[0], nw);
    EXPECT_EQ(index[1], 1);
    const int pairs = nw / 2, bits = (int)std::log2(pairs);
    for (int q = 0; q < pairs; q++) {
      // For nw = 8 there are 4 pairs and 2 bits, so q = 1 reverses to 2 and its angle is 2 pi 2 /
      // 16 = pi/4, ahead of pi/8 at q = 2.
      const double angle = 2 * kPi * Reverse(q, bits) / (2.0 * nw);
      ASSERT_NEAR(w[2 * q], std::cos(angle), 1e-15) << nw << " " << q;
      ASSERT_NEAR(w[2 * q + 1], std::sin(angle), 1e-15) << nw << " " << q;
    }
    std::vector<double> c(nw);
    FFT4_MakeCosineTable(nw, index.data(), c.data());
    EXPECT_EQ(index[1], nw);
    EXPECT_NEAR(c[0], std::cos(kPi / 4), 1e-15);
    // One formula covers both halves of the table, although the builder fills the upper one with
    // sines.
    for (int j = 1; j < nw; j++) ASSERT_NEAR(c[j], 0.5 * std::cos(kPi * j / (2.0 * nw)), 1e-15);
  }
  std::vector<int> index(4, -1);
  // The marker 42 shows whether a builder wrote to the table.
  std::vector<double> w(2, 42.0);
  FFT4_MakeTwiddleTable(2, index.data(), w.data());  // too short: only the counts are set
  EXPECT_EQ(index[0], 2);
  EXPECT_EQ(w[0], 42.0);
  FFT4_MakeCosineTable(1, index.data(), w.data());
  EXPECT_EQ(index[1], 1);
  EXPECT_EQ(w[0], 42.0);
}

TEST(Radix4Fft, ComplexMatchesNaiveDftAndFftw) {
  for (int points = 1; points <= (1 << 21); points *= 2) {
    // The floor of 4 keeps the twiddle count, points / 2, from being 0 for a single point.
    Tables t(std::max(points, 4), false);
    const ComplexVector x = RandomSignal(points, 31, false);
    std::vector<float> a(2 * points), re(points), im(points);
    for (int j = 0; j < points; j++)
      a[2 * j] = (float)x[j].real(), a[2 * j + 1] = (float)x[j].imag();
    FFT4_ComplexForward(2 * points, a.data(), t.index.data(), t.w.data());
    for (int k = 0; k < points; k++) re[k] = a[2 * k], im[k] = a[2 * k + 1];
    // The reference gets the same size, 31 and flag as RandomSignal, so both belong to one input;
    // +1 matches the positive exponent of this transform.
    EXPECT_LT(RelativeError(re.data(), im.data(), ReferenceDft(points, 31, false, +1), points),
              1e-5)
        << "points " << points;
  }
}

// a[0] = X[0], a[1] = X[N/2], a[2k] = Re X[k], a[2k+1] = -Im X[k] of the usual forward DFT.
TEST(Radix4Fft, RealPackingMatchesNaiveDftAndFftw) {
  for (int n = 2; n <= (1 << 21); n *= 2) {
    Tables t(std::max(n, 4), true);
    const ComplexVector x = RandomSignal(n, 41, true);
    std::vector<float> a(n), re(n / 2), im(n / 2);
    for (int j = 0; j < n; j++) a[j] = (float)x[j].real();
    FFT4_RealForward(n, a.data(), t.index.data(), t.w.data());
    const ComplexVector& X = ReferenceDft(n, 41, true, -1);
    ComplexVector expected(n / 2);
    // X[0] and X[n/2] are real for real input, so the two fit into one complex entry, as a[0] and
    // a[1] do. For n = 2 this is the only entry compared.
    expected[0] = {X[0].real(), X[n / 2].real()};
    re[0] = a[0], im[0] = a[1];
    for (int k = 1; k < n / 2; k++) {
      // The reference is taken with the usual negative exponent here, hence the sign change of the
      // imaginary part.
      expected[k] = {X[k].real(), -X[k].imag()};
      re[k] = a[2 * k], im[k] = a[2 * k + 1];
    }
    EXPECT_LT(RelativeError(re.data(), im.data(), expected, n / 2), 1e-5) << "n " << n;
  }
}

TEST(Radix4Fft, ConstantAlternatingAndExponentialInputs) {
  for (int n : {4, 8, 16, 32, 1024, 1 << 16}) {
    Tables real(n, true);
    std::vector<float> a(n, 1.0f);
    FFT4_RealForward(n, a.data(), real.index.data(), real.w.data());
    EXPECT_NEAR(a[0], n, 1e-6 * n);
    for (int j = 1; j < n; j++) ASSERT_NEAR(a[j], 0, 1e-6 * n) << n << " " << j;
    // The alternating signal is (-1)^j, so its whole sum n lands in the Nyquist value a[1].
    for (int j = 0; j < n; j++) a[j] = j % 2 ? -1.0f : 1.0f;
    FFT4_RealForward(n, a.data(), real.index.data(), real.w.data());
    EXPECT_NEAR(a[1], n, 1e-6 * n);
    for (int j = 0; j < n; j++) ASSERT_NEAR(a[j], j == 1 ? n : 0, 1e-6 * n) << n << " " << j;

    Tables complex(n, false);
    // With a positive exponent in both signal and transform, the terms add up only where k + k0 is
    // a multiple of n. For n = 8, k0 is 3 and the peak is at k = 5; a negative exponent would put
    // it at 3.
    const int k0 = n / 4 + 1;
    std::vector<float> c(2 * n);
    for (int j = 0; j < n; j++) {
      c[2 * j] = (float)std::cos(2 * kPi * j * k0 / n);
      c[2 * j + 1] = (float)std::sin(2 * kPi * j * k0 / n);
    }
    FFT4_ComplexForward(2 * n, c.data(), complex.index.data(), complex.w.data());
    for (int k = 0; k < n; k++) {
      ASSERT_NEAR(c[2 * k], k == n - k0 ? n : 0, 2e-6 * n) << n << " " << k;
      ASSERT_NEAR(c[2 * k + 1], 0, 2e-6 * n) << n << " " << k;
    }
  }
}

// The first transforms of a size build its float twiddles (and a real one its split
// weights); threads that start it together must all see the finished ones, so every result
// equals the one computed after.
TEST(Radix4FftThreads, FirstTransformsOfASizeAtOnceAgree) {
  for (bool real : {false, true}) {
    for (int points : {64, 1 << 12, 1 << 14}) {
      constexpr int kThreads = 4;
      const ComplexVector x = RandomSignal(points, 61, false);
      std::vector<float> input(2 * points);
      for (int j = 0; j < points; j++)
        input[2 * j] = (float)x[j].real(), input[2 * j + 1] = (float)x[j].imag();
      auto transform = [&](float* a) {
        // Each call builds its own tables, so the threads share no index list. The real case
        // transforms 2 * points values, which fills the same buffer and gives the same number of
        // complex points.
        Tables t(real ? 2 * points : points, real);
        if (real) {
          FFT4_RealForward(2 * points, a, t.index.data(), t.w.data());
        } else {
          FFT4_ComplexForward(2 * points, a, t.index.data(), t.w.data());
        }
      };
      std::vector<std::vector<float>> results(kThreads, input);
      std::latch start(kThreads);
      std::vector<std::thread> threads;
      for (int i = 0; i < kThreads; i++) {
        // i is captured by value because the loop goes on changing it; the references stay valid
        // since all threads are joined before the scope ends.
        threads.emplace_back([&, i] {
          // No thread passes until all kThreads have arrived, which makes the first transforms
          // overlap as far as possible.
          start.arrive_and_wait();
          transform(results[i].data());
        });
      }
      for (std::thread& t : threads) t.join();
      std::vector<float> expected = input;
      transform(expected.data());
      for (int i = 0; i < kThreads; i++) {
        // No tolerance is allowed: the same input and the same finished tables must give equal
        // floats.
        EXPECT_EQ(results[i], expected) << (real ? "real " : "complex ") << points << " " << i;
      }
    }
  }
}

}  // namespace
