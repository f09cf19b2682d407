/*
 * Asks the connected radio for its sweep range and display mapping, and combines them into one
 * factor and offset.
 */
#include "analyser/display/channel_scope_mapping.h"

#include <algorithm>

#include "analyser/display/display_peers.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"

void GetChannelScopeMapping(int a, int channel, double* scale, double* offset, int* points) {
  *scale = 1.0;
  *offset = 0;
  *points = 0;
  const int c = std::clamp(channel, 0, CFG_FFT_CHANNELS - 1);
  if (DisplaySettings(a).Channels[c].SpectrumSource != 1 || !SPECDISP_Peers.RigScopeGetFreqRange)
    return;
  double lower = 0;
  double upper = 0;
  SPECDISP_Peers.RigScopeGetFreqRange(&lower, &upper, points);
  // The display state has one range per channel, so just the first analyser writes it.
  if (DisplayAnalyser(a) == 0) {
    SpecDispState.ScopeSweepFmin[c] = lower;
    SpecDispState.ScopeSweepFmax[c] = upper;
  }
  double displayOffset = 0;
  double pitchOffset = 0;
  // Without this callback scale stays 1 and a sweep of 7000 .. 7200 gives the offset -7100.
  if (SPECDISP_Peers.RigScopeDisplayMapping)
    SPECDISP_Peers.RigScopeDisplayMapping(scale, &displayOffset, &pitchOffset);
  *offset = displayOffset - (lower + upper) / 2 + pitchOffset;
}
