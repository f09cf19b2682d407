#include "analyser/main/automation_wiring.h"

#include "analyser/automation/export.h"
#include "analyser/automation/timed_actions.h"
#include "analyser/main/analyser_pump.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/specmain_peers.h"

namespace {

constexpr int kCountdownStatusSlot = 11;

}  // namespace

void Automation_RegisterWithMain(TAudalyx*) {
  TimedActions_RegisterComponent();
  SPECMAIN_Peers.ExportInit = Export_Init;
  PumpHooks.ExportOnTimer = Export_OnTimer;
  TimedActions_Peers.ShowEventCountdown = [](const char* text) {
    MainTimer_ShowStatus(kCountdownStatusSlot, text, 0);
  };
}

void Automation_OnMainTimer() { TimedActions_OnMainTimer(); }
