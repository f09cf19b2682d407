// The interpreter object `application`: application.handle (the application window's handle),
// application.title, read and set.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); without the main window's entries -3.
int EvalApplicationObject(T_CLI_Context* context, T_CLI_Value* value);
