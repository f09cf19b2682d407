// "counter.": freq and event_count of the frequency counter's first channel.
#include "analyser/scripting/cli_component_handlers.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_peers.h"

int CLI_EvalCounterObject(T_CLI_Context* context, T_CLI_Value* value) {
  if (value == nullptr) return CLI_ERR_SYNTAX;
  const char first = *context->cursor;
  if (first < 'a' || first > 'z') return CLI_OK;
  if (first != 'e' && first != 'f') return CLI_ERR_CMD_UNKNOWN;
  if (CLI_MatchKeyword(context, "event_count")) {
    CLI_SetIntValue(value, CLI_Peers.CounterEventCount ? CLI_Peers.CounterEventCount(0) : 0);
  } else if (CLI_MatchKeyword(context, "freq")) {
    CLI_SetFloatValue(value, CLI_Peers.CounterFrequency ? CLI_Peers.CounterFrequency(0) : 0.0);
  }
  return CLI_OK;
}
