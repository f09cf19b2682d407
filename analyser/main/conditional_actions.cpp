/*
 * Runs the table of conditional actions: it evaluates the rows from top to bottom, executes the
 * actions of those that are true and keeps row flags, debugger position and error count in
 * CondActions. A run first latches the events raised since the previous one, so that its
 * conditions see one fixed set. Breakpoints and single steps work across runs: one run stores
 * iResumeRow and a later one starts there. The window and the suspension test are reached through
 * CondActionsHooks, and a null hook is skipped.
 */
#include "analyser/main/conditional_actions.h"

#include <cstdio>
#include <cstring>

#include "analyser/common/error_history.h"
#include "analyser/main/guards_and_hooks.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/user_config.h"

T_CondActionsState CondActions;
T_CondActionsHooks CondActionsHooks;

namespace {

constexpr int kRows = CFG_CONDITIONAL_ACTIONS;
constexpr int kMaxErrors = 20;
constexpr int kYellow = 0x00FFFF;
constexpr int kLightRed = 0xBFBFFF;

bool Suspended() {
  return CondActions.pLastContext && CondActionsHooks.IsSuspended &&
         CondActionsHooks.IsSuspended(CondActions.pLastContext);
}
bool WindowVisible() { return CondActionsHooks.WindowVisible && CondActionsHooks.WindowVisible(); }

// A row counts as unused when its first character is a blank, a control character, the terminating
// zero or beyond ASCII. A leading space is thus enough to switch a row off.
bool BlankCondition(const char* c) {
  const unsigned char first = static_cast<unsigned char>(c[0]);
  return first <= ' ' || first > 127;
}

void LatchEvents() {
  T_CondActionsState& s = CondActions;
  for (int e = 0; e < COND_EVENTS; ++e) {
    // Moving and clearing in one step makes an event last for one run; an event raised by an
    // action during the run is seen by the next.
    s.Previous[e] = s.Current[e];
    s.Current[e] = 0;
  }
  T_CLI_RunnerFlags& f = CLI_RunnerFlags;
  f.else_flag = 0;
  f.continuation = 0;
  f.initialising = s.Previous[COND_EVENT_INITIALISING];
  f.terminating = s.Previous[COND_EVENT_TERMINATING];
  f.replay_started = s.Previous[COND_EVENT_REPLAY_STARTED];
  f.new_spectrum = s.Previous[COND_EVENT_NEW_SPECTRUM];
  f.new_strip = s.Previous[COND_EVENT_NEW_STRIP];
}

void ReportActionError(int row, T_CLI_Context* context, int e, int* flags) {
  T_CondActionsState& s = CondActions;
  char text[256];
  std::snprintf(text, sizeof text, "%s in reaction[%d]", CLI_ErrorCodeToString(context, e),
                row + 1);
  if (context->token_start && context->token_start[0]) {
    const size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof text - used, ", near %s", context->token_start);
  }
  // Bit 0x20 mutes a row after its first logged error until its action succeeds or its condition
  // is blanked. The 20th error is still logged and is followed by the closing notice.
  if (!(*flags & 0x20) && s.iErrorCount < kMaxErrors) {
    ++s.iErrorCount;
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, 0, "%s", text);
    if (s.iErrorCount == kMaxErrors)
      ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, 0,
                              "Won't show more errors from the 'Conditional Actions' now.");
  }
  *flags |= 0x20;
  if (WindowVisible()) {
    if (CondActionsHooks.ShowResult) CondActionsHooks.ShowResult(text, kLightRed);
    s.iDebuggerState = 6;
  }
}

// The next row whose condition is true, searched cyclically after `row`; -1 none.
int NextTrueRow(int row) {
  // The search ends with the row itself: from row 198 of 200 it tries 199, 0, 1 and so on up to
  // 198.
  for (int k = 1; k <= kRows; ++k) {
    const int r = (row + k) % kRows;
    const char* c = UConfig.ConditionalActions.If[r];
    if (BlankCondition(c)) continue;
    // Works on a copy, so looking ahead does not alter the stored flags of the rows.
    int32_t flags = CondActions.Flags[r];
    if (SpecMain_EvalConditionalActionCondition(r, c, &flags)) return r;
  }
  return -1;
}

}  // namespace

void ConditionalActions_RaiseEvent(int event) {
  if (event >= 0 && event < COND_EVENTS) CondActions.Current[event] = 1;
}

void ConditionalActions_ClearEvent(int event) {
  if (event >= 0 && event < COND_EVENTS) CondActions.Current[event] = 0;
}

void RunConditionalActions() {
  T_CondActionsState& s = CondActions;
  LatchEvents();
  if (Suspended()) return;
  ++s.iRuns;
  s.iSuspendedRow = -1;
  int start = 0;
  bool resuming = false;
  // The resume row is used up here. While paused without a step request, the run starts at row 0
  // and refreshes conditions and flags but executes no action.
  if (s.iResumeRow >= 0 && s.iResumeRow < kRows && (s.fSingleStep || !s.fPaused)) {
    start = s.iResumeRow;
    s.iResumeRow = -1;
    resuming = true;
  }
  T_CLI_RunnerFlags& f = CLI_RunnerFlags;
  for (int row = start; row < kRows; ++row) {
    const char* condition = UConfig.ConditionalActions.If[row];
    int32_t flags = s.Flags[row];
    if (BlankCondition(condition)) {
      flags = 0;
    } else {
      const bool r = SpecMain_EvalConditionalActionCondition(row, condition, &flags);
      if (Suspended()) {
        s.iSuspendedRow = row;
        return;
      }
      // A step without a stored row takes the first true row it meets.
      if (r && s.fSingleStep && !resuming) resuming = true;
      // A resumed row executes its action even if its condition has become false in the meantime.
      if (!r && !resuming) {
        flags &= ~0x1;
        f.else_flag = 1;
        f.continuation = 0;
      } else {
        flags |= 0x1;
        f.else_flag = 0;
        f.continuation = 1;
        // The row's action is held back, not lost: the next run that may resume starts here with
        // `resuming` set, which skips this test. The rest of the current run evaluates conditions
        // only.
        if (s.Breakpoint[row] && !s.fPaused && !resuming) {
          s.iResumeRow = row;
          s.fPaused = 1;
          if (WindowVisible() && s.iDebuggerState != 6) {
            char text[80];
            std::snprintf(text, sizeof text, "Conditional actions hit breakpoint in line %d",
                          row + 1);
            if (CondActionsHooks.ShowResult) CondActionsHooks.ShowResult(text, kYellow);
            s.iDebuggerState = 4;
          }
        }
        if (!s.fPaused || resuming) {
          T_CLI_Context* context = CLI_GetContext(4, UConfig.ConditionalActions.Then[row]);
          // Stored before execution, so that Suspended() below asks about this very context.
          s.pLastContext = context;
          ++s.iExecuted;
          const int e = CLI_ExecuteLine(context);
          if (e < 0) {
            ReportActionError(row, context, e, &flags);
          } else {
            flags &= ~0x20;
          }
          if (resuming && s.fSingleStep) {
            s.fSingleStep = 0;
            s.iLastStepRow = row;
            // Found after the action has run, because the action can change which conditions are
            // true. The flags are stored here because the return skips the common end of the loop.
            const int next = NextTrueRow(row);
            if (next >= 0) s.iResumeRow = next;
            if (flags != s.Flags[row]) s.fRowsChanged = 1;
            s.Flags[row] = flags;
            return;
          }
        }
      }
      if (Suspended()) {
        s.iSuspendedRow = row;
        s.Flags[row] = flags;
        return;
      }
    }
    if (flags != s.Flags[row]) s.fRowsChanged = 1;
    s.Flags[row] = flags;
    resuming = false;
  }
}

int ConditionalActions_RunAtExit() {
  // Raised before the run, whose latching hands it to the conditions.
  ConditionalActions_RaiseEvent(COND_EVENT_TERMINATING);
  if (!(UConfig.ConditionalActions.Active & 0x3)) return 0;
  RunConditionalActions();
  return 1;
}

void ConditionalActions_RegisterWithPeers() {
  SPECMAIN_Peers.RunExitActions = ConditionalActions_RunAtExit;
}
