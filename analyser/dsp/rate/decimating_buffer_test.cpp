/*
 * Checks CSoundDecimatingBuffer from outside, with Block and Ramp building its input. The
 * DecimateInto and DecimateInPlace tests compare arrays directly and often run with ring size 0,
 * while the EnterSamples tests go through the ring and read back by index. Expected values are
 * worked out by hand where ratio 1 leaves the points unfiltered, and come from numpy or a second
 * buffer where mixing or filter stages take part. Init comes before successful processing in each
 * test, and a repeated Init on one object restarts its index space. Calls run on a single thread,
 * so the handover between writer and readers is not exercised here.
 */
#include "analyser/dsp/rate/decimating_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analyser/common/error_history.h"
#include "analyser/testing/python_reference.h"
#include "analyser/dsp/rate/rate_stage_reference.h"

namespace {

// Describes one input block: points counts input points per channel and rate is the input rate,
// before decimation. ChunkInfo_Init runs first so that fields not assigned here hold its defaults;
// tests change single fields of the result afterwards.
T_ChunkInfo Block(uint32_t points, double rate, long double start = 1700000000.0L) {
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.NrSamplePoints = points;
  info.PrecSamplingRate = rate;
  info.UnixDateAndTime = start;
  info.ValidityFlags = 0x1E;
  return info;
}

// Consecutive whole numbers, which floats hold exactly, so copies can be compared with EXPECT_EQ
// and a shifted or swapped point shows. Ramp(4, 11) gives 11, 12, 13, 14.
std::vector<float> Ramp(int n, float first = 0.0f) {
  std::vector<float> values(n);
  for (int i = 0; i < n; ++i) values[i] = first + static_cast<float>(i);
  return values;
}

TEST(DecimatingBuffer, RatioAndRates) {
  CSoundDecimatingBuffer buffer;
  ASSERT_TRUE(buffer.Init(1000, 48000.0, 5, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  // 5 is no product of twos and threes and lies equally far from 4 and 6; the tie goes to the
  // larger. The output rate is then 48000 / 6 = 8000, and 1000 points last 1000 / 8000 = 0.125 s.
  EXPECT_EQ(buffer.GetDecimationRatio(), 6);
  EXPECT_DOUBLE_EQ(buffer.GetOutputSampleRate(), 8000.0);
  EXPECT_EQ(buffer.GetBufferSize(), 1000);
  EXPECT_DOUBLE_EQ(buffer.GetBufferSeconds(), 0.125);
  ASSERT_TRUE(buffer.Init(1000, 48000.0, -3, 0.0, DECBUF_REAL_IN_COMPLEX_OUT, 2));
  // A wanted ratio below 1 ends at 1, which means no decimation.
  EXPECT_EQ(buffer.GetDecimationRatio(), 1);
  EXPECT_EQ(buffer.GetComponentsPerPoint(), 4);
  EXPECT_EQ(buffer.GetComplexMode(), DECBUF_REAL_IN_COMPLEX_OUT);
  EXPECT_EQ(buffer.GetBufferSize(), 1000);
}

TEST(DecimatingBuffer, TwoChannelComplexInputIsRefused) {
  CSoundDecimatingBuffer buffer;
  EXPECT_FALSE(buffer.Init(100, 48000.0, 1, 0.0, DECBUF_COMPLEX_IN_COMPLEX_OUT, 2));
  EXPECT_FALSE(buffer.Init(100, 48000.0, 1, 0.0, DECBUF_COMPLEX_IN_REAL_OUT, 2));
  // 4 is one past the last conversion mode.
  EXPECT_FALSE(buffer.Init(100, 48000.0, 1, 0.0, 4, 1));
  const T_ChunkInfo info = Block(4, 48000.0);
  float data[8] = {};
  EXPECT_EQ(buffer.DecimateInPlace(data, nullptr, DECBUF_COMPLEX_IN_COMPLEX_OUT, &info),
            DECBUF_NOT_INITIALISED);
  // A refused Init does not spoil the object: the same buffer can be set up afterwards. Two
  // channels are refused for complex input only, so real input with complex output accepts them.
  EXPECT_TRUE(buffer.Init(100, 48000.0, 1, 0.0, DECBUF_COMPLEX_IN_COMPLEX_OUT, 1));
  EXPECT_TRUE(buffer.Init(100, 48000.0, 1, 0.0, DECBUF_REAL_IN_COMPLEX_OUT, 2));
}

// Provokes one result code at a time by changing a single condition and restoring it before the
// next, so that each code has one possible cause. The literal mode 0 is DECBUF_REAL_IN_REAL_OUT.
TEST(DecimatingBuffer, ResultCodes) {
  CSoundDecimatingBuffer buffer;
  float data[4] = {1, 2, 3, 4};
  float out[4];
  T_ChunkInfo info = Block(4, 8000.0);
  EXPECT_EQ(buffer.DecimateInto(data, nullptr, 0, &info, out, nullptr, 4), DECBUF_NOT_INITIALISED);
  ASSERT_TRUE(buffer.Init(16, 8000.0, 1, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  EXPECT_EQ(buffer.DecimateInto(data, nullptr, 0, nullptr, out, nullptr, 4), DECBUF_NO_CHUNK_INFO);
  info.NrSamplePoints = 0;
  EXPECT_EQ(buffer.DecimateInto(data, nullptr, 0, &info, out, nullptr, 4), DECBUF_EMPTY_BLOCK);
  info.NrSamplePoints = 4;
  EXPECT_EQ(buffer.DecimateInto(data, nullptr, DECBUF_REAL_IN_COMPLEX_OUT, &info, out, nullptr, 4),
            DECBUF_WRONG_MODE);
  // EnterSamples folds the negative codes into false, and a rejected block must not advance the
  // total count, since readers address points by it.
  EXPECT_FALSE(buffer.EnterSamples(data, nullptr, DECBUF_REAL_IN_COMPLEX_OUT, &info));
  EXPECT_EQ(buffer.GetTotalSampleCount(), 0);
  EXPECT_EQ(buffer.DecimateInto(data, nullptr, 0, &info, out, nullptr, 4), 4);
}

// With ratio 1 and NCO frequency 0 there is neither mixing nor filtering, so output equals input
// exactly and only the channel layouts are under test.
TEST(DecimatingBuffer, PlainCopies) {
  CSoundDecimatingBuffer buffer;
  const std::vector<float> left = Ramp(4, 1.0f);
  const std::vector<float> right = Ramp(4, 11.0f);
  float out[8];
  float out2[4];
  T_ChunkInfo info = Block(4, 8000.0);

  ASSERT_TRUE(buffer.Init(0, 8000.0, 1, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  ASSERT_EQ(buffer.DecimateInto(left.data(), nullptr, 0, &info, out, nullptr, 4), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], left[i]);

  ASSERT_TRUE(buffer.Init(0, 8000.0, 1, 0.0, DECBUF_REAL_IN_REAL_OUT, 2));
  ASSERT_EQ(buffer.DecimateInto(left.data(), right.data(), 0, &info, out, out2, 4), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out2[i], right[i]);
  // Without a second output array both channels share the first one, interleaved. The size counts
  // floats, so 4 points need 8.
  ASSERT_EQ(buffer.DecimateInto(left.data(), right.data(), 0, &info, out, nullptr, 8), 4);
  const float interleaved[8] = {1, 11, 2, 12, 3, 13, 4, 14};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], interleaved[i]);
  info.NrChannels = 2;  // interleaved input
  ASSERT_EQ(buffer.DecimateInto(interleaved, nullptr, 0, &info, out, out2, 4), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], left[i]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out2[i], right[i]);
  info.NrChannels = 1;  // mono into two channels: the second is 0
  ASSERT_EQ(buffer.DecimateInto(left.data(), nullptr, 0, &info, out, nullptr, 8), 4);
  const float monoInTwo[8] = {1, 0, 2, 0, 3, 0, 4, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], monoInTwo[i]);
  // The output wraps at its size.
  ASSERT_EQ(buffer.DecimateInto(left.data(), nullptr, 0, &info, out, nullptr, 6), 4);
  // Four points of two floats make 8 values for 6 places. The seventh and eighth, 4 and 0, land on
  // out[0] and out[1] over the first point.
  EXPECT_EQ(out[0], 4.0f);
  EXPECT_EQ(out[1], 0.0f);
}

TEST(DecimatingBuffer, RingSizeZeroServesOnlyTheInPlacePaths) {
  CSoundDecimatingBuffer buffer;
  ASSERT_TRUE(buffer.Init(0, 48000.0, 2, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  std::vector<float> data(100, 1.0f);
  const T_ChunkInfo info = Block(100, 48000.0);
  EXPECT_FALSE(buffer.EnterSamples(data.data(), nullptr, 0, &info));
  EXPECT_EQ(buffer.DecimateInPlace(data.data(), nullptr, 0, &info), 50);
  // Output 49 has input 99 as its newest and reaches back 24 more, so all 25 taps see ones and the
  // value is the plain sum of the taps.
  EXPECT_NEAR(data[49], 1.0111, 1e-4);  // DC through the 2:1 table
  EXPECT_EQ(buffer.GetSamplesAvailableFrom(0), 0);
}

// Two blocks of 40 points go into a ring of 64, so the first 16 points are overwritten. At 8000
// points per second a block lasts 0.005 s, which is why the second starts at 1000.005.
TEST(DecimatingBuffer, ReadersGetTheDataWithTheirBlockRecord) {
  CSoundDecimatingBuffer buffer;
  ASSERT_TRUE(buffer.Init(64, 8000.0, 1, 1000.0, DECBUF_REAL_IN_COMPLEX_OUT, 1));
  std::vector<float> data(40, 0.5f);
  T_ChunkInfo info = Block(40, 8000.0, 1000.0L);
  info.RadioFrequency = 7.0e6;
  ASSERT_TRUE(buffer.EnterSamples(data.data(), nullptr, DECBUF_REAL_IN_COMPLEX_OUT, &info));
  info.UnixDateAndTime = 1000.005L;
  ASSERT_TRUE(buffer.EnterSamples(data.data(), nullptr, DECBUF_REAL_IN_COMPLEX_OUT, &info));
  EXPECT_EQ(buffer.GetTotalSampleCount(), 80);
  EXPECT_EQ(buffer.GetSamplesAvailableFrom(0), 64);
  EXPECT_EQ(buffer.GetOldestIndex(), 16);
  // From index 70, 80 - 70 = 10 points are still unread, which leaves 64 - 10 = 54 that can be
  // written before they are lost.
  EXPECT_EQ(buffer.GetFreeSpaceFrom(70), 54);

  int64_t index = 50;
  // Ten points of complex output take 20 floats.
  std::vector<float> out(20);
  T_ChunkInfo read;
  ChunkInfo_Init(&read);
  ASSERT_EQ(buffer.GetSamples(10, &index, out.data(), nullptr, &read), 10);
  EXPECT_EQ(index, 60);
  EXPECT_EQ(read.NrSamplePoints, 10u);
  // One complex channel is reported as two, because the record counts the values per point.
  EXPECT_EQ(read.NrChannels, 2);
  EXPECT_EQ(read.SampleIndex, 50);
  // The record handed to readers has the 1000 Hz of the NCO added to the radio frequency of the
  // input.
  EXPECT_EQ(read.RadioFrequency, 7.001e6);
  // Point 50 is the eleventh of the second block, so its time is 1000.005 + 10 / 8000 = 1000 + 50
  // / 8000. The record is moved to the first point read, not left at the start of its block.
  EXPECT_EQ(read.PrecSamplingRate, 8000.0);
  EXPECT_NEAR(static_cast<double>(static_cast<long double>(read.UnixDateAndTime) - 1000.0L),
              50.0 / 8000.0, 1e-12);

  // Older than the ring: continues at the oldest point kept, and says so.
  index = 0;
  const int64_t overruns = buffer.GetOverrunCount();
  ASSERT_EQ(buffer.GetSamples(5, &index, out.data(), nullptr, &read), 5);
  // The read starts at 16, the oldest point kept, and 5 points later the index is 21.
  EXPECT_EQ(index, 21);
  EXPECT_EQ(buffer.GetOverrunCount(), overruns + 1);
  // Ahead of the writer.
  index = 81;
  EXPECT_EQ(buffer.GetSamples(5, &index, out.data(), nullptr, &read), -1);
  // The failed read has moved the index from 81 back to the total count, so the next call finds a
  // valid position with nothing to read and returns 0 instead of -1.
  EXPECT_EQ(index, 80);
  EXPECT_EQ(buffer.GetSamples(5, &index, out.data(), nullptr, &read), 0);
}

// Covers the conversion to 16 bits: fractions are cut towards zero (1.9 gives 1, -1.9 gives -1),
// the range is symmetric so that -32768 becomes -32767, and NaN yields -32767.
TEST(DecimatingBuffer, SixteenBitReadsSaturate) {
  CSoundDecimatingBuffer buffer;
  ASSERT_TRUE(buffer.Init(16, 8000.0, 1, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  const float values[] = {40000.0f,  -40000.0f, 32767.9f,
                          -32767.9f, -32768.0f, std::numeric_limits<float>::quiet_NaN(),
                          1.9f,      -1.9f,     0.0f};
  const int16_t expected[] = {32767, -32767, 32767, -32767, -32767, -32767, 1, -1, 0};
  const int n = sizeof values / sizeof values[0];
  const T_ChunkInfo info = Block(n, 8000.0);
  ASSERT_TRUE(buffer.EnterSamples(values, nullptr, 0, &info));
  int16_t out[16];
  int64_t index = 0;
  // The null float pointer selects the 16-bit output; a null chunk info is accepted when the
  // caller needs no description.
  ASSERT_EQ(buffer.GetSamples(n, &index, nullptr, out, nullptr), n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

// Times are counted back from the end of the last block. Blocks start at 50.0, 50.1 and 50.2 and
// last 0.1 s, so index 250, 50 points before the end, is at 50.3 - 0.05.
TEST(DecimatingBuffer, TimestampOfIndex) {
  CSoundDecimatingBuffer buffer;
  ASSERT_TRUE(buffer.Init(100, 1000.0, 1, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  const std::vector<float> data(100, 0.0f);
  for (int b = 0; b < 3; ++b) {
    const T_ChunkInfo info = Block(100, 1000.0, 50.0L + b * 0.1L);
    ASSERT_TRUE(buffer.EnterSamples(data.data(), nullptr, 0, &info));
  }
  // End time 50.3: the point just after the last one entered.
  EXPECT_NEAR(static_cast<double>(buffer.GetTimestampOfIndex(300)), 50.3, 1e-9);
  EXPECT_NEAR(static_cast<double>(buffer.GetTimestampOfIndex(250)), 50.25, 1e-9);
  // The distance back is limited to the ring's 100 points, giving 50.3 - 0.1 rather than the true
  // start at 50.0.
  EXPECT_NEAR(static_cast<double>(buffer.GetTimestampOfIndex(0)), 50.2, 1e-9);  // beyond the ring
  EXPECT_NEAR(static_cast<double>(buffer.GetTimestampOfIndex(1000)), 50.3, 1e-9);  // ahead
  ASSERT_TRUE(buffer.Init(100, 1000.0, 1, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  // Ends at -0.05 + 0.1 = 0.05, so that counting back a full ring crosses zero. Index 80 lies 20
  // points before the end: 0.05 - 0.02 = 0.03.
  const T_ChunkInfo early = Block(100, 1000.0, -0.05L);
  ASSERT_TRUE(buffer.EnterSamples(data.data(), nullptr, 0, &early));
  EXPECT_EQ(buffer.GetTimestampOfIndex(0), 0.0L);  // 0.05 - 0.1 is below 0
  EXPECT_NEAR(static_cast<double>(buffer.GetTimestampOfIndex(80)), 0.03, 1e-9);
}

TEST(DecimatingBuffer, ABlockWithoutRateIsReportedAndStillDecimated) {
  T_ErrorHistoryEntry entry;
  // The error history is shared by the process, so entries left by earlier tests are drained
  // first; otherwise they would be counted below.
  while (ErrorHistory_GetNextEntry(&entry)) {
  }
  CSoundDecimatingBuffer buffer;
  ASSERT_TRUE(buffer.Init(100, 8000.0, 1, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  const std::vector<float> data = Ramp(10);
  const T_ChunkInfo info = Block(10, 0.0);
  EXPECT_TRUE(buffer.EnterSamples(data.data(), nullptr, 0, &info));
  EXPECT_EQ(buffer.GetTotalSampleCount(), 10);
  std::vector<std::string> lines;
  while (ErrorHistory_GetNextEntry(&entry)) {
    EXPECT_EQ(entry.level, 20);
    lines.push_back(entry.text);
  }
  // One bad block gives two entries, the one from EnterSamples before the one from the decimation
  // it calls.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("DecBuffer.EnterSamples: Illegal chunk info (PrecSamplingRate=0)"),
            std::string::npos);
  EXPECT_NE(lines[1].find("DecimatingBuffer: Illegal chunk info (PrecSamplingRate=0)"),
            std::string::npos);
}

// The nonzero frequency at Init switches the NCO path on, and setting 0 later does not switch it
// off. The result therefore differs from a buffer initialised with 0, which would copy the ones
// unchanged.
TEST(DecimatingBuffer, ZeroNcoFrequencyStillRotatesRealOutput) {
  CSoundDecimatingBuffer buffer;
  ASSERT_TRUE(buffer.Init(0, 8000.0, 1, 1000.0, DECBUF_REAL_IN_REAL_OUT, 1));
  EXPECT_EQ(buffer.SetNcoFrequency(0.0), 1);
  std::vector<float> data(8, 1.0f);
  const T_ChunkInfo info = Block(8, 8000.0);
  ASSERT_EQ(buffer.DecimateInPlace(data.data(), nullptr, 0, &info), 8);
  // re, im, -re, -im of the unshifted value 1 + 0i, the counter advancing before each.
  const float expected[8] = {0, -1, 0, 1, 0, -1, 0, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(data[i], expected[i]) << i;
}

// The NCO paths against numpy: the same table oscillator, the taps as decimating
// convolutions stage by stage, and the quarter-turn rotation for real output.
void CheckNcoPath(int mode, int ratio) {
  // Divisible by each ratio used below, so no input is left waiting in a stage and the count is
  // exactly kInputs / ratio.
  constexpr int kInputs = 960;
  constexpr double kRate = 48000.0;
  constexpr double kNco = 1500.0;  // 1024 table units per sample: exact
  // A new object for each path, because the quarter-turn counter survives Init while the numpy
  // side begins its count afresh.
  CSoundDecimatingBuffer buffer;
  ASSERT_TRUE(buffer.Init(0, kRate, ratio, kNco, mode, 1));
  const bool complexIn =
      mode == DECBUF_COMPLEX_IN_COMPLEX_OUT || mode == DECBUF_COMPLEX_IN_REAL_OUT;
  const bool complexOut =
      mode == DECBUF_COMPLEX_IN_COMPLEX_OUT || mode == DECBUF_REAL_IN_COMPLEX_OUT;
  std::vector<double> i(kInputs);
  std::vector<double> q(kInputs);
  std::vector<float> left(kInputs);
  std::vector<float> right(kInputs);
  for (int n = 0; n < kInputs; ++n) {
    const double t = n / kRate;
    // The chained assignment stores the value already rounded to float in the double array too, so
    // numpy starts from exactly the input the buffer gets.
    i[n] = left[n] = static_cast<float>(0.8 * std::cos(2 * std::numbers::pi * 1700.0 * t) + 0.1);
    q[n] = right[n] = static_cast<float>(0.8 * std::sin(2 * std::numbers::pi * 1700.0 * t));
  }
  // Room for two floats per input point, more than any mode here produces, so the output never
  // wraps.
  std::vector<float> out(2 * kInputs);
  const T_ChunkInfo info = Block(kInputs, kRate);
  const int produced =
      buffer.DecimateInto(left.data(), complexIn ? right.data() : nullptr, mode, &info, out.data(),
                          nullptr, static_cast<int>(out.size()));
  ASSERT_EQ(produced, kInputs / ratio);
  // Both n and m start at 1 because oscillator and quarter turn advance before use. The lookup
  // 0x6000 further on is three quarters of a turn, where the cosine equals the sine, so s is minus
  // the sine. Cutting the convolution to len(x) assumes zeros before the first input, and [r -
  // 1::r] keeps the outputs completed by each r-th input: 2, 5, 8 for r = 3.
  const std::vector<double> expected = RunPythonForNumbers(
      "import numpy\n" + PythonStages(ratio) + "i = numpy.array(" + PythonList(i.data(), kInputs) +
      ")\n"
      "q = numpy.array(" +
      PythonList(q.data(), kInputs) +
      ")\n"
      "n = numpy.arange(1, len(i) + 1)\n"
      "k = (n * 1024) % 32768\n"
      "table = numpy.cos(2 * numpy.pi * numpy.arange(32768) / "
      "32768).astype(numpy.float32).astype(float)\n"
      "c = table[k]\n"
      "s = -table[(k + 0x6000) % 32768]\n"
      "x = (i * c + q * s) + 1j * (i * s - q * c) if " +
      (complexIn ? "True" : "False") +
      " else i * c + 1j * i * s\n"
      "for r, h in stages:\n"
      "    x = numpy.convolve(x, h)[:len(x)][r - 1::r]\n"
      "if " +
      (complexOut ? "True" : "False") +
      ":\n"
      "    values = numpy.column_stack([x.real, x.imag]).ravel()\n"
      "else:\n"
      "    m = numpy.arange(1, len(x) + 1) % 4\n"
      "    values = numpy.choose(m, [x.real, x.imag, -x.real, -x.imag])\n"
      "for v in values: print(repr(float(v)))\n");
  const int values = produced * (complexOut ? 2 : 1);
  ASSERT_EQ(expected.size(), static_cast<size_t>(values));
  // The tolerance leaves room for the filter sums being added in float here and in double by
  // numpy.
  for (int v = 0; v < values; ++v)
    ASSERT_NEAR(out[v], expected[v], 2e-5) << "mode " << mode << " value " << v;
}

// The ratios vary the stages along with the modes: 6 needs a factor of 2 and one of 3, 4 needs two
// factors of 2, and 3 and 2 need one each.
TEST(DecimatingBuffer, NcoPathsMatchNumpy) {
  CheckNcoPath(DECBUF_REAL_IN_REAL_OUT, 6);
  CheckNcoPath(DECBUF_COMPLEX_IN_COMPLEX_OUT, 4);
  CheckNcoPath(DECBUF_REAL_IN_COMPLEX_OUT, 3);
  CheckNcoPath(DECBUF_COMPLEX_IN_REAL_OUT, 2);
}

// A real tone at NCO + 200 Hz comes out of real-output mode at a quarter of the output
// rate minus 200 Hz.
TEST(DecimatingBuffer, RealOutputIsCentredAtAQuarterOfTheOutputRate) {
  constexpr double kRate = 48000.0;
  constexpr int kRatio = 6;  // output 8000 S/s, centre 2000 Hz
  constexpr int kInputs = 48000;
  CSoundDecimatingBuffer buffer;
  // Mixing takes the tone from 5200 to +200 Hz. Taking re, im, -re, -im in turn is the real part
  // after a shift down by 2000 Hz, so the tone ends at -1800 Hz, which a real signal shows at
  // 1800.
  ASSERT_TRUE(buffer.Init(0, kRate, kRatio, 5000.0, DECBUF_REAL_IN_REAL_OUT, 1));
  std::vector<float> data(kInputs);
  for (int n = 0; n < kInputs; ++n)
    data[n] = static_cast<float>(std::cos(2 * std::numbers::pi * 5200.0 * n / kRate));
  const T_ChunkInfo info = Block(kInputs, kRate);
  const int produced = buffer.DecimateInPlace(data.data(), nullptr, 0, &info);
  ASSERT_EQ(produced, kInputs / kRatio);
  // Power of the output at frequency f, by correlation with a complex tone. The first 100 outputs
  // are skipped so that the filters' start does not spread into the other frequencies.
  auto power = [&](double f) {
    std::complex<double> sum = 0.0;
    for (int m = 100; m < produced; ++m)
      sum += static_cast<double>(data[m]) * std::polar(1.0, -2 * std::numbers::pi * f * m / 8000.0);
    return std::norm(sum);
  };
  const double peak = power(1800.0);
  // 2200 Hz is where the tone would appear if the rotation ran the other way; 1700 Hz shows that
  // the peak is narrow.
  EXPECT_GT(peak, 1000.0 * power(2200.0));
  EXPECT_GT(peak, 1000.0 * power(1700.0));
}

// Two real channels can go through the filters as real and imaginary part of one value because the
// taps are real and the parts never mix. Each must therefore equal a mono run of the same channel.
TEST(DecimatingBuffer, TwoChannelsTravelAsOneComplexValue) {
  CSoundDecimatingBuffer stereo;
  CSoundDecimatingBuffer mono;
  ASSERT_TRUE(stereo.Init(0, 48000.0, 4, 0.0, DECBUF_REAL_IN_REAL_OUT, 2));
  ASSERT_TRUE(mono.Init(0, 48000.0, 4, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  std::vector<float> left(400);
  std::vector<float> right(400);
  for (int n = 0; n < 400; ++n) {
    left[n] = std::sin(0.05f * n);
    right[n] = std::cos(0.11f * n);
  }
  std::vector<float> outLeft(100);
  std::vector<float> outRight(100);
  const T_ChunkInfo info = Block(400, 48000.0);
  ASSERT_EQ(stereo.DecimateInto(left.data(), right.data(), 0, &info, outLeft.data(),
                                outRight.data(), 100),
            100);
  // Copies, because DecimateInPlace overwrites its input.
  std::vector<float> monoLeft = left;
  std::vector<float> monoRight = right;
  ASSERT_EQ(mono.DecimateInPlace(monoLeft.data(), nullptr, 0, &info), 100);
  // Sets the mono buffer up anew, so that the right channel does not start with the left channel's
  // last inputs in the filter history.
  ASSERT_TRUE(mono.Init(0, 48000.0, 4, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  ASSERT_EQ(mono.DecimateInPlace(monoRight.data(), nullptr, 0, &info), 100);
  for (int m = 0; m < 100; ++m) {
    EXPECT_FLOAT_EQ(outLeft[m], monoLeft[m]);
    EXPECT_FLOAT_EQ(outRight[m], monoRight[m]);
  }
}

}  // namespace
