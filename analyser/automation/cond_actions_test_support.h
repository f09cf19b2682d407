// A debugger state of a test's own in place of the runner's, for tests of the conditional
// actions and of the window that shows them.
#pragma once

#include "analyser/automation/cond_actions.h"
#include "analyser/settings/user_config.h"

struct T_TestCondDebugger {
  int flags[CFG_CONDITIONAL_ACTIONS] = {};
  int breakpoints[CFG_CONDITIONAL_ACTIONS] = {};
  int paused = 0, stepRequested = 0, stopRow = -1, lastStepRow = -1, rowsChanged = 0;
  int resultState = 0;

  // Makes this the state the runner, "ca." and the window read and write.
  void Attach() {
    T_CondActionsView& v = CondActionsView;
    v.flags = flags;
    v.breakpoints = breakpoints;
    v.paused = &paused;
    v.stepRequested = &stepRequested;
    v.stopRow = &stopRow;
    v.lastStepRow = &lastStepRow;
    v.rowsChanged = &rowsChanged;
    v.resultState = &resultState;
  }
};
