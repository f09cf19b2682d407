// The interpreter object `enb.`: the I/Q impulse blanker's pre- and post-trigger times (tv, tn,
// seconds), its trigger level (tl) and the percentage of samples it zeroed (pcnt), read in
// expressions and set by assignments. The times and the level are the first black box's settings
// (NbPreTriggerTime, NbPostTriggerTime, EVE_NB_TrigLevel), which the chain hands to the blanker.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// The handler (CLI_ComponentHandler form); the cursor stands behind "enb".
int EvalEnbObject(T_CLI_Context* context, T_CLI_Value* value);
