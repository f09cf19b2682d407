// The conditional actions' runner: one run latches the events conditions may test, evaluates the
// 200 rows in order, executes the action of every true row, honours breakpoints and single steps
// of the periodic-actions window's debugger, and reports action errors a bounded number of
// times. The run state stays here for that window. GUI thread.
#pragma once

#include "analyser/settings/automation_settings.h"

struct T_CLI_Context;

inline constexpr int COND_EVENT_INITIALISING = 0;
inline constexpr int COND_EVENT_TERMINATING = 1;
inline constexpr int COND_EVENT_REPLAY_STARTED = 2;
inline constexpr int COND_EVENT_NEW_SPECTRUM = 3;
inline constexpr int COND_EVENT_NEW_STRIP = 4;
inline constexpr int COND_EVENT_REC_STARTED = 5;
inline constexpr int COND_EVENT_REC_STOPPED = 6;
inline constexpr int COND_EVENTS = 7;

struct T_CondActionsState {
  int Flags[CFG_CONDITIONAL_ACTIONS] = {};  // 0x1 true last run, 0x20 error reported
  int Breakpoint[CFG_CONDITIONAL_ACTIONS] = {};
  int iResumeRow = -1;
  int fSingleStep = 0;
  int fPaused = 0;
  int iLastStepRow = -1;
  int iSuspendedRow = -1;
  T_CLI_Context* pLastContext = nullptr;
  int fRowsChanged = 0;
  int iDebuggerState = 1;          // 1 normal, 4 at a breakpoint, 6 error shown
  int iErrorCount = 0;             // action errors logged this run of the program (at most 20)
  int Current[COND_EVENTS] = {};   // set by the sources
  int Previous[COND_EVENTS] = {};  // what the conditions read
  int iRuns = 0;
  int iExecuted = 0;  // actions executed (for tests and the window)
};
extern T_CondActionsState CondActions;

// The periodic-actions window's part: whether it is shown, its result field, the watch value.
// A context counts as suspended while its command waits.
struct T_CondActionsHooks {
  bool (*WindowVisible)() = nullptr;
  void (*ShowResult)(const char* text, int colour) = nullptr;
  void (*ShowWatchValue)(const char* text) = nullptr;
  bool (*IsSuspended)(const T_CLI_Context* context) = nullptr;
};
extern T_CondActionsHooks CondActionsHooks;

void ConditionalActions_RaiseEvent(int event);
// Withdraws an event raised since the last run (an event outside the table changes nothing).
void ConditionalActions_ClearEvent(int event);
void RunConditionalActions();
// The program's exit: raises "terminating" and, while the table is active (bit 0x1 or 0x2 of
// `Active`), runs it once more so that an action can react; 1 when it ran.
int ConditionalActions_RunAtExit();
// The shutdown's entry (the exit run above).
void ConditionalActions_RegisterWithPeers();
