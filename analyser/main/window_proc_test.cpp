// The main window's procedure: what it answers, what it leaves alone, and the macro buttons'
// hot keys.
#include "analyser/main/window_proc.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "analyser/main/dde_server.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/user_config.h"

namespace {

class WindowProc : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    StartupState.fTerminating = 0;
    IPC_Init("Audalyx1");
    DdeServer_Init(
        &DdeServer,
        [](platform::ipc::ConnectionId, const platform::ipc::Message&) {
          ++posts;
          return true;
        },
        DdeServer_Callback);
    posts = 0;
  }
  static inline int posts = 0;
};

int64_t Send(uint32_t number, const std::string& data, uint32_t dataWord = 0) {
  platform::ipc::Message frame;
  frame.message = number;
  frame.data_word = dataWord;
  frame.data.assign(data.begin(), data.end());
  T_WindowMessage m;
  m.message = number;
  m.frame = &frame;
  m.connection = 3;
  return MyWindowProc(m);
}

TEST_F(WindowProc, DdeOnlyWhenEnabledAndNothingDuringShutdown) {
  const std::string initiate = std::string("Audalyx") + '\0' + "topic" + '\0';
  UConfig.EnableDDE = 0;
  EXPECT_EQ(Send(WM_DDE_FIRST, initiate), 0);
  EXPECT_EQ(posts, 0) << "with DDE off the server never sees the message";
  UConfig.EnableDDE = 1;
  EXPECT_EQ(Send(WM_DDE_FIRST, initiate), 1);
  EXPECT_EQ(posts, 1);

  uint32_t type = 0;
  std::memcpy(&type, "XXXX", 4);
  EXPECT_EQ(Send(WM_COPYDATA, "x", type), 1);
  StartupState.fTerminating = 1;
  EXPECT_EQ(Send(WM_COPYDATA, "x", type), 0) << "no answer once the shutdown began";
  StartupState.fTerminating = 0;
}

TEST_F(WindowProc, HotKeysRunEveryMacroOfTheirKey) {
  for (T_MacroButton& b : MacroButtons) std::memset(&b, 0, sizeof b);
  MacroButtons[2].Hotkey = 116;
  std::strcpy(MacroButtons[2].Commands, "hk=hk+1");
  MacroButtons[5].Hotkey = 116;
  std::strcpy(MacroButtons[5].Commands, "hk=hk+10");
  MacroButtons[6].Hotkey = 116;
  std::strcpy(MacroButtons[6].Commands, " ");  // nothing to run
  char result[32];
  CLI_EvalToResultText("hk=0", result, sizeof result);
  EXPECT_EQ(CheckMacroButtonHotkeys(nullptr, 116, 1), 1);
  CLI_EvalToResultText("hk", result, sizeof result);
  EXPECT_STREQ(result, "11");
  EXPECT_EQ(WindowProcState.iLastMacroButton, 5);
  EXPECT_EQ(CheckMacroButtonHotkeys(nullptr, 117, 1), 0);
}

}  // namespace
