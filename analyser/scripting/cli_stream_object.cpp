// "stream": start_input, stop_input of the web-stream client.
#include "analyser/scripting/cli_component_handlers.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_peers.h"

int CLI_EvalStreamObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipSpaces(context);
  const int member = CLI_MatchKeywordList(context, "start_input,stop_input");
  if (member < 0) return CLI_ERR_CMD_UNKNOWN;
  if (CLI_Peers.SetWebStreamStatus != nullptr) CLI_Peers.SetWebStreamStatus(member + 1);
  if (value != nullptr) CLI_SetFloatValue(value, 0.0);
  return CLI_OK;
}
