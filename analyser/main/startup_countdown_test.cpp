// The start-up countdown: step 2 starts the enabled HTTP server with the web receiver's
// configuration from its root folder; step 1 raises every interpreter context's "init" event
// and lets the conditional actions see the "initialising" event without events raised before.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "analyser/audio/circuit/script_flags.h"
#include "analyser/common/safe_string.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/web/owrx_template.h"

namespace {

// Drives the main window's start-up by calling its timer handler directly, so no test waits for
// real time. The settings, keyword table and server are globals shared by all tests, hence the
// clean-up in TearDown.
class StartupCountdown : public MainWindowTest {
 protected:
  void SetUp() override {
    startThread_ = UConfig.SoundThread.StartSoundThread;
    // Cleared before the base SetUp runs, so that the base class already works with the sound
    // thread's start switched off.
    UConfig.SoundThread.StartSoundThread = 0;
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    HttpSrv_Stop();
    for (T_OwrxUserKeyword& entry : OWRX_UserKeywords) entry = T_OwrxUserKeyword{};
    MConfig.HttpServerOptions = 0;
    MainWindowTest::TearDown();
    // Put back last, so that the base TearDown still runs with the value 0.
    UConfig.SoundThread.StartSoundThread = startThread_;
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) form->Timer1Timer();
  }
  // A root folder whose web-receiver configuration names one keyword, the table emptied again,
  // the server on a free port, enabled or not; then the countdown up to step 2.
  int StartUpWithServer(bool enabled) {
    mkdir(data.file("www").c_str(), 0700);
    SafeStrCopy(MConfig.WebPageDir, data.file("www").c_str(), sizeof MConfig.WebPageDir);
    for (T_OwrxUserKeyword& entry : OWRX_UserKeywords) entry = T_OwrxUserKeyword{};
    SafeStrCopy(OWRX_UserKeywords[0].keyword, "RX_TITLE", OWRX_KEYWORD_SIZE);
    SafeStrCopy(OWRX_UserKeywords[0].text, "Meteor station", OWRX_TEXT_SIZE);
    EXPECT_TRUE(OWRX_SaveConfig(data.file("www/qx_webrx_config.txt").c_str()));
    // Emptied once more after saving: a keyword found later can only have come from the file.
    for (T_OwrxUserKeyword& entry : OWRX_UserKeywords) entry = T_OwrxUserKeyword{};
    const int port = FreePort();
    MConfig.HttpPortNr = port;
    MConfig.HttpServerOptions = enabled ? 1 : 0;
    // The eighteenth tick brings the countdown to 2 and does that step's work, so the server's
    // state can be checked on return.
    Ticks(18);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void.
    EXPECT_EQ(form->iStartupCountdown, 2);
    return port;
  }

 private:
  int startThread_ = 0;
};

TEST_F(StartupCountdown, StepOneRaisesTheInitEventsAndStartsTheActionsAfresh) {
  // Cleared first, so that the 0xFFFF expected below must come from step 1.
  ScriptFlagWords[SCRIPT_FLAG_INIT_EVENTS] = 0;
  Ticks(18);
  ASSERT_EQ(form->iStartupCountdown, 2);
  EXPECT_EQ(CLI_EvalExpressionString(8, "event(init)", -1), 0) << "not yet";
  // Raised between the two steps: the next tick has to withdraw the first five and keep the sixth.
  for (const int event :
       {COND_EVENT_TERMINATING, COND_EVENT_NEW_STRIP, COND_EVENT_NEW_SPECTRUM,
        COND_EVENT_REC_STARTED, COND_EVENT_REC_STOPPED, COND_EVENT_REPLAY_STARTED})
    ConditionalActions_RaiseEvent(event);
  // The nineteenth tick takes the countdown from 2 to 1.
  Ticks(1);
  ASSERT_EQ(form->iStartupCountdown, 1);
  EXPECT_EQ(ScriptFlagWords[SCRIPT_FLAG_INIT_EVENTS].load(), 0xFFFF);
  EXPECT_EQ(CLI_EvalExpressionString(8, "event(init)", -1), 1);
  const int* events = CondActions.Current;
  EXPECT_EQ(events[COND_EVENT_INITIALISING], 1);
  for (const int event : {COND_EVENT_TERMINATING, COND_EVENT_NEW_STRIP, COND_EVENT_NEW_SPECTRUM,
                          COND_EVENT_REC_STARTED, COND_EVENT_REC_STOPPED})
    EXPECT_EQ(events[event], 0) << event;
  // Still 1, which shows that the step withdraws chosen events instead of clearing the whole
  // table.
  EXPECT_EQ(events[COND_EVENT_REPLAY_STARTED], 1) << "not one of those withdrawn";
}

TEST_F(StartupCountdown, TheEnabledHttpServerStartsWithTheWebReceiversConfiguration) {
  const int port = StartUpWithServer(true);
  EXPECT_EQ(HttpSrv_GetListenPort(), port);
  EXPECT_STREQ(OWRX_UserKeywords[0].keyword, "RX_TITLE");
  EXPECT_STREQ(OWRX_UserKeywords[0].text, "Meteor station");
}

// The configuration file is written here too, so an unfilled table is due to the disabled server,
// not to a missing file.
TEST_F(StartupCountdown, ADisabledHttpServerLoadsNothing) {
  StartUpWithServer(false);
  EXPECT_EQ(HttpSrv_GetListenPort(), -1);
  EXPECT_STREQ(OWRX_UserKeywords[0].keyword, "");
}

}  // namespace
