// The interpreter objects `spectrum` and `sp` on the newest spectra: sp.time (sp.time.local),
// sp.pause, sp.print (a text for the waterfall) and sp.save (the spectrum as a text file). An
// index "[n]" before or behind the name picks the newest spectrum of analyser channel n (0 or
// 1). The read-out cursor hands "cursor.sp..." on to the same names on the spectrum under the
// cursor.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind "sp" or "spectrum".
int EvalSpectrumObject(T_CLI_Context* context, T_CLI_Value* value);
// The same on the spectrum under the read-out cursor.
int EvalCursorSpectrumObject(T_CLI_Context* context, T_CLI_Value* value);
