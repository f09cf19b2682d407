// The periodic action (up to 20 lines run together at a fixed interval inside a daily window) and
// the schedule (entries run once a day at their time), and the main timer's step that checks both
// on every tick. All lines run in context slot 3. GUI thread only.
#pragma once

#include <cstdint>

struct T_CLI_Context;
struct T_CLI_Value;

// What the main window shows of the step: its clock once per new display second, and the
// countdown to the next timed event in its status field.
struct T_TimedActions_Peers {
  void (*DisplaySecondChanged)(int64_t displaySeconds) = nullptr;
  void (*ShowEventCountdown)(const char* text) = nullptr;
  // The periodic-actions window's schedule result field, while the window is visible.
  void (*ShowScheduleError)(const char* text) = nullptr;
  // "periodic.start" and "periodic.stop" switched the periodic action (the window's box and
  // interval follow while it is visible).
  void (*PeriodicSwitched)() = nullptr;
};
extern T_TimedActions_Peers TimedActions_Peers;

// Resets the due checks (as at program start).
void TimedActions_Init();

// 0 when the periodic action is due at `now` (whole UTC Unix seconds), the seconds until it is
// due, or -1 when it is off or now lies outside its daily window. Writes now into the out time
// when one is given and the interval is at least 1.
int32_t PeriodicActions_CheckDue(int64_t now, long double* outTime);

// Runs every schedule entry whose time was passed since the previous check, at most 4 s ago;
// gives the second of the day, or -1 when the schedule is off.
int32_t Schedule_CheckDue(int64_t displaySeconds);

// The same, with entries passed up to `lateSeconds` - 1 seconds ago still run (at least 5).
int32_t Schedule_CheckDueWithin(int64_t displaySeconds, int lateSeconds);

// The interpreter component "periodic": "start", optionally with an interval in parentheses (at
// least 1 s), aligns the next run to the interval's grid and switches the periodic action on;
// "stop" switches it off. Acts on the live settings; gives no value.
int PeriodicActions_EvalComponent(T_CLI_Context* context, T_CLI_Value* value);

// Registers the component's handler with the interpreter.
void TimedActions_RegisterComponent();

// The main timer's tick: reads the clocks, reports a new display second, runs the due schedule
// entries and periodic lines, and shows the countdown to the next event. A tick that comes late
// because the timer was held up (the monotonic clock moved with the wall clock, by at most 60 s)
// still runs the entries passed meanwhile; a jump of the wall clock alone does not.
void TimedActions_OnMainTimer();
