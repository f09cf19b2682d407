// The frequency counter: events of square waves and sines, the history it needs, hold-off,
// limits of the trigger level, the modes that do not count, short bursts, the guards of its entry
// points, and the sound thread's feed beside readers and forced re-initialisations.
#include "analyser/spectrum/freq_counter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// At this rate a block of 4800 samples lasts 100 ms, which is ten of the 10 ms gate times most
// tests use.
constexpr double kRate = 48000;
constexpr int kBlock = 4800;

T_ChunkInfo Chunk(double rate, int n) {
  T_ChunkInfo ci{};
  ci.SizeOfStruct = sizeof ci;
  ci.PrecSamplingRate = rate;
  // With a full scale of 1.0, the percentages given to Init map directly to sample values: a
  // hysteresis of 10 is 0.1.
  ci.FullScaleValue = 1.0;
  ci.NrSamplePoints = static_cast<uint32_t>(n);
  return ci;
}

// Feeds `seconds` of the signal (a function of the sample index) in blocks.
template <class Signal>
void Feed(T_FreqCounter* k, double seconds, Signal signal, double rate = kRate) {
  // Rounding keeps a product such as 0.011 x 48000 at 528 samples even if the floating-point
  // result falls just below it.
  const long total = std::lround(seconds * rate);
  std::vector<float> block(kBlock);
  for (long done = 0; done < total; done += kBlock) {
    const int n = static_cast<int>(std::min<long>(kBlock, total - done));
    // The index runs on across blocks, so the signal has no phase jump at a block boundary; it
    // restarts at 0 with each call of Feed.
    for (int i = 0; i < n; ++i) block[i] = static_cast<float>(signal(done + i));
    const T_ChunkInfo ci = Chunk(rate, n);
    // A failed ASSERT leaves only Feed, so the calling test goes on to its own checks.
    ASSERT_EQ(FreqCounter_Process(k, block.data(), nullptr, &ci), 1);
  }
}

auto Square(double hz, double amplitude) {
  // The captures are copies because the lambda outlives this call. At 1000 Hz a period is 48
  // samples: 0 to 23 are positive, 24 to 47 negative.
  return [=](long i) { return std::fmod(i * hz / kRate, 1.0) < 0.5 ? amplitude : -amplitude; };
}

class FreqCounterTest : public ::testing::Test {
 protected:
  // Falling slope, level 0, hysteresis 10 %, gate time 10 ms, no hold-off. The forced Init is what
  // gives the values of counter_ a defined start, as the member has no initialiser.
  void SetUp() override { Init(FREQ_COUNTER_MODE_COUNTER, 0, 0, 10, 10, 0); }
  void Init(int mode, int options, double level, double hysteresis, double gateMs, double holdoff,
            int force = 1) {
    FreqCounter_Init(&counter_, mode, options, level, hysteresis, gateMs, holdoff, force);
  }
  T_FreqCounter counter_;
};

TEST_F(FreqCounterTest, ASquareWaveGivesOneEventPerPeriod) {
  for (int options : {0, FREQ_COUNTER_OPT_RISING_SLOPE}) {
    Init(FREQ_COUNTER_MODE_COUNTER, options, 0, 10, 10, 0);
    Feed(&counter_, 2.0, Square(1000, 0.5));
    EXPECT_NEAR(FreqCounter_GetFrequency(&counter_, 0), 1000.0, 1e-6) << options;
    // The tolerance of one leaves open whether the edge at the very start or end of the signal is
    // counted.
    EXPECT_NEAR(FreqCounter_GetEventCount(&counter_, 0), 2000, 1) << options;
  }
}

TEST_F(FreqCounterTest, TheFirstHundredGateTimesReadZero) {
  Feed(&counter_, 1.0, Square(1000, 0.5));  // 100 gate times of 10 ms
  EXPECT_EQ(FreqCounter_GetFrequency(&counter_, 0), 0.0);
  EXPECT_GT(FreqCounter_GetEventCount(&counter_, 0), 990);
  // Another 528 samples bring the history to 1.011 s, past the 101 gate times a reading needs. The
  // first feed ended after 1000 whole periods, so restarting the index at 0 continues the wave
  // without a jump.
  Feed(&counter_, 0.011, Square(1000, 0.5));
  EXPECT_NEAR(FreqCounter_GetFrequency(&counter_, 0), 1000.0, 1e-6);
}

TEST_F(FreqCounterTest, HoldOffLongerThanThePeriodSkipsEdges) {
  // Edges of one slope come every 1 ms. A hold-off of 1.5 ms swallows the edge at 1 ms and lets
  // the one at 2 ms count, giving 500 Hz; 2.5 ms swallows two edges and gives a third of 1000 Hz.
  const struct {
    double holdoff;
    double hz;
  } cases[] = {{0.0015, 500}, {0.0025, 1000.0 / 3}};
  for (const auto& c : cases) {
    Init(FREQ_COUNTER_MODE_COUNTER, 0, 0, 10, 10, c.holdoff);
    Feed(&counter_, 2.0, Square(1000, 0.5));
    EXPECT_NEAR(FreqCounter_GetFrequency(&counter_, 0), c.hz, 0.01) << c.holdoff;
  }
}

TEST_F(FreqCounterTest, ATriggerLevelAboveFullScaleIsLimited) {
  // Level 100 % and hysteresis 50 %: the upper threshold is held at 0.999 of full scale, the
  // lower at 0.5, so a full-scale sine still triggers once per period.
  Init(FREQ_COUNTER_MODE_COUNTER, FREQ_COUNTER_OPT_RISING_SLOPE, 100, 50, 10, 0);
  // A period has 240 samples, so sample 60 lies on the peak and its neighbours, 1.5 degrees away,
  // also exceed 0.999. A frequency whose samples miss the peak by more could stay below the
  // threshold.
  Feed(&counter_, 2.0, [](long i) { return std::sin(2 * M_PI * 200.0 * i / kRate); });
  EXPECT_NEAR(FreqCounter_GetFrequency(&counter_, 0), 200.0, 0.01);
}

TEST_F(FreqCounterTest, ModesThatDoNotCountLeaveTheCountAlone) {
  Feed(&counter_, 0.1, Square(1000, 0.5));
  const int before = FreqCounter_GetEventCount(&counter_, 0);
  std::vector<float> block(kBlock, 0.5F);
  const T_ChunkInfo ci = Chunk(kRate, kBlock);
  const struct {
    int mode;
    int result;
  } cases[] = {{FREQ_COUNTER_MODE_PULSE_TIMER, 3},
               {FREQ_COUNTER_MODE_PDIFF_TIMER, 3},
               {FREQ_COUNTER_MODE_OFF, 0}};
  for (const auto& c : cases) {
    // Without force the earlier count survives the change of mode, which is what makes the
    // comparison with before meaningful.
    Init(c.mode, 0, 0, 10, 10, 0, 0);
    for (int i = 0; i < 4; ++i) {
      // The blocks alternate between -0.5 and 0.5, so a counting mode would see a falling edge at
      // the third block and raise the count.
      block.assign(kBlock, (i & 1) ? 0.5F : -0.5F);
      EXPECT_EQ(FreqCounter_Process(&counter_, block.data(), nullptr, &ci), c.result);
    }
    EXPECT_EQ(FreqCounter_GetEventCount(&counter_, 0), before) << c.mode;
  }
}

TEST_F(FreqCounterTest, ABurstInOneSlotCountsOverTheWholeWindow) {
  // 20 events within 2 ms, then silence: the span is far below 100 gate times.
  Feed(&counter_, 2.0, [](long i) { return i < 96 ? (i / 2 % 2 ? 0.5 : -0.5) : 0.0; });
  const int m = 199;  // 200 gate times seen, the current one not complete
  // The divisor is the window of 199 x 0.01 = 1.99 s, so the result is about 12 Hz and not the 12
  // kHz within the burst.
  const double expected = FreqCounter_GetEventCount(&counter_, 0) / (m * 0.01);
  EXPECT_GT(FreqCounter_GetEventCount(&counter_, 0), 20);
  EXPECT_NEAR(FreqCounter_GetFrequency(&counter_, 0), expected, 1e-9);
}

TEST_F(FreqCounterTest, InitWithoutForceKeepsTheHistory) {
  Feed(&counter_, 2.0, Square(1000, 0.5));
  // Only the gate time changes, to 20 ms. The slots already filled still yield 1000 Hz because the
  // frequency comes from event times.
  Init(FREQ_COUNTER_MODE_COUNTER, 0, 0, 20, 10, 0, 0);
  EXPECT_NEAR(FreqCounter_GetFrequency(&counter_, 0), 1000.0, 1e-6);
  Init(FREQ_COUNTER_MODE_COUNTER, 0, 0, 20, 10, 0, 1);
  EXPECT_EQ(FreqCounter_GetFrequency(&counter_, 0), 0.0);
  EXPECT_EQ(FreqCounter_GetEventCount(&counter_, 0), 0);
}

TEST_F(FreqCounterTest, TwoChannelsCountApart) {
  std::vector<float> a(kBlock);
  std::vector<float> b(kBlock);
  // Twenty blocks make 2 s. Both channels go through the same call, so a mix-up between them would
  // show as a wrong frequency on one.
  for (long done = 0; done < 2 * kRate; done += kBlock) {
    for (int i = 0; i < kBlock; ++i) {
      a[i] = static_cast<float>(Square(1000, 0.5)(done + i));
      b[i] = static_cast<float>(Square(250, 0.5)(done + i));
    }
    const T_ChunkInfo ci = Chunk(kRate, kBlock);
    ASSERT_EQ(FreqCounter_Process(&counter_, a.data(), b.data(), &ci), 1);
  }
  EXPECT_NEAR(FreqCounter_GetFrequency(&counter_, 0), 1000.0, 1e-6);
  EXPECT_NEAR(FreqCounter_GetFrequency(&counter_, 1), 250.0, 1e-6);
}

TEST(FreqCounterGuards, InvalidCountersChannelsAndBlocksAreRefused) {
  // Static storage starts zeroed, so the magic is a definite 0 and differs from
  // FREQ_COUNTER_MAGIC.
  static T_FreqCounter fresh;  // never initialised
  float x[4] = {};
  const T_ChunkInfo ci = Chunk(kRate, 4);
  EXPECT_FALSE(FreqCounter_IsValid(nullptr));
  EXPECT_FALSE(FreqCounter_IsValid(&fresh));
  EXPECT_EQ(FreqCounter_Process(&fresh, x, nullptr, &ci), 0);
  EXPECT_EQ(FreqCounter_GetFrequency(&fresh, 0), 0.0);
  EXPECT_EQ(FreqCounter_GetEventCount(&fresh, 0), -1);
  EXPECT_EQ(FreqCounter_GetEventCount(nullptr, 0), -1);
  // Force is 0 here; the wrong magic alone makes Init clear the counter and validate it.
  FreqCounter_Init(&fresh, FREQ_COUNTER_MODE_COUNTER, 0, 0, 10, 10, 0, 0);
  EXPECT_TRUE(FreqCounter_IsValid(&fresh));
  for (int channel : {-1, 2}) {
    EXPECT_EQ(FreqCounter_GetFrequency(&fresh, channel), 0.0);
    EXPECT_EQ(FreqCounter_GetEventCount(&fresh, channel), -1);
  }
  // The counter is valid and in counting mode by now, so the 0 can only come from the missing
  // sample rate.
  const T_ChunkInfo noRate = Chunk(0, 4);
  EXPECT_EQ(FreqCounter_Process(&fresh, x, nullptr, &noRate), 0);
  float v = 2.0F;
  LimitFloat(&v, -1.0F, 1.0F);
  EXPECT_EQ(v, 1.0F);
  v = -3.0F;
  LimitFloat(&v, -1.0F, 1.0F);
  EXPECT_EQ(v, -1.0F);
}

// A sound thread at 192 kS/s beside GUI readers and forced re-initialisations: every read sees
// a whole counter (a frequency of the signal or 0, a count that only a reset lowers).
TEST(FreqCounterThreads, TheFeedReadersAndForcedInitsShareTheCounter) {
  static T_FreqCounter k;
  // The gate time is 1 ms, so each block of 1920 samples at 192 kS/s fills ten gate times and
  // eleven blocks are enough for a reading after a reset.
  FreqCounter_Init(&k, FREQ_COUNTER_MODE_COUNTER, 0, 0, 10, 1, 0, 1);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    constexpr double rate = 192000;
    std::vector<float> block(1920);
    long index = 0;
    while (!stop.load()) {
      for (float& x : block) x = std::fmod(index++ * 1000.0 / rate, 1.0) < 0.5 ? 0.5F : -0.5F;
      const T_ChunkInfo ci = Chunk(rate, static_cast<int>(block.size()));
      FreqCounter_Process(&k, block.data(), block.data(), &ci);
    }
  });
  std::vector<std::thread> readers;
  std::atomic<int> badReads{0};
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const double f = FreqCounter_GetFrequency(&k, 0);
        // Zero is a legitimate reading while the history is short after a forced Init; any other
        // value must lie within 1 Hz of the signal.
        if (f != 0.0 && std::fabs(f - 1000.0) > 1.0) ++badReads;
        // A negative count means an invalid counter, which a reader would see if it got in while
        // the values were being cleared.
        if (FreqCounter_GetEventCount(&k, 1) < 0) ++badReads;
      }
    });
  }
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Odd rounds force a reset and even rounds only store the parameters, so both paths run
    // against the feed.
    FreqCounter_Init(&k, FREQ_COUNTER_MODE_COUNTER, 0, 0, 10, 1, 0, i % 2);
  }
  // The flag must be set before the joins, since the writer and the readers loop until they see
  // it.
  stop = true;
  writer.join();
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(badReads.load(), 0);
}

}  // namespace
