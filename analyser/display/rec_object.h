// The interpreter object `rec`: the triggered recorder. rec.file_index, rec.filename,
// rec.started, rec.stopped and rec.trigger; without the main window every name gives -3.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind "rec" and its point.
int EvalRecObject(T_CLI_Context* context, T_CLI_Value* value);
