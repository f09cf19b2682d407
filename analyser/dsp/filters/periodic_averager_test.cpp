#include "analyser/dsp/filters/periodic_averager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "analyser/dsp/filters/test_block_record.h"

namespace {

T_ChunkInfo Block(double rate, int64_t index, int n,
                  uint32_t validity = CHUNK_INFO_CALIBRATOR_OFF) {
  T_ChunkInfo info = TestBlockRecord(rate, index, n);
  info.ValidityFlags = validity;
  return info;
}

// Feeds `seconds` of signal(i) through the averager at 8000 Hz in blocks of 800; returns the
// output.
template <typename Signal>
std::vector<float> Feed(T_PeriodicAverager& a, int seconds, Signal signal,
                        uint32_t validity = CHUNK_INFO_CALIBRATOR_OFF) {
  std::vector<float> out;
  for (int64_t start = 0; start < 8000 * seconds; start += 800) {
    std::vector<float> block(800);
    for (int i = 0; i < 800; ++i) block[i] = signal(start + i);
    const T_ChunkInfo info = Block(8000.0, start, 800, validity);
    EXPECT_EQ(PerAvg_AddSamples(&a, block.data(), &info), 1);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

double Energy(const std::vector<float>& x, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
  return sum;
}

}  // namespace

// 8000 Hz and a period of 1 s: 128000 bins, 16 per sample. A pulse once a second at the same
// UTC offset is learnt and then removed, while noise that does not repeat passes.
TEST(PeriodicAverager, LearnsAndRemovesAPulseOncePerSecond) {
  T_PeriodicAverager a;
  EXPECT_FALSE(PerAvg_IsValid(&a));
  ASSERT_EQ(PerAvg_Init(&a, 8000.0, 1.0), 128000);
  EXPECT_TRUE(PerAvg_IsValid(&a));
  std::mt19937 random(1);
  std::normal_distribution<float> noise(0.0f, 10.0f);
  std::vector<float> noiseSamples(8000 * 12);
  for (float& v : noiseSamples) v = noise(random);
  auto signal = [&](int64_t i) {
    const int inSecond = static_cast<int>(i % 8000);
    const float pulse =
        inSecond >= 1234 && inSecond < 1254 ? 3000.0f * std::sin(0.3f * (inSecond - 1234)) : 0.0f;
    return pulse + noiseSamples[i];
  };
  const std::vector<float> out = Feed(a, 12, signal);
  std::vector<float> in(out.size());
  for (size_t i = 0; i < in.size(); ++i) in[i] = signal(static_cast<int64_t>(i));

  // First second: nothing learnt yet, the pulse passes.
  EXPECT_GT(Energy(out, 1234, 1254), 0.9 * Energy(in, 1234, 1254));
  // Last second: the pulse is gone down to the noise.
  const size_t last = 11 * 8000;
  EXPECT_LT(Energy(out, last + 1234, last + 1254), 0.01 * Energy(in, last + 1234, last + 1254));
  EXPECT_LT(Energy(out, last + 1234, last + 1254), 3.0 * Energy(in, last + 1000, last + 1020));
  // Elsewhere the noise stays (an average over 11 periods takes away about a tenth of it).
  EXPECT_GT(Energy(out, last + 3000, last + 7000), 0.8 * Energy(in, last + 3000, last + 7000));
  // The learnt pattern: the pulse's bins hold it, 16 bins per sample.
  EXPECT_NEAR(PerAvg_GetBin(&a, 1240 * 16), 3000.0 * std::sin(0.3 * 6), 10.0);
  EXPECT_NEAR(PerAvg_BinToTime(&a, 1240 * 16, nullptr), 1240.0 / 8000.0, 1e-12);
  EXPECT_EQ(PerAvg_TimeToBin(&a, 1240.0 / 8000.0), 1240 * 16);
}

// At 1 Hz with a period of 1 s every sample lands in bin 0 (16 bins per sample, one period),
// which shows the bin's arithmetic: a plain mean up to 100 entries, then fading by 0.99.
TEST(PeriodicAverager, FullBinForgetsOldValues) {
  T_PeriodicAverager a;
  ASSERT_EQ(PerAvg_Init(&a, 1.0, 1.0), 16);
  std::vector<float> ones(100, 1.0f);
  T_ChunkInfo info = Block(1.0, 0, 100);
  ASSERT_EQ(PerAvg_AddSamples(&a, ones.data(), &info), 1);
  EXPECT_EQ(ones[0], 1.0f);  // nothing learnt before the first sample
  EXPECT_EQ(ones[1], 0.0f);
  EXPECT_DOUBLE_EQ(PerAvg_GetBin(&a, 0), 1.0);
  float two = 2.0f;
  info = Block(1.0, 100, 1);
  ASSERT_EQ(PerAvg_AddSamples(&a, &two, &info), 1);
  EXPECT_FLOAT_EQ(two, 1.0f);
  EXPECT_NEAR(PerAvg_GetBin(&a, 0), (100 * 0.99 + 2.0) / 100.0, 1e-6);
}

TEST(PeriodicAverager, EmptyBinsBorrowFromNeighboursAndIndicesWrap) {
  T_PeriodicAverager a;
  ASSERT_EQ(PerAvg_Init(&a, 8000.0, 0.01), 1280);
  // One sample at the time of bin 640 and one at bin 1279.
  float x = 5.0f;
  T_ChunkInfo info = Block(8000.0, 40, 1);
  ASSERT_EQ(PerAvg_AddSamples(&a, &x, &info), 1);
  float y = 7.0f;
  info = Block(8000.0, 80 + 79, 1);  // the period's last sample: bins 1264 ... 1279
  ASSERT_EQ(PerAvg_AddSamples(&a, &y, &info), 1);
  EXPECT_DOUBLE_EQ(PerAvg_GetBin(&a, 640), 5.0);
  EXPECT_DOUBLE_EQ(PerAvg_GetBin(&a, 640 + 15), 5.0);
  EXPECT_DOUBLE_EQ(PerAvg_GetBin(&a, 640 - 15), 5.0);
  EXPECT_DOUBLE_EQ(PerAvg_GetBin(&a, 640 + 16), 0.0);
  EXPECT_DOUBLE_EQ(PerAvg_GetBin(&a, 1264), 7.0);
  EXPECT_DOUBLE_EQ(PerAvg_GetBin(&a, -16), 7.0);  // = bin 1264
  EXPECT_DOUBLE_EQ(PerAvg_GetBin(&a, 1280 + 640), 5.0);
  // Read at times in one go: the same bins as PerAvg_TimeToBin and PerAvg_GetBin give.
  const double times[] = {0.005, 0.005 + 15 / 128000.0, 0.0099, 0.0, 0.01 + 0.005};
  double values[5] = {};
  ASSERT_TRUE(PerAvg_GetBinsAtTimes(&a, times, 5, values));
  for (int k = 0; k < 5; ++k)
    EXPECT_DOUBLE_EQ(values[k], PerAvg_GetBin(&a, PerAvg_TimeToBin(&a, times[k]))) << k;
  EXPECT_DOUBLE_EQ(values[0], 5.0);
  PerAvg_Destroy(&a);
  EXPECT_FALSE(PerAvg_GetBinsAtTimes(&a, times, 5, values));
}

// A block whose timing is not trusted (neither calibrator off nor time precise) is still
// corrected but teaches nothing.
TEST(PeriodicAverager, UntrustedTimingCorrectsWithoutLearning) {
  T_PeriodicAverager a;
  ASSERT_EQ(PerAvg_Init(&a, 8000.0, 1.0), 128000);
  Feed(a, 1, [](int64_t) { return 10.0f; });
  const uint32_t noPreciseTime = CHUNK_INFO_RATE_PRECISE | CHUNK_INFO_TIME_VALID;
  const std::vector<float> out = Feed(
      a, 1, [](int64_t) { return 50.0f; }, noPreciseTime);
  for (float v : out) ASSERT_FLOAT_EQ(v, 40.0f);
  EXPECT_DOUBLE_EQ(PerAvg_GetBin(&a, 5000), 10.0);
  const uint32_t precise = noPreciseTime | CHUNK_INFO_TIME_PRECISE;
  Feed(
      a, 1, [](int64_t) { return 50.0f; }, precise);
  EXPECT_DOUBLE_EQ(PerAvg_GetBin(&a, 5000), 30.0);
}

TEST(PeriodicAverager, InvalidStatesAndLimits) {
  T_PeriodicAverager a;
  EXPECT_EQ(PerAvg_Init(&a, 8000.0, 0.0), 0);  // period 0: no bins
  EXPECT_FALSE(PerAvg_IsValid(&a));
  EXPECT_EQ(PerAvg_GetBin(&a, 0), PERAVG_NO_BINS);
  EXPECT_EQ(PerAvg_Clear(&a), 0);
  float x = 1.0f;
  T_ChunkInfo info = Block(8000.0, 0, 1);
  EXPECT_EQ(PerAvg_AddSamples(&a, &x, &info), 0);

  // 192 kHz and 10 s would ask for 30.7 million bins: the count is bounded and the bins get
  // wider instead, still covering the whole period.
  ASSERT_EQ(PerAvg_Init(&a, 192000.0, 10.0), PERAVG_MAX_BINS);
  int unit = 0;
  EXPECT_NEAR(PerAvg_BinToTime(&a, PERAVG_MAX_BINS, &unit), 10.0, 1e-9);
  EXPECT_EQ(unit, PERAVG_UNIT_SECONDS);
  std::vector<float> block(19200, 1.0f);
  info = Block(192000.0, 0, 19200);
  EXPECT_EQ(PerAvg_AddSamples(&a, block.data(), &info), 1);
  info.PrecSamplingRate = 0.0;
  EXPECT_EQ(PerAvg_AddSamples(&a, block.data(), &info), 0);
  // A block at a rate far below the one set up still stays inside the bins.
  info = Block(19.2, 0, 19200);
  EXPECT_EQ(PerAvg_AddSamples(&a, block.data(), &info), 1);

  EXPECT_EQ(PerAvg_Clear(&a), PERAVG_MAX_BINS);
  PerAvg_Destroy(&a);
  EXPECT_FALSE(PerAvg_IsValid(&a));
  EXPECT_EQ(PerAvg_GetBin(&a, 3), PERAVG_NO_BINS);
}
