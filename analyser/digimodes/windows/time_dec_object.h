// The interpreter's component "time_dec": its one member "time" gives the decoded time of the
// time-signal decoder (Unix seconds), or 0 when nothing was decoded. GUI thread.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

int EvalTimeDecObject(T_CLI_Context* context, T_CLI_Value* value);
