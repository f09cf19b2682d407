/*
 * Resolves a negative channel before the range check, so a missing callback or a selection out of
 * range ends at palette 0.
 */
#include "analyser/display/palette_index.h"

#include "analyser/display/display_peers.h"
#include "analyser/display/display_settings.h"

int ClampPaletteIndex(int a, int channel) {
  if (a < 0 || a > 2) a = 0;
  if (channel < 0)
    channel = SPECDISP_Peers.SelectedDisplayChannel ? SPECDISP_Peers.SelectedDisplayChannel() : 0;
  if (channel < 0 || channel > 5) channel = 0;
  if (DisplaySettings(a).ChnIndividualContrast || channel > 3) return channel;
  return 0;
}
