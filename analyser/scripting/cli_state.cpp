#include "analyser/scripting/cli_state.h"

#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_value.h"
#include "analyser/scripting/cli_variables.h"
#include "analyser/settings/neighbour_types.h"

constinit T_CliState CLI_State{};

namespace {

void Call(void (*hook)()) {
  if (hook) hook();
}

}  // namespace

void CLI_Init() {
  CLI_State.recursionCount = 0;
  CLI_State.soundDuration_ms = 0;
  CLI_State.captureRequest[0] = '\0';
  CLI_ClearStringPool();
  CLI_ClearVariables();
  CLI_LastErrorText[0] = '\0';
  for (T_MarkerState& marker : FreqMarkerState) {
    marker = T_MarkerState{};
    marker.Changed = 1;  // the display takes the cleared markers over
  }
  CLI_State.runningButton = 0;
  for (auto& table : CLI_State.buttonColors)
    for (int32_t& colour : table) colour = -1;
  for (double& t : CLI_State.queuedEventTimes) t = 0.0;
  for (double& v : CLI_State.debugValues) v = 0.0;
  for (double& v : CLI_State.ltaDisplayValues) v = 0.0;
  Call(CLI_Services.InitFileSlots);
  Call(CLI_Services.ScriptTimersInit);
  Call(CLI_Services.ScriptFlagsInit);
}

void CLI_Exit() {
  Call(CLI_Services.ScriptTimersExit);
  Call(CLI_Services.ScriptFlagsExit);
  Call(CLI_Services.CloseAllFiles);
  Call(CLI_Services.ReleaseLongTermAverages);
}
