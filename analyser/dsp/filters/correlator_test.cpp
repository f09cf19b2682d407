#include "analyser/dsp/filters/correlator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "analyser/dsp/fft/fft_functions.h"
#include "analyser/testing/python_reference.h"
#include "analyser/testing/tracked_heap_filler.h"

namespace {

// The first `count` bins of the spectrum of a real signal, interleaved re, im.
std::vector<float> HalfSpectrum(const std::vector<float>& x, int count) {
  std::vector<float> re(x), im(x.size(), 0.0f);
  RealFFT_Float(static_cast<int>(x.size()), re.data(), im.data());
  std::vector<float> spec(2 * count);
  for (int i = 0; i < count; ++i) {
    spec[2 * i] = re[i];
    spec[2 * i + 1] = im[i];
  }
  return spec;
}

std::vector<float> Noise(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> value(0.0f, 1.0f);
  std::vector<float> x(n);
  for (float& v : x) v = value(random);
  return x;
}

int LagOfMaximum(const CCorrelator& c) {
  int best = c.GetMinLag();
  for (int lag = c.GetMinLag(); lag <= c.GetMaxLag(); ++lag)
    if (c.GetValue(lag) > c.GetValue(best)) best = lag;
  return best;
}

std::vector<float> Lags(const CCorrelator& c) {
  std::vector<float> v;
  for (int lag = c.GetMinLag(); lag <= c.GetMaxLag(); ++lag) v.push_back(c.GetValue(lag));
  return v;
}

}  // namespace

TEST(Correlator, AutocorrelationPeaksAtLagZero) {
  CCorrelator c;
  EXPECT_EQ(c.GetMinLag(), 0);  // nothing held yet
  EXPECT_EQ(c.GetMaxLag(), -1);
  const std::vector<float> spec = HalfSpectrum(Noise(2048, 1), 1024);
  ASSERT_EQ(c.Compute(spec.data(), nullptr, 32767.0, 1024, 0, 1023, 0), CORREL_OK);
  EXPECT_EQ(c.GetMinLag(), -1024);
  EXPECT_EQ(c.GetMaxLag(), 1023);
  EXPECT_EQ(LagOfMaximum(c), 0);
  EXPECT_EQ(c.GetValue(1024), 0.0f);
  EXPECT_NE(c.GetValue(1023), 0.0f);

  // After a longer computation the array has room for more, but only the lags of the last
  // one are held.
  const std::vector<float> longer = HalfSpectrum(Noise(4096, 2), 2048);
  ASSERT_EQ(c.Compute(longer.data(), nullptr, 32767.0, 2048, 0, 2047, 0), CORREL_OK);
  EXPECT_EQ(c.GetMaxLag(), 2047);
  ASSERT_EQ(c.Compute(spec.data(), nullptr, 32767.0, 1024, 0, 1023, 0), CORREL_OK);
  EXPECT_EQ(c.GetMinLag(), -1024);
  EXPECT_EQ(c.GetMaxLag(), 1023);
  EXPECT_EQ(c.GetValue(1024), 0.0f);
}

// A delayed copy: x1 is x2 delayed by d samples (circularly), so the maximum lies at lag +d.
// The whole result is numpy's inverse real FFT of the cross spectrum times the scale.
TEST(Correlator, FindsTheLagOfADelayedCopyLikeNumpy) {
  const int d = 37;
  const std::vector<float> x2 = Noise(2048, 3);
  std::vector<float> x1(2048);
  for (int n = 0; n < 2048; ++n) x1[n] = x2[(n - d + 2048) % 2048];
  const std::vector<float> s1 = HalfSpectrum(x1, 1024);
  const std::vector<float> s2 = HalfSpectrum(x2, 1024);
  CCorrelator c;
  ASSERT_EQ(c.Compute(s1.data(), s2.data(), 32767.0, 1024, 0, 1023, 0), CORREL_OK);
  EXPECT_EQ(LagOfMaximum(c), d);

  const std::vector<double> a(s1.begin(), s1.end()), b(s2.begin(), s2.end());
  const std::vector<double> expected = RunPythonForNumbers(
      "import numpy as np\n"
      "a = np.array(" +
      PythonList(a.data(), 2048) +
      ")\n"
      "b = np.array(" +
      PythonList(b.data(), 2048) +
      ")\n"
      "x1 = a[0::2] + 1j * a[1::2]\n"
      "x2 = b[0::2] + 1j * b[1::2]\n"
      "r = np.fft.irfft(np.append(x1 * np.conj(x2), 0), 2048) * 1024 * 100 * 21762 / 32767\n"
      "for v in np.fft.fftshift(r): print(v)\n");
  ASSERT_EQ(expected.size(), 2048u);
  const std::vector<float> got = Lags(c);
  const double peak = expected[1024 + d];
  for (int i = 0; i < 2048; ++i) ASSERT_NEAR(got[i], expected[i], 2e-5 * peak) << i - 1024;
}

// An odd count is rounded down for the length (1025 -> 2048) but its bin 1024 takes part;
// a following even count must not see that bin again.
TEST(Correlator, OddCountsAndNoStaleBins) {
  const std::vector<float> x = Noise(2048, 4);
  std::vector<float> spec = HalfSpectrum(x, 1024);
  spec.push_back(5000.0f);  // bin 1024
  spec.push_back(0.0f);
  CCorrelator reused;
  ASSERT_EQ(reused.Compute(spec.data(), nullptr, 1.0, 1025, 0, 1024, 0), CORREL_OK);
  EXPECT_EQ(reused.GetMinLag(), -1024);
  EXPECT_EQ(reused.GetMaxLag(), 1023);
  const float withNyquist = reused.GetValue(0);
  ASSERT_EQ(reused.Compute(spec.data(), nullptr, 1.0, 1024, 0, 1023, 0), CORREL_OK);
  CCorrelator fresh;
  ASSERT_EQ(fresh.Compute(spec.data(), nullptr, 1.0, 1024, 0, 1023, 0), CORREL_OK);
  EXPECT_EQ(Lags(reused), Lags(fresh));
  EXPECT_NE(withNyquist, fresh.GetValue(0));
}

TEST(Correlator, RefusesBadArguments) {
  const std::vector<float> spec = HalfSpectrum(Noise(256, 5), 128);
  CCorrelator c;
  EXPECT_EQ(c.Compute(nullptr, spec.data(), 1.0, 128, 0, 127, 0), CORREL_NO_SPECTRUM);
  EXPECT_EQ(c.Compute(spec.data(), nullptr, 1.0, 63, 0, 62, 0), CORREL_TOO_SHORT);
  EXPECT_EQ(c.Compute(spec.data(), nullptr, 1.0, 128, 128, 127, 0), CORREL_BAD_BINS);
  EXPECT_EQ(c.Compute(spec.data(), nullptr, 1.0, 128, 0, 128, 0), CORREL_BAD_BINS);
  EXPECT_EQ(c.Compute(spec.data(), nullptr, 1.0, 128, -1, 12, 0), CORREL_BAD_BINS);
  for (int mode : {1, 2, 3, 4, 7, -1})
    EXPECT_EQ(c.Compute(spec.data(), nullptr, 1.0, 128, 0, 127, mode), CORREL_BAD_MODE);
  EXPECT_EQ(c.GetMaxLag(), -1);
}

// Only the chosen bins take part: a band of bins gives the band-limited correlation.
TEST(Correlator, BinRangeLimitsTheCrossSpectrum) {
  const std::vector<float> spec = HalfSpectrum(Noise(512, 6), 256);
  std::vector<float> band(spec.size(), 0.0f);
  for (int i = 40; i <= 90; ++i) {
    band[2 * i] = spec[2 * i];
    band[2 * i + 1] = spec[2 * i + 1];
  }
  CCorrelator limited, zeroed;
  ASSERT_EQ(limited.Compute(spec.data(), nullptr, 1.0, 256, 40, 90, 0), CORREL_OK);
  ASSERT_EQ(zeroed.Compute(band.data(), nullptr, 1.0, 256, 0, 255, 0), CORREL_OK);
  EXPECT_EQ(Lags(limited), Lags(zeroed));
}

TEST(Correlator, FailedAllocationsAreReported) {
  const std::vector<float> spec = HalfSpectrum(Noise(512, 7), 256);
  const std::vector<float> big = HalfSpectrum(Noise(4096, 8), 2048);
  CCorrelator c, fresh;
  ASSERT_EQ(c.Compute(spec.data(), nullptr, 1.0, 256, 0, 255, 0), CORREL_OK);
  const std::vector<float> before = Lags(c);
  {
    CTrackedHeapFiller full;
    EXPECT_EQ(c.Compute(big.data(), nullptr, 1.0, 2048, 0, 2047, 0), CORREL_NO_WORK);
    EXPECT_EQ(Lags(c), before);  // the previous result stays readable
    full.Release(2);             // room for the work arrays but not for the result
    EXPECT_EQ(fresh.Compute(big.data(), nullptr, 1.0, 2048, 0, 2047, 0), CORREL_NO_RESULT);
  }
  EXPECT_EQ(fresh.GetValue(0), 0.0f);
  EXPECT_EQ(fresh.GetMaxLag(), -1);
  EXPECT_EQ(fresh.Compute(big.data(), nullptr, 1.0, 2048, 0, 2047, 0), CORREL_OK);
  EXPECT_EQ(LagOfMaximum(fresh), 0);
}
