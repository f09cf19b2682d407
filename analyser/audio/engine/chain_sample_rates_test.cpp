// The rates at the chain's taps, the calibration table, the big buffers' parameters, the rate
// snapping and the time-stamp ring.
#include "analyser/audio/engine/chain_sample_rates.h"

#include <gtest/gtest.h>

#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/signal/standard_rate_snapping.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kSlot48k = 9;  // the calibration slot of 48000 S/s

class ChainRates : public EngineSettingsTest {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    UConfig.SampleRate = 48000;
    UConfig.SampleRateDivisor = 1;
    UConfig.SrCalibrator.ResampleInputMode = 0;
    UConfig.UseDifferentOutputSR = 0;
    UConfig.ResampleToNominalOutputSR = 0;
    UConfig.SoundThread.StartDigitalFilter = 0;
    for (double& rate : MConfig.CalibratedInputRates) rate = 0.0;
  }
};

TEST(RateSnapping, StandardRatesBehindDecimators) {
  const struct {
    double in, out;
  } cases[] = {
      {47999.6, 48000.0},                 // a sound card
      {16000.2, 16000.0},                 // 48000 / 3
      {44099.0, 44099.0},                 // no candidate within 1 Hz
      {5512.0, 5512.5},                   // the first table rate wins over 11025 / 2
      {8138.5, 8138.0208740234375},       // an SDR-IQ rate
      {166667.0, 1000000.0 / 6.0},        // 1 MS/s behind a 2:1 and a 3:1 stage
      {98039.5, 196078.43235294116 / 2},  // a receiver's rate behind one 2:1 stage
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundToDecimatedStandardRate(c.in), c.out) << c.in;
}

TEST_F(ChainRates, CalibrationTableAndTheRatesAtTheTaps) {
  EXPECT_FALSE(SetSampleRateCorrection(48000, 58000.0));  // above 1.2 x nominal
  EXPECT_FALSE(SetSampleRateCorrection(48000, 38000.0));
  // Never measured: the nominal rate stands in.
  EXPECT_EQ(SOUND_GetCalibratedSampleRate(TAP_L1), 48000.0);
  EXPECT_EQ(GetCalibratedRateForNominal(48000), 0.0);

  ASSERT_TRUE(SetSampleRateCorrection(48000, 48012.5));
  EXPECT_EQ(MConfig.CalibratedInputRates[kSlot48k], 48012.5);
  EXPECT_EQ(SOUND_GetCalibratedSampleRate(TAP_L0), 48012.5);
  EXPECT_EQ(SOUND_GetCalibratedSampleRate(TAP_L1), 48012.5);
  EXPECT_EQ(SOUND_GetNominalSampleRate(TAP_L1), 48000.0);

  // The input divider acts behind the A/D converter only.
  UConfig.SampleRateDivisor = 4;
  EXPECT_EQ(SOUND_GetCalibratedSampleRate(TAP_L0), 48012.5);
  EXPECT_EQ(SOUND_GetCalibratedSampleRate(TAP_L1), 48012.5 / 4);
  EXPECT_EQ(SOUND_GetNominalSampleRate(TAP_L5), 12000.0);
  UConfig.SampleRateDivisor = 1;

  // The input resampler converts to the nominal rate; a different output rate then rules the
  // chain.
  UConfig.SrCalibrator.ResampleInputMode = 2;
  EXPECT_EQ(SOUND_GetCalibratedSampleRate(TAP_L1), 48000.0);
  UConfig.UseDifferentOutputSR = 1;
  UConfig.NominalOutputSampleRate = 44100;
  EXPECT_EQ(SOUND_GetCalibratedSampleRate(TAP_L3), 44100.0);
  EXPECT_EQ(SOUND_GetCalibratedSampleRate(TAP_L0), 48012.5);
  UConfig.SrCalibrator.ResampleInputMode = 0;
  // Without the resampler only the D/A converter runs at the output rate.
  EXPECT_EQ(SOUND_GetCalibratedSampleRate(TAP_L5), 48012.5);
  EXPECT_EQ(SOUND_GetNominalSampleRate(TAP_L6), 44100.0);
  EXPECT_EQ(IsOutputResampled(), 1);
  UConfig.UseDifferentOutputSR = 0;
  EXPECT_EQ(IsOutputResampled(), 0);
}

TEST_F(ChainRates, CustomRatesAndTheirPlausibility) {
  ASSERT_TRUE(SetSampleRateCorrection(50000, 50003.0));
  const int slot = CFG_SampleRateToIndex(50000);
  ASSERT_GE(slot, CFG_STANDARD_RATES);
  EXPECT_EQ(MConfig.NominalSampleRates[slot], 50000);
  EXPECT_EQ(GetCalibratedRateForNominal(50000), 50003.0);
  // A value far from the nominal rate is not believed.
  MConfig.CalibratedInputRates[slot] = 70000.0;
  EXPECT_EQ(GetCalibratedRateForNominal(50000), 50000.0);
}

TEST_F(ChainRates, FileAnalysisAndTheFilterDecimation) {
  SoundModule.FileInputRunState.store(1);
  SoundModule.AnalysedFileSampleRate.store(22050.0);
  for (int tap : {TAP_L0, TAP_L1, TAP_R5, TAP_L6}) {
    EXPECT_EQ(SOUND_GetCalibratedSampleRate(static_cast<uint8_t>(tap)), 22050.0) << tap;
  }
  EXPECT_EQ(GetProcessingSampleRate(TAP_L1), 22050.0);
  SoundModule.FileInputRunState.store(3);  // the file input has ended
  EXPECT_EQ(SOUND_GetNominalSampleRate(TAP_L1), 48000.0);
  SoundModule.FileInputRunState.store(0);

  // Behind a started, decimating FFT filter the rate of its own channel drops.
  SoundModule.FftFilters[1].SetDecimation(4);
  UConfig.SoundThread.StartDigitalFilter = 2;
  UConfig.SoundThread.DigitalFilterBypass = 0;
  EXPECT_EQ(SOUND_GetNominalSampleRate(TAP_R4), 12000.0);
  EXPECT_EQ(SOUND_GetNominalSampleRate(TAP_R5), 12000.0);
  EXPECT_EQ(SOUND_GetNominalSampleRate(TAP_L5), 48000.0);
  EXPECT_EQ(GetProcessingSampleRate(TAP_R5), 12000.0);
  UConfig.SoundThread.DigitalFilterBypass = 2;
  EXPECT_EQ(SOUND_GetNominalSampleRate(TAP_R5), 48000.0);
  SoundModule.FftFilters[1].SetDecimation(1);
}

TEST_F(ChainRates, ProcessingRateAndItsDisplayCopy) {
  SoundModule.DisplaySampleRate.store(0.0);
  EXPECT_EQ(GetProcessingSampleRate(TAP_L1), 48000.0);
  EXPECT_EQ(SoundModule.DisplaySampleRate.load(), 48000.0);
  ASSERT_TRUE(SetSampleRateCorrection(48000, 48200.0));
  EXPECT_EQ(GetProcessingSampleRate(TAP_L1), 48200.0);
  EXPECT_EQ(SoundModule.ProcessingSampleRate.load(), 48200.0);
  EXPECT_EQ(SoundModule.DisplaySampleRate.load(), 48000.0);  // moved by less than 250 Hz
  MConfig.CalibratedInputRates[kSlot48k] = 48300.0;
  GetProcessingSampleRate(TAP_L1);
  EXPECT_EQ(SoundModule.DisplaySampleRate.load(), 48300.0);
}

TEST_F(ChainRates, BigBufferParameters) {
  UConfig.Fft[0].Params[0].NrOfSamples = 65536;
  UConfig.Fft[0].Params[0].RateDivisor = 1;
  UConfig.Fft[0].ConnectSpectrumTo = TAP_L1;
  UConfig.Fft[0].ConnectSpectrumTo_Q = TAP_R1;
  int channels = 0, length = 0, decimation = 0, taps[2] = {0, 0};
  double rate = 0.0, nco = -1.0;
  GetChainSampleRateInfo(0, &channels, &length, &rate, &decimation, &nco, taps);
  EXPECT_EQ(length, 24000 + 65536);
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(rate, 48000.0);
  EXPECT_EQ(decimation, 1);
  EXPECT_EQ(nco, 0.0);
  EXPECT_EQ(taps[0], TAP_L1);
  EXPECT_EQ(taps[1], TAP_R1);

  // Single-tap consumers hold one second; the others half a second, at least 1024 frames.
  UConfig.TDScope.Channels[0].ConnectTo = TAP_L5;
  GetChainSampleRateInfo(5, nullptr, &length, nullptr, nullptr, nullptr, taps);
  EXPECT_EQ(length, 48000);
  EXPECT_EQ(taps[0], TAP_L5);
  EXPECT_EQ(taps[1], -1);
  UConfig.SampleRate = 1001;
  GetChainSampleRateInfo(2, nullptr, &length, &rate, nullptr, nullptr, nullptr);
  EXPECT_EQ(length, 1024);
  GetChainSampleRateInfo(6, nullptr, &length, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(length, 1004);  // rounded up to a multiple of 4

  // While a file is analysed the second analyser's buffer holds one more second of it.
  SoundModule.FileInputRunState.store(2);
  SoundModule.AnalysedFileSampleRate.store(8000.0);
  GetChainSampleRateInfo(4, nullptr, &length, &rate, &decimation, nullptr, nullptr);
  EXPECT_EQ(length, 4000 + 8000);
  EXPECT_EQ(rate, 8000.0);
  EXPECT_EQ(decimation, 1);
  SoundModule.FileInputRunState.store(0);
}

TEST_F(ChainRates, TapsOfComponentInputs) {
  UConfig.CounterTimer.Source[0] = TAP_L3;
  UConfig.Circuit.ConnectGeneratorToInput = 0;
  const struct {
    int code, tap;
  } cases[] = {{21, TAP_R1},  {100, TAP_R1}, {127, TAP_R1}, {23, TAP_R5},
               {204, TAP_L1}, {205, TAP_R5}, {22, TAP_L5},  {164, TAP_L1},
               {35, TAP_L5},  {25, TAP_L3},  {0, TAP_L1},   {245, TAP_L1}};
  for (const auto& c : cases) EXPECT_EQ(GetTapForComponentInput(c.code), c.tap) << c.code;
  UConfig.Circuit.ConnectGeneratorToInput = 1;
  EXPECT_EQ(GetTapForComponentInput(42), TAP_L1);
}

TEST_F(ChainRates, SdrOscillatorReport) {
  UConfig.Sdr.NcoFreqHz = 7000000.0;
  SoundModule.SdrNcoFrequency.store(7000004.0);
  EXPECT_EQ(GetSdrNcoFrequency(), 7000004.0);
  SoundModule.SdrNcoFrequency.store(7100000.0);
  EXPECT_EQ(GetSdrNcoFrequency(), 7000000.0);
}

TEST(SampleTimestamps, RingSearchAndWrap) {
  ClearSampleTimestamps();
  EXPECT_EQ(GetNewestSampleTimestamp(), -1.0L);
  EXPECT_EQ(FindTimestampAfter(0.0L), -1.0L);
  const long double t0 = 1.7e9L + 0.123456789L;
  PushSampleTimestamp(t0);
  PushSampleTimestamp(t0);  // the same stamp again is not stored twice
  PushSampleTimestamp(t0 + 1.0L);
  EXPECT_EQ(GetNewestSampleTimestamp(), t0 + 1.0L);
  EXPECT_EQ(FindTimestampAfter(t0 - 5.0L), t0);  // extended precision survives the ring
  EXPECT_EQ(FindTimestampAfter(t0), t0 + 1.0L);
  EXPECT_EQ(FindTimestampAfter(t0 + 1.0L), -1.0L);
  // A stamp within a microsecond counts as the same time.
  EXPECT_EQ(FindTimestampAfter(t0 + 1.0L - 5e-7L), -1.0L);

  // 256 entries: the oldest are overwritten in turn.
  for (int i = 2; i < 300; ++i) PushSampleTimestamp(t0 + i);
  EXPECT_EQ(FindTimestampAfter(0.0L), t0 + 44);
  EXPECT_EQ(GetNewestSampleTimestamp(), t0 + 299);
  ClearSampleTimestamps();
  EXPECT_EQ(GetNewestSampleTimestamp(), -1.0L);
}

TEST_F(ChainRates, GpsPositionOfABlock) {
  MConfig.InitialLat_asec = 3600 * 50;
  MConfig.InitialLon_asec = -3600 * 8 - 1800;
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  EXPECT_EQ(ChunkInfo_SetGpsPosition(&ci), 0);
  EXPECT_EQ(ci.GpsLatDeg, 50.0);
  EXPECT_EQ(ci.GpsLonDeg, -8.5);

  SOUND_Peers.GetGpsPosition = [](double* lat, double* lon, double* height, double* speed,
                                  int* count, double* fixTime) {
    *lat = 52.25;
    *lon = 13.5;
    *height = 40.0;
    *speed = 3.0;
    *count = 17;
    *fixTime = 1.7e9;
    return 1;
  };
  EXPECT_EQ(ChunkInfo_SetGpsPosition(&ci), 1);
  EXPECT_EQ(ci.GpsLatDeg, 52.25);
  EXPECT_EQ(ci.GpsLonDeg, 13.5);
  EXPECT_EQ(ci.GpsMASL, 40.0);
  EXPECT_EQ(ci.GpsVelKmh, 3.0);
  EXPECT_EQ(ci.GpsUpdateCount, 17);
}

}  // namespace
