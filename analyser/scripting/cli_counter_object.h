// The interpreter's "counter." object: the frequency counter's read-outs, "counter.freq" (Hz) and
// "counter.event_count" (events since the last reset), both of the first channel and read-only.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

int CLI_EvalCounterObject(T_CLI_Context* context, T_CLI_Value* value);
