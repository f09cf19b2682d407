// The interpreter object `fmarker`: fmarker[n].freq and fmarker[n].name of the programmable
// frequency markers 1 .. 40 (default 1), read in expressions and set by assignments.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind the keyword.
int EvalFmarkerObject(T_CLI_Context* context, T_CLI_Value* value);
