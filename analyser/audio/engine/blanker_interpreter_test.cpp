// The interpreter object enb. on the program's I/Q impulse blanker.
#include "analyser/audio/engine/blanker_interpreter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/dsp/filters/iq_impulse_blanker.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/settings/user_config.h"
#include "analyser/signal/chunk_info.h"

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
  const T_BlackboxConfig& first = UConfig.Blackbox[0];
  struct Case {
    const char* line;
    const char* read;
    double value;
    const double* setting;  // where the value is kept; null: the blanker's statistic
  } cases[] = {
      {"enb.tv=0.001", "enb.tv", 0.001, &first.NbPreTriggerTime},
      {"enb.tn := 2e-3", "enb.tn", 0.002, &first.NbPostTriggerTime},
      {"enb.tl=900", "enb.tl", 900, &first.EVE_NB_TrigLevel},
      {"enb.pcnt=12.5", "enb.pcnt", 12.5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Run(c.line), 0);
    EXPECT_DOUBLE_EQ(CLI_EvalExpressionString(0, c.read, -1), c.value);
    EXPECT_DOUBLE_EQ(c.setting != nullptr ? *c.setting : IqImpulseBlanker().pcnt.load(), c.value);
  }
  EXPECT_EQ(Run("enb.tv"), 0);  // without an assignment nothing happens
  EXPECT_EQ(first.NbPreTriggerTime, 0.001);
  T_CLI_Context* context = CLI_GetContext(0, "enb.level=1");
  EXPECT_EQ(CLI_ExecuteLine(context), CLI_ERR_FUNC_UNKNOWN);
  EXPECT_STREQ(context->unknown_name, "enb.level");
  CLI_ReleaseContext(context);
  EXPECT_EQ(Run("enb.tl=1/0"), CLI_ERR_DIV_BY_ZERO);
  EXPECT_EQ(first.EVE_NB_TrigLevel, 900);
  // A settings load or the circuit window changes the setting: enb. reads what they wrote.
  UConfig.Blackbox[0].NbPostTriggerTime = 0.004;
  EXPECT_DOUBLE_EQ(CLI_EvalExpressionString(0, "enb.tn", -1), 0.004);
}

// enb.tv = 0.001 at 8 kHz: once the first stage's black boxes took the settings, a block zeroes
// the 8 samples before a trigger, the trigger and the three after it (the post-trigger time stays
// 0.5 ms: four samples). Black box 1 blanks its real channel.
TEST_F(BlankerObject, APreTriggerTimeOfOneMillisecondZeroesEightSamples) {
  ASSERT_EQ(Run("enb.tv=0.001"), 0);
  UConfig.Blackbox[1].CompType = BLACKBOX_IQ_BLANKER;
  auto left = std::make_unique<tSoundBlackbox>();
  auto right = std::make_unique<tSoundBlackbox>();
  left->ComponentNumber = 55;
  right->ComponentNumber = 56;
  std::memcpy(&left->Config, &UConfig.Blackbox[0], sizeof(T_BlackboxConfig));
  std::memcpy(&right->Config, &UConfig.Blackbox[1], sizeof(T_BlackboxConfig));
  BlackBox_Init(left.get(), 8000);
  BlackBox_Init(right.get(), 8000);
  constexpr int n = 100;
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = 8000;
  ci.NrSamplePoints = n;
  std::vector<float> ones(n, 1.0f), spike(n, 1.0f), out(n);
  spike[50] = 2000.0f;
  const auto block = [&](const std::vector<float>& in) {
    ASSERT_EQ(BlackBox_Process(in.data(), nullptr, out.data(), nullptr, &ci, right.get(), false),
              BLACKBOX_DONE);
  };
  for (int b = 0; b < 3; ++b) block(ones);
  block(spike);
  for (int b = 0; b < 2; ++b) block(ones);  // the spike's block comes out two blocks later
  std::string pattern;
  for (int k = 38; k < 60; ++k) pattern += out[k] == 0.0f ? '0' : '1';
  EXPECT_EQ(pattern, "1111000000000000111111");
}

}  // namespace
