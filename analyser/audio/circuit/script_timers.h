// The twenty script timers timer0 .. timer19 that scripts start, poll and acknowledge without
// variables of their own. They are interpreter state: every function here runs in the thread
// that runs scripts (the GUI thread), so they have no lock. All contexts share the timers, and
// they keep their state across scripts; nothing is saved with the settings.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

inline constexpr int SCRIPT_TIMERS = 20;

inline constexpr int SCRIPT_TIMER_ACKNOWLEDGED = 1;  // Flags bit 0: stopped, or a one-shot
                                                     // timer whose expiry was acknowledged

struct T_ScriptTimer {
  int Periodic;     // 1: periodic (set by periodic(t)), 0: one-shot
  int Flags;        // SCRIPT_TIMER_ACKNOWLEDGED: no longer counts as running
  double Interval;  // s, the argument of the last start, restart or periodic
  double Expiry;    // UTC Unix seconds at which the timer becomes due; 0: never started, stopped
};

extern T_ScriptTimer ScriptTimers[SCRIPT_TIMERS];

// All timers to zero (CLI_Init).
void ScriptTimers_Init();
// Nothing to end (CLI_Exit).
void ScriptTimers_Exit();

// The handler of the statement "timer" followed by a digit: the cursor stands on the digit.
// Reads the timer number (one or two digits, above 19 taken as 19), '.' directly behind it
// (else -5) and a member: start(t), stop, restart(t), periodic(t), expired, expired(x), value
// (else -1). Arguments are numeric expressions whose errors are returned unchanged; a missing
// ')' gives -9; a failing evaluation leaves the timer unchanged. With a value (the timer in an
// expression) the value becomes a float at once and receives the member's result on success:
// expired gives 1 for a running, due timer, value the seconds remaining, the others 0.
// "Now" is read once when the evaluation starts.
int ScriptTimers_Eval(T_CLI_Context* context, T_CLI_Value* value);
