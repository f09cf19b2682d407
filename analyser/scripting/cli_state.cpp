#include "analyser/scripting/cli_state.h"

#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_value.h"
#include "analyser/scripting/cli_variables.h"
#include "analyser/settings/neighbour_types.h"

int CLI_RecursionCount;
char CLI_LastErrorText[CLI_LAST_ERROR_SIZE];
int CLI_RunningButton;
int32_t CLI_ButtonColors[2][CLI_MACRO_BUTTONS];
double CLI_DebugValues[CLI_DEBUG_VALUES];
double CLI_QueuedEventTimes[CLI_QUEUED_EVENTS];
int CLI_SoundDuration_ms;
char CLI_CaptureRequest[CLI_CAPTURE_REQUEST_SIZE];
double CLI_LtaDisplayValues[2];
T_CLI_RunnerFlags CLI_RunnerFlags;

namespace {

void Call(void (*hook)()) {
  if (hook) hook();
}

}  // namespace

void CLI_Init() {
  CLI_RecursionCount = 0;
  CLI_SoundDuration_ms = 0;
  CLI_CaptureRequest[0] = '\0';
  CLI_ClearStringPool();
  CLI_ClearVariables();
  CLI_LastErrorText[0] = '\0';
  for (T_MarkerState& marker : FreqMarkerState) {
    marker = T_MarkerState{};
    marker.Changed = 1;  // the display takes the cleared markers over
  }
  CLI_RunningButton = 0;
  for (auto& table : CLI_ButtonColors)
    for (int32_t& colour : table) colour = -1;
  for (double& t : CLI_QueuedEventTimes) t = 0.0;
  for (double& v : CLI_DebugValues) v = 0.0;
  for (double& v : CLI_LtaDisplayValues) v = 0.0;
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
