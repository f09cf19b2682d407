// The interpreter objects "sr_cal" and "fo_cal": the results of the sound thread's sample-rate
// and frequency-offset calibrators, read from their published snapshots.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// sr_cal.avrg, .ampl, .delta_phi, .fc, .fr, .sr, .systimediff.
int EvalSrCalObject(T_CLI_Context* context, T_CLI_Value* value);
// fo_cal.avrg, .delta_phi, .fc.
int EvalFoCalObject(T_CLI_Context* context, T_CLI_Value* value);
