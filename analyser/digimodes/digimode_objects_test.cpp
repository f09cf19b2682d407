// The interpreter objects digimode (di) and dgps on the running engine: a message sent with
// di.tx by channel 0 and received by channel 1.
#include "analyser/digimodes/digimode_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_value.h"

namespace {

// Gives each test a running engine with both handlers registered, and puts the channel settings
// back afterwards.
class DigimodeObjects : public DigimodeFixture {
 protected:
  void SetUp() override {
    DigimodeFixture::SetUp();
    // Copied before a test can edit the settings and written back as the last step of TearDown, so
    // no edit reaches the next test.
    std::memcpy(saved_, DigimodeConfig, sizeof DigimodeConfig);
    CLI_Init();
    Digimode_RegisterWithInterpreter();
  }
  void TearDown() override {
    // The handlers are taken out while the interpreter still exists, before CLI_Exit.
    CLI_RegisterHandler(CLI_HANDLER_DIGIMODE, nullptr);
    CLI_RegisterHandler(CLI_HANDLER_DGPS, nullptr);
    CLI_Exit();
    DigimodeFixture::TearDown();
    std::memcpy(DigimodeConfig, saved_, sizeof DigimodeConfig);
  }
  // Executes one line as a statement and returns its result. Passing CLI_SLOT_REMOTE as the slot
  // makes the line count as a remote request.
  static int Run(const char* line, int slot = 13) {
    T_CLI_Context* context = CLI_GetContext(slot, line);
    const int result = CLI_ExecuteLine(context);
    CLI_ReleaseContext(context);
    return result;
  }
  // The expression's error; its number or text.
  static int Eval(const char* text, double* x = nullptr, std::string* s = nullptr) {
    T_CLI_Context* context = CLI_GetContext(12, text);
    T_CLI_Value value{};
    // Presets a number, so that x receives a defined value even when the evaluation fails.
    CLI_SetFloatValue(&value, 0.0);
    const int error = CLI_EvalValue(context, &value);
    if (x != nullptr) *x = value.dbl;
    // The text is copied here because the value's string is released on the next line.
    if (s != nullptr && value.type == CLI_TYPE_STRING) *s = value.str;
    CLI_ReleaseValueString(&value);
    return error;
  }

 private:
  T_DigimodeConfig saved_[DIGIMODE_CHANNELS];
};

TEST_F(DigimodeObjects, ParametersOfChannelZero) {
  double x = 0.0;
  // Cleared first, so the 1 expected below must come from the symbol rate assignment.
  DigimodeEngine.config_changed[0] = 0;
  EXPECT_EQ(Run("digimode.symrate=45.45"), 0);
  EXPECT_EQ(Eval("digimode.symrate", &x), 0);
  // Exact comparison is fine, as the double is stored and read back without conversion.
  EXPECT_EQ(x, 45.45);
  EXPECT_EQ(DigimodeConfig[0].symbol_rate, 45.45);
  EXPECT_EQ(DigimodeEngine.config_changed[0].load(), 1);
  EXPECT_EQ(Run("di.freq=1.5k"), 0);
  EXPECT_EQ(DigimodeConfig[0].fc_tx, 1500.0);
  EXPECT_EQ(Digimode_Channel(0)->mode_block.tx_center, 1500.0);
  EXPECT_EQ(Run("di.codeset 7"), 0);  // the assignment operator may be left out
  EXPECT_EQ(DigimodeConfig[0].CodesetNr, 7);
  // Cleared to show that requesting state 2 activates the channel by itself.
  DigimodeConfig[0].Active = 0;
  EXPECT_EQ(Run("di.state=2"), 0);
  EXPECT_EQ(DigimodeConfig[0].Active, 1);
  EXPECT_EQ(Digimode_Channel(0)->mode_block.requested_state, 2);
  // A state outside 0..2 is accepted but ignored, so the earlier request of 2 remains.
  EXPECT_EQ(Run("di.state=5"), 0);
  EXPECT_EQ(Digimode_Channel(0)->mode_block.requested_state, 2);
  EXPECT_EQ(Run("di.rx.count=3"), 0);
  EXPECT_EQ(Eval("di.rx.count", &x), 0);
  EXPECT_EQ(x, 3);

  std::string text;
  EXPECT_EQ(Run("di.rx.text=\"hello\""), 0);
  std::vector<int> codes;
  // Drains the receive FIFO until a negative result says that it is empty.
  for (int c; (c = Digimode_GetRxChar(0)) >= 0;) codes.push_back(c);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 2286);  // the terminal clears its window first
  // Skips the leading control code, which does not fit a char, and compares the rest as text.
  EXPECT_EQ(std::string(codes.begin() + 1, codes.end()), "hello");

  struct Case {
    const char* text;
    int error;
  } cases[] = {
      {"di.x", CLI_ERR_CMD_UNKNOWN},
      {"di.1", CLI_ERR_SYNTAX},
      {"di.cs", CLI_ERR_SYNTAX},
      {"di.rx.speed", CLI_ERR_CMD_UNKNOWN},
      {"di.de.b", CLI_ERR_CMD_UNKNOWN},
      {"di.de.afc.level", CLI_ERR_CMD_UNKNOWN},
      {"dgps[4].sat[1].prc", CLI_ERR_ARRAY_INDEX},
      {"dgps.sat[33].prc", CLI_ERR_ARRAY_INDEX},
      {"dgps.sat[5].xyz", CLI_ERR_FUNC_UNKNOWN},
      {"dgps sat[1].prc", CLI_ERR_COMPONENT_MISSING},
      {"dgps.sat 1", CLI_ERR_BRACED_ARRAY},
  };
  // Covers both ways a name can fail: an unknown first letter or sub-member, and a known first
  // letter whose keyword does not match.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Eval(c.text), c.error);
  }
  // Evaluated without the helper because the test needs the context afterwards, to see which name
  // was recorded as unknown.
  T_CLI_Context* context = CLI_GetContext(12, "dgps[0].sat[5].xyz");
  T_CLI_Value value{};
  EXPECT_EQ(CLI_EvalValue(context, &value), CLI_ERR_FUNC_UNKNOWN);
  EXPECT_STREQ(context->unknown_name, "xyz");
  EXPECT_EQ(Eval("dgps[1].sat[5].prc", &x), 0);
  EXPECT_EQ(x, -9e99);  // no correction received
}

TEST_F(DigimodeObjects, RemoteRequestsMayNotTransmitSwitchOrTune) {
  // Known starting values, so the checks after the loop show that the refusals came before any
  // write.
  DigimodeConfig[0].fc_tx = 1000;
  Digimode_Channel(0)->mode_block.requested_state = 0;
  // Each line is well formed; it gets past parsing and evaluation and fails only at the remote
  // check.
  for (const char* line : {"di.tx(\"CQ\")", "di.state=2", "di.freq=1200", "di.de.afc.freq=900"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Run(line, CLI_SLOT_REMOTE), CLI_ERR_REMOTE_DENIED);
  }
  EXPECT_EQ(DigimodeConfig[0].fc_tx, 1000);
  EXPECT_EQ(Digimode_Channel(0)->mode_block.requested_state, 0);
  EXPECT_EQ(Digimode_Channel(0)->transmitting.load(), 0);
  // The symbol rate is not among the barred members, so the same slot may set it.
  EXPECT_EQ(Run("di.symrate=31.25", CLI_SLOT_REMOTE), 0);
}

// di.tx("CQ CQ") on channel 0 in BPSK31; its audio through channel 1's receiver.
TEST_F(DigimodeObjects, TransmittedTextIsDecodedByAnotherChannel) {
  // Both channels get the same modulation, codeset and centre frequency, without which channel 1
  // could not decode channel 0.
  for (int channel : {0, 1}) {
    T_DigimodeConfig& cfg = DigimodeConfig[channel];
    cfg.Modulation = 8;
    cfg.CodesetNr = 5;
    cfg.fc_rx = cfg.fc_tx = 1500.0;
    cfg.AutoSwitch2Rx = 1;
    cfg.use_afc = 1;
    Restart(channel);
  }
  ASSERT_EQ(Run("di.tx(\"CQ CQ\")"), 0);
  // The statement itself switches the channel to transmit, before any audio block is generated.
  EXPECT_EQ(Digimode_Channel(0)->transmitting.load(), 1);
  const std::vector<float> audio = TransmitUntilFinished(0, rate_, 0.5, 30.0);
  // Confirms that the transmission ran to its end, so the audio holds the whole message.
  ASSERT_EQ(Digimode_Channel(0)->shared.tx_progress, DIGM_TX_FINISHED);
  // Puts one second of silence, rate_ samples, in front of the signal.
  std::vector<float> padded(static_cast<size_t>(rate_), 0.0f);
  padded.insert(padded.end(), audio.begin(), audio.end());
  Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
  const std::string received = ReceiveAll(1, padded, rate_);
  // Searches instead of comparing, since the receiver may put out other characters around the
  // message.
  EXPECT_NE(received.find("CQ CQ"), std::string::npos) << received;
}

}  // namespace
