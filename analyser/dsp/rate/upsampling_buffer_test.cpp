/*
 * Drives the upsampling buffer from a single thread, entering and reading in turn, and checks the
 * values, counts and block record that come out. At ratio 1 without the NCO the ring is a plain
 * FIFO, so values are compared exactly. Interpolated output is held against a numpy reference run
 * in Python or against the filter taps, and the NCO against a cosine computed in place. Each test
 * sets up its own buffer, so no state passes between them.
 */
#include "analyser/dsp/rate/upsampling_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analyser/dsp/rate/decimator_stage.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/testing/python_reference.h"
#include "analyser/dsp/rate/rate_stage_reference.h"

namespace {

// The sampling rate is fixed, while the radio frequency serves the tests as a tag that tells one
// block's record from another's.
T_ChunkInfo Info(int64_t index, uint32_t points, double radioFrequency) {
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.SampleIndex = index;
  info.NrSamplePoints = points;
  info.PrecSamplingRate = 8000.0;
  info.RadioFrequency = radioFrequency;
  return info;
}

// The first read spans both blocks yet reports the second one's frequency and index, since the
// buffer keeps a single record, that of the last block entered.
TEST(UpsamplingBuffer, RatioOneIsAFifoWithTheLastBlockRecord) {
  CSoundUpsamplingBuffer buffer;
  ASSERT_TRUE(buffer.Init(100, 8000.0f, 1, 0.0f, 0, 2));
  EXPECT_EQ(buffer.GetFreeSpace(), 100);
  EXPECT_EQ(buffer.GetComponentsPerPoint(), 2);
  std::vector<float> frames;
  for (int i = 0; i < 60; ++i) frames.push_back(static_cast<float>(i));  // 30 stereo points
  const T_ChunkInfo first = Info(0, 10, 1.0);
  const T_ChunkInfo second = Info(10, 20, 2.0);
  EXPECT_EQ(buffer.EnterSamples(frames.data(), 10, 0, &first), 10);
  // The offset is in floats: 20 of them are the 10 stereo points already entered.
  EXPECT_EQ(buffer.EnterSamples(frames.data() + 20, 20, 0, &second), 20);
  EXPECT_EQ(buffer.GetOutputCount(), 30);
  EXPECT_EQ(buffer.GetFreeSpace(), 70);
  std::vector<float> out(100, -1.0f);
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  EXPECT_EQ(buffer.GetSamples(25, 0, 0, out.data(), &info), 25);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(out[i], static_cast<float>(i));
  EXPECT_EQ(info.RadioFrequency, 2.0);
  EXPECT_EQ(info.SampleIndex, 10);
  // The count is that of the points read, not the 20 the second block announced.
  EXPECT_EQ(info.NrSamplePoints, 25u);
  // 30 points entered less 25 read leave 5, the floats 50 to 59.
  EXPECT_EQ(buffer.GetSamples(25, 0, 0, out.data(), &info), 5);
  EXPECT_EQ(out[0], 50.0f);
  EXPECT_EQ(out[9], 59.0f);
  EXPECT_EQ(buffer.GetSamples(25, 0, 0, out.data(), &info), 0);
}

// The refused read must change neither the output array nor the ring, so the exact request after
// it still gets all five values.
TEST(UpsamplingBuffer, AllOrNothingLeavesTheDataWhenShort) {
  CSoundUpsamplingBuffer buffer;
  ASSERT_TRUE(buffer.Init(100, 8000.0f, 1, 0.0f, 0, 1));
  const float frames[5] = {1, 2, 3, 4, 5};
  buffer.EnterSamples(frames, 5, 0, nullptr);
  float out[10] = {};
  EXPECT_EQ(buffer.GetSamples(6, 0, 1, out, nullptr), 0);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(buffer.GetSamples(5, 0, 1, out, nullptr), 5);
  EXPECT_EQ(out[4], 5.0f);
}

// 16-bit values arrive as floats without scaling, -32768 as -32768.0, and the channel the mono
// source lacks reads as 0.
TEST(UpsamplingBuffer, SixteenBitSources) {
  CSoundUpsamplingBuffer buffer;
  ASSERT_TRUE(buffer.Init(100, 8000.0f, 1, 0.0f, 0, 2));
  const int16_t mono[3] = {-32768, 7, 32767};
  EXPECT_EQ(buffer.EnterSamples16(mono, 3, 1, nullptr), 3);
  const int16_t three[6] = {1, 2, 3, 4, 5, 6};
  // The refused frames must not raise the count either, which is why the index checked below is 3
  // and not 5.
  EXPECT_EQ(buffer.EnterSamples16(three, 2, 3, nullptr), 0);  // more channels than the buffer
  float out[6];
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  ASSERT_EQ(buffer.GetSamples(3, 0, 0, out, &info), 3);
  const float expected[6] = {-32768.0f, 0.0f, 7.0f, 0.0f, 32767.0f, 0.0f};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  EXPECT_EQ(info.SampleIndex, 3);  // without a chunk info: the count of points entered
  // With no record ever entered, the channel count and the rate are those Init derived from its
  // arguments.
  EXPECT_EQ(info.NrChannels, 2);
  EXPECT_EQ(info.PrecSamplingRate, 8000.0);
}

// Eight mono points take a ring of nine floats with one left free, so of 12 points the first 8 go
// in and 4 are counted as dropped; the later single point makes it 5.
TEST(UpsamplingBuffer, AFullRingDropsAndCountsInsteadOfOverwriting) {
  CSoundUpsamplingBuffer buffer;
  ASSERT_TRUE(buffer.Init(8, 8000.0f, 1, 0.0f, 0, 1));
  std::vector<float> frames(12);
  for (int i = 0; i < 12; ++i) frames[i] = static_cast<float>(i);
  const T_ChunkInfo info = Info(0, 12, 5.0);
  EXPECT_EQ(buffer.EnterSamples(frames.data(), 12, 0, &info), 8);
  EXPECT_EQ(buffer.GetDroppedCount(), 4);
  EXPECT_EQ(buffer.GetFreeSpace(), 0);
  const T_ChunkInfo later = Info(12, 1, 6.0);
  EXPECT_EQ(buffer.EnterSamples(frames.data(), 1, 0, &later), 0);  // nothing fits: record kept
  EXPECT_EQ(buffer.GetDroppedCount(), 5);
  float out[12];
  T_ChunkInfo read;
  ChunkInfo_Init(&read);
  ASSERT_EQ(buffer.GetSamples(12, 0, 0, out, &read), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], static_cast<float>(i));
  EXPECT_EQ(read.RadioFrequency, 5.0);
}

// Covers the closed gate from both sides, before Init and after FreeBuffer, and an empty block on
// an open buffer.
TEST(UpsamplingBuffer, NotSetUp) {
  CSoundUpsamplingBuffer buffer;
  const float frames[2] = {1, 2};
  float out[2];
  EXPECT_EQ(buffer.EnterSamples(frames, 2, 0, nullptr), 0);
  EXPECT_EQ(buffer.GetSamples(2, 0, 0, out, nullptr), 0);
  EXPECT_EQ(buffer.GetFreeSpace(), 0);
  ASSERT_TRUE(buffer.Init(10, 8000.0f, 1, 0.0f, 0, 1));
  EXPECT_EQ(buffer.EnterSamples(frames, 0, 0, nullptr), 0);
  buffer.FreeBuffer();
  EXPECT_EQ(buffer.EnterSamples(frames, 2, 0, nullptr), 0);
}

// Interpolation by `ratio` against numpy: each stage holds its input for `ratio` outputs
// and filters them with its table, stage by stage.
void CheckInterpolation(int ratio, int channels) {
  constexpr int kInputs = 40;
  CSoundUpsamplingBuffer buffer;
  // 1000 points keep the largest case, 40 * 12 = 480 outputs, below the ring-length cap on the
  // output count.
  ASSERT_TRUE(buffer.Init(1000, 48000.0f, ratio, 0.0f, 0, channels));
  std::vector<double> inputs(kInputs);
  std::vector<float> frames;
  for (int i = 0; i < kInputs; ++i) {
    inputs[i] = std::sin(0.3 * i) + 0.25 * (i % 3);
    // Channel c carries the input times c + 1, so swapped channels would show. The filters are
    // linear, so one reference scaled the same way serves every channel.
    for (int c = 0; c < channels; ++c) frames.push_back(static_cast<float>(inputs[i] * (c + 1)));
  }
  ASSERT_EQ(buffer.EnterSamples(frames.data(), kInputs, 0, nullptr), kInputs);
  EXPECT_EQ(buffer.GetOutputCount(), kInputs * ratio);
  std::vector<float> out(kInputs * ratio * channels);
  // Above ratio 1 the result counts floats: 240 points of two channels return 480.
  ASSERT_EQ(buffer.GetSamples(kInputs * ratio, 0, 0, out.data(), nullptr),
            kInputs * ratio * channels);

  const std::vector<double> expected =
      RunPythonForNumbers("import numpy\n" + PythonStages(ratio) + "x = numpy.array(" +
                          PythonList(inputs.data(), kInputs) +
                          ")\n"
                          "for r, h in stages:\n"
                          "    held = numpy.repeat(x, r)\n"
                          "    x = numpy.convolve(held, h)[:len(held)]\n"
                          "for v in x: print(repr(float(v)))\n");
  // The size is asserted before the loop indexes the reference, so short Python output ends the
  // check here.
  ASSERT_EQ(expected.size(), static_cast<size_t>(kInputs * ratio));
  for (int i = 0; i < kInputs * ratio; ++i) {
    for (int c = 0; c < channels; ++c) {
      ASSERT_NEAR(out[i * channels + c], expected[i] * (c + 1), 2e-6 * (c + 1))
          << "ratio " << ratio << " at " << i;
    }
  }
}

// Ratios 6 and 12 need several 2:1 and 3:1 stages in a row, which tests the handing on between
// stages; 6 does so with two channels.
TEST(UpsamplingBuffer, InterpolationMatchesNumpy) {
  CheckInterpolation(2, 1);
  CheckInterpolation(3, 1);
  CheckInterpolation(6, 2);
  CheckInterpolation(12, 1);
}

// The single 1.0 is held for both outputs, so the filter has seen it once for the first and twice
// for the second: one tap, then the sum of two.
TEST(UpsamplingBuffer, FirstOutputOfRatioTwoIsTheFilterAfterTheFirstPush) {
  CSoundUpsamplingBuffer buffer;
  ASSERT_TRUE(buffer.Init(10, 16000.0f, 2, 0.0f, 0, 1));
  const float one = 1.0f;
  buffer.EnterSamples(&one, 1, 0, nullptr);
  float out[2];
  ASSERT_EQ(buffer.GetSamples(2, 0, 0, out, nullptr), 2);
  EXPECT_FLOAT_EQ(out[0], Decimator_Taps2[0]);
  EXPECT_FLOAT_EQ(out[1], Decimator_Taps2[0] + Decimator_Taps2[1]);
}

// Layout 2 stores each 1.0 with imaginary part 0, so only the cosine product remains and the
// output is the oscillator itself.
TEST(UpsamplingBuffer, StoredComplexIsMixedByTheNco) {
  CSoundUpsamplingBuffer buffer;
  constexpr float kRate = 8000.0f;
  constexpr float kNco = 1000.0f;
  ASSERT_TRUE(buffer.Init(1000, kRate, 1, kNco, 2, 1));
  EXPECT_EQ(buffer.GetComponentsPerPoint(), 2);
  std::vector<float> ones(500, 1.0f);
  ASSERT_EQ(buffer.EnterSamples(ones.data(), 500, 0, nullptr), 500);
  std::vector<float> out(500);
  ASSERT_EQ(buffer.GetSamples(500, 0, 0, out.data(), nullptr), 500);
  // The phase advances before each output and is read from the table truncated.
  for (int n = 0; n < 500; ++n) {
    // 1000 / 8000 is an eighth of a turn per output, so the first value is cos(45 degrees), about
    // 0.707, and the eighth is 1. Truncating to a table of 32768 entries errs by less than 0.0002
    // rad, well inside the tolerance.
    const double phase = 2.0 * std::numbers::pi * kNco * (n + 1) / kRate;
    ASSERT_NEAR(out[n], std::cos(phase), 2e-3) << n;
  }
}

}  // namespace
