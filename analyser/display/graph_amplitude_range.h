// The spectrum graph's amplitude range: the configured one, or with automatic ranging
// (DrawingOptions bit 8) bounds that follow the values drawn, kept while the data stay well
// inside them. GUI thread.
#pragma once

#include "analyser/settings/spectrum_settings.h"

inline constexpr int DRAW_AUTO_AMPLITUDE = 0x100;  // DrawingOptions

// The range and unit of display part `channel` of the first analyser: its configured range, or
// the automatic bounds (the correlogram's for channel 4) while they are usable.
void GetGraphAmplitudeRange(const T_SpectrumDisplayConfig* cfg, int channel, double* min,
                            double* max, int* unit);
// Before a graph: the bounds follow what the last graph drew (rebuilt with 10 % margins unless
// the data lie inside them with more than a quarter of their span to spare at neither end), or
// are reloaded from the configured ranges; the extremes start again.
void UpdateGraphAmplitudeBounds(const T_SpectrumDisplayConfig* cfg);
