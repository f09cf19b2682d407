// The calibrators as the audio engine drives them through its peer entries (configuration from
// the settings, the window's reinit with 256 averages, the block's rate and GPS stamp, the
// component states, the release), and the interpreter objects "sr_cal" and "fo_cal".
#include "analyser/receivers/calibration/sound_calibrators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/receivers/calibration/calibration_test_support.h"
#include "analyser/receivers/calibration/calibrator_objects.h"
#include "analyser/receivers/calibration/pulse_messages.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_value.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kBlock = 1920;

class SoundCalibratorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsDec_Init(1);
    PulseDet_ClearMessages();
    SrCal_RegisterWithPeers();
    SetCalibratorTestSettings(SRCAL_ALGO_GPS_NMEA);
    UConfig.SrCalibrator.ScopeOpt = 2;
  }
  void TearDown() override { SOUND_Peers.SrCalFree(); }
};

TEST_F(SoundCalibratorsTest, TheEngineConfiguresFeedsStampsAndFreesThemThroughItsPeers) {
  T_TestAudioSpec spec;
  spec.seconds = 8;
  const T_TestAudio audio = MakeTestAudio(spec, "engine_peers");
  ASSERT_GT(audio.points, 0);
  SOUND_Peers.SrCalConfigure(SRCAL_SAMPLE_RATE);
  SOUND_Peers.SrCalConfigure(SRCAL_FREQ_OFFSET);
  T_FREQ_CALIBRATOR& sr = SoundCalibrators.SampleRate;
  T_FREQ_CALIBRATOR& fo = SoundCalibrators.FreqOffset;
  EXPECT_NE(sr.Magic, SRCAL_MAGIC);  // configured by the sound thread, at its next block
  int stamped = 0;
  std::vector<float> pps, tone;
  for (int64_t first = 0; first + kBlock <= audio.points; first += kBlock) {
    T_ChunkInfo ci;
    ChunkInfo_Init(&ci);
    ci.NrSamplePoints = kBlock;
    ci.SampleIndex = first;
    ci.FullScaleValue = 1.0;
    ci.ValidityFlags = CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID;
    ci.UnixDateAndTime = audio.Utc(first);
    ci.PrecSamplingRate = SOUND_Peers.SrCalGetMeasuredSampleRate(first + kBlock / 2);
    EXPECT_EQ(ci.PrecSamplingRate, 48000.0);  // the GPS algorithms set no lock
    pps = audio.Channel(0, first, kBlock);
    tone = audio.Channel(1, first, kBlock);
    SOUND_Peers.SrCalProcessSamples(SRCAL_SAMPLE_RATE, pps.data(), nullptr, &ci);
    if ((ci.ValidityFlags & 0x1E) == 0x1E) {
      ++stamped;
      EXPECT_NEAR(ci.PrecSamplingRate, kTrueRate, 0.02);
    }
    SOUND_Peers.SrCalProcessSamples(SRCAL_FREQ_OFFSET, tone.data(), nullptr, &ci);
  }
  EXPECT_GT(stamped, 50);
  EXPECT_EQ(sr.Magic, SRCAL_MAGIC);
  EXPECT_EQ(sr.InitialSampleRate, 48000.0);
  EXPECT_EQ(sr.Algorithm, SRCAL_ALGO_GPS_NMEA);
  EXPECT_EQ(sr.Averages, 60);
  EXPECT_EQ(sr.ScopeOption, 2);
  EXPECT_EQ(fo.IsSampleRateCalibrator, 0);
  EXPECT_EQ(fo.RefFrequency, 1000.0);
  EXPECT_EQ(fo.MaxFreqOffset, 10.0);
  EXPECT_EQ(SOUND_GetComponentState(COMPONENT_SR_CALIBRATOR), sr.Line.Status);
  EXPECT_EQ(SOUND_GetComponentState(COMPONENT_FO_CALIBRATOR), fo.Line.Status);
  EXPECT_NEAR(SOUND_Peers.FoCalGetOffset(), fo.AverageFreqOffset, 1e-12);

  // The window's Apply: reconfigured without a full reset, with 256 averages, keeping results.
  const int results = sr.ResultCount;
  UConfig.SrCalibrator.MaxOffset_ppm = 30.0;
  SrCal_RequestReinit(&sr);
  SOUND_Peers.SrCalGetMeasuredSampleRate(0);
  EXPECT_EQ(sr.ReinitRequest.load(), 0);
  EXPECT_EQ(sr.Averages, SRCAL_REINIT_AVERAGES);
  EXPECT_EQ(sr.MaxOffset_ppm, 30.0);
  EXPECT_EQ(sr.ResultCount, 0);
  EXPECT_GT(results, 0);
  EXPECT_NE(sr.Line.StatusChanges, 0);

  SOUND_Peers.SrCalFree();
  EXPECT_EQ(sr.Magic, 0u);
  EXPECT_EQ(fo.Magic, 0u);
}

TEST_F(SoundCalibratorsTest, InterpreterObjectsReadTheirMembers) {
  SOUND_Peers.SrCalConfigure(SRCAL_SAMPLE_RATE);
  SOUND_Peers.SrCalConfigure(SRCAL_FREQ_OFFSET);
  SOUND_Peers.SrCalGetMeasuredSampleRate(0);  // the sound thread configures them
  const struct {
    int (*handler)(T_CLI_Context*, T_CLI_Value*);
    const char* text;
    int error;
    double number;
  } cases[] = {
      {EvalSrCalObject, "avrg", 0, 48000.0},
      {EvalSrCalObject, "fr", 0, 1.0},
      {EvalSrCalObject, "sr", 0, 0.0},
      {EvalSrCalObject, "ampl", 0, 0.0},
      {EvalSrCalObject, "amp", CLI_ERR_SYNTAX, 0.0},
      {EvalSrCalObject, "xyz", CLI_ERR_CMD_UNKNOWN, 0.0},
      {EvalSrCalObject, "Avrg", CLI_ERR_SYNTAX, 0.0},
      {EvalSrCalObject, "fcx", CLI_ERR_SYNTAX, 0.0},
      {EvalFoCalObject, "fc", 0, 1000.0},
      {EvalFoCalObject, "avrg", 0, 0.0},
      {EvalFoCalObject, "fr", CLI_ERR_SYNTAX, 0.0},
      {EvalFoCalObject, "sr", CLI_ERR_CMD_UNKNOWN, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    T_CLI_Context* context = CLI_GetContext(0, c.text);
    T_CLI_Value value;
    CLI_InitValue(&value, CLI_TYPE_FLOAT);
    value.dbl = -1.0;
    EXPECT_EQ(c.handler(context, &value), c.error);
    if (c.error == 0) {
      EXPECT_EQ(value.dbl, c.number);
      EXPECT_EQ(*context->cursor, '\0');
    }
    // As a command the member does nothing.
    context = CLI_GetContext(0, c.text);
    EXPECT_EQ(c.handler(context, nullptr), c.error);
  }
  // Registered with the interpreter: scripts reach them by name.
  EXPECT_EQ(CLI_EvalExpressionString(0, "sr_cal.fr + fo_cal.fc", -1.0), 1001.0);
  EXPECT_EQ(CLI_EvalExpressionString(0, "sr_cal.avrg", -1.0), 48000.0);
}

// The chain's calibrator hook writes full scale into both channels at the point where the next
// UTC second begins while the window's test-pulse box is on, and nothing otherwise.
TEST_F(SoundCalibratorsTest, TheTestPulseBoxMarksEachUtcSecondInTheChain) {
  UConfig.SrCalibrator.Enabled = 1;
  UConfig.SrCalibrator.ConnectTo = TAP_L1;
  for (int on : {0, 1}) {
    UConfig.SrCalibrator.TestPulseOutput = on;
    std::vector<float> left(1000, 0.0f), right(1000, 0.0f);
    T_ChunkInfo ci;
    ChunkInfo_Init(&ci);
    ci.NrSamplePoints = 1000;
    ci.PrecSamplingRate = 1000;
    ci.FullScaleValue = 0.5;
    ci.UnixDateAndTime = 1.7e9 + 0.25;  // the next second begins 750 points on
    Chain_SampleRateCalibratorHook(TAP_L1, left.data(), TAP_R1, right.data(), &ci);
    std::vector<float> expected(1000, 0.0f);
    if (on) expected[750] = 0.5f;
    EXPECT_EQ(left, expected) << "box " << on;
    EXPECT_EQ(right, expected) << "box " << on;
  }
}

// With the subtract box on, the hook learns the pulse that repeats every UTC second and removes
// it from the calibrator's input block; with the box off the pulse stays.
TEST_F(SoundCalibratorsTest, TheSubtractBoxRemovesTheSecondlyPulseFromTheInput) {
  UConfig.SrCalibrator.Enabled = 1;
  UConfig.SrCalibrator.ConnectTo = TAP_L1;
  for (int on : {0, 1}) {
    UConfig.SrCalibrator.SubtractPulseFromInput = on;
    float last = 0;
    for (int second = 0; second < 5; ++second) {
      std::vector<float> left(1000, 0.0f), right(1000, 0.0f);
      left[100] = 0.8f;  // a pulse 100 ms after each second
      T_ChunkInfo ci;
      ChunkInfo_Init(&ci);
      ci.NrSamplePoints = 1000;
      ci.SampleIndex = 1000 * second;
      ci.PrecSamplingRate = 1000;
      ci.FullScaleValue = 1.0;
      ci.UnixDateAndTime = 1.7e9 + second;
      ci.ValidityFlags = CHUNK_INFO_RATE_PRECISE | CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE;
      Chain_SampleRateCalibratorHook(TAP_L1, left.data(), TAP_R1, right.data(), &ci);
      last = left[100];
    }
    if (on)
      EXPECT_LT(std::fabs(last), 0.2f) << "learnt and removed";
    else
      EXPECT_EQ(last, 0.8f);
  }
}

}  // namespace
