#include "analyser/dsp/filters/phase_ampl_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "analyser/dsp/filters/test_block_record.h"

namespace {

constexpr double kPi = std::numbers::pi;
std::unique_ptr<T_PhaseAmplMeter> NewMeter() { return std::make_unique<T_PhaseAmplMeter>(); }

// Feeds samples first ... first+count-1 of signal(i) in blocks of `block`.
template <typename Signal>
void Feed(T_PhaseAmplMeter* m, double rate, int64_t first, int64_t count, int block,
          Signal signal) {
  std::vector<float> x(block);
  for (int64_t start = first; start < first + count; start += block) {
    const int n = static_cast<int>(std::min<int64_t>(block, first + count - start));
    for (int i = 0; i < n; ++i) x[i] = signal(start + i);
    const T_ChunkInfo info = TestBlockRecord(rate, start, n);
    PhaseAmplMeter_ProcessSamples(m, x.data(), nullptr, &info);
  }
}

}  // namespace

// CW at 1000 Hz, bandwidth 1 Hz, 10 s at 48000 Hz: N = 480000, df = 0.1 Hz, 10 bins from
// 999.6 Hz on. A steady 1000.02 Hz tone is measured from the second block on, and the phase
// grows by 2 pi 0.02 10 per block.
TEST(PhaseAmplMeter, CwMeasuresATone) {
  auto m = NewMeter();
  PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 48000.0, 1000.0, 1.0, 10.0, false);
  EXPECT_TRUE(PhaseAmplMeter_IsValid(m.get()));
  EXPECT_EQ(m->N, 480000);
  EXPECT_EQ(m->nbins, 10);
  EXPECT_DOUBLE_EQ(m->block_time, 10.0);
  EXPECT_NEAR(m->goertzel.GetFrequency(0), 999.6, 1e-9);
  EXPECT_NEAR(m->goertzel.GetFrequency(9), 1000.5, 1e-9);
  EXPECT_EQ(m->status_code, PAM_STATUS_COLLECTING);
  EXPECT_STREQ(m->status_text, "Collecting data for 1st block");
  EXPECT_EQ(m->status_id, PAM_TEXT_COLLECTING);
  EXPECT_EQ(m->status_changes, 1);
  EXPECT_EQ(PhaseAmplMeter_GetAmplitude_dB(m.get()), -999.0);

  const double amplitude = 1000.0;
  auto tone = [&](int64_t i) {
    return static_cast<float>(amplitude * std::cos(2.0 * kPi * 1000.02 * i / 48000.0 + 0.4));
  };
  Feed(m.get(), 48000.0, 0, 480000, 4800, tone);
  EXPECT_EQ(m->blocks_done, 1);
  EXPECT_EQ(PhaseAmplMeter_GetFrequency(m.get()), 0.0);  // one block is not enough

  double previousPhase = 0.0;
  for (int block = 2; block <= 4; ++block) {
    Feed(m.get(), 48000.0, (block - 1) * 480000LL, 480000, 4800, tone);
    SCOPED_TRACE(block);
    EXPECT_EQ(m->blocks_done, block);
    EXPECT_NEAR(PhaseAmplMeter_GetFrequency(m.get()), 1000.02, 1e-5);
    EXPECT_NEAR(PhaseAmplMeter_GetAmplitude_dB(m.get()), 20.0 * std::log10(amplitude), 0.3);
    EXPECT_EQ(m->npeaks, 1);
    EXPECT_EQ(m->peaks[0].bin, 4);  // the 1000.0 Hz filter
    const double phase = PhaseAmplMeter_GetPhase(m.get(), 0);
    EXPECT_NEAR(phase - previousPhase, 2.0 * kPi * 0.02 * 10.0, 1e-3);
    previousPhase = phase;
  }
  EXPECT_NEAR(PhaseAmplMeter_GetSpectrumBin(m.get(), 4), 20.0 * std::log10(amplitude), 0.3);
  EXPECT_LT(PhaseAmplMeter_GetSpectrumBin(m.get(), 0),
            PhaseAmplMeter_GetSpectrumBin(m.get(), 4) - 20.0);
}

// The absolute phase follows the carrier's own phase against the nominal carrier: the same
// tone shifted by 0.5 rad reads 0.5 rad more.
TEST(PhaseAmplMeter, AbsolutePhaseFollowsTheCarrier) {
  double readings[2];
  for (int k = 0; k < 2; ++k) {
    auto m = NewMeter();
    PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 8000.0, 1000.0, 1.0, 1.0, false);
    const double shift = 0.5 * k;
    Feed(m.get(), 8000.0, 0, 8000 * 3, 800, [&](int64_t i) {
      return static_cast<float>(100.0 * std::cos(2.0 * kPi * 1000.0 * i / 8000.0 + shift));
    });
    readings[k] = PhaseAmplMeter_GetAbsPhase(m.get(), 1);
    EXPECT_NEAR(PhaseAmplMeter_GetFrequency(m.get()), 1000.0, 1e-6);
  }
  EXPECT_NEAR(std::remainder(readings[1] - readings[0], 2.0 * kPi), 0.5, 1e-3);
}

TEST(PhaseAmplMeter, SettingsAreLimited) {
  auto m = NewMeter();
  PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 48000.0, 1000.0, 0.01, 0.5, false);
  EXPECT_EQ(m->avg_time, 1.0);
  EXPECT_EQ(m->bandwidth, 0.1);
  EXPECT_EQ(m->nbins, 3);  // 0.1 Hz at 1 Hz spacing: at least 3 filters
  PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 48000.0, 1000.0, 1.0, 500.0, false);
  EXPECT_EQ(m->avg_time, 300.0);
  EXPECT_EQ(m->N, 300 * 48000);
}

// A frequency 0.005 % away counts as equal and keeps the measurement; 0.02 % restarts it.
TEST(PhaseAmplMeter, NearlyEqualSettingsKeepTheMeasurement) {
  auto m = NewMeter();
  PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 8000.0, 1000.0, 1.0, 1.0, false);
  Feed(m.get(), 8000.0, 0, 8000 * 2, 800,
       [](int64_t i) { return static_cast<float>(std::sin(0.785 * i)); });
  ASSERT_EQ(m->block_count, 2);
  m->status_id = 0;  // so that a restart shows its text again
  PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 8000.0, 1000.05, 1.0, 1.0, false);
  EXPECT_EQ(m->block_count, 2);
  EXPECT_EQ(m->status_id, 0);
  PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 8000.0, 1000.2, 1.0, 1.0, false);
  EXPECT_EQ(m->block_count, 0);
  EXPECT_EQ(m->status_code, PAM_STATUS_COLLECTING);
  EXPECT_STREQ(m->status_text, "Collecting data for 1st block");
  // A small drift of the input rate keeps the block length.
  PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 8000.5, 1000.2, 1.0, 1.0, false);
  EXPECT_EQ(m->N, 8000);
}

// A rate drift that is nearly equal but changes the block length by more than 10 samples
// re-tunes the bank; the next block must not be compared with the cleared bins (that would
// read as exactly the nominal frequency).
TEST(PhaseAmplMeter, NewBlockLengthRestartsTheBlockCount) {
  auto m = NewMeter();
  PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 48000.0, 1000.0, 1.0, 10.0, false);
  auto tone = [](int64_t i) {
    return static_cast<float>(100.0 * std::cos(2.0 * kPi * 1000.02 * i / 48000.0));
  };
  Feed(m.get(), 48000.0, 0, 480000 * 2, 4800, tone);
  ASSERT_NEAR(PhaseAmplMeter_GetFrequency(m.get()), 1000.02, 1e-5);
  PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 48004.0, 1000.0, 1.0, 10.0,
                      false);  // 83 ppm: nearly equal
  EXPECT_EQ(m->N, 480040);
  EXPECT_EQ(m->block_count, 0);
  EXPECT_EQ(m->status_code, PAM_STATUS_COLLECTING);
  auto faster = [](int64_t i) {
    return static_cast<float>(100.0 * std::cos(2.0 * kPi * 1000.03 * i / 48004.0));
  };
  Feed(m.get(), 48004.0, 960000, 480040, 4800, faster);
  EXPECT_NEAR(PhaseAmplMeter_GetFrequency(m.get()), 1000.02, 1e-5);  // nothing new measured yet
  Feed(m.get(), 48004.0, 960000 + 480040, 480040, 4800, faster);
  EXPECT_NEAR(PhaseAmplMeter_GetFrequency(m.get()), 1000.03, 1e-5);
}

// MSK with the value 100 Hz and 2 s at 8000 Hz: wanted decimation 8000 / (2 * 150) = 26, the
// chain's ratio 27 (3 * 3 * 3), rate 296.3 Hz, N = 1024 (the power of two >= 593).
TEST(PhaseAmplMeter, MskSetUp) {
  auto m = NewMeter();
  PhaseAmplMeter_Init(m.get(), PAM_MODE_MSK, 8000.0, 1000.0, 100.0, 2.0, false);
  EXPECT_EQ(m->decim, 27);
  EXPECT_NEAR(m->rate, 8000.0 / 27.0, 1e-9);
  EXPECT_EQ(m->N, 1024);
  EXPECT_EQ(m->nbins, 1024);
  EXPECT_EQ(m->bandwidth, 150.0);
  EXPECT_EQ(m->msk_shift, 100.0);
  EXPECT_EQ(m->dft_mode, 1);
}

// An MSK signal (continuous-phase FSK at +-bit rate / 4, random bits) 0.03 Hz above the nominal
// carrier: the two lines of the squared signal give the carrier frequency. (The phase advance
// over a block of 3.5 s tells offsets of the lines apart only within half a cycle per block.)
TEST(PhaseAmplMeter, MskMeasuresTheCarrierOfAnMskSignal) {
  auto m = NewMeter();
  PhaseAmplMeter_Init(m.get(), PAM_MODE_MSK, 8000.0, 1000.0, 100.0, 2.0, false);
  std::mt19937 random(7);
  std::vector<float> x(8000 * 16);
  double phase = 0.0;
  int bit = 1;
  for (size_t i = 0; i < x.size(); ++i) {
    if (i % 80 == 0) bit = (random() & 1) ? 1 : -1;  // 100 bit/s
    phase += 2.0 * kPi * (1000.03 + bit * 25.0) / 8000.0;
    x[i] = static_cast<float>(1000.0 * std::cos(phase));
  }
  Feed(m.get(), 8000.0, 0, static_cast<int64_t>(x.size()), 1000, [&](int64_t i) { return x[i]; });
  EXPECT_GE(m->blocks_done, 3);
  EXPECT_EQ(m->npeaks, 2);
  EXPECT_NEAR(PhaseAmplMeter_GetFrequency(m.get()), 1000.03, 0.002);
  EXPECT_NEAR(m->peaks[0].frequency, 2 * 0.03 - 50.0, 0.008);
  EXPECT_NEAR(m->peaks[1].frequency, 2 * 0.03 + 50.0, 0.008);
}

TEST(PhaseAmplMeter, MskWaitsForItsSecondBlock) {
  auto m = NewMeter();
  PhaseAmplMeter_Init(m.get(), PAM_MODE_MSK, 8000.0, 1000.0, 100.0, 2.0, false);
  // 1024 decimated values of 27 input samples each: one block.
  Feed(m.get(), 8000.0, 0, 1024 * 27 + 100, 1000,
       [](int64_t i) { return static_cast<float>(std::sin(0.8 * i)); });
  EXPECT_EQ(m->blocks_done, 1);
  EXPECT_EQ(m->status_code, PAM_STATUS_WAITING);
  EXPECT_STREQ(m->status_text, "Waiting for next block (DFT)");
  EXPECT_EQ(m->status_id, PAM_TEXT_WAITING);
}

TEST(PhaseAmplMeter, ReadersAndInvalidMeters) {
  auto invalid = NewMeter();
  EXPECT_FALSE(PhaseAmplMeter_IsValid(invalid.get()));
  EXPECT_FALSE(PhaseAmplMeter_IsValid(nullptr));
  EXPECT_EQ(PhaseAmplMeter_GetAmplitude_dB(invalid.get()), -9999.0);
  EXPECT_EQ(PhaseAmplMeter_GetFrequency(invalid.get()), 0.0);
  EXPECT_EQ(PhaseAmplMeter_GetPhase(invalid.get(), 1), 0.0);
  EXPECT_EQ(PhaseAmplMeter_GetSpectrumBin(invalid.get(), 0), -10000.0);
  float x[10] = {};
  const T_ChunkInfo info = TestBlockRecord(8000.0, 0, 10);
  PhaseAmplMeter_ProcessSamples(invalid.get(), x, nullptr, &info);
  EXPECT_FALSE(PhaseAmplMeter_IsValid(invalid.get()));

  auto m = NewMeter();
  PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 8000.0, 1000.0, 1.0, 1.0, false);
  EXPECT_EQ(PhaseAmplMeter_GetSpectrumBin(m.get(), m->nbins), -10000.0);
  EXPECT_EQ(PhaseAmplMeter_GetSpectrumBin(m.get(), 16384), -10000.0);
  EXPECT_EQ(PhaseAmplMeter_GetSpectrumBin(m.get(), -1), -10000.0);
  m->phase = 7.0;
  EXPECT_NEAR(PhaseAmplMeter_GetPhase(m.get(), 1), 7.0 - 2.0 * kPi, 1e-12);
  EXPECT_NEAR(PhaseAmplMeter_GetPhase(m.get(), 2), 7.0 - 4.0 * kPi, 1e-12);
  EXPECT_NEAR(PhaseAmplMeter_GetPhase(m.get(), 3), 7.0, 1e-12);
  EXPECT_EQ(PhaseAmplMeter_GetPhase(m.get(), 0), 7.0);
  m->phase = -7.0;
  EXPECT_NEAR(PhaseAmplMeter_GetPhase(m.get(), 1), -7.0 + 2.0 * kPi, 1e-12);

  // A block without a usable rate is skipped with status 3.
  T_ChunkInfo bad = TestBlockRecord(8000.0, 0, 10);
  bad.PrecSamplingRate = 0.5;
  PhaseAmplMeter_ProcessSamples(m.get(), x, nullptr, &bad);
  EXPECT_EQ(m->status_code, PAM_STATUS_BAD_RATE);
  EXPECT_EQ(m->goertzel.GetSamplesToBlockEnd(), 8000);
  // So is a configuration with such a rate; the meter keeps what it had.
  PhaseAmplMeter_Init(m.get(), PAM_MODE_CW, 0.0, 2000.0, 1.0, 1.0, false);
  EXPECT_EQ(m->N, 8000);
  EXPECT_EQ(m->freq_nominal, 1000.0);
}

// Mode 0, the start-up state, measures nothing.
TEST(PhaseAmplMeter, DirectModeMeasuresNothing) {
  auto m = NewMeter();
  PhaseAmplMeter_Init(m.get(), PAM_MODE_DIRECT, 8000.0, 10000.0, 1.0, 10.0, true);
  Feed(m.get(), 8000.0, 0, 8000, 800,
       [](int64_t i) { return static_cast<float>(std::sin(0.1 * i)); });
  EXPECT_EQ(m->blocks_done, 0);
  EXPECT_EQ(PhaseAmplMeter_GetFrequency(m.get()), 0.0);
  EXPECT_EQ(PhaseAmplMeter_GetAmplitude_dB(m.get()), -999.0);
}
