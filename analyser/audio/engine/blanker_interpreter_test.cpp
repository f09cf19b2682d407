// The interpreter object enb. on the program's I/Q impulse blanker.
#include "analyser/audio/engine/blanker_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/dsp/filters/iq_impulse_blanker.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"

namespace {

class BlankerObject : public EngineSettingsTest {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    CLI_RegisterCommandParts();  // statement keywords inside expressions
    SOUND_RegisterWithPeers();
  }
  void TearDown() override {
    CIqImpulseBlanker& b = IqImpulseBlanker();
    b.tv = 0.0005;
    b.tn = 0.0005;
    b.tl = 1500.0;
    b.pcnt = 0.0;
    CLI_Peers.EvalEnbObject = nullptr;
    EngineSettingsTest::TearDown();
  }
  static int Run(const char* line) {
    T_CLI_Context* context = CLI_GetContext(0, line);
    const int result = CLI_ExecuteLine(context);
    CLI_ReleaseContext(context);
    return result;
  }
};

TEST_F(BlankerObject, ReadsAndSetsTheBlankersParameters) {
  struct Case {
    const char* line;
    const char* read;
    double value;
  } cases[] = {
      {"enb.tv=0.001", "enb.tv", 0.001},
      {"enb.tn := 2e-3", "enb.tn", 0.002},
      {"enb.tl=900", "enb.tl", 900},
      {"enb.pcnt=12.5", "enb.pcnt", 12.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Run(c.line), 0);
    EXPECT_DOUBLE_EQ(CLI_EvalExpressionString(0, c.read, -1), c.value);
  }
  EXPECT_EQ(Run("enb.tv"), 0);  // without an assignment nothing happens
  EXPECT_EQ(IqImpulseBlanker().tv.load(), 0.001);
  T_CLI_Context* context = CLI_GetContext(0, "enb.level=1");
  EXPECT_EQ(CLI_ExecuteLine(context), CLI_ERR_FUNC_UNKNOWN);
  EXPECT_STREQ(context->unknown_name, "enb.level");
  EXPECT_EQ(Run("enb.tl=1/0"), CLI_ERR_DIV_BY_ZERO);
  EXPECT_EQ(IqImpulseBlanker().tl.load(), 900);
}

// enb.tv = 0.001 at 8 kHz: the next block zeroes the 8 samples before a trigger, the trigger and
// the three after it (the post-trigger time stays 0.5 ms: four samples).
TEST_F(BlankerObject, APreTriggerTimeOfOneMillisecondZeroesEightSamples) {
  ASSERT_EQ(Run("enb.tv=0.001"), 0);
  constexpr int n = 100;
  std::vector<float> ones(n, 1.0f), out(n);
  for (int b = 0; b < 3; ++b)
    NoiseBlanker_ProcessIQ(IQB_CHANNEL_REAL, 8000, ones.data(), out.data(), n);
  std::vector<float> spike = ones;
  spike[50] = 2000.0f;
  NoiseBlanker_ProcessIQ(IQB_CHANNEL_REAL, 8000, spike.data(), out.data(), n);
  std::string pattern;
  for (int b = 0; b < 2; ++b) {  // the spike's block comes out two blocks later
    NoiseBlanker_ProcessIQ(IQB_CHANNEL_REAL, 8000, ones.data(), out.data(), n);
  }
  for (int k = 38; k < 60; ++k) pattern += out[k] == 0.0f ? '0' : '1';
  EXPECT_EQ(pattern,
            "111100000000000011111"
            "1");
}

}  // namespace
