// The interpreter component "cfg." ("config." in expressions): scripts read and assign the
// settings of the parameter table by name, with an optional index in brackets, and reload the
// user settings with cfg.load("file").
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands on the parameter name. With a value
// a read stores the setting in it; without one only assignments and "load" act. Gives 0 or a
// negative interpreter error code; a request of the HTTP server (slot 16) may not load a file
// (-29).
int CFG_EvaluateCfgObject(T_CLI_Context* context, T_CLI_Value* value);
