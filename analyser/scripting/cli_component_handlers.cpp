/*
 * Binds the handlers to their ids in the component table and decides which requests may change a
 * frequency.
 */
#include "analyser/scripting/cli_component_handlers.h"

#include "analyser/scripting/cli_component_table.h"
#include "analyser/settings/machine_config.h"

// MConfig is read at each call, so a changed server option counts from the next request on; other
// sources pass whatever it holds.
bool CLI_MayTune(const T_CLI_Context* context) {
  return context->source_kind != CLI_SLOT_REMOTE ||
         (MConfig.HttpServerOptions & CLI_HTTP_OPTION_REMOTE_TUNING) != 0;
}

void CLI_RegisterComponentHandlers() {
  CLI_RegisterHandler(CLI_HANDLER_STREAM, CLI_EvalStreamObject);
  CLI_RegisterHandler(CLI_HANDLER_SYSTEM, CLI_EvalSystemObject);
  CLI_RegisterHandler(CLI_HANDLER_COUNTER, CLI_EvalCounterObject);
  CLI_RegisterHandler(CLI_HANDLER_EDIT, CLI_EditVariable);
  CLI_RegisterHandler(CLI_HANDLER_RCT, CLI_EvalRctObject);
  CLI_RegisterHandler(CLI_HANDLER_SDR, CLI_EvalSdrObject);
  CLI_RegisterHandler(CLI_HANDLER_PTT_PORT, CLI_EvalPttPortObject);
}
