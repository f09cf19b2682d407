/*
 * Keeps two pairs of bounds, one shared by the spectra and one for the correlogram, and gives them
 * out as the range of each graph part. UpdateGraphAmplitudeBounds turns the extremes gathered
 * while drawing into bounds and starts the extremes anew; GetGraphAmplitudeRange then reads the
 * bounds. A pair that has seen no usable data falls back to the configured range.
 */
#include "analyser/display/graph_amplitude_range.h"

#include "analyser/display/amplitude_extremes.h"
#include "analyser/display/display_state.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kSpectra = 0;
constexpr int kCorrelogram = 1;

// Extremes that nothing has been drawn into have min above max and fail here.
bool Usable(double min, double max) { return min < max && min > -1e9 && max < 1e9; }

void Follow(const T_AmplitudeExtremes& seen, int pair) {
  double& lower = SpecDispState.GraphAmplLower[pair];
  double& upper = SpecDispState.GraphAmplUpper[pair];
  const double span = seen.max - seen.min;
  const double m = span * 0.25;
  // Data -100 .. -20 set bounds of -108 .. -12. Data -95 .. -25 then keep them, as each gap is
  // under 17.5; data -80 .. -40 leave gaps of 28 against 10 allowed, and the bounds become -84 ..
  // -36.
  if (seen.min >= lower && seen.max <= upper && lower + m >= seen.min && upper - m <= seen.max)
    return;
  lower = seen.min - span * 0.1;
  upper = seen.max + span * 0.1;
}

void Reload(int pair, int channel) {
  const T_SpectrumChannelDisplay& display = UConfig.Display[0].Channels[channel];
  SpecDispState.GraphAmplLower[pair] = display.AmplMin;
  SpecDispState.GraphAmplUpper[pair] = display.AmplMax;
}

}  // namespace

void GetGraphAmplitudeRange(const T_SpectrumDisplayConfig* cfg, int channel, double* min,
                            double* max, int* unit) {
  // The configured range and unit are written first, so both early returns leave a complete
  // answer; the unit is not replaced by automatic ranging.
  GetAmplitudeRange(0, channel, min, max, unit);
  if (!(cfg->DrawingOptions & DRAW_AUTO_AMPLITUDE)) return;
  const int pair = channel == CFG_CORRELOGRAM_PART ? kCorrelogram : kSpectra;
  const double lower = SpecDispState.GraphAmplLower[pair];
  const double upper = SpecDispState.GraphAmplUpper[pair];
  if (!Usable(lower, upper)) return;
  *min = lower;
  *max = upper;
}

void UpdateGraphAmplitudeBounds(const T_SpectrumDisplayConfig* cfg) {
  const bool automatic = cfg->DrawingOptions & DRAW_AUTO_AMPLITUDE;
  const T_AmplitudeExtremes& spectra = SpecDispState.GraphAmplitudeExtremes;
  const T_AmplitudeExtremes& correlogram = SpecDispState.CorrelogramExtremes;
  if (automatic && Usable(spectra.min, spectra.max))
    Follow(spectra, kSpectra);
  else
    Reload(kSpectra, 0);
  if (automatic && Usable(correlogram.min, correlogram.max))
    Follow(correlogram, kCorrelogram);
  else
    Reload(kCorrelogram, CFG_CORRELOGRAM_PART);
  // The references above look into the live state, so the extremes may start again only after both
  // pairs were followed.
  ResetAmplitudeExtremes();
  SpecDispState.CorrelogramExtremes = {1e10, -1e10};
}
