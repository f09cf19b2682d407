// The interpreter object `window` on the main window: window.left, .top, .width, .height (read
// and set), .handle (the instance's message window) and .title (the caption, read and set). An
// index "[n]" (0..100) may follow "window"; only window 0 takes a new rectangle.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind "window".
int EvalWindowObject(T_CLI_Context* context, T_CLI_Value* value);
