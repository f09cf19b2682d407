#include "analyser/dsp/filters/iq_impulse_blanker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 8000.0;

// A steady signal well below the level of 1500 with a few impulses above it.
std::vector<float> Signal(int n, const std::vector<int>& impulses, float level = 100.0f) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i) x[i] = level + static_cast<float>(30.0 * std::sin(0.01 * i));
  for (int k : impulses) x[k] = 5000.0f;
  return x;
}

// Real blocks of `block` samples; the output is as long as the input.
std::vector<float> RunReal(CIqImpulseBlanker& nb, const std::vector<float>& x, int block) {
  std::vector<float> out(x.size());
  for (size_t start = 0; start < x.size(); start += block) {
    EXPECT_EQ(nb.ProcessIQ(IQB_CHANNEL_REAL, kRate, x.data() + start, out.data() + start, block),
              1);
  }
  return out;
}

// Indices of the zeros of out, taken back by the delay of two blocks.
std::vector<int> ZerosAt(const std::vector<float>& out, int delay) {
  std::vector<int> zeros;
  for (size_t i = delay; i < out.size(); ++i)
    if (out[i] == 0.0f) zeros.push_back(static_cast<int>(i) - delay);
  return zeros;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i < to; ++i) v.push_back(i);
  return v;
}

}  // namespace

// A real block with nothing above the level comes out unchanged two blocks late; the first two
// blocks are the zeros of the empty ring.
TEST(IqImpulseBlanker, RealBlocksComeOutTwoBlocksLate) {
  CIqImpulseBlanker nb;
  const std::vector<float> x = Signal(5000, {});
  const std::vector<float> out = RunReal(nb, x, 500);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(out[i], 0.0f);
  for (int i = 1000; i < 5000; ++i) ASSERT_EQ(out[i], x[i - 1000]);
  EXPECT_EQ(nb.pcnt.load(), 0.0);
}

// At 8000 Hz: tv = tn = 0.5 ms zero 4 samples before the trigger, itself and 3 after; 1 ms
// before gives 8; with both 0 nothing is zeroed.
TEST(IqImpulseBlanker, TriggerZeroesSamplesBeforeAndAfter) {
  struct Case {
    double tv, tn;
    int before, fromTriggerOn;
  };
  for (const Case& c : {Case{0.0005, 0.0005, 4, 4}, Case{0.001, 0.0005, 8, 4}, Case{0.0, 0.0, 0, 0},
                        Case{0.0, 0.002, 0, 16}}) {
    CIqImpulseBlanker nb;
    nb.tv = c.tv;
    nb.tn = c.tn;
    const int impulse = 1234;
    const std::vector<int> zeros = ZerosAt(RunReal(nb, Signal(4000, {impulse}), 400), 800);
    EXPECT_EQ(zeros, Range(impulse - c.before, impulse + c.fromTriggerOn)) << c.tv << " " << c.tn;
  }
}

// The pre-trigger zeroing reaches back into the previous block, which is still in the ring.
TEST(IqImpulseBlanker, PreTriggerZeroingCrossesTheBlockBoundary) {
  CIqImpulseBlanker nb;
  nb.tv = 0.01;  // 80 samples
  nb.tn = 0.0;
  const std::vector<int> zeros = ZerosAt(RunReal(nb, Signal(4000, {2010}), 500), 1000);
  EXPECT_EQ(zeros, Range(2010 - 80, 2010));
}

// An I/Q pair triggers on its magnitude and both parts are zeroed; the I output of the
// channel-0 call and the Q output of the channel-1 call come from the same entries.
TEST(IqImpulseBlanker, ComplexBlocksBlankBothParts) {
  CIqImpulseBlanker nb;
  constexpr int kBlock = 256;
  std::vector<float> re(2048), im(2048);
  for (int i = 0; i < 2048; ++i) {
    re[i] = static_cast<float>(1000.0 * std::cos(0.05 * i));
    im[i] = static_cast<float>(1000.0 * std::sin(0.05 * i));
  }
  re[1000] = 1100.0f;  // magnitude about 1100 * sqrt(2): above 1500 only as a pair
  im[1000] = 1100.0f;
  std::vector<float> outRe(re.size()), outIm(im.size());
  for (int start = 0; start < 2048; start += kBlock) {
    ASSERT_EQ(nb.ProcessIQ(IQB_CHANNEL_I, kRate, re.data() + start, outRe.data() + start, kBlock),
              1);
    ASSERT_EQ(nb.ProcessIQ(IQB_CHANNEL_Q, kRate, im.data() + start, outIm.data() + start, kBlock),
              1);
  }
  for (int i = 2 * kBlock; i < 2048; ++i) {
    const int source = i - 2 * kBlock;
    const bool blanked = source >= 1000 - 4 && source < 1000 + 4;
    ASSERT_EQ(outRe[i], blanked ? 0.0f : re[source]) << i;
    ASSERT_EQ(outIm[i], blanked ? 0.0f : im[source]) << i;
  }
}

// 1000-sample blocks at 8000 Hz with 1 % zeroed: the statistic first appears after the ninth
// block (the first time more than 8000 samples were counted) and then every nine blocks.
TEST(IqImpulseBlanker, PercentageIsComputedAboutOncePerSecond) {
  CIqImpulseBlanker nb;
  nb.tv = 0.0;
  nb.tn = 10.0 / 8000.0;  // 10 samples from the trigger on
  std::vector<float> out(1000);
  for (int block = 1; block <= 18; ++block) {
    std::vector<float> x = Signal(1000, {500});
    nb.ProcessIQ(IQB_CHANNEL_REAL, kRate, x.data(), out.data(), 1000);
    if (block == 8) {
      EXPECT_EQ(nb.pcnt.load(), 0.0);
    } else if (block == 9 || block == 18) {
      EXPECT_DOUBLE_EQ(nb.pcnt.load(), 1.0);
    } else if (block == 10) {
      nb.pcnt = 77.0;  // as the interpreter may set it
    } else if (block == 17) {
      EXPECT_EQ(nb.pcnt.load(), 77.0);
    }
  }
}

// Blocks of 4800 points need a ring of more than 8192 entries. Set up for them, the blanker
// gives the same output as with small blocks (apart from the delay of two blocks).
TEST(IqImpulseBlanker, LargeBlocksGiveTheSameOutputAsSmallOnes) {
  const std::vector<int> impulses = {3000, 4799, 4800, 9000, 14399, 20000, 27000};
  const std::vector<float> x = Signal(48000, impulses);
  CIqImpulseBlanker small;
  CIqImpulseBlanker large;
  EXPECT_EQ(large.SetMaxBlockSize(4800), 1);
  EXPECT_GE(large.GetRingSize(), 3 * 4800);
  const std::vector<float> a = RunReal(small, x, 480);
  const std::vector<float> b = RunReal(large, x, 4800);
  for (int i = 0; i + 9600 < 48000; ++i) ASSERT_EQ(b[i + 9600], a[i + 960]) << i;
  std::vector<int> expected;
  for (int k : impulses)
    for (int i = k - 4; i < k + 4; ++i)
      if (expected.empty() || i > expected.back()) expected.push_back(i);
  EXPECT_EQ(ZerosAt(b, 9600), expected);
}

// Without that set-up a block too long for the ring is passed on untouched (and reported)
// instead of overwriting entries that are still to be read out.
TEST(IqImpulseBlanker, BlockTooLongForTheRingPassesUntouched) {
  CIqImpulseBlanker nb;
  EXPECT_EQ(nb.GetRingSize(), IQB_MIN_RING);
  const std::vector<float> x = Signal(4800, {100});
  std::vector<float> out(4800);
  EXPECT_EQ(nb.ProcessIQ(IQB_CHANNEL_REAL, kRate, x.data(), out.data(), 4800), 0);
  EXPECT_EQ(out, x);
  EXPECT_EQ(nb.ProcessIQ(IQB_CHANNEL_REAL, kRate, x.data(), out.data(), 2730), 1);  // still fits

  // A ring that cannot be allocated leaves the old one in place.
  EXPECT_EQ(nb.SetMaxBlockSize(200000000), 0);
  EXPECT_EQ(nb.GetRingSize(), IQB_MIN_RING);
  EXPECT_EQ(nb.ProcessIQ(5, kRate, x.data(), out.data(), 100), 0);  // unknown channel
}

TEST(IqImpulseBlanker, ClearRangeCountsWhatItZeroes) {
  CIqImpulseBlanker nb;
  nb.tv = 0.0;
  nb.tn = 0.0;
  const std::vector<float> x = Signal(8000, {});
  std::vector<float> out(8000);
  for (int start = 0; start < 8000; start += 1000)
    nb.ProcessIQ(IQB_CHANNEL_REAL, kRate, x.data() + start, out.data() + start, 1000);
  // The ring now holds the last 8000 samples at entries 0 ... 7999; entries 8000 ... 8191
  // are still empty.
  nb.ClearRange(7990, 8010);
  std::vector<float> more(1000);
  nb.ProcessIQ(IQB_CHANNEL_REAL, kRate, Signal(1000, {}).data(), more.data(),
               1000);  // counts > 8000
  EXPECT_DOUBLE_EQ(nb.pcnt.load(), 10 * 100.0 / 9000.0);
}

// The program's one blanker, as the black boxes reach it.
TEST(IqImpulseBlanker, ProgramBlankerIsShared) {
  EXPECT_EQ(&IqImpulseBlanker(), &IqImpulseBlanker());
  std::vector<float> x = Signal(300, {});
  const std::vector<float> original = x;
  for (int block = 0; block < 3; ++block)
    NoiseBlanker_ProcessIQ(IQB_CHANNEL_REAL, kRate, x.data(), x.data(), 300);
  EXPECT_EQ(x, original);  // in place: the third call returns the first block
}
