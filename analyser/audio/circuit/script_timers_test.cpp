#include "analyser/audio/circuit/script_timers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analyser/audio/circuit/script_test_support.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_value.h"

namespace {

constexpr double kTolerance = 1e-6;  // the test clock read as a double

class ScriptTimersTest : public ScriptTest {
 protected:
  // The value of an expression that must succeed as a float.
  static double Value(const std::string& text) {
    SCOPED_TRACE(text);
    const EvalResult r = Evaluate(text, 13);
    EXPECT_EQ(r.error, CLI_OK);
    EXPECT_EQ(r.type, CLI_TYPE_FLOAT);
    EXPECT_EQ(r.rest, "");
    return r.number;
  }

  static bool SameTimer(const T_ScriptTimer& a, const T_ScriptTimer& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
};

TEST_F(ScriptTimersTest, NumberIsHeldAtTheLastTimer) {
  const struct {
    const char* command;
    int timer;
  } cases[] = {{"timer0.start(5)", 0},
               {"timer7.start(5)", 7},
               {"timer19.start(5)", 19},
               {"timer25.start(5)", 19},
               {"timer09.start(5)", 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    CLI_Init();
    ASSERT_EQ(Run(c.command), CLI_OK);
    for (int i = 0; i < SCRIPT_TIMERS; i++) {
      EXPECT_EQ(ScriptTimers[i].Expiry > 0.0, i == c.timer) << i;
    }
    EXPECT_NEAR(ScriptTimers[c.timer].Expiry, Clock() + 5, kTolerance);
    EXPECT_EQ(ScriptTimers[c.timer].Interval, 5.0);
  }
}

TEST_F(ScriptTimersTest, ErrorsLeaveTheTimerAsItWas) {
  ASSERT_EQ(Run("timer3.periodic(4)"), CLI_OK);
  AdvanceClock(10);  // due, so that a start or restart would change the expiry
  const T_ScriptTimer before = ScriptTimers[3];
  const struct {
    const char* text;
    int error;
  } cases[] = {
      {"timer3 .start(5)", CLI_ERR_ARG_MISSING},  // a blank before the point
      {"timer3start(5)", CLI_ERR_ARG_MISSING},
      {"timer3.begin(5)", CLI_ERR_SYNTAX},
      {"timer3.start 5", CLI_ERR_SYNTAX},  // the member is "start(" as one piece
      {"timer3.start(5", CLI_ERR_PARENTHESIS},
      {"timer3.restart(5 6)", CLI_ERR_SYNTAX},  // the expression's own error
      {"timer3.periodic(1/0)", CLI_ERR_DIV_BY_ZERO},
      {"timer3.start(\"x\")", CLI_ERR_TYPE_CONFLICT},
      {"timer3.expired(1", CLI_ERR_PARENTHESIS},
      {"timer3.expired(nosuchname)", CLI_ERR_FUNC_UNKNOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Evaluate(c.text, 13).error, c.error);
    EXPECT_EQ(Run(c.text), c.error);
    EXPECT_TRUE(SameTimer(ScriptTimers[3], before));
  }
}

TEST_F(ScriptTimersTest, StartKeepsAnExpiryNotYetDueRestartMovesIt) {
  const double t0 = Clock();
  ASSERT_EQ(Run("timer0.start(10)"), CLI_OK);
  AdvanceClock(4);
  ASSERT_EQ(Run("timer0.start(10)"), CLI_OK);
  EXPECT_NEAR(ScriptTimers[0].Expiry, t0 + 10, kTolerance);
  EXPECT_NEAR(Value("timer0.value"), 6.0, kTolerance);
  ASSERT_EQ(Run("timer0.restart(10)"), CLI_OK);
  EXPECT_NEAR(ScriptTimers[0].Expiry, t0 + 14, kTolerance);
  // Once due, start sets a new expiry from now.
  AdvanceClock(10.5);
  ASSERT_EQ(Run("timer0.start(3)"), CLI_OK);
  EXPECT_NEAR(ScriptTimers[0].Expiry, Clock() + 3, kTolerance);
  EXPECT_EQ(ScriptTimers[0].Interval, 3.0);
  // start turns a periodic timer into a one-shot one.
  ASSERT_EQ(Run("timer1.periodic(2)"), CLI_OK);
  ASSERT_EQ(Run("timer1.start(2)"), CLI_OK);
  EXPECT_EQ(ScriptTimers[1].Periodic, 0);
}

TEST_F(ScriptTimersTest, OneShotReadsExpiredUntilAcknowledged) {
  ASSERT_EQ(Run("timer1.start(2)"), CLI_OK);
  EXPECT_EQ(Value("timer1.expired"), 0.0);
  AdvanceClock(2);
  EXPECT_EQ(Value("timer1.expired"), 0.0);  // due only when now is later than the expiry
  AdvanceClock(1);
  for (int i = 0; i < 3; i++) EXPECT_EQ(Value("timer1.expired"), 1.0);
  EXPECT_EQ(Value("timer1.expired(0)"), 1.0);  // 0 does not acknowledge
  EXPECT_EQ(Value("timer1.expired ( 1 )"), 1.0);
  EXPECT_EQ(Value("timer1.expired(1)"), 0.0);
  EXPECT_EQ(Value("timer1.expired"), 0.0);
  EXPECT_EQ(ScriptTimers[1].Flags, SCRIPT_TIMER_ACKNOWLEDGED);
  // Started again it counts afresh.
  ASSERT_EQ(Run("timer1.start(2)"), CLI_OK);
  EXPECT_EQ(Value("timer1.expired"), 0.0);
  AdvanceClock(2.5);
  EXPECT_EQ(Value("timer1.expired(1)"), 1.0);
  // A timer never started is due but not running.
  EXPECT_EQ(Value("timer2.expired(1)"), 0.0);
  EXPECT_EQ(Value("timer2.value"), 0.0);
}

TEST_F(ScriptTimersTest, PeriodicTimerReadsOncePerPeriodWithoutDrift) {
  const double t0 = Clock();
  ASSERT_EQ(Run("timer2.periodic(1)"), CLI_OK);
  int expiries = 0;
  for (int poll = 1; poll <= 100; poll++) {
    SetClock(t0 + poll * 0.1 + 0.05);
    const double remaining = Value("timer2.value");
    EXPECT_GE(remaining, 0.0);
    EXPECT_LE(remaining, 1.0);
    if (Value("timer2.expired(1)") == 1.0) {
      expiries++;
      EXPECT_EQ(poll % 10, 0) << poll;  // the poll just behind each whole second
    }
  }
  EXPECT_EQ(expiries, 10);
  EXPECT_NEAR(ScriptTimers[2].Expiry, t0 + 11, kTolerance);  // still in phase with the start
  // periodic again on a running periodic timer keeps its phase.
  ASSERT_EQ(Run("timer2.periodic(1)"), CLI_OK);
  EXPECT_NEAR(ScriptTimers[2].Expiry, t0 + 11, kTolerance);
  EXPECT_EQ(ScriptTimers[2].Periodic, 1);
}

TEST_F(ScriptTimersTest, PeriodicTimerFarBehindResumesFromNow) {
  ASSERT_EQ(Run("timer5.periodic(1)"), CLI_OK);
  AdvanceClock(5.5);  // five periods missed
  const double late = Clock();
  EXPECT_EQ(Value("timer5.expired(1)"), 1.0);
  EXPECT_NEAR(ScriptTimers[5].Expiry, late + 1, kTolerance);
  for (int i = 0; i < 9; i++) {
    AdvanceClock(0.1);
    EXPECT_EQ(Value("timer5.expired(1)"), 0.0) << i;  // no burst of the missed periods
  }
  AdvanceClock(0.15);
  EXPECT_EQ(Value("timer5.expired(1)"), 1.0);
  // periodic on a timer that is due by more than the new interval starts it from now.
  AdvanceClock(7);
  ASSERT_EQ(Run("timer5.periodic(2)"), CLI_OK);
  EXPECT_NEAR(ScriptTimers[5].Expiry, Clock() + 2, kTolerance);
}

TEST_F(ScriptTimersTest, StopReturnsToNeverStartedButForTheFlag) {
  ASSERT_EQ(Run("timer4.periodic(3)"), CLI_OK);
  const EvalResult stop = Evaluate("timer4.stop", 13);
  EXPECT_EQ(stop.error, CLI_OK);
  EXPECT_EQ(stop.type, CLI_TYPE_FLOAT);
  EXPECT_EQ(stop.number, 0.0);
  EXPECT_TRUE(SameTimer(ScriptTimers[4], T_ScriptTimer{0, SCRIPT_TIMER_ACKNOWLEDGED, 0.0, 0.0}));
  EXPECT_EQ(Value("timer4.value"), 0.0);
  AdvanceClock(100);
  EXPECT_EQ(Value("timer4.expired(1)"), 0.0);
  // The commands that set a timer give 0 in an expression too.
  EXPECT_EQ(Value("timer4.start(1)"), 0.0);
  EXPECT_EQ(Value("timer4.restart(1)"), 0.0);
  EXPECT_EQ(Value("timer4.periodic(1)"), 0.0);
}

TEST_F(ScriptTimersTest, ScriptsUseTimersInConditionsAndAcrossContexts) {
  ASSERT_EQ(Run("timer6.start(1) : n = 0"), CLI_OK);
  AdvanceClock(1.5);
  // Another context (a conditional action in slot 4) sees the same timer.
  ASSERT_EQ(Run("n = n + timer6.expired(1)", 4), CLI_OK);
  ASSERT_EQ(Run("n = n + 10 * timer6.expired(1)"), CLI_OK);
  const EvalResult n = Variable("n");
  ASSERT_EQ(n.error, CLI_OK);
  EXPECT_EQ(n.type == CLI_TYPE_INT ? n.integer : n.number, 1);
  // Members after blanks, the no-break space among them.
  EXPECT_EQ(Run("timer6. \xA0restart( 2 )"), CLI_OK);
  EXPECT_NEAR(Value("timer6.value"), 2.0, kTolerance);
  // CLI_Init clears every timer.
  CLI_Init();
  for (const T_ScriptTimer& timer : ScriptTimers) EXPECT_TRUE(SameTimer(timer, T_ScriptTimer{}));
}

}  // namespace
