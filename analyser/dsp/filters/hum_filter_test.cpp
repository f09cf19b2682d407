#include "analyser/dsp/filters/hum_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 8000.0;
constexpr double kPi = std::numbers::pi;

// Hum at f with a few harmonics, like a real mains hum.
std::vector<float> Hum(double f, int n, double rate = kRate) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i) {
    const double t = i / rate;
    x[i] = static_cast<float>(1000.0 * std::sin(2 * kPi * f * t) +
                              300.0 * std::sin(2 * kPi * 3 * f * t + 1.0) +
                              100.0 * std::sin(2 * kPi * 5 * f * t + 2.0));
  }
  return x;
}

double Rms(const std::vector<float>& x, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// Filters x in blocks of 400 samples, in place.
std::vector<float> Filter(CHumFilter& filter, std::vector<float> x) {
  for (size_t start = 0; start < x.size(); start += 400) {
    EXPECT_EQ(filter.Process(x.data() + start, x.data() + start,
                             static_cast<int>(std::min<size_t>(400, x.size() - start))),
              1);
  }
  return x;
}

}  // namespace

// 8000 Hz, 50 Hz, end stops 5 %, 4 stages: a period of 160 samples, end stops 152 ... 168 and a
// line of 2048 samples (4 * (168 + 101) = 1076 rounded up). The hum (and its harmonics) is gone
// once four periods have passed.
TEST(HumFilter, RemovesAPureHumAfterItsStages) {
  CHumFilter filter;
  ASSERT_EQ(filter.Init(kRate, HUM_TRACK_OFF, 4, 1.0, 5.0, 1.0, 0.02), 1);
  EXPECT_EQ(filter.GetLineLength(), 2048);
  EXPECT_DOUBLE_EQ(filter.GetHumFrequency(), 50.0);
  const std::vector<float> out = Filter(filter, Hum(50.0, 4000));
  EXPECT_GT(Rms(out, 480, 640), 100.0);  // three periods are not enough
  for (int i = 640; i < 4000; ++i) ASSERT_NEAR(out[i], 0.0f, 0.05f) << i;

  // The end stops: 8000/168 Hz is still inside, 8000/168.5 Hz is not.
  filter.SetHumFrequency(8000.0 / 168.5);
  EXPECT_DOUBLE_EQ(filter.GetHumFrequency(), 50.0);
  filter.SetHumFrequency(8000.0 / 168.0);
  EXPECT_NEAR(filter.GetHumFrequency(), 8000.0 / 168.0, 1e-4);
  filter.SetHumFrequency(8000.0 / 151.9);
  EXPECT_NEAR(filter.GetHumFrequency(), 8000.0 / 168.0, 1e-4);
}

TEST(HumFilter, FrequencyFromOutsideNeedsTenHertzAndTheEndStops) {
  CHumFilter filter;
  ASSERT_EQ(filter.Init(kRate, HUM_TRACK_V11, 4, 1.0, 5.0, 1.0, 0.02), 1);
  filter.SetHumFrequency(9.0);
  EXPECT_DOUBLE_EQ(filter.GetHumFrequency(), 50.0);
  filter.SetHumFrequency(60.0);
  EXPECT_DOUBLE_EQ(filter.GetHumFrequency(), 50.0);
  filter.SetHumFrequency(50.5);
  EXPECT_NEAR(filter.GetHumFrequency(), 50.5, 1e-4);
  // Set from outside, the period is held: the tracking does not pull it back to a 50 Hz hum.
  Filter(filter, Hum(50.0, 40000));
  EXPECT_NEAR(filter.GetHumFrequency(), 50.5, 1e-4);
}

// A hum at 50.3 Hz with a nominal 50 Hz: each tracking algorithm (with a slew rate that suits
// its step rule) moves the period to the real one, and the hum left over is far below what the
// comb leaves at the nominal period.
TEST(HumFilter, TracksADriftedHum) {
  const std::vector<float> in = Hum(50.3, 8000 * 60);
  const size_t lastSecond = in.size() - 8000;
  CHumFilter fixed;
  ASSERT_EQ(fixed.Init(kRate, HUM_TRACK_OFF, 4, 0.5, 5.0, 1.0, 0.02), 1);
  const double untracked = Rms(Filter(fixed, in), lastSecond, in.size());
  EXPECT_GT(untracked, 0.05 * Rms(in, lastSecond, in.size()));

  struct Case {
    int algo;
    double slew;
  };
  for (const Case& c : {Case{HUM_TRACK_V11, 0.5}, Case{HUM_TRACK_V12, 0.05}}) {
    CHumFilter filter;
    ASSERT_EQ(filter.Init(kRate, c.algo, 4, 0.5, 5.0, c.slew, 0.02), 1);
    const std::vector<float> out = Filter(filter, in);
    SCOPED_TRACE(c.algo);
    EXPECT_NEAR(filter.GetHumFrequency(), 50.3, 0.01);
    EXPECT_LT(Rms(out, lastSecond, in.size()), 0.01 * Rms(in, lastSecond, in.size()));
    EXPECT_LT(Rms(out, lastSecond, in.size()), 0.1 * untracked);
  }
}

TEST(HumFilter, SampleRateChangesOnlyBeyondTenPercent) {
  CHumFilter filter;
  ASSERT_EQ(filter.Init(48000.0, HUM_TRACK_V11, 4, 1.0, 5.0, 1.0, 0.02), 1);
  EXPECT_EQ(filter.UpdateSampleRate(50000.0), 0);
  EXPECT_DOUBLE_EQ(filter.GetHumFrequency(), 50.0);
  EXPECT_EQ(filter.UpdateSampleRate(24000.0), 1);
  EXPECT_DOUBLE_EQ(filter.GetHumFrequency(), 25.0);  // the period in samples stays
  EXPECT_EQ(filter.GetLineLength(), 8192);           // 4 * (1008 + 101) rounded up
}

TEST(HumFilter, StatusTextsFollowTheTrackingCycle) {
  CHumFilter filter;
  ASSERT_EQ(filter.Init(kRate, HUM_TRACK_V11, 4, 0.5, 5.0, 1.0, 0.02), 1);
  Filter(filter, Hum(50.3, 8000 * 3));
  double peak = 0.0, rms = 0.0, adj = 0.0;
  ASSERT_EQ(std::sscanf(filter.GetStatsText(), "peak=%lf rms=%lf adj=%lfms", &peak, &rms, &adj), 3)
      << filter.GetStatsText();
  const std::vector<float> hum = Hum(50.3, 8000 * 3);
  EXPECT_NEAR(rms, Rms(hum, 0, hum.size()), 10.0);
  EXPECT_GT(peak, rms);
  double low = 0, high = 0, balance = 0, width = 0;
  ASSERT_EQ(std::sscanf(filter.GetTrackingText(), "low=%lf high=%lf bal=%lf%% wid=%lf", &low, &high,
                        &balance, &width),
            4)
      << filter.GetTrackingText();
  EXPECT_GE(width, 0.1);
  EXPECT_LE(width, 100.0);

  // With the tracking off there are no cycles: the texts keep what they held.
  const std::string stats = filter.GetStatsText();
  const std::string tracking = filter.GetTrackingText();
  ASSERT_EQ(filter.Init(kRate, HUM_TRACK_OFF, 4, 0.5, 5.0, 1.0, 0.02), 1);
  Filter(filter, Hum(50.0, 8000 * 2));
  EXPECT_EQ(stats, filter.GetStatsText());
  EXPECT_EQ(tracking, filter.GetTrackingText());
}

// A stopped filter, or one whose set-up failed, writes nothing and says so.
TEST(HumFilter, StoppedOrFailedFilterWritesNothing) {
  CHumFilter filter;
  std::vector<float> x(100, 7.0f), out(100, -1.0f);
  EXPECT_EQ(filter.Process(x.data(), out.data(), 100), 0);  // never started

  ASSERT_EQ(filter.Init(kRate, HUM_TRACK_V11, 4, 1.0, 5.0, 1.0, 0.02), 1);
  EXPECT_EQ(filter.Process(x.data(), out.data(), 100), 1);
  filter.Stop();
  EXPECT_EQ(filter.GetLineLength(), 0);
  std::fill(out.begin(), out.end(), -1.0f);
  EXPECT_EQ(filter.Process(x.data(), out.data(), 100), 0);
  EXPECT_EQ(out, std::vector<float>(100, -1.0f));

  EXPECT_EQ(filter.Init(0.5, HUM_TRACK_V11, 4, 1.0, 5.0, 1.0, 0.02), 0);          // rate below 1
  EXPECT_EQ(filter.Init(kRate, HUM_TRACK_V11, 0, 1.0, 5.0, 1.0, 0.02), 0);        // no stages
  EXPECT_EQ(filter.Init(kRate, HUM_TRACK_V11, 4, 1.0, 5.0, 1.0, 0.0), 0);         // no period
  EXPECT_EQ(filter.Init(kRate, HUM_TRACK_V11, 1 << 20, 1.0, 5.0, 1.0, 0.02), 0);  // line too long
  EXPECT_EQ(filter.Process(x.data(), out.data(), 100), 0);
}
