/*
 * Forwards each call to its hook in PLOTS_Peers, or gives a default while that is null: 1, a name
 * such as "tap3", or 0.0.
 */
#include "analyser/plots/plots_peers.h"

#include <cstdio>

T_PlotsPeers PLOTS_Peers;

int PLOTS_CheckTap(int tap) {
  return PLOTS_Peers.CheckTap != nullptr ? PLOTS_Peers.CheckTap(tap) : 1;
}

const char* PLOTS_TapShortName(int tap) {
  if (PLOTS_Peers.TapShortName != nullptr) return PLOTS_Peers.TapShortName(tap);
  // Overwritten by the thread's next call.
  static thread_local char name[16];
  std::snprintf(name, sizeof name, "tap%d", tap);
  return name;
}

double PLOTS_FrequencyOffset() {
  return PLOTS_Peers.FrequencyOffset != nullptr ? PLOTS_Peers.FrequencyOffset() : 0.0;
}
