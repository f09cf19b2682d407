// The script objects bb, ci.osc and trigger, run as command lines and in expressions.
#include "analyser/audio/circuit/circuit_script.h"

#include <gtest/gtest.h>

#include <string>

#include "analyser/audio/circuit/circuit_state.h"
#include "analyser/audio/circuit/script_test_support.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/clock.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/settings/user_config.h"

namespace {

// The objects under test act on global state, so the fixture resets the parts that one test could
// leave behind for the next.
class CircuitScriptTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Circuit_RegisterScriptObjects();
    ClearSampleTimestamps();
    // These values live in the running blocks and not in the configuration, so they are set to
    // zero one by one.
    for (tSoundBlackbox& box : SoundModule.Chain.Boxes) {
      box.AgcGain_dB.store(0.0);
      box.DcEstimate.store(0.0f);
      box.NoiseBlanker.SetAverage(0.0);
    }
  }
  void TearDown() override {
    ClearSampleTimestamps();
    // A time-zone offset left over would shift the local times of later tests.
    TIM_TimeZoneOffset_sec.store(0.0);
    ScriptTest::TearDown();
  }
  // Evaluates an expression that must succeed and be used up to its last character. The empty rest
  // catches a handler that stops too early, and the trace names the expression when a check fails.
  static double Value(const std::string& text) {
    SCOPED_TRACE(text);
    const EvalResult r = Evaluate(text, 13);
    EXPECT_EQ(r.error, CLI_OK);
    EXPECT_EQ(r.rest, "");
    return r.number;
  }
};

// The cases cover index, group, member and keyword errors. They pin that an unknown agc member
// gives a different error from an unknown delay or nbl member.
TEST_F(CircuitScriptTest, CommandsGiveTheirErrorsAndWriteNothingOnAnError) {
  const struct {
    const char* line;
    int result;
  } cases[] = {
      {"bb[4].agc.mode = 1", CLI_ERR_ARRAY_INDEX},
      {"bb[1", CLI_ERR_ARRAY_INDEX},
      {"bb[0].agc.bogus = 1", CLI_ERR_SYNTAX},
      {"bb[0].delay.bogus = 1", CLI_ERR_COMPONENT_UNKNOWN},
      {"bb[0].nbl.bogus", CLI_ERR_COMPONENT_UNKNOWN},
      {"bb[0].delay. = 1", CLI_ERR_COMPONENT_MISSING},
      {"bb[1].dc_offset = 0", CLI_ERR_SYNTAX},
      {"bb[0].agx.mode = 1", CLI_ERR_SYNTAX},
      {"bb[0].zz = 1", CLI_ERR_CMD_UNKNOWN},
      {"bb[0].Agc.mode = 1", CLI_ERR_SYNTAX},
      {"ci.osc[1].phase = 3", CLI_ERR_CMD_UNKNOWN},
      {"ci.osc[1].fre = 3", CLI_ERR_SYNTAX},
      {"ci.osc[2].freq = 1000", CLI_ERR_ARRAY_INDEX},
      {"ci.osc[3].freq = 1000", CLI_ERR_ARRAY_INDEX},
      {"ci.xyz", CLI_ERR_CMD_UNKNOWN},
      {"ci.Osc", CLI_ERR_SYNTAX},
      {"ci.bbx", CLI_ERR_SYNTAX},
      {"trigger.nowx", CLI_ERR_SYNTAX},
      {"trigger.xyz", CLI_ERR_CMD_UNKNOWN},
  };
  // Both settings start at values that none of the lines below would write, so an unwanted write
  // shows in the last two checks.
  UConfig.Blackbox[0].AGCMode = 3;
  UConfig.Circuit.Mixers[1].MixerFrequency = 500.0;
  for (const auto& c : cases) EXPECT_EQ(Run(c.line), c.result) << c.line;
  // The value's own error comes back unchanged.
  const int valueError = Evaluate("1/", 13).error;
  // The two checks below would prove nothing if this expression evaluated without an error.
  ASSERT_LT(valueError, 0);
  EXPECT_EQ(Run("bb[0].agc.mode = 1/"), valueError);
  EXPECT_EQ(Run("ci.osc[1].freq = 1/"), valueError);
  EXPECT_EQ(UConfig.Blackbox[0].AGCMode, 3);
  EXPECT_EQ(UConfig.Circuit.Mixers[1].MixerFrequency, 500.0);
}

TEST_F(CircuitScriptTest, BlackboxMembersReachTheirBlock) {
  // Without brackets the index is 0, so this line reaches the first block.
  EXPECT_EQ(Run("bb.agc.mode = 2"), 0);
  EXPECT_EQ(UConfig.Blackbox[0].AGCMode, 2);
  // The same object is reached through "ci", and the mode is cut from 3.9 to 3, not rounded to 4.
  EXPECT_EQ(Run("ci.bb[1].agc.mode = 3.9"), 0);
  EXPECT_EQ(UConfig.Blackbox[1].AGCMode, 3);
  EXPECT_EQ(Run("blackbox[3].agc.tgt_level := -12.5"), 0);
  EXPECT_EQ(UConfig.Blackbox[3].AGCTargetLevel, -12.5);
  EXPECT_EQ(Run("bb[2].agc.mom_gain = 6"), 0);
  EXPECT_EQ(SoundModule.Chain.Boxes[2].AgcGain_dB.load(), 6.0);
  // Any nonzero number switches the delay on, and the expression then reads 1 and not 0.5.
  EXPECT_EQ(Run("bb[2].delay.enabled = 0.5"), 0);
  EXPECT_NE(UConfig.Blackbox[2].CompType & BLACKBOX_DELAY, 0);
  EXPECT_EQ(Value("bb[2].delay.enabled"), 1.0);
  EXPECT_EQ(Run("bb[2].delay.enabled = 0"), 0);
  EXPECT_EQ(UConfig.Blackbox[2].CompType & BLACKBOX_DELAY, 0);
  EXPECT_EQ(Run("bb[1].delay.feedback_factor = 0.25"), 0);
  EXPECT_EQ(UConfig.Blackbox[1].FeedbackGain, 0.25);
  EXPECT_EQ(Value("bb[1].delay.feedback_factor * 4"), 1.0);
  // The estimate is a float, and -0.125 is exact in binary, so the comparison with a double can be
  // exact.
  SoundModule.Chain.Boxes[1].DcEstimate.store(-0.125f);
  EXPECT_EQ(Run("dc = bb[1].dc_offset"), 0);
  EXPECT_EQ(Variable("dc").number, -0.125);
  EXPECT_EQ(Run("bb[3].nbl.avrg = 0.01"), 0);
  EXPECT_DOUBLE_EQ(SoundModule.Chain.Boxes[3].NoiseBlanker.GetAverage(), 0.01);
  EXPECT_DOUBLE_EQ(Value("bb[3].nbl.avrg_dBfs"),
                   SoundModule.Chain.Boxes[3].NoiseBlanker.GetAverage_dBfs());
  // Repeated at the end to show that the delay writes to block 2 and the writes to other blocks
  // left its gain at 6.
  EXPECT_EQ(Value("bb[2].agc.mom_gain"), 6.0);
}

TEST_F(CircuitScriptTest, OscillatorFrequencyReachesItsConverter) {
  // The first oscillator gets a value of its own, so a write that ignored the index would be
  // noticed.
  UConfig.Circuit.Mixers[0].MixerFrequency = 10.0;
  EXPECT_EQ(Run("ci.osc[1].freq=1000"), 0);
  EXPECT_EQ(UConfig.Circuit.Mixers[1].MixerFrequency, 1000.0);
  EXPECT_EQ(UConfig.Circuit.Mixers[0].MixerFrequency, 10.0);
  EXPECT_EQ(CircuitModule.AppliedLo[1], 1000.0);  // the window does not apply it again
  // The unit scales the number, so 1.5 kHz is stored as 1500.
  EXPECT_EQ(Run("circuit.osc[1].freq = 1.5 kHz"), 0);
  EXPECT_EQ(UConfig.Circuit.Mixers[1].MixerFrequency, 1500.0);
  // Neither index nor equals sign is given: the first oscillator is meant and the number follows
  // directly.
  EXPECT_EQ(Run("ci.osc.freq 250"), 0);
  EXPECT_EQ(UConfig.Circuit.Mixers[0].MixerFrequency, 250.0);
  EXPECT_EQ(Value("ci.osc[1].freq + 1"), 1501.0);
}

TEST_F(CircuitScriptTest, TriggerStampsAreAppendedAndFound) {
  // With no stamps stored the search answers -1.
  EXPECT_EQ(Value("trigger.time(0)"), -1.0);
  EXPECT_EQ(Run("trigger.time(1000.5)"), 0);
  EXPECT_EQ(Run("trigger.time(2000)"), 0);
  EXPECT_EQ(Value("trigger.time(1000)"), 1000.5);
  // The search wants a strictly later stamp, so asking with 1000.5 skips the stamp of that time
  // and finds 2000.
  EXPECT_EQ(Value("trigger.time(1000.5)"), 2000.0);
  EXPECT_EQ(Value("trigger.time(3000)"), -1.0);
  // Without an argument the search starts at 0 and gives the earliest of the two stamps.
  EXPECT_EQ(Value("trigger.time"), 1000.5);
  TIM_TimeZoneOffset_sec.store(3600.0);
  EXPECT_EQ(Run("trigger.time.local(7600)"), 0);  // 4000 UTC
  EXPECT_EQ(Value("trigger.time(3000)"), 4000.0);
  // The search runs from 3000 and finds 4000, and the offset of 3600 is then added.
  EXPECT_EQ(Value("trigger.time.local(3000)"), 7600.0);
  // No stamp lies after 9000, so the answer is -1 plus the offset of 3600.
  EXPECT_EQ(Value("trigger.time.local(9000)"), 3599.0);
  // The published time is set by hand, so the test needs no running sound thread. Its fraction is
  // exact in binary and survives the conversion to double.
  SoundModule.Thread.PublishedUtc.Store(5000.25L);
  EXPECT_EQ(Run("trigger.now"), 0);
  EXPECT_EQ(Value("trigger.time(4000)"), 5000.25);
}

}  // namespace
