// The interpreter object `spa` on the analyser settings and the big sample buffers: an index
// "[k]" (0..9) picks big sample buffer k (k = 4 also the second analyser's settings, k = 1 the
// second FFT parameter set), then ".name": ampl_max, ampl_min, ampl_unit, lta_cnt, c_width,
// c_height, clear_avrg, clear_triggered_avrg, cursor[m].freq/.ampl/.time, decimator, inp_rate,
// lo_freq, sweep_rate and sweep_offs.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind "spa".
int EvalSpaObject(T_CLI_Context* context, T_CLI_Value* value);
