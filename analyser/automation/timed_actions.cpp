/*
 * Decides on each main-timer tick which command lines are due and hands them to the interpreter.
 * TimedActions_OnMainTimer reads the UTC second, works out how late a schedule entry may be,
 * checks the schedule, then the periodic action, and shows the nearer countdown. The checks keep
 * their memory in TA_State, so a time counts as passed by comparison with the previous check, not
 * by hitting an exact second. The schedule follows display time, the periodic action and its
 * window follow UTC.
 */
#include "analyser/automation/timed_actions.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>

#include "analyser/automation/timed_actions_state.h"
#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

T_TimedActionsState TA_State = {0.0, -1, -1, -1, std::numeric_limits<int64_t>::min(), 0, 0, -1};
T_TimedActions_Peers TimedActions_Peers;

namespace {

constexpr int kContextSlot = 3;
constexpr int kMsgMacros = 16;
constexpr int64_t kDay = 86400;
constexpr int kScheduleLate = 5;        // an entry fires within 4 s after its time
constexpr int kScheduleHorizon = 5940;  // entries further ahead are no candidates
constexpr int kCountdownShown = 3540;
constexpr int64_t kLongestHoldUp = 60;  // s a late tick may still catch up on

bool ShowsMacros() { return (UConfig.Interpreter.MsgDisplay & kMsgMacros) != 0; }

// Folds a difference of two seconds of the day into half a day either way, so times on both sides
// of midnight compare properly: 00:00:01 against 23:59:58 is 1 - 86398 = -86397, which becomes 3.
int64_t Wrap(int64_t x) {
  if (x > kDay / 2) return x - kDay;
  if (x < -kDay / 2) return x + kDay;
  return x;
}

// Both ends belong to the window. With equal ends the second return applies, where every second
// passes one of the two tests, so 0 to 0 means the whole day.
bool InsideWindow(const T_PeriodicActionConfig& p, double secondOfDay) {
  if (p.Time_From < p.Time_To) return p.Time_From <= secondOfDay && secondOfDay <= p.Time_To;
  return secondOfDay >= p.Time_From || secondOfDay <= p.Time_To;
}

// A nowOverride of 0 leaves the context's time as it is; periodic lines pass the tick's second, so
// that all lines of one run get the same time.
int RunLine(const char* line, long double nowOverride) {
  T_CLI_Context* context = CLI_GetContext(kContextSlot, line);
  if (nowOverride > 0) context->now_override = nowOverride;
  const int result = CLI_ExecuteLine(context);
  CLI_ReleaseContext(context);
  return result;
}

void RunScheduleEntry(int i, const char* line) {
  if (ShowsMacros()) CLI_PrintMessage(0, 0, "Executing schedule macro #%d \"%s\"", i + 1, line);
  const int result = RunLine(line, 0);
  if (result < 0) {  // a positive result of a line is no failure
    CLI_PrintMessage(0, 0, "Error in schedule macro #%d : %s", i + 1,
                     CLI_ErrorCodeToString(result));
    if (TimedActions_Peers.ShowScheduleError) {
      char text[320];
      std::snprintf(text, sizeof text, "Error in schedule macro #%d : %s", i + 1,
                    CLI_ErrorCodeToString(result));
      TimedActions_Peers.ShowScheduleError(text);
    }
  }
}

void RunPeriodicLines(long double now) {
  for (const char* line : UConfig.PeriodicActions.Actions) {
    if (line[0] == '\0') continue;
    if (ShowsMacros()) CLI_PrintMessage(0, 0, "Executing periodic macro \"%s\"", line);
    RunLine(line, now);  // failures of periodic lines are not reported
  }
}

// How late a schedule entry may be and still run: more than usual when the tick itself came
// late because the timer was held up, which the monotonic clock confirms; a step of the wall
// clock alone (the clock was set) gives no such allowance.
int ScheduleLateSeconds(int64_t utc) {
  const T_ClockSource& clocks = TIM_GetClockSource();
  const int64_t frequency = clocks.readCounterFrequency();
  const int64_t counter = frequency > 0 ? clocks.readCounter() : 0;
  int late = kScheduleLate;
  // INT64_MIN marks that there is no earlier tick to measure from. The main timer's step stores
  // lastDisplaySecond after this call, so the mark still stands on the first tick.
  if (frequency > 0 && TA_State.lastDisplaySecond != std::numeric_limits<int64_t>::min()) {
    const int64_t wallStep = utc - TA_State.lastUtcSecond;
    const double monotonicStep =
        static_cast<double>(counter - TA_State.lastCounter) / static_cast<double>(frequency);
    // The wall step counts whole seconds and can differ from the real time by almost 1 s, hence
    // the tolerance. From 11:59:59.5 to 12:00:05.0 it is 6 while the counter shows 5.5 s. The
    // limit below is exclusive, so 6 gives 7 and admits entries up to 6 s late.
    const bool heldUp = wallStep > 0 && wallStep <= kLongestHoldUp &&
                        std::fabs(static_cast<double>(wallStep) - monotonicStep) <= 1.5;
    if (heldUp && wallStep + 1 > late) late = static_cast<int>(wallStep + 1);
  }
  TA_State.lastUtcSecond = utc;
  TA_State.lastCounter = counter;
  return late;
}

// Takes the smaller wait, where -1 means no event. A wait of 0 (an action that just ran) shows
// nothing, and an unchanged number is not sent again, so several ticks in one second send one
// text.
void ShowCountdown(int32_t periodic) {
  int32_t n = -1;
  for (int32_t v : {periodic, TA_State.secondsToNextSchedule}) {
    if (v >= 0 && (n < 0 || v < n)) n = v;
  }
  if (n <= 0 || n >= kCountdownShown || n == TA_State.lastCountdown) return;
  TA_State.lastCountdown = n;
  if (!TimedActions_Peers.ShowEventCountdown) return;
  char text[32];
  if (n > 59) {
    // Rounds up: 61 s gives (61 + 59) / 60 = 2 min, 60 s gives 1 min.
    std::snprintf(text, sizeof text, "Event in %d min", (n + 59) / 60);
  } else {
    std::snprintf(text, sizeof text, "Event in %d sec", n);
  }
  TimedActions_Peers.ShowEventCountdown(text);
}

// The member at the cursor when it is the word, which the cursor then leaves behind.
bool TakeWord(T_CLI_Context* context, const char* word) {
  const size_t n = std::strlen(word);
  const char* c = context->cursor;
  if (std::strncmp(c, word, n) != 0) return false;
  // A longer name that only begins with the word is no match, and the cursor then stays where it
  // was.
  if (std::isalnum(static_cast<unsigned char>(c[n])) || c[n] == '_') return false;
  context->cursor = c + n;
  return true;
}

void SkipBlanks(T_CLI_Context* context) {
  while (*context->cursor == ' ' || *context->cursor == '\t') context->cursor++;
}

// Checks a given interval before storing it, so a bad argument leaves the settings and the due
// time untouched. The negated comparisons also refuse NaN.
int StartPeriodic(T_CLI_Context* context) {
  T_PeriodicActionConfig& p = UConfig.PeriodicActions;
  SkipBlanks(context);
  if (*context->cursor == '(') {
    context->cursor++;
    double interval = 0;
    const int error = CLI_EvalDouble(context, &interval);
    if (error) return error;
    SkipBlanks(context);
    if (*context->cursor != ')') return CLI_ERR_PARENTHESIS;
    context->cursor++;
    if (!(interval >= 1)) return CLI_ERR_ILLEGAL_ARG;
    p.TimeInterval = interval;
  }
  if (!(p.TimeInterval >= 1)) return CLI_ERR_ILLEGAL_ARG;
  p.TimerActive = 1;
  const int64_t now = static_cast<int64_t>(TIM_GetCurrentUnixDateAndTime());
  const int64_t whole = static_cast<int64_t>(p.TimeInterval);
  // Rounds now up to the grid of whole seconds: 12:03:20 with 300 s gives 12:05:00. A start
  // exactly on the grid is due at once, unlike the first due time that PeriodicActions_CheckDue
  // computes itself.
  TA_State.nextPeriodicDue = static_cast<double>((now + whole - 1) / whole * whole);
  return 0;
}

}  // namespace

int PeriodicActions_EvalComponent(T_CLI_Context* context, T_CLI_Value*) {
  const char first = *context->cursor;
  if (!std::islower(static_cast<unsigned char>(first))) return CLI_ERR_SYNTAX;
  if (first != 's') return CLI_ERR_CMD_UNKNOWN;
  if (TakeWord(context, "start")) {
    const int result = StartPeriodic(context);
    if (result == 0 && TimedActions_Peers.PeriodicSwitched) TimedActions_Peers.PeriodicSwitched();
    return result;
  }
  if (TakeWord(context, "stop")) {
    UConfig.PeriodicActions.TimerActive = 0;
    if (TimedActions_Peers.PeriodicSwitched) TimedActions_Peers.PeriodicSwitched();
    return 0;
  }
  return CLI_ERR_SYNTAX;
}

void TimedActions_RegisterComponent() {
  CLI_RegisterHandler(CLI_HANDLER_PERIODIC, PeriodicActions_EvalComponent);
}

void TimedActions_Init() {
  TA_State = {0.0, -1, -1, -1, std::numeric_limits<int64_t>::min(), 0, 0, -1};
}

int32_t PeriodicActions_CheckDue(int64_t now, long double* outTime) {
  const T_PeriodicActionConfig& p = UConfig.PeriodicActions;
  const double interval = p.TimeInterval;
  if (!(interval >= 1)) return -1;
  // Without a due time, takes the first grid point after now: at 12:03:20 with 600 s, 200 s of the
  // interval are gone, which gives 12:10:00. Exactly on the grid it is a whole interval later.
  if (!(TA_State.nextPeriodicDue > 0)) {
    const int64_t whole = static_cast<int64_t>(interval);
    TA_State.nextPeriodicDue =
        static_cast<double>(now) + interval - static_cast<double>(now % whole);
  }
  const double secondOfDay = static_cast<double>(now % kDay);
  if (outTime) *outTime = static_cast<long double>(now);
  // Outside the window a due time that has passed is left standing, so that run happens at the
  // first check inside.
  if (!InsideWindow(p, secondOfDay)) return -1;
  const double t = static_cast<double>(now);
  if (t >= TA_State.nextPeriodicDue) {
    TA_State.nextPeriodicDue += interval;
    // Late by a whole interval or more (a gap, or the first check of a window): on from now. A
    // due time equal to now would run the lines again at the next second.
    if (t >= TA_State.nextPeriodicDue) TA_State.nextPeriodicDue = t + interval;
    return 0;
  }
  return static_cast<int32_t>(TA_State.nextPeriodicDue - t);
}

int32_t Schedule_CheckDue(int64_t displaySeconds) {
  return Schedule_CheckDueWithin(displaySeconds, kScheduleLate);
}

int32_t Schedule_CheckDueWithin(int64_t displaySeconds, int lateSeconds) {
  T_ScheduleConfig& schedule = UConfig.Schedule;
  // The second remainder brings negative input into 0 to 86399, where % alone would give a
  // negative second.
  const int64_t s = ((displaySeconds % kDay) + kDay) % kDay;
  // On the first check the previous second equals the current one, so no entry can look as if it
  // had just been passed.
  if (TA_State.lastScheduleSecond < 0) TA_State.lastScheduleSecond = static_cast<int32_t>(s);
  TA_State.nextScheduleEntry = -1;
  TA_State.secondsToNextSchedule = -1;
  if (!schedule.Enabled) return -1;
  if (schedule.NumEvents > CFG_SCHEDULE_ENTRIES) schedule.NumEvents = CFG_SCHEDULE_ENTRIES;
  if (lateSeconds < kScheduleLate) lateSeconds = kScheduleLate;
  for (int i = 0; i < schedule.NumEvents; i++) {
    const T_ScheduleEntry& entry = schedule.Entries[i];
    if (entry.Time < 0) continue;
    const int64_t dNow = Wrap(s - entry.Time);
    const int64_t dPrev = Wrap(TA_State.lastScheduleSecond - entry.Time);
    // Runs an entry when the previous check lay before its time and this one at or after it.
    // lastScheduleSecond moves on after the loop, so another check in the same second does not run
    // it again.
    if (dNow >= 0 && dNow < lateSeconds && dPrev < 0) {
      RunScheduleEntry(i, entry.ActionCmd);
    } else if (dNow > -kScheduleHorizon && dNow < 0) {
      if (TA_State.secondsToNextSchedule < 0 || -dNow < TA_State.secondsToNextSchedule) {
        TA_State.nextScheduleEntry = i;
        TA_State.secondsToNextSchedule = static_cast<int32_t>(-dNow);
      }
    }
  }
  TA_State.lastScheduleSecond = static_cast<int32_t>(s);
  return static_cast<int32_t>(s);
}

void TimedActions_OnMainTimer() {
  const int64_t utc = static_cast<int64_t>(TIM_GetCurrentUnixDateAndTime());
  const int64_t display =
      static_cast<int64_t>(static_cast<double>(utc) + MConfig.SecondsAddedToUTC_for_Display);
  const int late = ScheduleLateSeconds(utc);
  if (display != TA_State.lastDisplaySecond) {
    TA_State.lastDisplaySecond = display;
    if (TimedActions_Peers.DisplaySecondChanged) TimedActions_Peers.DisplaySecondChanged(display);
  }
  // The schedule goes first, so when one of its lines switches the periodic action, the test below
  // sees the change in the same tick.
  if (UConfig.Schedule.Enabled) Schedule_CheckDueWithin(display, late);
  int32_t periodic = -1;
  if (UConfig.PeriodicActions.TimerActive) {
    long double now = 0;
    periodic = PeriodicActions_CheckDue(utc, &now);
    if (periodic == 0) RunPeriodicLines(now);
  }
  ShowCountdown(periodic);
}
