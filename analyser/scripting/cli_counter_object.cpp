/*
 * Reads the member name at the cursor and stores the matching read-out of the global FreqCounter,
 * as a float or an integer.
 */
#include "analyser/scripting/cli_counter_object.h"

#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/spectrum/freq_counter.h"

int CLI_EvalCounterObject(T_CLI_Context* context, T_CLI_Value* value) {
  const char c = *context->cursor;
  if (c < 'a' || c > 'z') return CLI_ERR_SYNTAX;
  // "x" ends here as an unknown command, while "frequency" passes, matches neither whole word and
  // ends as a syntax error.
  if (c != 'f' && c != 'e') return CLI_ERR_CMD_UNKNOWN;
  if (CLI_MatchKeyword(context, "freq")) {
    if (value == nullptr) return CLI_ERR_READ_ONLY;
    CLI_SetFloatValue(value, FreqCounter_GetFrequency(&FreqCounter, 0));
    return 0;
  }
  if (CLI_MatchKeyword(context, "event_count")) {
    if (value == nullptr) return CLI_ERR_READ_ONLY;
    CLI_SetIntValue(value, FreqCounter_GetEventCount(&FreqCounter, 0));
    return 0;
  }
  return CLI_ERR_SYNTAX;
}
