/*
 * Checks the response builder point by point against values worked out by hand, and once through a
 * running filter with white noise. The small tests build a curve from design values, call the
 * builder for a rate and compare single points at and next to the edges, where rounding shows. The
 * noise test needs sox and a Python with numpy and scipy, and passes its data to them through
 * files in a temporary folder.
 */
#include "analyser/dsp/fftfilter/filter_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/fft_filter_test_support.h"
#include "analyser/testing/python_reference.h"
#include "platform/files/temp_folder.h"

namespace {

// The builder fills only ResponseLength points, so the length is set here to suit the options: N
// points for I/Q, N/2 + 1 for real data.
std::unique_ptr<T_FilterCurve> Curve(int type, int fftSize, double fc, double bw, double sw,
                                     int options = 0) {
  auto c = NewFilterCurve(fftSize);
  c->FilterType = type;
  c->Options = options;
  c->ResponseLength = (options & FFTFILT_OPT_IQ) ? fftSize : fftSize / 2 + 1;
  c->FcHz = fc;
  c->BwHz = bw;
  c->SwHz = sw;
  return c;
}

// States the edge formula a second time, so that the expected values don't come from the code
// under test.
float RaisedSine(int u, int s) {
  return static_cast<float>((std::sin(u * std::numbers::pi / (2.0 * s)) + 1.0) / 2.0);
}

// With N = 4096 the points 0 to 511 pass, an eighth of N. The odd values set first show that the
// reset clears old contents.
TEST(FilterCurve, ResetGivesAnEighthPassedAndFullLimits) {
  auto c = std::make_unique<T_FilterCurve>();
  c->FcHz = 99.0;
  c->ResponseIm[5] = 3.0f;
  UConfig.FftFilter[1].FilterFftSize = 4096;
  FftFilter_InitCurve(c.get(), 1);
  EXPECT_EQ(c->FftSize, 4096);
  EXPECT_EQ(c->ResponseLength, 4097);
  EXPECT_EQ(c->FcHz, 0.0);
  EXPECT_EQ(c->Response[511], 1.0f);
  EXPECT_EQ(c->Response[512], 0.0f);
  EXPECT_EQ(c->ResponseIm[5], 0.0f);
  EXPECT_EQ(c->LimiterThreshold[FFT_FILTER_CURVE_POINTS - 1], 1.0f);
  UConfig.FftFilter[1].FilterFftSize = 262144;  // more points than a curve holds
  FftFilter_InitCurve(c.get(), 1);
  // The length is cut to the array size instead of following N.
  EXPECT_EQ(c->ResponseLength, FFT_FILTER_CURVE_POINTS);
}

TEST(FilterCurve, LowpassEdgeIsARaisedSineAroundTheCutoff) {
  // fs 48000, N 4096: 11.71875 Hz per point, cut-off at point 256, half slope 4 points.
  auto c = Curve(FILTER_TYPE_LOWPASS, 4096, 3000.0, 0.0, 100.0);
  FilterCurve_BuildResponse(c.get(), 48000.0);
  for (int k = 0; k < 252; ++k) ASSERT_EQ(c->Response[k], 1.0f) << k;
  for (int k = 252; k <= 260; ++k) EXPECT_FLOAT_EQ(c->Response[k], RaisedSine(256 - k, 4)) << k;
  EXPECT_EQ(c->Response[256], 0.5f);
  for (int k = 261; k < c->ResponseLength; ++k) ASSERT_EQ(c->Response[k], 0.0f) << k;

  auto h = Curve(FILTER_TYPE_HIGHPASS, 4096, 3000.0, 0.0, 100.0);
  FilterCurve_BuildResponse(h.get(), 48000.0);
  for (int k = 0; k < c->ResponseLength; ++k)
    ASSERT_FLOAT_EQ(h->Response[k], 1.0f - c->Response[k]) << k;
}

// At 11.71875 Hz per point, 1000 Hz is 85.3 and half the width 8.5, both cut to whole points: 85
// and 8. Points 77 and 93 are the edges and no longer pass.
TEST(FilterCurve, BandEdgesWithoutSlopeAreExclusive) {
  // Centre point 85, half bandwidth 8 points: 1 for 85 +- 7.
  auto bp = Curve(FILTER_TYPE_BANDPASS, 4096, 1000.0, 200.0, 0.0);
  auto br = Curve(FILTER_TYPE_BAND_REJECT, 4096, 1000.0, 200.0, 0.0);
  FilterCurve_BuildResponse(bp.get(), 48000.0);
  FilterCurve_BuildResponse(br.get(), 48000.0);
  for (int k = 0; k < bp->ResponseLength; ++k) {
    const float expected = (k >= 78 && k <= 92) ? 1.0f : 0.0f;
    ASSERT_EQ(bp->Response[k], expected) << k;
    ASSERT_EQ(br->Response[k], 1.0f - expected) << k;
  }
  // A zero bandwidth still passes the centre point.
  auto narrow = Curve(FILTER_TYPE_BANDPASS, 4096, 1000.0, 0.0, 0.0);
  FilterCurve_BuildResponse(narrow.get(), 48000.0);
  EXPECT_EQ(narrow->Response[85], 1.0f);
  EXPECT_EQ(narrow->Response[84] + narrow->Response[86], 0.0f);
}

TEST(FilterCurve, IqCurvesStartAtMinusHalfTheRate) {
  // 8000 points at 6 Hz: 0 Hz is point 4000; a bandpass of 600 Hz around +300 Hz passes 0 .. 600
  // Hz.
  auto c = Curve(FILTER_TYPE_BANDPASS, 8000, 300.0, 600.0, 0.0, FFTFILT_OPT_IQ_INPUT);
  // The rate becomes 48000, so the centre is (300 + 24000) / 6 = point 4050 and the half width 50.
  // The edge points 4000 and 4100 are excluded, 4001 to 4099 pass.
  FilterCurve_BuildResponse(c.get(), 48000.9);  // the integer part of the rate counts
  EXPECT_EQ(c->Response[4000], 0.0f);
  EXPECT_EQ(c->Response[4001], 1.0f);
  EXPECT_EQ(c->Response[4099], 1.0f);
  EXPECT_EQ(c->Response[4100], 0.0f);
}

TEST(FilterCurve, WithoutARateTheShapeFollowsTheLength) {
  // 513 / 4 = 128 for the centre and 513 / 64 = 8 for the half slope, so the edge covers 120 to
  // 136. Points 119 and 137 are the first ones outside it.
  auto c = Curve(FILTER_TYPE_LOWPASS, 1024, 3000.0, 0.0, 100.0);  // 513 points
  FilterCurve_BuildResponse(c.get(), 0.0);
  EXPECT_EQ(c->Response[128], 0.5f);  // centre L/4, half slope L/64 = 8
  EXPECT_EQ(c->Response[119], 1.0f);
  EXPECT_EQ(c->Response[137], 0.0f);
  // Absurd design values stay inside the curve.
  c->FcHz = 1e300;
  c->SwHz = -1e300;
  FilterCurve_BuildResponse(c.get(), 48000.0);
  // The centre is held at the largest int and the half slope at the smallest. A negative slope
  // means no edge, so the whole curve lies below the cut-off and passes.
  EXPECT_EQ(c->Response[512], 1.0f);
}

TEST(FilterCurve, CustomCurvesAreLeftAlone) {
  auto c = Curve(FILTER_TYPE_CUSTOM, 1024, 3000.0, 0.0, 100.0);
  c->Response[7] = 0.25f;
  FilterCurve_BuildResponse(c.get(), 48000.0);
  EXPECT_EQ(c->Response[7], 0.25f);
  // An unknown type must leave the points as they are, like a custom one.
  c->FilterType = 9;
  FilterCurve_BuildResponse(c.get(), 48000.0);
  EXPECT_EQ(c->Response[7], 0.25f);
}

// A lowpass through the running filter, measured with sox's white noise against the curve.
TEST(FilterCurve, LowpassMeasuredWithWhiteNoiseMatchesTheCurve) {
  constexpr int N = 4096;
  constexpr double fs = 48000.0;
  platform::files::TempFolder folder;
  const std::string noise = folder.file("noise.f32");
  // Forty seconds of raw mono 32-bit float noise at 48000 Hz. The long run lets the spectrum
  // estimate average many segments.
  const std::string command = "sox -D -n -r 48000 -b 32 -e floating-point -c 1 -t raw '" + noise +
                              "' synth 40 whitenoise vol 0.5 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(noise, std::ios::binary | std::ios::ate);
  const size_t count = static_cast<size_t>(in.tellg()) / sizeof(float);
  // Guards against a short or empty file, which would make the comparison meaningless.
  ASSERT_GT(count, 40u * 47000u);
  std::vector<float> x(count);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(x.data()), static_cast<std::streamsize>(count * sizeof(float)));

  // Cut-off 6000 Hz with a 2000 Hz slope; the stop band 60 dB down so that it can be measured.
  auto c = Curve(FILTER_TYPE_LOWPASS, N, 6000.0, 0.0, 2000.0);
  FilterCurve_BuildResponse(c.get(), fs);
  // Maps 0 to 0.001 (-60 dB) and leaves 1 at 1. It also keeps the log10 below from being taken of
  // 0.
  for (int k = 0; k < c->ResponseLength; ++k) c->Response[k] = 0.001f + 0.999f * c->Response[k];
  CFftFilter filter;
  filter.SetSampleRate(fs);
  ASSERT_EQ(filter.SetResponse(c->Response, c->ResponseLength), 1);
  ASSERT_EQ(filter.GetFftSize(), N);
  const T_FilterRun run = RunFilter(filter, x, nullptr, false, 1024, fs);
  {
    // The inner block closes the stream, so the file is complete before Python reads it.
    std::ofstream out(folder.file("out.f32"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(run.i.data()),
              static_cast<std::streamsize>(run.i.size() * sizeof(float)));
  }
  // |H| per bin of N from the cross spectrum of input and (aligned) output.
  const std::vector<double> db = RunPythonForNumbers(
      "import numpy as np\n"
      "from scipy import signal\n"
      "x = np.fromfile('" +
      noise +
      "', dtype=np.float32).astype(float)\n"
      "y = np.fromfile('" +
      folder.file("out.f32") +
      "', dtype=np.float32).astype(float)\n"
      "n = 4096\n"
      "x, y = x[:-n], y[n:]\n"
      "f, pxy = signal.csd(x, y, fs=48000, nperseg=n, window='hann')\n"
      "f, pxx = signal.welch(x, fs=48000, nperseg=n, window='hann')\n"
      "for v in 20 * np.log10(np.abs(pxy) / pxx): print(v)\n");
  ASSERT_EQ(db.size(), static_cast<size_t>(N / 2 + 1));
  const double binHz = fs / N;
  int passChecked = 0, stopChecked = 0;
  // The first and last bins are left out; scipy removes the mean of each segment by default, so
  // bin 0 says nothing about the gain.
  for (int k = 1; k < N / 2; ++k) {
    const double f = k * binHz;
    // The slope spans 5000 to 7000 Hz. Another 100 Hz on each side keeps bins away from it, where
    // the window would mix steeply changing gains.
    const bool pass = f < 6000.0 - 1000.0 - 100.0;
    const bool stop = f > 6000.0 + 1000.0 + 100.0;
    if (!pass && !stop) continue;
    const double expected = 20.0 * std::log10(c->Response[k]);
    EXPECT_NEAR(db[k], expected, 0.5) << f << " Hz";
    (pass ? passChecked : stopChecked)++;
  }
  // Makes sure the loop really compared something: about 418 bins lie below 4900 Hz and 1442 above
  // 7100 Hz.
  EXPECT_GT(passChecked, 400);
  EXPECT_GT(stopChecked, 1400);
}

}  // namespace
