/*
 * Drives the due checks and the main timer's step with a clock that stands still until a test
 * moves it. The fixture installs that clock, collects interpreter messages and countdown texts in
 * global lists, and starts each test with zeroed periodic and schedule settings. Some tests call
 * the checks directly with chosen seconds, others set wall_ns and counter_ns and call
 * TimedActions_OnMainTimer. Results are read from return values, TA_State, the collected texts and
 * interpreter variables that the executed lines have changed.
 */
#include "analyser/automation/timed_actions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analyser/automation/timed_actions_state.h"
#include "analyser/common/clock_source.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

int64_t wall_ns = 0;
int64_t counter_ns = 0;
std::vector<std::string> messages;
std::vector<std::string> countdowns;

// The lambdas capture nothing, so the readings live in globals. A frequency of 1000000000 makes
// one counter unit a nanosecond, the same unit as the wall clock.
const T_ClockSource kTestClock = {
    [] { return wall_ns; },
    [] { return counter_ns; },
    [] { return int64_t{1000000000}; },
    [](int64_t) { return 0; },
};

constexpr int64_t kDay = 86400;
// A multiple of 86400, so offsets given to At are seconds of the day, and grids of 300, 600, 1800,
// 3600 or 7200 s start at midnight. Hours of 24 and more reach into the next day.
constexpr int64_t kMidnight = 1930262400;  // 2031-03-03 00:00:00 UTC

int64_t At(int h, int m, int s) { return kMidnight + h * 3600 + m * 60 + s; }

// Both clocks move together, as while the timer keeps running.
void Advance_ns(int64_t ns) {
  wall_ns += ns;
  counter_ns += ns;
}

void Copy(char* to, size_t size, const std::string& text) {
  std::snprintf(to, size, "%s", text.c_str());
}

// Gives -1 on an evaluation error too, so the tests expect values of 0 or more.
double Variable(const char* name) {
  T_CLI_Context* context = CLI_GetContext(0, name);
  double value = -1;
  const int error = CLI_EvalDouble(context, &value);
  CLI_ReleaseContext(context);
  return error ? -1 : value;
}

class TimedActionsTest : public ::testing::Test {
 protected:
  // The settings are process-wide, so copies are kept for TearDown. Zeroed periodic settings mean
  // timer off and a window of 0 to 0, the whole day. MsgDisplay 16 is the bit that makes the code
  // under test announce each macro, which Fired depends on.
  void SetUp() override {
    savedUser_ = std::make_unique<T_UserConfig>(UConfig);
    savedMachine_ = std::make_unique<T_MachineConfig>(MConfig);
    messages.clear();
    countdowns.clear();
    CLI_Peers = T_CLI_Peers{};
    CLI_Peers.AddMessageLine = [](const char* text) { messages.push_back(text); };
    TimedActions_Peers.ShowEventCountdown = [](const char* text) { countdowns.push_back(text); };
    wall_ns = kMidnight * 1000000000;
    counter_ns = 5000000000;
    TIM_SetClockSource(&kTestClock);
    CLI_RegisterCommandParts();
    CLI_Init();
    TimedActions_Init();
    std::memset(&UConfig.PeriodicActions, 0, sizeof UConfig.PeriodicActions);
    std::memset(&UConfig.Schedule, 0, sizeof UConfig.Schedule);
    UConfig.Interpreter.MsgDisplay = 16;
    MConfig.SecondsAddedToUTC_for_Display = 0;
  }

  // Takes back the process-wide changes. The periodic handler is removed after every test, though
  // only one test registers it. TA_State is not restored here; SetUp resets it.
  void TearDown() override {
    CLI_RegisterHandler(CLI_HANDLER_PERIODIC, nullptr);
    CLI_Exit();
    CLI_Peers = T_CLI_Peers{};
    TimedActions_Peers = T_TimedActions_Peers{};
    TIM_SetClockSource(nullptr);
    std::memcpy(&UConfig, savedUser_.get(), sizeof UConfig);
    std::memcpy(&MConfig, savedMachine_.get(), sizeof MConfig);
  }

  static void Periodic(double from, double to, double interval) {
    T_PeriodicActionConfig& p = UConfig.PeriodicActions;
    p.Time_From = from;
    p.Time_To = to;
    p.TimeInterval = interval;
    p.TimerActive = 1;
  }

  static void Schedule(const std::vector<std::pair<int, std::string>>& entries) {
    T_ScheduleConfig& s = UConfig.Schedule;
    s.Enabled = 1;
    s.NumEvents = static_cast<int>(entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
      s.Entries[i].Time = entries[i].first;
      Copy(s.Entries[i].ActionCmd, sizeof s.Entries[i].ActionCmd, entries[i].second);
    }
  }

  // Counts announcements, so it needs the macro bit in MsgDisplay. The entry number is one-based
  // as in the message, and the space at the end of the prefix keeps #1 from matching #10.
  static int Fired(int entry) {
    const std::string prefix = "Executing schedule macro #" + std::to_string(entry) + " ";
    int n = 0;
    for (const std::string& m : messages) n += m.rfind(prefix, 0) == 0;
    return n;
  }

 private:
  std::unique_ptr<T_UserConfig> savedUser_;
  std::unique_ptr<T_MachineConfig> savedMachine_;
};

// The seconds at which the due check gives 0, checked once per second from `first` to `last`.
std::vector<int64_t> DueSeconds(int64_t first, int64_t last) {
  // Also expects the out time to be written at every second, including those outside the window
  // where the result is -1.
  std::vector<int64_t> due;
  for (int64_t t = first; t <= last; t++) {
    long double out = 0;
    if (PeriodicActions_CheckDue(t, &out) == 0) due.push_back(t);
    EXPECT_EQ(out, static_cast<long double>(t));
  }
  return due;
}

TEST_F(TimedActionsTest, PeriodicRunsOnTheIntervalsGridInsideItsWindow) {
  Periodic(0, 0, 600);  // the whole day
  EXPECT_EQ(DueSeconds(At(12, 3, 20), At(12, 25, 0)),
            (std::vector<int64_t>{At(12, 10, 0), At(12, 20, 0)}));

  TimedActions_Init();  // a window over midnight
  // Both ends are inclusive, so the expected runs are the nine half hours from 22:00 to 02:00.
  Periodic(22 * 3600, 2 * 3600, 1800);
  std::vector<int64_t> expected;
  for (int64_t t = At(22, 0, 0); t <= At(26, 0, 0); t += 1800) expected.push_back(t);
  EXPECT_EQ(DueSeconds(At(21, 0, 0), At(27, 0, 0)), expected);
  EXPECT_EQ(PeriodicActions_CheckDue(At(21, 59, 59), nullptr), -1);  // no countdown outside
  EXPECT_EQ(PeriodicActions_CheckDue(At(26, 0, 1), nullptr), -1);

  // Due at night while outside the window: fires at the first check inside it, and the next
  // runs count from that second.
  TimedActions_Init();
  Periodic(8 * 3600, 12 * 3600, 7200);
  // This check sets the due time to 06:00, outside the window, where it stays until 08:00:05.
  EXPECT_EQ(PeriodicActions_CheckDue(At(5, 0, 0), nullptr), -1);
  EXPECT_EQ(DueSeconds(At(8, 0, 5), At(12, 0, 0)),
            (std::vector<int64_t>{At(8, 0, 5), At(10, 0, 5)}));
  EXPECT_EQ(PeriodicActions_CheckDue(At(11, 0, 5), nullptr), 3600);

  Periodic(0, 0, 0.5);  // below a second: off
  long double out = -1;
  EXPECT_EQ(PeriodicActions_CheckDue(At(11, 0, 5), &out), -1);
  // The interval is refused before the out time is written, so the -1 set above remains.
  EXPECT_EQ(out, -1);
}

TEST_F(TimedActionsTest, ScheduleEntryFiresOnceWithinFourSecondsAfterItsTime) {
  Schedule({{kDay - 2, "a=1"}, {0, "b=1"}, {2, "c=1"}, {10 * 3600, "d=1"}});
  // Steps through midnight: at 00:00:00 the previous second is 86399, whose distance to the entry
  // at 0 wraps to -1, so that entry counts as just passed.
  for (int64_t t = At(23, 59, 50) - kDay; t <= At(0, 0, 10); t++) Schedule_CheckDue(t);
  EXPECT_EQ(Fired(1), 1);  // 23:59:58
  EXPECT_EQ(Fired(2), 1);  // 00:00:00, just after 23:59:59
  EXPECT_EQ(Fired(3), 1);  // 00:00:02
  EXPECT_EQ(Fired(4), 0);

  // A jump forward by 10 s over its time: no run.
  Schedule_CheckDue(At(9, 59, 55));
  // Now 5 s past the entry, the first value that the exclusive limit of 5 refuses.
  Schedule_CheckDue(At(10, 0, 5));
  EXPECT_EQ(Fired(4), 0);

  // The first check after start at 10:00:02 does not run the entry of 10:00:00.
  TimedActions_Init();
  Schedule_CheckDue(At(10, 0, 2));
  Schedule_CheckDue(At(10, 0, 3));
  EXPECT_EQ(Fired(4), 0);
  EXPECT_EQ(Schedule_CheckDue(At(10, 0, 4)), 10 * 3600 + 4);

  UConfig.Schedule.Enabled = 0;
  EXPECT_EQ(Schedule_CheckDue(At(10, 0, 5)), -1);
}

TEST_F(TimedActionsTest, ScheduleFailureIsReportedAndTheNextEntryStillRuns) {
  // Both entries share one time, so a single check runs them in list order and the failing first
  // one must not end the loop.
  Schedule({{60, "no_such_statement(1"}, {60, "ok=1"}});
  Schedule_CheckDue(At(0, 0, 59));
  Schedule_CheckDue(At(0, 1, 0));
  EXPECT_EQ(Fired(1), 1);
  EXPECT_EQ(Fired(2), 1);
  int errors = 0;
  for (const std::string& m : messages) errors += m.rfind("Error in schedule macro #1 : ", 0) == 0;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(Variable("ok"), 1);
}

TEST_F(TimedActionsTest, NextScheduleEntryAndTheCountdown) {
  struct Case {
    int entry;
    int seconds;        // secondsToNextSchedule
    const char* shown;  // the status text, or null
  };
  // All cases tick at 09:05:00. The entry at 10:40 is 5700 s away, inside the 5940 s horizon but
  // beyond the 3540 s that are shown; the one at 10:45 is 6000 s away and is not even recorded.
  const Case cases[] = {
      {9 * 3600 + 50 * 60, 2700, "Event in 45 min"},
      {10 * 3600 + 40 * 60, 5700, nullptr},  // recorded, too far to show
      {10 * 3600 + 45 * 60, -1, nullptr},    // no candidate
      {9 * 3600 + 5 * 60 + 30, 30, "Event in 30 sec"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TimedActions_Init();
    countdowns.clear();
    Schedule({{c.entry, "x=1"}});
    wall_ns = At(9, 5, 0) * 1000000000;
    TimedActions_OnMainTimer();
    EXPECT_EQ(TA_State.secondsToNextSchedule, c.seconds);
    EXPECT_EQ(TA_State.nextScheduleEntry, c.seconds < 0 ? -1 : 0);
    // Asserted rather than expected, because countdowns[0] is read next.
    ASSERT_EQ(countdowns.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(countdowns[0], c.shown);
    }
  }
}

// 48 hours of 10-ms ticks from midnight (and one second more): each entry runs once a day, the
// periodic lines on their hour grid from 01:00:00 on (they see the second they became due as
// "now").
TEST_F(TimedActionsTest, TwoDaysOfTicksRunEveryActionOnItsTime) {
  Schedule({{6 * 3600, "inc(a)"}, {kDay - 1, "inc(b)"}});
  Periodic(0, 0, 3600);
  Copy(UConfig.PeriodicActions.Actions[0], 2048, "inc(p)");
  // Adds up how far now lies past the full hour at each run. The remainders are never negative, so
  // a sum of 0 means that every run saw an exact hour.
  Copy(UConfig.PeriodicActions.Actions[1], 2048, "offgrid=offgrid+(now-3600*int(now/3600))");
  UConfig.Interpreter.MsgDisplay = 0;
  // Starting 5 ms after midnight keeps the ticks off the exact second boundaries. The first
  // periodic check falls on the grid and so sets the due time to 01:00:00; the extra second at the
  // end brings in the 48th run, at 48:00:00.
  wall_ns = (kMidnight * 1000000000) + 5000000;
  for (int64_t tick = 0; tick < (48 * 3600 + 1) * 100; tick++) {
    TimedActions_OnMainTimer();
    Advance_ns(10000000);
  }
  EXPECT_EQ(Variable("a"), 2);
  EXPECT_EQ(Variable("b"), 2);
  EXPECT_EQ(Variable("p"), 48);
  EXPECT_EQ(Variable("offgrid"), 0);
}

// A held-up timer still runs the entry passed meanwhile; a jump of the wall clock alone does not.
TEST_F(TimedActionsTest, HeldUpTimerCatchesUpButAClockJumpDoesNot) {
  struct Case {
    const char* what;
    int64_t wallStep_ns, counterStep_ns;
    int fired;
  };
  // The first tick is at 11:59:59.5, and the entry's time is 12:00:00. After 5.5 s the entry is 5
  // s late, and the wall step of 6 raises the limit to 7, so it runs. A step of 61 is over the 60
  // s allowance. In the last case the wall moves 10 s and the counter 0.01 s, so the limit stays
  // at 5 and the entry, 9 s late, is skipped.
  const Case cases[] = {
      {"held up 5 s", 5500000000, 5500000000, 1},
      {"held up 61 s", 61000000000, 61000000000, 0},
      {"wall clock set 10 s on", 10000000000, 10000000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimedActions_Init();
    messages.clear();
    Schedule({{12 * 3600, "x=1"}});
    wall_ns = At(11, 59, 59) * 1000000000 + 500000000;
    TimedActions_OnMainTimer();
    wall_ns += c.wallStep_ns;
    counter_ns += c.counterStep_ns;
    TimedActions_OnMainTimer();
    EXPECT_EQ(Fired(1), c.fired);
  }
}

// Uses context slot 3, the one the timed lines run in.
int RunStatement(const char* text) {
  T_CLI_Context* context = CLI_GetContext(3, text);
  const int result = CLI_ExecuteLine(context);
  CLI_ReleaseContext(context);
  return result;
}

TEST_F(TimedActionsTest, PeriodicComponentStartsAndStops) {
  TimedActions_RegisterComponent();
  Periodic(0, 0, 600);
  UConfig.PeriodicActions.TimerActive = 0;
  wall_ns = At(12, 3, 20) * 1000000000;
  struct Case {
    const char* line;
    int result;
    int active;
    double interval;
  };
  // The cases build on each other: each row's active flag and interval are what the rows before it
  // left, so their order matters. The last three fail in turn on an upper-case letter, on a first
  // letter other than s, and on an unknown word that begins with s.
  const Case cases[] = {
      {"periodic.start(0.5)", CLI_ERR_ILLEGAL_ARG, 0, 600},  // changes nothing
      {"periodic.start(300)", 0, 1, 300},
      {"periodic.stop", 0, 0, 300},
      {"periodic.start", 0, 1, 300},
      {"periodic.Start", CLI_ERR_SYNTAX, 1, 300},
      {"periodic.begin", CLI_ERR_CMD_UNKNOWN, 1, 300},
      {"periodic.sleep", CLI_ERR_SYNTAX, 1, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(RunStatement(c.line), c.result);
    EXPECT_EQ(UConfig.PeriodicActions.TimerActive, c.active);
    EXPECT_EQ(UConfig.PeriodicActions.TimeInterval, c.interval);
  }
  // Started at 12:03:20 with 300 s: the next run on the grid, at 12:05:00.
  EXPECT_EQ(TA_State.nextPeriodicDue, static_cast<double>(At(12, 5, 0)));
  // A check before the due time leaves it in place and gives the seconds left, here from 12:04:00
  // to 12:05:00.
  EXPECT_EQ(PeriodicActions_CheckDue(At(12, 4, 0), nullptr), 60);
}

}  // namespace
