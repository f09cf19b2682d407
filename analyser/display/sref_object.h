// The interpreter object `sref` on the reference spectrum: sref.load and sref.save (spectrum
// text files), sref.pick (the newest spectrum, or a referenced one, becomes the reference) and
// sref.visible. An index "[n]" (0 or 1) only numbers the reference in the messages.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind "sref".
int EvalSrefObject(T_CLI_Context* context, T_CLI_Value* value);
