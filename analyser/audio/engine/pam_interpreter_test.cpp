// The interpreter object pam on the sound module's phase-and-amplitude meters.
#include "analyser/audio/engine/pam_interpreter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "analyser/audio/circuit/circuit_taps.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/user_config.h"
#include "analyser/signal/chunk_info.h"

namespace {

class PamObject : public EngineSettingsTest {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    UConfig.SampleRate = 8000;
    UConfig.SampleRateDivisor = 1;
    SOUND_RegisterWithPeers();
    SOUND_Peers.TapFromName = Circuit_TapFromName;
    for (int i = 0; i < SOUND_PHASE_METERS; ++i) {
      PhaseAmplMeter_Init(&SoundModule.PhaseAmplMeters[i], PAM_MODE_DIRECT, 8000, 10000, 1, 10,
                          true);
      SoundModule.PhaseAmplMeterTaps[i] = 0;
    }
  }
  void TearDown() override {
    CLI_RegisterHandler(CLI_HANDLER_PAM, nullptr);
    for (auto& tap : SoundModule.PhaseAmplMeterTaps) tap = 0;
    UConfig = *saved_;
    EngineSettingsTest::TearDown();
  }
  // The expression's error, its value in *x.
  static int Eval(const char* text, double* x = nullptr) {
    T_CLI_Context* context = CLI_GetContext(0, text);
    T_CLI_Value value{};
    CLI_SetFloatValue(&value, 0.0);
    const int error = CLI_EvalValue(context, &value);
    if (x != nullptr) *x = value.dbl;
    CLI_ReleaseContext(context);
    return error;
  }
  static T_PhaseAmplMeter& Meter(int n) { return SoundModule.PhaseAmplMeters[n]; }

 private:
  std::unique_ptr<T_UserConfig> saved_;
};

TEST_F(PamObject, SetUpsAndMembers) {
  ASSERT_EQ(SOUND_GetSampleRate(1, TAP_L1), 8000.0);
  double x = 0.0;
  EXPECT_EQ(Eval("pam1(1000, MSK 50).phase", &x), 0);
  EXPECT_EQ(Meter(1).mode, PAM_MODE_MSK);
  EXPECT_EQ(Meter(1).freq_nominal, 1000.0);
  EXPECT_EQ(Meter(1).bandwidth, 75.0);  // 1.5 x the line spacing
  EXPECT_EQ(Meter(1).msk_shift, 50.0);
  EXPECT_EQ(Meter(1).avg_time, 10.0);
  EXPECT_EQ(SoundModule.PhaseAmplMeterTaps[1].load(), 1);

  EXPECT_EQ(Eval("pam.ampl", &x), 0);  // meter 0 without a set-up
  EXPECT_EQ(x, -999.0);
  EXPECT_EQ(Eval("pam(1200, 50)"), CLI_ERR_COMPONENT_MISSING);  // but the meter is set up
  EXPECT_EQ(Meter(0).mode, PAM_MODE_CW);
  EXPECT_EQ(Meter(0).freq_nominal, 1200.0);

  EXPECT_EQ(Eval("pam3(500, CW 2, 20, R5R5).freq"), 0);
  EXPECT_EQ(Meter(3).avg_time, 20.0);
  EXPECT_EQ(SoundModule.PhaseAmplMeterTaps[3].load(), 4 | 0x100);  // "R5R5" reads as a pair
  EXPECT_EQ(Eval("pam4(500, 2, 10, L1R1).freq"), 0);
  EXPECT_EQ(SoundModule.PhaseAmplMeterTaps[4].load(), 257);
  EXPECT_EQ(Eval("pam5(500, 2, 10, Q1).freq"), 0);  // unknown: the meter is not fed
  EXPECT_EQ(SoundModule.PhaseAmplMeterTaps[5].load(), -1);

  UConfig.Sdr.NcoFreqHz = 7000000;
  SoundModule.SdrNcoFrequency = 7000000;
  EXPECT_EQ(Eval("pam6(rf:7001000, 5).freq"), 0);
  EXPECT_EQ(Meter(6).freq_nominal, 1000.0);

  struct Case {
    const char* text;
    int error;
  } errors[] = {
      {"pam(1000).freq", CLI_ERR_ARG_MISSING},
      {"pam(1000, 50", CLI_ERR_PARENTHESIS},
      {"pam(1000, 50, 10, ).freq", CLI_ERR_ARG_MISSING},
      {"pam.peak[10].f", CLI_ERR_ARRAY_INDEX},
      {"pam.peak[2].x", CLI_ERR_ARG_MISSING},
      {"pam.volume", CLI_ERR_COMPONENT_MISSING},
      {"pam(1/0, 5).freq", CLI_ERR_DIV_BY_ZERO},
      {"pam.phase(2", CLI_ERR_PARENTHESIS},
      {"pam.aspec[500]", CLI_ERR_ARRAY_INDEX},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Eval(c.text), c.error);
  }
  EXPECT_EQ(Eval("pam.peak[2].i", &x), 0);
  EXPECT_EQ(Eval("pam.aspec[499]", &x), 0);  // 1200 Hz, 50 Hz wide, 10 s: 500 bins of 0.1 Hz
}

// A 1000.02 Hz tone of the test generator through the chain's tap L1: the meter measures it from
// its second block of 10 s on.
TEST_F(PamObject, MeasuresAGeneratorToneAtTapL1) {
  double x = 0.0;
  ASSERT_EQ(Eval("pam(1000, CW 1, 10, L1).freq", &x), 0);
  ASSERT_EQ(Meter(0).N, 80000);
  T_FunctionGeneratorConfig& g = UConfig.Generator.Generators[0];
  g = {1000.02, 0.5, 1, 0, 0, 0};
  UConfig.Generator.Generators[1].Enabled = 0;
  UConfig.Generator.Generators[2].Enabled = 0;
  UConfig.Generator.NoiseOn = 0;
  std::vector<float> samples(8000);
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = 8000;
  ci.NrSamplePoints = 8000;
  ci.FullScaleValue = 1.0;
  for (int second = 0; second < 30; ++second) {
    ci.SampleIndex = static_cast<int64_t>(second) * 8000;
    ci.UnixDateAndTime = 1.7e9L + second;
    TestGen_GenerateBlock(samples.data(), nullptr, &ci);
    Chain_DeliverToTap(TAP_L1, samples.data(), 0, nullptr, &ci, nullptr);
    if (second == 19 || second == 29) {
      ASSERT_EQ(Eval("pam.freq", &x), 0);
      EXPECT_NEAR(x, 1000.02, 0.001) << second;
    }
  }
  EXPECT_EQ(Eval("pam.peak[0].f", &x), 0);
  EXPECT_NEAR(x, 1000.02, 0.001);
}

// Set-ups from the interpreter's thread while the sound thread feeds the meter.
TEST_F(PamObject, SetUpsWhileTheMeterIsFed) {
  ASSERT_EQ(Eval("pam(1000, CW 5, 1, L1).freq"), 0);
  std::atomic<bool> stop{false};
  std::thread feeder([&stop] {
    std::vector<float> samples(800, 0.25f);
    T_ChunkInfo ci;
    ChunkInfo_Init(&ci);
    ci.PrecSamplingRate = 8000;
    ci.NrSamplePoints = 800;
    ci.FullScaleValue = 1.0;
    while (!stop.load()) {
      const int tap = SoundModule.PhaseAmplMeterTaps[0].load();
      if (tap > 0) PhaseAmplMeter_ProcessSamples(&Meter(0), samples.data(), nullptr, &ci);
      ci.SampleIndex += 800;
    }
  });
  for (int i = 0; i < 60; ++i) {
    const char* setups[] = {"pam(1000, CW 5, 1, L1).freq", "pam(1500, MSK 20, 2, L1).ampl",
                            "pam(900, CW 3, 1, Q1).phase"};
    EXPECT_EQ(Eval(setups[i % 3]), 0);
  }
  stop = true;
  feeder.join();
  // The last set-up named an unknown tap: no rate, so the meter keeps the one before, unfed.
  EXPECT_EQ(SoundModule.PhaseAmplMeterTaps[0].load(), -1);
  EXPECT_EQ(Meter(0).freq_nominal, 1500.0);
}

}  // namespace
