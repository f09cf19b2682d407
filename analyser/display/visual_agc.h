// The visual AGC of the waterfall: a dB offset per display part that keeps the noise floor at
// the channel's reference level, smoothed from line to line.
#pragma once

#include "analyser/settings/spectrum_settings.h"

struct T_SPECTRUM;

// The offset for the next line of display part `part` (0..5) from the spectrum's noise level
// between the channel's FreqMin and FreqMax; 0 while the channel's VisualAGCMode is off. A
// spectrum whose noise level cannot be measured keeps the offset where it was.
double VisualAgcOffset(const T_SpectrumDisplayConfig* displayCfg, const T_SPECTRUM* spectrum,
                       int part);
// Forgets the offsets of the channel parts 0..3 (the waterfall's history restarts).
void ResetVisualAgc();
