// The interpreter objects `generator` and `gen`: generator[n].member, n 0 .. 2, members ampl,
// freq, level, on and trigger_cycles, read in expressions and set by assignments.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind the keyword.
int Interp_GeneratorFunc(T_CLI_Context* context, T_CLI_Value* value);

// Called after a script changed a value that the generator window shows; set by the window.
extern void (*TestGen_SettingsChangedByScript)();
