#include "analyser/dsp/filters/noise_blanker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analyser/testing/tracked_heap_filler.h"

namespace {

constexpr double kRate = 8000.0;

T_ChunkInfo Block(int n, double fullScale = 1.0) {
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.PrecSamplingRate = kRate;
  info.FullScaleValue = fullScale;
  info.NrSamplePoints = static_cast<uint32_t>(n);
  return info;
}

// The black box's set-up order.
void Configure(CNoiseBlanker& nb, float ramp, float trigger_dB, float pre, float post,
               float tc = 5.0f) {
  nb.Init(1, kRate);
  nb.SetRampTime(ramp);
  nb.SetTriggerLevel_dB(trigger_dB);
  nb.SetAvrgDetTimeConst(tc);
  nb.SetAvrgDetFallTimeConst(0.0f);
  nb.SetPreTriggerTime(pre);
  nb.SetPostTriggerTime(post);
}

// Runs x through in blocks of 256 samples, in place.
std::vector<float> Blank(CNoiseBlanker& nb, std::vector<float> x, double fullScale = 1.0) {
  for (size_t start = 0; start < x.size(); start += 256) {
    const int n = static_cast<int>(std::min<size_t>(256, x.size() - start));
    const T_ChunkInfo info = Block(n, fullScale);
    EXPECT_EQ(nb.Process(x.data() + start, x.data() + start, &info), 1);
  }
  return x;
}

}  // namespace

// Ramp 10 ms, pre-trigger 1 ms, post-trigger 5 ms at 8000 Hz: ramp 80, pre 8, post 40 samples,
// a line of 88 samples. On a steady level of 1 an impulse of 100 closes the gate within 80
// samples, keeps it shut for the hold of 128 samples and opens it again within 80; the output
// is the input 87 samples late times the gain, so the impulse meets a closed gate.
TEST(NoiseBlanker, ImpulseIsBlankedBehindTheDelayLine) {
  CNoiseBlanker nb;
  Configure(nb, 0.01f, 13.0f, 0.001f, 0.005f);
  EXPECT_EQ(nb.GetDelayLength(), 88);
  nb.SetAverage(1.0);
  constexpr int kDelay = 87;
  constexpr int kImpulse = 2000;
  std::vector<float> x(4000, 1.0f);
  x[kImpulse] = 100.0f;
  const std::vector<float> out = Blank(nb, x);

  std::vector<double> gain(x.size(), 1.0);
  for (size_t n = kDelay; n < x.size(); ++n) gain[n] = out[n] / x[n - kDelay];
  for (int n = 200; n < kImpulse; ++n) ASSERT_EQ(gain[n], 1.0) << n;
  EXPECT_EQ(out[kImpulse + kDelay], 0.0f);

  int firstZero = -1, zeros = 0, lastZero = -1, open = -1;
  for (int n = kImpulse; n < 4000; ++n) {
    if (gain[n] == 0.0) {
      if (firstZero < 0) firstZero = n;
      lastZero = n;
      ++zeros;
    } else if (lastZero >= 0 && open < 0 && gain[n] == 1.0) {
      open = n;
    }
    if (n > kImpulse && firstZero < 0) {
      ASSERT_LT(gain[n], gain[n - 1]) << n;  // closing
    }
    if (lastZero >= 0 && n > lastZero && open < 0) {
      ASSERT_GT(gain[n], gain[n - 1]) << n;  // opening
    }
  }
  EXPECT_LE(firstZero - kImpulse, 80);
  EXPECT_EQ(zeros, 128);
  EXPECT_EQ(lastZero - firstZero + 1, 128);
  EXPECT_LE(open - lastZero, 80);
  for (int n = open; n < 4000; ++n) ASSERT_EQ(out[n], x[n - kDelay]) << n;
}

// 13 dB is a power ratio of 19.95: an impulse just below it passes, one just above is blanked.
TEST(NoiseBlanker, TriggerLevelIsAPowerRatio) {
  struct Case {
    float amplitude;
    bool blanked;
  };
  for (const Case& c : {Case{std::sqrt(19.8f), false}, Case{std::sqrt(20.1f), true}}) {
    CNoiseBlanker nb;
    Configure(nb, 0.001f, 13.0f, 0.0f, 0.0f);
    nb.SetAverage(1.0);
    std::vector<float> x(1000, 1.0f);
    x[500] = c.amplitude;
    const std::vector<float> out = Blank(nb, x);
    bool sawZero = false;
    for (size_t n = 100; n < out.size(); ++n) sawZero |= out[n] == 0.0f;
    EXPECT_EQ(sawZero, c.blanked) << c.amplitude;
  }
}

// Ramp time 0 gives a one-sample ramp (the gate only ever switches) and the shortest line.
TEST(NoiseBlanker, ZeroRampSwitchesAtOnce) {
  CNoiseBlanker nb;
  Configure(nb, 0.0f, 13.0f, 0.0f, 0.002f);
  EXPECT_EQ(nb.GetDelayLength(), 10);
  nb.SetAverage(1.0);
  std::vector<float> x(2000, 1.0f);
  for (int n = 300; n < 2000; n += 400) x[n] = 50.0f;
  const std::vector<float> out = Blank(nb, x);
  int zeros = 0;
  for (size_t n = 9; n < out.size(); ++n) {
    const double g = out[n] / x[n - 9];
    ASSERT_TRUE(g == 0.0 || g == 1.0) << n << " " << g;
    zeros += g == 0.0;
  }
  EXPECT_GT(zeros, 0);
}

TEST(NoiseBlanker, LevelsInDecibelsRelativeToFullScale) {
  CNoiseBlanker nb;
  Configure(nb, 0.01f, 30.0f, 0.0f, 0.0f, 0.1f);
  std::vector<float> sine(16000);
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<float>(32767.0 * std::sin(0.3 * i));
  Blank(nb, sine, 32767.0);
  EXPECT_NEAR(nb.GetAverage_dBfs(), -3.01, 0.1);
  EXPECT_NEAR(nb.GetPeak_dBfs(), 0.0, 0.01);

  nb.SetAverage_dBfs(-20.0);
  EXPECT_NEAR(nb.GetAverage(), 0.01 * 32767.0 * 32767.0, 1e-3);
  EXPECT_NEAR(nb.GetAverage_dBfs(), -20.0, 1e-9);
  nb.SetAverage(0.0);
  EXPECT_EQ(nb.GetAverage_dBfs(), 0.0);
}

TEST(NoiseBlanker, WithoutBlockRecordNothingIsDone) {
  CNoiseBlanker nb;
  Configure(nb, 0.01f, 13.0f, 0.0f, 0.0f);
  float x = 1.0f;
  EXPECT_EQ(nb.Process(&x, &x, nullptr), 0);
}

// When the delay line cannot be had the blanker says so and lets the signal through.
TEST(NoiseBlanker, MissingDelayLinePassesTheSignal) {
  CNoiseBlanker nb;
  {
    CTrackedHeapFiller full;
    Configure(nb, 0.01f, 13.0f, 0.001f, 0.0f);
  }
  EXPECT_EQ(nb.GetDelayLength(), 0);
  std::vector<float> in(300, 1.0f);
  in[100] = 1000.0f;
  std::vector<float> out(300, -1.0f);
  const T_ChunkInfo info = Block(300);
  EXPECT_EQ(nb.Process(in.data(), out.data(), &info), 0);
  EXPECT_EQ(out, in);

  nb.SetPreTriggerTime(0.002f);  // the next set-up gets its line
  EXPECT_EQ(nb.GetDelayLength(), 96);
  EXPECT_EQ(nb.Process(in.data(), out.data(), &info), 1);
}
