// The interpreter object `cursor` (expressions only): cursor.freq, cursor.ampl and cursor.time
// at the read-out cursor; "cursor.spectrum..." and "cursor.sp..." go on as the spectrum object.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind "cursor" and its point.
int EvalCursorObject(T_CLI_Context* context, T_CLI_Value* value);
