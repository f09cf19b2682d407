// The start-up countdown's step 1: every interpreter context finds its "init" event raised, and
// the conditional actions see the "initialising" event without events raised before it.
#include <gtest/gtest.h>

#include "analyser/audio/circuit/script_flags.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/user_config.h"

namespace {

class StartupCountdown : public MainWindowTest {
 protected:
  void SetUp() override {
    startThread_ = UConfig.SoundThread.StartSoundThread;
    UConfig.SoundThread.StartSoundThread = 0;
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    UConfig.SoundThread.StartSoundThread = startThread_;
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) form->Timer1Timer();
  }

 private:
  int startThread_ = 0;
};

TEST_F(StartupCountdown, StepOneRaisesTheInitEventsAndStartsTheActionsAfresh) {
  ScriptFlagWords[SCRIPT_FLAG_INIT_EVENTS] = 0;
  Ticks(18);
  ASSERT_EQ(form->iStartupCountdown, 2);
  EXPECT_EQ(CLI_EvalExpressionString(8, "event(init)", -1), 0) << "not yet";
  for (const int event :
       {COND_EVENT_TERMINATING, COND_EVENT_NEW_STRIP, COND_EVENT_NEW_SPECTRUM,
        COND_EVENT_REC_STARTED, COND_EVENT_REC_STOPPED, COND_EVENT_REPLAY_STARTED})
    ConditionalActions_RaiseEvent(event);
  Ticks(1);
  ASSERT_EQ(form->iStartupCountdown, 1);
  EXPECT_EQ(ScriptFlagWords[SCRIPT_FLAG_INIT_EVENTS].load(), 0xFFFF);
  EXPECT_EQ(CLI_EvalExpressionString(8, "event(init)", -1), 1);
  const int* events = CondActions.Current;
  EXPECT_EQ(events[COND_EVENT_INITIALISING], 1);
  for (const int event : {COND_EVENT_TERMINATING, COND_EVENT_NEW_STRIP, COND_EVENT_NEW_SPECTRUM,
                          COND_EVENT_REC_STARTED, COND_EVENT_REC_STOPPED})
    EXPECT_EQ(events[event], 0) << event;
  EXPECT_EQ(events[COND_EVENT_REPLAY_STARTED], 1) << "not one of those withdrawn";
}

}  // namespace
