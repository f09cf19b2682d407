/*
 * Fills the timer and flag entries of the interpreter's two hook tables by plain assignment, so a
 * second registration stores the same pointers again and changes nothing else.
 */
#include "analyser/audio/circuit/script_registration.h"

#include "analyser/audio/circuit/script_flags.h"
#include "analyser/audio/circuit/script_timers.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_services.h"

void ScriptTimersAndFlags_Register() {
  CLI_Services.ScriptTimersInit = ScriptTimers_Init;
  CLI_Services.ScriptTimersExit = ScriptTimers_Exit;
  CLI_Services.ScriptFlagsInit = ScriptFlags_Init;
  CLI_Services.ScriptFlagsExit = ScriptFlags_Exit;
  CLI_Peers.ScriptTimersEval = ScriptTimers_Eval;
  CLI_Peers.ScriptFlagsEval = ScriptFlags_Eval;
}
