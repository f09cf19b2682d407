/*
 * Runs synthetic tones and noise through a CFftFilter and checks its notch, denoiser and limiter
 * on the spectrum itself. Prepare sets a filter up and installs two hooks, Feed pushes samples
 * through Process, and the hooks append a copy of each frame's spectrum before and after the
 * spectral steps to the global `seen`. The tests then compare the two copies bin by bin, next to
 * what the filter's getters report. Prepare must come before the first Feed, because it empties
 * `seen` and sets the rate, options and response.
 */
#include "analyser/dsp/fftfilter/fft_filter_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "analyser/common/tracked_heap.h"
#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/fft_filter_test_support.h"
#include "analyser/testing/tracked_heap_filler.h"

namespace {

// The spectra that enter and leave the spectral steps, frame by frame.
struct T_SeenFrames {
  // Entry k of `in` and entry k of `out` belong to the same frame; the tests index both with one
  // frame number.
  std::vector<std::vector<std::complex<float>>> in, out;
};
// Global because the hooks are plain functions without a context argument.
T_SeenFrames seen;

// Copies the bins, since the tests read them long after the hook has returned and later frames
// have run.
std::vector<std::complex<float>> Bins(const float* re, const float* im, int bins) {
  std::vector<std::complex<float>> v(bins);
  for (int b = 0; b < bins; ++b) v[b] = {re[b], im[b]};
  return v;
}
void SeeInput(const float* re, const float* im, int bins, float) {
  seen.in.push_back(Bins(re, im, bins));
}
void SeeOutput(const float* re, const float* im, int bins, float) {
  seen.out.push_back(Bins(re, im, bins));
}

// The ASSERT returns from this helper only, not from the calling test, so after a refused response
// the hooks are not installed and `seen` stays empty.
void Prepare(CFftFilter* f, double rate, int n, int options) {
  seen = {};
  f->SetSampleRate(rate);
  f->SetOptions(options);
  const std::vector<float> flat = FlatResponse(n, false);
  ASSERT_EQ(f->SetResponse(flat.data(), static_cast<int>(flat.size())), 1);
  f->SetInputSpectrumHook(SeeInput, true);
  f->SetOutputSpectrumHook(SeeOutput, true);
}

// Feeds x in one block starting at sample index `at`.
void Feed(CFftFilter* f, const std::vector<float>& x, double rate, int64_t at,
          std::vector<float>* y = nullptr) {
  std::vector<float> out(x.size());
  T_ChunkInfo ci = TestBlockRecord(rate, at, static_cast<int>(x.size()));
  ASSERT_EQ(f->Process(x.data(), nullptr, out.data(), nullptr, &ci), 1);
  if (y) *y = out;
}

// ---- automatic notch ------------------------------------------------------------------------

TEST(FftFilterAutoNotch, SteadySineIsNotchedFromTheFirstFrame) {
  // One bin is 48000 / 4096 = 11.72 Hz wide. Half of the 50 Hz notch width is 25 Hz or 2.13 bins,
  // used as 2; half of the 200 Hz region is 8.53 bins, used as 8.
  constexpr double fs = 48000.0;
  constexpr int N = 4096;
  constexpr int H = N / 2;
  CFftFilter f;
  Prepare(&f, fs, N, FFTFILT_OPT_AUTO_NOTCH);
  T_AutoNotchParameters p;
  p.ANotchWidthHz = 50.0f;     // half-width 2 bins
  p.ANRegionWidthHz = 200.0f;  // neighbourhood of 8 bins on each side
  p.ANotchTransitionWidth = 3;
  f.SetAutoNotchParameters(p);
  std::vector<float> x = Tone(20 * N, 300.0 / N, 0.5);  // half of full scale at bin 300
  AddTo(&x, WhiteNoise(20 * N, 1e-4, 11));

  // The extra sample is what makes the frame run: H samples fill the half-frame and sample H + 1
  // triggers it.
  Feed(&f, std::vector<float>(x.begin(), x.begin() + H + 1), fs, 0);  // one frame
  ASSERT_EQ(seen.out.size(), 1u);
  EXPECT_EQ(f.GetBinFlags(300), FFTFILT_BINFLAG_CENTRE);
  // A raised cosine over the three transition bins, (1 - cos(pi * i / 4)) / 2 for i = 1 .. 3,
  // counted outwards from the notch edge.
  const float taper[3] = {0.1464466f, 0.5f, 0.8535534f};
  for (int frame = 0; frame < 2; ++frame) {
    // These references are taken anew in each pass, because the Feed at the end of the body grows
    // `seen` and may move its vectors.
    const auto& in = seen.in[frame];
    const auto& out = seen.out[frame];
    for (int b = 298; b <= 302; ++b) EXPECT_EQ(std::abs(out[b]), 0.0f) << b;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(std::abs(out[297 - i]), taper[i] * std::abs(in[297 - i]),
                  1e-6 * std::abs(in[297 - i]));
      EXPECT_NEAR(std::abs(out[303 + i]), taper[i] * std::abs(in[303 + i]),
                  1e-6 * std::abs(in[303 + i]));
    }
    // Bin 250 lies outside notch and taper (295 .. 305), so it must pass bit for bit.
    EXPECT_EQ(out[250], in[250]);
    if (frame == 0)
      Feed(&f, std::vector<float>(x.begin() + H + 1, x.begin() + 2 * H + 1), fs, H + 1);
  }
  // After the second frame the centre is found again and the first frame's mark has moved to the
  // previous-centre bit.
  EXPECT_EQ(f.GetBinFlags(300), FFTFILT_BINFLAG_CENTRE | FFTFILT_BINFLAG_PREVIOUS_CENTRE);
  EXPECT_EQ(f.GetBinFlags(290), 0);

  std::vector<float> y;
  Feed(&f, std::vector<float>(x.begin() + 2 * H + 1, x.end()), fs, 2 * H + 1, &y);
  EXPECT_LT(std::abs(ToneAt(y, {}, 300.0 / N, 4 * N, 8 * N)), 1e-5);  // the sine is gone

  int count = 0;
  float* average = nullptr;
  float* thresholds = nullptr;
  ASSERT_EQ(f.GetNotchAvgSpectrum(&count, &average), 1);
  ASSERT_EQ(f.GetNotchThresholds(&count, &thresholds), 1);
  EXPECT_EQ(count, N);
  // The sine has amplitude 0.5, so its normalised power is 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(average[300], 0.25, 0.01);  // normalised: a full-scale sine is 1
  EXPECT_GT(average[300], thresholds[300]);
  EXPECT_FLOAT_EQ(f.GetNotchAvgPower(300), average[300]);
}

// Two lines on each side of bin 160, 8 bins apart, give 144, 152, 168 and 176. With a half-width
// of 1 bin and no taper, bin 148 between two lines stays untouched.
TEST(FftFilterAutoNotch, CombLinesAreNotchedAtTheirSpacing) {
  constexpr double fs = 6400.0;  // 6.25 Hz per bin: 50 Hz are 8 bins, 1000 Hz is bin 160
  constexpr int N = 1024;
  CFftFilter f;
  Prepare(&f, fs, N, FFTFILT_OPT_AUTO_NOTCH);
  T_AutoNotchParameters p;
  p.ANotchWidthHz = 13.0f;  // half-width 1 bin
  p.ANRegionWidthHz = 60.0f;
  p.ANotchNumCombLines = 2;
  p.ANotchCombSpacingHz = 50.0;
  f.SetAutoNotchParameters(p);
  std::vector<float> x = Tone(8 * N, 160.0 / N, 0.5);
  AddTo(&x, WhiteNoise(8 * N, 1e-3, 12));
  Feed(&f, x, fs, 0);
  const auto& out = seen.out.back();
  for (const int line : {144, 152, 168, 176}) {
    EXPECT_EQ(f.GetBinFlags(line) & FFTFILT_BINFLAG_COMB, FFTFILT_BINFLAG_COMB) << line;
    for (int b = line - 1; b <= line + 1; ++b) EXPECT_EQ(std::abs(out[b]), 0.0f) << b;
  }
  EXPECT_TRUE(f.GetBinFlags(160) & FFTFILT_BINFLAG_CENTRE);
  EXPECT_EQ(f.GetBinFlags(148), 0);
  EXPECT_NE(std::abs(out[148]), 0.0f);
}

TEST(FftFilterAutoNotch, BurstLeavesTheAverageAlone) {
  constexpr double fs = 8000.0;
  constexpr int N = 1024;
  CFftFilter f;
  Prepare(&f, fs, N, FFTFILT_OPT_AUTO_NOTCH);
  // A frame runs with the first sample after its half-frame, hence the extra sample.
  Feed(&f, WhiteNoise(10 * N + 1, 0.01, 13), fs, 0);
  // Compared for exact equality below: a frame rejected as a burst must not enter the average at
  // all, not even with a small weight.
  const float before = f.GetNotchAvgPower(200);
  const int bursts = f.GetNotchBurstCount();
  EXPECT_GT(before, 0.0f);
  Feed(&f, WhiteNoise(N / 2, 1.0, 14), fs, 10 * N + 1);  // 40 dB louder over one hop
  EXPECT_EQ(f.GetNotchBurstCount(), bursts + 1);
  EXPECT_EQ(f.GetNotchAvgPower(200), before);

  // Applying the settings again restarts the average from the next frames.
  f.RestartAutoNotchAveraging();
  // This frame still overlaps the burst by half its length, yet the average must change, because
  // the restart dropped the old reference.
  Feed(&f, WhiteNoise(N / 2, 0.01, 15), fs, 10 * N + 1 + N / 2);
  EXPECT_NE(f.GetNotchAvgPower(200), before);
}

TEST(FftFilterAutoNotch, DataIsOnlyThereWhileRunningWithItsArrays) {
  CFftFilter plain;
  Prepare(&plain, 8000.0, 1024, 0);  // without options no notch arrays are made
  int count = 0;
  float* values = nullptr;
  EXPECT_EQ(plain.GetNotchAvgSpectrum(&count, &values), 0);
  EXPECT_EQ(plain.GetNotchAvgPower(10), 0.0f);
  plain.SetOptions(FFTFILT_OPT_AUTO_NOTCH);  // now they are
  EXPECT_EQ(plain.GetNotchAvgSpectrum(&count, &values), 1);
  int wasRunning = 0;
  plain.Pause(&wasRunning);
  EXPECT_EQ(plain.GetNotchAvgSpectrum(&count, &values), 0);
  EXPECT_EQ(plain.GetBinFlags(10), 0);
  plain.SetRunning(wasRunning);
  // Indexes just outside 0 .. 1023 give 0 instead of reading past the array, also while the filter
  // runs.
  EXPECT_EQ(plain.GetBinFlags(-1), 0);
  EXPECT_EQ(plain.GetBinFlags(1024), 0);
}

TEST(FftFilterAutoNotch, NeedsNoMemoryWhileItRuns) {
  // Everything the options use is made at set-up: with the tracked heap full the notch still
  // works from the first frame on.
  constexpr double fs = 6400.0;
  constexpr int N = 1024;
  CFftFilter f;
  Prepare(&f, fs, N, FFTFILT_OPT_AUTO_NOTCH | FFTFILT_OPT_DENOISER | FFTFILT_OPT_LIMITER);
  // A limit of four times full scale lies far above the half-scale tone, so the limiter runs
  // without hiding what the notch does.
  const std::vector<float> limits(N / 2 + 1, 4.0f);
  ASSERT_EQ(f.SetLimiterCurve(limits.data(), static_cast<int>(limits.size())), 1);
  std::vector<float> x = Tone(8 * N, 160.0 / N, 0.5);
  AddTo(&x, WhiteNoise(8 * N, 1e-3, 17));
  CTrackedHeapFiller full;
  // Counted after the heap has been filled, so the filler's own blocks are included. The spectra
  // kept in `seen` use the standard allocator and do not show in this count.
  const int blocks = UTL_GetAllocatedBlockCount();
  Feed(&f, x, fs, 0);
  EXPECT_EQ(UTL_GetAllocatedBlockCount(), blocks);
  EXPECT_TRUE(f.GetBinFlags(160) & FFTFILT_BINFLAG_CENTRE);
  EXPECT_EQ(std::abs(seen.out.back()[160]), 0.0f);
}

// ---- denoiser -------------------------------------------------------------------------------

TEST(FftFilterDenoiser, SubtractsItsLevelFromEveryBinMagnitude) {
  constexpr int N = 1024;
  CFftFilter f;
  Prepare(&f, 8000.0, N, FFTFILT_OPT_DENOISER);
  T_AutoNotchParameters p;
  p.DenoiserLevelDb = -60.0f;
  f.SetAutoNotchParameters(p);
  Feed(&f, WhiteNoise(4 * N, 0.02, 16), 8000.0, 0);
  // A full-scale sine gives a bin magnitude of N / 4 = 256 through the window, and -60 dB of that
  // is 0.256.
  const float threshold = 1024 * 0.001f * 0.25f;  // 0.256
  int zeroed = 0, reduced = 0;
  for (size_t frame = 0; frame < seen.in.size(); ++frame) {
    for (int b = 0; b <= N / 2; ++b) {
      const std::complex<float> in = seen.in[frame][b];
      const std::complex<float> out = seen.out[frame][b];
      if (std::abs(in) < threshold) {
        ASSERT_EQ(std::abs(out), 0.0f);
        ++zeroed;
      } else {
        ASSERT_NEAR(std::abs(out), std::abs(in) - threshold, 1e-5f);
        // The phase is compared only where enough magnitude is left; close to zero, rounding alone
        // would turn it.
        if (std::abs(out) > 1e-3f) ASSERT_NEAR(std::arg(out), std::arg(in), 1e-4f);
        ++reduced;
      }
    }
  }
  // Both counters must be well above zero, or one branch of the loop would have gone untested.
  EXPECT_GT(zeroed, 100);
  EXPECT_GT(reduced, 100);
}

// ---- limiter --------------------------------------------------------------------------------

TEST(FftFilterLimiter, LimitsBinsToTheCurve) {
  constexpr int N = 1024;
  CFftFilter f;
  Prepare(&f, 8000.0, N, FFTFILT_OPT_LIMITER);
  // Curve values are in units of full scale: 1.0 allows a magnitude of N / 4 = 256, and 0 removes
  // the bin. The tone of amplitude 2 arrives with 512 and leaves with 256, while the 0.3 tone at
  // bin 200 has about 77 and passes unchanged.
  std::vector<float> curve(N / 2 + 1, 1.0f);
  curve[300] = 0.0f;
  ASSERT_EQ(f.SetLimiterCurve(curve.data(), static_cast<int>(curve.size())), 1);
  std::vector<float> x = Tone(4 * N, 64.0 / N, 2.0);  // twice full scale
  AddTo(&x, Tone(4 * N, 200.0 / N, 0.3));
  AddTo(&x, Tone(4 * N, 300.0 / N, 0.3));
  Feed(&f, x, 8000.0, 0);
  const auto& in = seen.in.back();
  const auto& out = seen.out.back();
  const float fullScale = N / 4.0f;  // bin magnitude of a full-scale sine through the window
  EXPECT_NEAR(std::abs(in[64]), 2.0f * fullScale, 1e-2f);
  EXPECT_NEAR(std::abs(out[64]), fullScale, 1e-3f);
  EXPECT_NEAR(std::arg(out[64]), std::arg(in[64]), 1e-5f);
  EXPECT_EQ(out[200], in[200]);  // below its limit
  EXPECT_EQ(std::abs(out[300]), 0.0f);
  EXPECT_EQ(out[N / 2], in[N / 2]) << "a full curve leaves quiet bins alone";
}

TEST(FftFilterLimiter, CurveLengthAndRefusals) {
  CFftFilter f;
  Prepare(&f, 8000.0, 1024, FFTFILT_OPT_LIMITER);
  const std::vector<float> curve(131073, 1.0f);
  // Read after Prepare, so the differences below hold the curve alone.
  const int64_t before = UTL_GetAllocatedBytes();
  EXPECT_EQ(f.SetLimiterCurve(curve.data(), 131073), 1);
  EXPECT_EQ(UTL_GetAllocatedBytes() - before, 131072 * 4);  // cut to 131072 points
  EXPECT_EQ(f.SetLimiterCurve(curve.data(), 100), 1);
  // 400 bytes in total, not 400 more: a new curve replaces the earlier one and its memory is
  // released.
  EXPECT_EQ(UTL_GetAllocatedBytes() - before, 100 * 4);
  EXPECT_EQ(f.SetLimiterCurve(nullptr, 100), 0);
  EXPECT_EQ(f.SetLimiterCurve(curve.data(), 0), 0);
  f.KillBuffers();  // frees the curve with the frame
  // Less than `before`, because that figure already contained the frame arrays, which are freed
  // too.
  EXPECT_LT(UTL_GetAllocatedBytes(), before);
}

}  // namespace
