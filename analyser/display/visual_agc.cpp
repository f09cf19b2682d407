/*
 * Measures the noise level in a channel's shown range and turns its distance from the reference
 * level into a dB offset. The offset persists per part in SpecDispState, so each result depends on
 * the lines before it until ResetVisualAgc marks it as not set.
 */
#include "analyser/display/visual_agc.h"

#include <cmath>

#include "analyser/display/display_state.h"
#include "analyser/scripting/cli_spectrum_measures.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/spectrum/spectrum_record.h"

double VisualAgcOffset(const T_SpectrumDisplayConfig* displayCfg, const T_SPECTRUM* spectrum,
                       int part) {
  if (part < 0 || part >= SPECDISP_PARTS) return 0;
  const T_SpectrumChannelDisplay& channel = displayCfg->Channels[part];
  if (channel.VisualAGCMode == 0) return 0;
  double& state = SpecDispState.VisualAgcOffsets[part];
  if (!SpectrumHeaderIsSound(spectrum)) return state == SPECDISP_AGC_NOT_SET ? 0 : state;
  const int lo = CLI_FreqToBinIndex(spectrum, channel.FreqMin, 0);
  const int hi = CLI_FreqToBinIndex(spectrum, channel.FreqMax, 0);
  const double noise = CLI_NoiseLevelInRange(0, spectrum, lo, hi);
  // Without a measurement the state must not take the "no measurement" marker as a level.
  if (!std::isfinite(noise) || std::fabs(noise) >= 1e299)
    return state == SPECDISP_AGC_NOT_SET ? 0 : state;
  // A reference of -90 with noise at -110 gives +20 dB.
  const double target = channel.VisualAGCRef - noise;
  // Starting at the target makes the first line right at once instead of creeping up to it.
  if (state == SPECDISP_AGC_NOT_SET) state = target;
  double offset = target;
  // From state 10 towards target 20, mode 1 gives 10.2 and mode 2 gives 11; other nonzero modes
  // jump to 20.
  if (channel.VisualAGCMode == 1)
    offset = 0.02 * target + 0.98 * state;
  else if (channel.VisualAGCMode == 2)
    offset = 0.1 * target + 0.9 * state;
  state = offset;
  return offset;
}

void ResetVisualAgc() {
  for (int part = 0; part < 4; ++part) SpecDispState.VisualAgcOffsets[part] = SPECDISP_AGC_NOT_SET;
}
