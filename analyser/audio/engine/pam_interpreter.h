// The interpreter object `pam`: pam<n>(frequency, [MSK|CW] bandwidth [, averaging time]
// [, tap name]).member sets up phase-and-amplitude meter n (0 .. 9) and reads it: phase[(n)],
// ampl, aspec[i], peak[p].f/.a/.i, freq, abs_phase[(n)]. Expressions only.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind "pam". A set-up takes
// effect between two blocks of the chain (the meter's lock); an unknown tap name leaves the
// meter unfed.
int CLI_EvalPamObject(T_CLI_Context* context, T_CLI_Value* value);
