// The interpreter object `filter`: filter[n].member, n 0 or 1, reads and changes the two FFT
// filters (fft.fc, fft.bw, fft.fs, fft.inv1, fft.inv2, fft.options, fft.type, f_cut[e],
// param[n], slope_width) through the filter control.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind the keyword. A filter that
// the sound module has not registered gives -3.
int EvalFilterObject(T_CLI_Context* context, T_CLI_Value* value);
