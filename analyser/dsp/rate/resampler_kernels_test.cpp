#include "analyser/dsp/rate/resampler_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analyser/dsp/rate/sinc_table.h"

namespace {

// A resampler whose oversampled blocks (history included) hold two different signals, and
// the signals as one array per channel, from sample -48 on.
struct FilledResampler {
  explicit FilledResampler(int channels) : r(std::make_unique<T_Resampler>()) {
    SincTable_Init();
    r->Channels = channels;
    for (int c = 0; c < 2; ++c) block[c].resize(2 * RESAMPLER_PHASE_LENGTH);
    for (int i = 0; i < 2 * RESAMPLER_PHASE_LENGTH; ++i) {
      block[0][i] = static_cast<float>(std::sin(0.05 * i) + 0.3 * std::cos(0.9 * i));
      block[1][i] = static_cast<float>(std::cos(0.21 * i) - 0.01 * (i % 7));
    }
    for (int c = 0; c < 2; ++c) {
      for (int m = 0; m < RESAMPLER_PHASE_LENGTH; ++m) {
        r->Channel[c].Even[m] = block[c][2 * m];
        r->Channel[c].Odd[m] = block[c][2 * m + 1];
      }
    }
  }
  // Sample 0 of channel c.
  const float* Samples(int c) const { return block[c].data() + RESAMPLER_HISTORY; }
  T_Resampler* get() const { return r.get(); }

  std::unique_ptr<T_Resampler> r;
  std::vector<float> block[2];
};

struct ScanCase {
  double lead;
  double step;
  int points;  // points before sample 4072
};

// Equal rates, upsampling by 4, downsampling by 64, a first point more than half a sample
// behind (taken at sample -24, the rest at their places) and one less, and rates a little
// above and below equal (the fraction moves through the phase rows, up and down).
const ScanCase kCases[] = {
    {0.3, 2.0, 2048},  {0.0, 0.5, 8192},        {17.0, 128.0, 32},       {-1.2, 2.0, 2049},
    {-0.4, 2.0, 2049}, {0.31, 2.0000371, 2048}, {0.91, 1.9999629, 2048},
};

TEST(ResamplerKernels, EachPointIsSincInterpolateAtItsScanPosition) {
  for (int channels : {1, 2}) {
    const FilledResampler r(channels);
    for (const ScanCase& c : kCases) {
      T_OutputScan scan = OutputScan_Start(c.lead, c.step);
      int points = 0;
      float out[2];
      std::vector<float> expected;
      for (;; ++points) {
        const T_OutputScan at = scan;
        if (ResamplerInterpolationForThisCpu()(r.get(), &scan, 1, out) == 0) break;
        for (int ch = 0; ch < channels; ++ch) {
          const float* x = r.Samples(ch) + at.L - 24;
          expected.push_back(SincInterpolate(x, at.D));
          ASSERT_NEAR(out[ch], expected.back(), 2e-5)
              << "lead " << c.lead << " step " << c.step << " point " << points;
        }
        // Away from the start every point sits at its own place.
        if (points > 0) {
          ASSERT_NEAR(at.L + at.D, c.lead + points * c.step, 1e-9) << points;
        }
      }
      EXPECT_EQ(points, c.points) << "lead " << c.lead << " step " << c.step;
      EXPECT_EQ(scan.Taken, c.points);
      // Taken in runs (eight points at once where they allow), the same points come out.
      T_OutputScan runs = OutputScan_Start(c.lead, c.step);
      std::vector<float> all(channels * 8192);
      int taken = 0;
      while (runs.L < RESAMPLER_BLOCK) {
        taken +=
            ResamplerInterpolationForThisCpu()(r.get(), &runs, 256, all.data() + channels * taken);
      }
      ASSERT_EQ(taken, c.points);
      EXPECT_EQ(runs.L, scan.L);
      EXPECT_EQ(runs.D, scan.D);
      for (int i = 0; i < channels * taken; ++i) {
        ASSERT_NEAR(all[i], expected[i], 2e-5)
            << "lead " << c.lead << " step " << c.step << " " << i;
      }
    }
  }
}

TEST(ResamplerKernels, BaselineAndAvx2BuildsAgree) {
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP();
  const FilledResampler r(2);
  for (const ScanCase& c : kCases) {
    T_OutputScan a = OutputScan_Start(c.lead, c.step);
    T_OutputScan b = a;
    std::vector<float> outA(2 * 8192), outB(2 * 8192);
    int na = 0;
    int nb = 0;
    // Runs of different lengths: the scan carries over from call to call.
    for (int run = 1; a.L < RESAMPLER_BLOCK; run = run % 300 + 37)
      na += ResamplerInterpolateBaseline(r.get(), &a, run, outA.data() + 2 * na);
    while (b.L < RESAMPLER_BLOCK)
      nb += ResamplerInterpolateAvx2(r.get(), &b, 256, outB.data() + 2 * nb);
    ASSERT_EQ(na, c.points);
    ASSERT_EQ(nb, c.points);
    for (int i = 0; i < 2 * na; ++i) ASSERT_NEAR(outA[i], outB[i], 2e-6) << i;
  }
}

}  // namespace
