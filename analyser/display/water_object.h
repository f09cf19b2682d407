// The interpreter object `water`: the waterfall's ranges, offsets, palette contrast and
// brightness, its line counters and capacity, and the commands clear, new_strip and
// new_strip_time. A name may carry an index "[n]" (0..65535): the display channel n modulo 6
// for f_min, f_max, ctr and brt, the analyser (0 or 1) for avrg_cnt.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind "water" and its point.
int EvalWaterObject(T_CLI_Context* context, T_CLI_Value* value);
