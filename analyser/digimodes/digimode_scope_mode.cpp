/*
 * Settles a channel's scope mode: a fixed setting passes through unchanged, while the automatic
 * value 5 is resolved from the modulation, so 8 gives 3, 11 gives 2 and an unlisted 6 gives 1.
 */
#include "analyser/digimodes/digimode.h"

namespace {

constexpr int SCOPE_AUTOMATIC = 5;

}  // namespace

int Digimode_ScopeModeOf(const T_DigimodeConfig& cfg) {
  if (cfg.ScopeMode != SCOPE_AUTOMATIC) return cfg.ScopeMode;
  switch (cfg.Modulation) {
    case 4:
    case 8:
    case 9:
    case 10:
      return 3;
    case 11:
      return 2;
    default:
      return 1;
  }
}

int Digimode_GetScopeMode(int channel) {
  if (channel < 0 || channel >= DIGIMODE_CHANNELS) return 0;
  return Digimode_ScopeModeOf(DigimodeConfig[channel]);
}
