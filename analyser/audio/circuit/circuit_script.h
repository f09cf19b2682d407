// The interpreter objects of the circuit: `bb` (`blackbox`), the settings and live values of the
// four DSP blocks; `ci` (`circuit`) with `osc`, the local oscillators of the two frequency
// converters; `trigger`, the time stamps of the chain's universal trigger. Handlers of the
// component-handler form (cli_component_table.h); the cursor stands behind the keyword.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

int Circuit_EvalObject(T_CLI_Context* context, T_CLI_Value* value);
int Circuit_EvalBlackbox(T_CLI_Context* context, T_CLI_Value* value);
int Circuit_EvalOscillator(T_CLI_Context* context, T_CLI_Value* value);
int Circuit_EvalTrigger(T_CLI_Context* context, T_CLI_Value* value);

// Registers the three handlers (start-up, GUI thread, before the first script).
void Circuit_RegisterScriptObjects();
