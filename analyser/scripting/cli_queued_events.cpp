/*
 * Keeps the queued times in a fixed array of the interpreter state, where 0 marks a free slot; one
 * function fills slots and the other empties those that fell due.
 */
#include "analyser/scripting/cli_queued_events.h"

#include "analyser/common/clock.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_state.h"

int CLI_QueueEvent(T_CLI_Context* context, void*) {
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_PARENTHESIS;
  double t1 = 0.0;
  double t2 = 0.0;
  if (const int error = CLI_EvalDouble(context, &t1)) return error;
  if (!CLI_SkipComma(context)) return CLI_ERR_ARG_MISSING;
  if (const int error = CLI_EvalDouble(context, &t2)) return error;
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  // With 100 still queued, t1 = 110 and t2 = 10 add nothing. Free slots are skipped, or equal
  // arguments would match their 0.
  for (double t : CLI_State.queuedEventTimes)
    if (t > 0.0 && t == t1 - t2) return CLI_OK;
  for (double& t : CLI_State.queuedEventTimes) {
    if (t <= 0.0) {
      t = t1;
      break;
    }
  }
  return CLI_OK;
}

int CLI_TakeDueQueuedEvent() {
  const double now = TIM_GetCurrentUnixDateAndTime();
  int taken = 0;
  // No early exit: several due events are reported as one.
  for (double& t : CLI_State.queuedEventTimes) {
    if (t > 0.0 && t <= now) {
      t = 0.0;
      taken = 1;
    }
  }
  return taken;
}
