// The interpreter object enb. on the program's I/Q impulse blanker.
#include "analyser/audio/engine/blanker_interpreter.h"

#include <gtest/gtest.h>

#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/dsp/filters/iq_impulse_blanker.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/settings/user_config.h"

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

}  // namespace
