// The calibrators inside the running audio engine: the numpy audio (1 pps with 9600 Bd NMEA on
// the left, the 1000.25 Hz tone on the right, at a true 48000.37 S/s) goes through an ALSA file
// PCM into the sound thread, which feeds both calibrators through its peer entries; the blocks
// at the chain's DAC tap then carry the pulse detector's rate and the UTC of their first sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "alsa_file_pcm.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/sound_thread_test_support.h"
#include "analyser/receivers/calibration/calibration_test_support.h"
#include "analyser/receivers/calibration/pulse_messages.h"
#include "analyser/receivers/calibration/sound_calibrators.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/settings/user_config.h"

namespace {

using platform::testing::TAlsaFilePcm;

constexpr int kSeconds = 12;

class CalibratedEngine : public SoundThreadTest {};

TEST_F(CalibratedEngine, TheChainsBlocksCarryThePulseDetectorsRateAndUtc) {
  T_TestAudioSpec spec;
  spec.seconds = kSeconds;
  const T_TestAudio audio = MakeTestAudio(spec, "engine");
  ASSERT_GT(audio.points, 0);
  std::vector<int16_t> pcm(2 * audio.points);
  for (int64_t i = 0; i < audio.points; ++i) {
    for (int c = 0; c < 2; ++c) {
      const float x = audio.samples[i * kAudioChannels + c];
      pcm[2 * i + c] = static_cast<int16_t>(std::lrint(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    }
  }
  TAlsaFilePcm alsa(BytesOf(pcm));
  PlainRunSettings();
  SetCalibratorTestSettings(SRCAL_ALGO_GPS_NMEA);
  UConfig.SrCalibrator.ConnectTo = TAP_L0;
  UConfig.FoCalibrator.ConnectTo = TAP_R0;
  GpsDec_Init(1);
  PulseDet_ClearMessages();
  SrCal_RegisterWithPeers();
  Start();
  const int64_t wanted = (kSeconds - 1) * 48000;
  ASSERT_TRUE(RunUntil([&] {
    const std::vector<T_DacBlock> b = Blocks();
    return !b.empty() && b.back().SampleIndex + b.back().Points >= wanted;
  }));
  Stop();

  // From the fifth second on, every block carries the measured rate and the true UTC.
  int checked = 0;
  double worst = 0.0;
  for (const T_DacBlock& b : Blocks()) {
    if (b.SampleIndex < 5 * 48000 || b.SampleIndex + b.Points > wanted) continue;
    ++checked;
    EXPECT_NEAR(b.Rate, kTrueRate, 0.02) << b.SampleIndex;
    const double error = static_cast<double>((b.Utc - audio.Utc(b.SampleIndex)) * kTrueRate);
    if (std::fabs(error) > std::fabs(worst)) worst = error;
  }
  std::printf("engine: %d blocks checked, worst time stamp %.3f samples\n", checked, worst);
  EXPECT_GT(checked, 50);
  EXPECT_LE(std::fabs(worst), 0.25) << "samples";
  EXPECT_EQ(SoundCalibrators.SampleRate.Magic, 0u);  // released by SOUND_TerminateAll
  const T_SrCalResults f = SrCal_ReadResults(&SoundCalibrators.FreqOffset);
  EXPECT_GT(f.MeasureCount, 0);
}

}  // namespace
