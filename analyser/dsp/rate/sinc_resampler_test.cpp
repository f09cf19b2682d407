#include "analyser/dsp/rate/sinc_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analyser/common/clock.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kDay = 86400.0L;

// Feeds a signal given as a function of UTC time in blocks whose time stamps the test
// chooses, and collects the output with the time of each output point.
class ResamplerRun {
 public:
  ResamplerRun(double outputRate, int channels = 1, int ringPoints = 8192)
      : m_resampler(std::make_unique<T_Resampler>()), m_outputRate(outputRate) {
    Resampler_Init(m_resampler.get(), outputRate, channels, ringPoints);
  }
  ~ResamplerRun() { Resampler_Free(m_resampler.get()); }

  // Enters `points` samples of signal(t) taken at stamp + n / stampedRate... at the real
  // times stamp + n / trueRate (the rate the block claims is stampedRate).
  int Enter(const std::function<double(long double)>& signal, long double stamp, int points,
            double stampedRate, double trueRate, uint32_t flags = 0x1E) {
    std::vector<float> left(points);
    for (int n = 0; n < points; ++n)
      left[n] = static_cast<float>(signal(stamp + n / static_cast<long double>(trueRate)));
    T_ChunkInfo info;
    ChunkInfo_Init(&info);
    info.NrSamplePoints = static_cast<uint32_t>(points);
    info.PrecSamplingRate = stampedRate;
    info.UnixDateAndTime = stamp;
    info.ValidityFlags = flags;
    return Resampler_ProcessTimestamped(m_resampler.get(), left.data(), nullptr, &info);
  }

  // Reads everything there is; returns the number of points read.
  int Read() {
    std::vector<float> left(20000);
    T_ChunkInfo info;
    ChunkInfo_Init(&info);
    info.MaxSamplePoints = static_cast<int>(left.size());
    const int n = Resampler_ReadSamples(m_resampler.get(), left.data(), nullptr,
                                        static_cast<int>(left.size()), &info);
    EXPECT_EQ(info.NrSamplePoints, static_cast<uint32_t>(n));
    EXPECT_EQ(info.PrecSamplingRate, m_outputRate);
    const long double first = info.UnixDateAndTime;
    for (int i = 0; i < n; ++i) {
      values.push_back(left[i]);
      times.push_back(first + i / static_cast<long double>(m_outputRate));
    }
    reads.push_back({info.SampleIndex, n, first});
    return n;
  }

  T_Resampler* resampler() { return m_resampler.get(); }

  struct ReadRecord {
    int64_t index;
    int count;
    long double firstTime;
  };
  std::vector<float> values;
  std::vector<long double> times;
  std::vector<ReadRecord> reads;

 private:
  std::unique_ptr<T_Resampler> m_resampler;
  double m_outputRate;
};

// The first block's outputs come from a window that has no predecessor to overlap with.
constexpr size_t kFadeIn = 2100;

// Largest deviation of the output from the signal at the output's own time stamps, from
// output point `from` on.
// Lines of the clock's message ring that the resampler wrote since the last call.
int BadTimestampLines() {
  int lines = 0;
  while (const char* line = TIM_GetNextRingMessage())
    lines += std::string(line).find("Resampler: bad TS, d=") != std::string::npos;
  return lines;
}

double WorstError(const ResamplerRun& run, const std::function<double(long double)>& signal,
                  size_t from) {
  double worst = 0.0;
  for (size_t i = from; i < run.values.size(); ++i)
    worst = std::max(worst, std::fabs(run.values[i] - signal(run.times[i])));
  return worst;
}

TEST(Resampler, NoOutputBeforeTheFirstFullBlock) {
  ResamplerRun run(48000.0);
  const auto zero = [](long double) { return 0.25; };
  const long double start = 1700000000.0L;
  ASSERT_EQ(run.Enter(zero, start, 4095, 48000.0, 48000.0), 1);
  EXPECT_EQ(run.Read(), 0);
  ASSERT_EQ(run.Enter(zero, start + 4095 / 48000.0L, 1, 48000.0, 48000.0), 1);
  const int first = run.Read();
  EXPECT_NEAR(first, 2048, 2);
  // Every further 2048 inputs give about 2048 * 44100 / 48000 outputs at 44.1 kS/s.
  ResamplerRun slower(44100.0);
  slower.Enter(zero, start, 4096, 48000.0, 48000.0);
  slower.Read();
  slower.Enter(zero, start + 4096 / 48000.0L, 2048, 48000.0, 48000.0);
  EXPECT_NEAR(slower.Read(), 2048 * 44100.0 / 48000.0, 2);
}

TEST(Resampler, CalibratedInputComesOutOnTheExactGrid) {
  // A 1 kHz tone from a sound card that really runs at 48000.5 S/s (and says so).
  constexpr double kTrueRate = 48000.5;
  const long double start = 1700000000.25L;
  const auto tone = [start](long double t) {
    return 0.5 * std::sin(static_cast<double>(2 * kPi * 1000 * (t - start)));
  };
  ResamplerRun run(48000.0);
  long double stamp = start;
  for (int block = 0; block < 200; ++block) {  // about 4.3 s
    ASSERT_EQ(run.Enter(tone, stamp, 1024, kTrueRate, kTrueRate), 1);
    stamp += 1024 / static_cast<long double>(kTrueRate);
    run.Read();
  }
  ASSERT_GT(run.values.size(), 190000u);
  // Output points lie on the grid m / 48000 s after midnight.
  for (const ResamplerRun::ReadRecord& read : run.reads) {
    if (read.count == 0) continue;
    const long double m = std::fmod(read.firstTime, kDay) * 48000.0L;
    EXPECT_NEAR(static_cast<double>(m - std::nearbyint(m)), 0.0, 1e-4);
  }
  // The output is the tone at its time stamps, without jumps.
  EXPECT_LT(WorstError(run, tone, kFadeIn), 3e-3);
  // Frequency from the phase of 10 ms averages of the output mixed with 1 kHz at the
  // output's nominal sample clock: slope = frequency error.
  std::vector<double> phases;
  std::complex<double> sum = 0.0;
  for (size_t i = 4800; i < run.values.size(); ++i) {
    sum += static_cast<double>(run.values[i]) *
           std::polar(1.0, -2 * std::numbers::pi * 1000.0 * i / 48000.0);
    if ((i + 1) % 480 == 0) {
      phases.push_back(std::arg(sum));
      sum = 0.0;
    }
  }
  double st = 0;
  double sp = 0;
  double stt = 0;
  double stp = 0;
  const int k = static_cast<int>(phases.size());
  for (int j = 0; j < k; ++j) {
    const double t = j * 0.01;
    st += t;
    sp += phases[j];
    stt += t * t;
    stp += t * phases[j];
  }
  const double slope = (k * stp - st * sp) / (k * stt - st * st);
  EXPECT_LT(std::fabs(slope / (2 * std::numbers::pi)), 1e-4);  // Hz
  double jump = 0.0;
  for (int j = 1; j < k; ++j) jump = std::max(jump, std::fabs(phases[j] - phases[j - 1]));
  EXPECT_LT(jump, 1e-3);  // continuous phase, radians per 10 ms
}

TEST(Resampler, EqualRatesGiveADelayedCopy) {
  const long double start = 1700000000.0L;
  const auto tones = [](long double t) {
    const double s = static_cast<double>(std::fmod(t, 1000.0L));
    return 0.3 * std::sin(2 * std::numbers::pi * 440.0 * s) +
           0.2 * std::cos(2 * std::numbers::pi * 3000.0 * s);
  };
  BadTimestampLines();
  ResamplerRun run(48000.0);
  for (int block = 0; block < 60; ++block) {
    const long double stamp = start + block * 1000 / 48000.0L;
    ASSERT_EQ(run.Enter(tones, stamp, 1000, 48000.0, 48000.0), 1);
    run.Read();
  }
  ASSERT_GT(run.values.size(), 50000u);
  // Every output point has the time of an input point and its value.
  for (size_t i = 0; i < run.values.size(); ++i) {
    const long double n = (run.times[i] - start) * 48000.0L;
    ASSERT_NEAR(static_cast<double>(n - std::nearbyint(n)), 0.0, 1e-4);
  }
  EXPECT_LT(WorstError(run, tones, kFadeIn), 3e-3);
  EXPECT_EQ(run.resampler()->DisturbanceStart, 0.0);  // no deviation was ever seen
  EXPECT_EQ(BadTimestampLines(), 0);
}

TEST(Resampler, LastingTimestampDeviationsAreReportedAfter10Seconds) {
  // Every other block is stamped 0.2 samples late.
  const long double start = 1700000000.0L;
  const auto zero = [](long double) { return 0.0; };
  BadTimestampLines();
  ResamplerRun run(48000.0);
  double firstLine = -1.0;
  int lines = 0;
  for (int block = 0; block < 15 * 48000 / 960; ++block) {
    const long double stamp = start + block * 960 / 48000.0L + (block % 2 ? 0.2L / 48000.0L : 0.0L);
    run.Enter(zero, stamp, 960, 48000.0, 48000.0);
    const int now = BadTimestampLines();
    if (now > 0 && firstLine < 0) firstLine = static_cast<double>(stamp - start);
    lines += now;
  }
  // The disturbance began with the second block; lines follow once it is 10 s old.
  EXPECT_GE(firstLine, 10.0);
  EXPECT_LT(firstLine, 10.1);
  EXPECT_GT(lines, 200);
}

TEST(Resampler, ATimeStampJumpResynchronisesTheGrid) {
  const long double start = 1700000000.0L;
  const auto tone = [start](long double t) {
    return 0.5 * std::sin(static_cast<double>(2 * kPi * 700 * (t - start)));
  };
  BadTimestampLines();
  ResamplerRun run(48000.0);
  long double stamp = start;
  size_t atJump = 0;
  for (int block = 0; block < 80; ++block) {
    if (block == 40) {
      stamp += 10.3L / 48000.0L;  // the source skipped 10.3 samples
      atJump = run.values.size();
    }
    ASSERT_EQ(run.Enter(tone, stamp, 1024, 48000.0, 48000.0), 1);
    stamp += 1024 / 48000.0L;
    run.Read();
  }
  EXPECT_EQ(BadTimestampLines(), 0);  // one jump is no lasting disturbance
  // One step in the output times, by the whole grid points skipped.
  const long double P = 1.0L / 48000.0L;
  int steps = 0;
  for (size_t i = 1; i < run.times.size(); ++i) {
    const long double step = (run.times[i] - run.times[i - 1]) / P;
    if (std::fabs(static_cast<double>(step - 1.0L)) < 1e-3) continue;
    ++steps;
    EXPECT_NEAR(static_cast<double>(step), 11.0, 1.0) << i;
    EXPECT_GE(i, atJump);
  }
  EXPECT_EQ(steps, 1);
  // The output is the tone at its time stamps before the jump and, after two blocks that
  // mix both time bases, behind it; the time stamps stay on the grid.
  for (size_t i = kFadeIn; i < atJump; ++i)
    ASSERT_NEAR(run.values[i], tone(run.times[i]), 3e-3) << i;
  EXPECT_LT(WorstError(run, tone, atJump + 3 * 4096), 3e-3);
  const long double m = std::fmod(run.times.back(), kDay) * 48000.0L;
  EXPECT_NEAR(static_cast<double>(m - std::nearbyint(m)), 0.0, 1e-4);
}

TEST(Resampler, MidnightKeepsTheDay) {
  // From 23:59:58.5 to 00:00:01.5 UTC, in blocks of several sizes, read after every
  // cadence-th block, so that some reads find points of the old day in the ring while the
  // blocks already carry the new one.
  const long double midnight = 19700.0L * kDay;
  const long double start = midnight - 1.5L;
  const auto tone = [start](long double t) {
    return 0.5 * std::sin(static_cast<double>(2 * kPi * 500 * (t - start)));
  };
  const long double P = 1.0L / 48000.0L;
  for (int size : {480, 700, 1024}) {
    for (int cadence = 1; cadence <= 4; ++cadence) {
      ResamplerRun run(48000.0);
      for (int block = 0; block * size < 3 * 48000; ++block) {
        ASSERT_EQ(run.Enter(tone, start + block * size / 48000.0L, size, 48000.0, 48000.0), 1);
        if (block % cadence == cadence - 1) run.Read();
      }
      ASSERT_GT(run.times.size(), 120000u);
      EXPECT_GT(run.times.back(), midnight + 1.0L);
      for (size_t i = 1; i < run.times.size(); ++i) {
        ASSERT_NEAR(static_cast<double>((run.times[i] - run.times[i - 1]) / P), 1.0, 1e-3)
            << "size " << size << " cadence " << cadence << " at " << i;
      }
      EXPECT_LT(WorstError(run, tone, kFadeIn), 3e-3) << "size " << size << " cadence " << cadence;
    }
  }
}

TEST(Resampler, RatiosOutsideTheSupportedRangeAreRefused) {
  const auto zero = [](long double) { return 0.0; };
  struct Case {
    double outputRate;
    double inputRate;
    int expected;
  } cases[] = {
      {48000.0, 12000.0, 1},  // 4
      {48000.0, 11999.0, 0},  // above 4
      {750.0, 48000.0, 1},    // 1/64
      {749.0, 48000.0, 0},    // below 1/64
      {48000.0, 0.0, 0},      // rate unknown
      {48000.0, -48000.0, 0},
  };
  for (const Case& c : cases) {
    ResamplerRun run(c.outputRate);
    EXPECT_EQ(run.Enter(zero, 1700000000.0L, 5000, c.inputRate, 48000.0), c.expected)
        << c.outputRate << " from " << c.inputRate;
  }
}

TEST(Resampler, UpsamplingLeavesNoMirrorImages) {
  // 21 kHz at 44.1 kS/s to 48 kS/s: the output band reaches 24 kHz, beyond the input's
  // 22.05 kHz, where the mirror of the tone at 44.1 - 21 = 23.1 kHz must not appear.
  const long double start = 1700000000.0L;
  const auto tone = [start](long double t) {
    return 0.5 * std::sin(static_cast<double>(2 * kPi * 21000 * (t - start)));
  };
  ResamplerRun run(48000.0);
  for (int block = 0; block < 40; ++block) {
    run.Enter(tone, start + block * 1024 / 44100.0L, 1024, 44100.0, 44100.0);
    run.Read();
  }
  ASSERT_GT(run.values.size(), 30000u);
  auto level = [&](double f) {
    std::complex<double> sum = 0.0;
    const size_t n = 24000;
    for (size_t i = 0; i < n; ++i) {
      sum += static_cast<double>(run.values[5000 + i]) *
             std::polar(1.0, -2 * std::numbers::pi * f * i / 48000.0);
    }
    return std::abs(sum) / n;
  };
  EXPECT_NEAR(level(21000.0), 0.25, 0.01);
  EXPECT_LT(level(23100.0), 0.25e-3);  // below -60 dB
}

TEST(Resampler, AFullRingDropsTheOldestAndCounts) {
  ResamplerRun run(48000.0, 1, 100);  // ring of 2 * 100 + 8192 points
  const long double start = 1700000000.0L;
  const auto ramp = [start](long double t) {
    return std::sin(static_cast<double>(2 * kPi * 200 * (t - start)));
  };
  for (int block = 0; block < 30; ++block)
    run.Enter(ramp, start + block * 1024 / 48000.0L, 1024, 48000.0, 48000.0);
  const int64_t produced = run.resampler()->OutputIndex;
  EXPECT_GT(Resampler_GetOverflowCount(run.resampler()), 10000);
  EXPECT_EQ(run.Read(), 8391);                // the newest points; one place stays free
  EXPECT_LT(WorstError(run, ramp, 0), 3e-3);  // the first block is long gone
  EXPECT_GT(produced, 0);
}

TEST(Resampler, StereoGivesEachChannelAsMonoDoes) {
  // Both channels share one transform pair; each must come out as it does alone. Rates
  // down, equal and up, so the low-pass edge lies below, at and above the input's band.
  const long double start = 1700000000.0L;
  for (double outputRate : {44100.0, 48000.0, 96000.0}) {
    std::vector<float> left(1024), right(1024);
    auto stereo = std::make_unique<T_Resampler>();
    auto monoLeft = std::make_unique<T_Resampler>();
    auto monoRight = std::make_unique<T_Resampler>();
    Resampler_Init(stereo.get(), outputRate, 2, 16384);
    Resampler_Init(monoLeft.get(), outputRate, 1, 16384);
    Resampler_Init(monoRight.get(), outputRate, 1, 16384);
    int64_t compared = 0;
    for (int block = 0; block < 30; ++block) {
      for (int n = 0; n < 1024; ++n) {
        const double t = (block * 1024 + n) / 48000.0;
        left[n] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000.0 * t));
        right[n] = static_cast<float>(0.3 * std::cos(2 * std::numbers::pi * 7300.0 * t) +
                                      0.1 * ((block * 1024 + n) % 5 - 2));
      }
      T_ChunkInfo info;
      ChunkInfo_Init(&info);
      info.NrSamplePoints = 1024;
      info.PrecSamplingRate = 48000.0;
      info.UnixDateAndTime = start + block * 1024 / 48000.0L;
      info.ValidityFlags = 0x1E;
      ASSERT_EQ(Resampler_ProcessTimestamped(stereo.get(), left.data(), right.data(), &info), 1);
      ASSERT_EQ(Resampler_ProcessTimestamped(monoLeft.get(), left.data(), nullptr, &info), 1);
      ASSERT_EQ(Resampler_ProcessTimestamped(monoRight.get(), right.data(), nullptr, &info), 1);
      std::vector<float> sl(4096), sr(4096), ml(4096), mr(4096);
      T_ChunkInfo out;
      ChunkInfo_Init(&out);
      out.MaxSamplePoints = 4096;
      const int n = Resampler_ReadSamples(stereo.get(), sl.data(), sr.data(), 4096, &out);
      ASSERT_EQ(Resampler_ReadSamples(monoLeft.get(), ml.data(), nullptr, 4096, &out), n);
      ASSERT_EQ(Resampler_ReadSamples(monoRight.get(), mr.data(), nullptr, 4096, &out), n);
      for (int i = 0; i < n; ++i) {
        ASSERT_NEAR(sl[i], ml[i], 2e-6) << outputRate << " block " << block << " point " << i;
        ASSERT_NEAR(sr[i], mr[i], 2e-6) << outputRate << " block " << block << " point " << i;
      }
      compared += n;
    }
    EXPECT_GT(compared, 25 * 1024 * outputRate / 48000.0);
    Resampler_Free(stereo.get());
    Resampler_Free(monoLeft.get());
    Resampler_Free(monoRight.get());
  }
}

TEST(Resampler, StateAndRates) {
  auto resampler = std::make_unique<T_Resampler>();
  EXPECT_FALSE(Resampler_IsValid(resampler.get()));
  EXPECT_FALSE(Resampler_IsValid(nullptr));
  EXPECT_EQ(Resampler_GetRatio(resampler.get()), 0.0);
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  float sample = 0.0f;
  EXPECT_EQ(Resampler_ProcessTimestamped(resampler.get(), &sample, nullptr, &info), 0);
  Resampler_Init(resampler.get(), 48000.0, 1, 0);  // no ring: stays invalid
  EXPECT_FALSE(Resampler_IsValid(resampler.get()));
  Resampler_Init(resampler.get(), 48000.0, 1, 1024);
  ASSERT_TRUE(Resampler_IsValid(resampler.get()));
  EXPECT_DOUBLE_EQ(Resampler_GetOutputRate(resampler.get()), 48000.0);
  info.NrSamplePoints = 1;
  info.PrecSamplingRate = 44100.0;
  info.UnixDateAndTime = 1700000000.0L;
  EXPECT_EQ(Resampler_ProcessTimestamped(resampler.get(), &sample, nullptr, &info), 1);
  EXPECT_DOUBLE_EQ(Resampler_GetRatio(resampler.get()), 44100.0 / 48000.0);
  EXPECT_EQ(Resampler_ReadSamples(resampler.get(), &sample, nullptr, 1, nullptr), 0);
  Resampler_Free(resampler.get());
  EXPECT_FALSE(Resampler_IsValid(resampler.get()));
  EXPECT_EQ(Resampler_ProcessTimestamped(resampler.get(), &sample, nullptr, &info), 0);
}

}  // namespace
