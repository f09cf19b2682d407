#include "analyser/dsp/filters/chirp_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analyser/testing/python_reference.h"
#include "analyser/testing/tracked_heap_filler.h"

namespace {

constexpr double kRate = 8000.0;
constexpr double kSweep = 50000.0;  // Hz per second
constexpr double kStart = 500.0;    // Hz

// A real cosine chirp of amplitude 1 matching the filter, starting at `at`, in noise-free
// silence, with a weaker second tone so that the correlation is not trivial.
std::vector<float> Input(int n, int at, int length) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<float>(0.2 * std::sin(0.9 * i));
    if (i >= at && i < at + length) {
      const double t = (i - at) / kRate;
      x[i] += static_cast<float>(std::cos(std::numbers::pi * t * (2.0 * kStart + t * kSweep)));
    }
  }
  return x;
}

struct Output {
  std::vector<float> re, im;
};

Output FilterAll(TChirpFilter& filter, const std::vector<float>& re, const std::vector<float>* im) {
  Output out{std::vector<float>(re.size()), std::vector<float>(re.size())};
  for (size_t i = 0; i < re.size(); ++i)
    EXPECT_EQ(filter.Process(re[i], im ? (*im)[i] : 0.0f, &out.re[i], &out.im[i]), 1);
  return out;
}

// numpy.correlate of the signal with the unit-energy reference chirp (conjugated or not), the
// 'valid' part, as re, im pairs.
std::vector<double> NumpyCorrelation(const std::vector<float>& re, const std::vector<float>* im,
                                     int length, bool conjugateChirp) {
  std::vector<double> r(re.begin(), re.end()), i(re.size(), 0.0);
  if (im) i.assign(im->begin(), im->end());
  return RunPythonForNumbers(
      "import numpy as np\n"
      "t = np.arange(" +
      std::to_string(length) +
      ") / 8000.0\n"
      "c = np.exp(1j * np.pi * t * (2 * 500.0 + t * 50000.0))\n"
      "c = c / np.sqrt(np.sum(np.abs(c)))\n"
      "x = np.array(" +
      PythonList(r.data(), (int)r.size()) + ") + 1j * np.array(" +
      PythonList(i.data(), (int)i.size()) +
      ")\n"
      "for v in np.correlate(x, " +
      (conjugateChirp ? "c" : "np.conj(c)") + ", 'valid'): print(v.real, v.imag)\n");
}

}  // namespace

TEST(ChirpFilter, SizesFollowTheChirpLength) {
  TChirpFilter fft;
  ASSERT_EQ(fft.Init(kRate, kSweep, kStart, 0.01), 1);
  EXPECT_EQ(fft.GetChirpLength(), 80);
  EXPECT_TRUE(fft.UsesFft());
  EXPECT_EQ(fft.GetFftSize(), 512);  // 2 * 80 <= 512
  EXPECT_EQ(fft.GetBlockAdvance(), 433);

  TChirpFilter direct;
  ASSERT_EQ(direct.Init(kRate, kSweep, kStart, 0.008), 1);
  EXPECT_EQ(direct.GetChirpLength(), 64);
  EXPECT_FALSE(direct.UsesFft());

  TChirpFilter longer;
  ASSERT_EQ(longer.Init(kRate, kSweep, kStart, 0.05), 1);  // 400 samples
  EXPECT_EQ(longer.GetFftSize(), 1024);
  EXPECT_EQ(longer.GetBlockAdvance(), 625);
}

// The direct method: |y[n]| = |sum x[n-L+1+k] c[k]|, the correlation ending at sample n; a
// matching chirp of amplitude 1 peaks at about sqrt(L)/2 where it ends.
TEST(ChirpFilter, DirectMethodMatchesNumpyCorrelate) {
  constexpr int kLength = 64;
  const std::vector<float> x = Input(600, 200, kLength);
  TChirpFilter filter;
  ASSERT_EQ(filter.Init(kRate, kSweep, kStart, 0.008), 1);
  filter.magnitude_out = 0;
  const Output out = FilterAll(filter, x, nullptr);
  const std::vector<double> expected = NumpyCorrelation(x, nullptr, kLength, false);
  ASSERT_EQ(expected.size(), 2u * (600 - kLength + 1));
  for (size_t m = 0; m < expected.size() / 2; ++m) {
    ASSERT_NEAR(out.re[m + kLength - 1], expected[2 * m], 2e-5) << m;
    ASSERT_NEAR(out.im[m + kLength - 1], expected[2 * m + 1], 2e-5) << m;
  }
  TChirpFilter again;
  ASSERT_EQ(again.Init(kRate, kSweep, kStart, 0.008), 1);
  const Output magnitude = FilterAll(again, x, nullptr);
  const long peak =
      std::max_element(magnitude.re.begin(), magnitude.re.end()) - magnitude.re.begin();
  EXPECT_EQ(peak, 200 + kLength - 1);
  EXPECT_NEAR(magnitude.re[peak], std::sqrt(kLength) / 2.0, 0.1);
}

// The FFT method (here with an I/Q input): the correlation with the conjugated chirp, one FFT
// block (N samples) late; the first block's outputs are 0.
TEST(ChirpFilter, FftMethodMatchesNumpyCorrelateOneBlockLate) {
  constexpr int kLength = 80;
  const std::vector<float> re = Input(3000, 1000, kLength);
  std::vector<float> im(re.size());
  for (size_t i = 0; i < im.size(); ++i) im[i] = static_cast<float>(0.3 * std::cos(0.2 * i));
  TChirpFilter filter;
  ASSERT_EQ(filter.Init(kRate, kSweep, kStart, 0.01), 1);
  filter.magnitude_out = 0;
  const Output out = FilterAll(filter, re, &im);
  const int n = filter.GetFftSize();
  for (int i = 0; i < n; ++i) ASSERT_EQ(out.re[i], 0.0f) << i;
  const std::vector<double> expected = NumpyCorrelation(re, &im, kLength, true);
  for (int s = n; s < 3000; ++s) {
    ASSERT_NEAR(out.re[s], expected[2 * (s - n)], 2e-5) << s;
    ASSERT_NEAR(out.im[s], expected[2 * (s - n) + 1], 2e-5) << s;
  }

  // For a real input the magnitude peaks at about sqrt(L)/2, where the chirp's block is read out.
  TChirpFilter magnitude;
  ASSERT_EQ(magnitude.Init(kRate, kSweep, kStart, 0.01), 1);
  const Output m = FilterAll(magnitude, re, nullptr);
  const long peak = std::max_element(m.re.begin(), m.re.end()) - m.re.begin();
  EXPECT_EQ(peak, 1000 + n);
  EXPECT_NEAR(m.re[peak], std::sqrt(kLength) / 2.0, 0.1);
}

TEST(ChirpFilter, NotReadyWritesNothing) {
  TChirpFilter filter;
  float out = -1.0f, outIm = -1.0f;
  EXPECT_EQ(filter.Process(1.0f, 0.0f, &out, &outIm), 0);     // never set up
  EXPECT_EQ(filter.Init(kRate, kSweep, kStart, 0.00001), 0);  // shorter than a sample
  EXPECT_EQ(filter.Process(1.0f, 0.0f, &out, &outIm), 0);
  EXPECT_EQ(filter.Init(kRate, kSweep, kStart, 1e6), 0);  // longer than the longest chirp
  ASSERT_EQ(filter.Init(kRate, kSweep, kStart, 0.01), 1);
  EXPECT_EQ(filter.Process(1.0f, 0.0f, &out, &outIm), 1);
  filter.FreeBuffers();
  out = -1.0f;
  EXPECT_EQ(filter.Process(1.0f, 0.0f, &out, &outIm), 0);
  EXPECT_EQ(out, -1.0f);
  {
    CTrackedHeapFiller full;
    EXPECT_EQ(filter.Init(kRate, kSweep, kStart, 0.01), 0);
  }
  EXPECT_EQ(filter.Process(1.0f, 0.0f, &out, &outIm), 0);
}
