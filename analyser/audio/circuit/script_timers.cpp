#include "analyser/audio/circuit/script_timers.h"

#include "analyser/common/clock.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"

T_ScriptTimer ScriptTimers[SCRIPT_TIMERS];

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsRunning(const T_ScriptTimer& timer) {
  return timer.Expiry > 0.0 && (timer.Flags & SCRIPT_TIMER_ACKNOWLEDGED) == 0;
}

bool IsDue(const T_ScriptTimer& timer, double now) { return now > timer.Expiry; }

// The timer number at the cursor: one or two digits, held at the last timer.
int ReadTimerNumber(T_CLI_Context* context) {
  int number = 0;
  for (int i = 0; i < 2 && IsDigit(*context->cursor); i++)
    number = number * 10 + (*context->cursor++ - '0');
  return number < SCRIPT_TIMERS ? number : SCRIPT_TIMERS - 1;
}

// The argument of a member behind its '(' and the closing ')'.
int ReadArgument(T_CLI_Context* context, double* argument) {
  if (const int error = CLI_EvalDouble(context, argument)) return error;
  return CLI_MatchPrefix(context, ")") ? CLI_OK : CLI_ERR_PARENTHESIS;
}

// expired, expired(x): 1 for a running, due timer. A non-zero x acknowledges such a timer: a
// one-shot timer reads 0 until it is started again, a periodic one moves on by one interval.
int Expired(T_CLI_Context* context, T_ScriptTimer& timer, double now, double* result) {
  double acknowledge = 0.0;
  if (CLI_MatchPrefix(context, "(")) {
    if (const int error = ReadArgument(context, &acknowledge)) return error;
  }
  const bool expired = IsRunning(timer) && IsDue(timer, now);
  *result = expired ? 1.0 : 0.0;
  if (!expired || acknowledge == 0.0) return CLI_OK;
  if (!timer.Periodic) {
    timer.Flags |= SCRIPT_TIMER_ACKNOWLEDGED;
    return CLI_OK;
  }
  timer.Expiry += timer.Interval;
  // A timer left behind by more than a period (a script that polled too late) resumes one
  // interval from now, so the next polls see the following period and not a burst of the missed
  // ones.
  if (timer.Expiry < now) timer.Expiry = now + timer.Interval;
  return CLI_OK;
}

// The member at the cursor, applied to the timer; its result in *result.
int EvalMember(T_CLI_Context* context, T_ScriptTimer& timer, double now, double* result) {
  *result = 0.0;
  double t = 0.0;
  if (CLI_MatchPrefix(context, "start(")) {
    if (const int error = ReadArgument(context, &t)) return error;
    const bool due = IsDue(timer, now);
    timer.Periodic = 0;
    timer.Flags = 0;
    timer.Interval = t;
    if (due) timer.Expiry = now + t;  // a timer that is not yet due keeps its expiry
    return CLI_OK;
  }
  if (CLI_MatchPrefix(context, "stop")) {
    timer = T_ScriptTimer{0, SCRIPT_TIMER_ACKNOWLEDGED, 0.0, 0.0};
    return CLI_OK;
  }
  if (CLI_MatchPrefix(context, "restart(")) {
    if (const int error = ReadArgument(context, &t)) return error;
    timer = T_ScriptTimer{0, 0, t, now + t};
    return CLI_OK;
  }
  if (CLI_MatchPrefix(context, "periodic(")) {
    if (const int error = ReadArgument(context, &t)) return error;
    timer.Periodic = 1;
    timer.Flags = 0;
    timer.Interval = t;
    if (timer.Expiry + t < now) timer.Expiry = now + t;  // a running one keeps its phase
    return CLI_OK;
  }
  if (CLI_MatchPrefix(context, "expired")) return Expired(context, timer, now, result);
  if (CLI_MatchPrefix(context, "value")) {
    const double remaining = timer.Expiry - now;
    *result = remaining > 0.0 ? remaining : 0.0;
    return CLI_OK;
  }
  return CLI_ERR_SYNTAX;
}

}  // namespace

void ScriptTimers_Init() {
  for (T_ScriptTimer& timer : ScriptTimers) timer = T_ScriptTimer{};
}

void ScriptTimers_Exit() {}

int ScriptTimers_Eval(T_CLI_Context* context, T_CLI_Value* value) {
  const double now = TIM_GetCurrentUnixDateAndTime();
  if (value) value->type = CLI_TYPE_FLOAT;
  T_ScriptTimer& timer = ScriptTimers[ReadTimerNumber(context)];
  if (*context->cursor != '.') return CLI_ERR_ARG_MISSING;
  context->cursor++;
  double result = 0.0;
  if (const int error = EvalMember(context, timer, now, &result)) return error;
  if (value) CLI_SetFloatValue(value, result);
  return CLI_OK;
}
