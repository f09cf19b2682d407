// The amplitude grid of one part of the spectrum graph: lines at round amplitudes across the
// part with their labels, and the part's channel name.
#pragma once

#include "analyser/common/bitmap.h"
#include "analyser/settings/spectrum_settings.h"

struct T_FreqScaleLayout;

// Grid lines of part `part` (selected in the layout) for lower .. upper in the unit; the last
// part in use keeps its labels clear of the amplitude bar.
void DrawAmplitudeGrid(T_Bitmap* bitmap, const T_SpectrumDisplayConfig* cfg,
                       const T_FreqScaleLayout& layout, int part, bool lastPart, double lower,
                       double upper, int unit);
// The channel's name ("Ch1" .. "Ch4", "Correlation") in the corner of the part.
void DrawChannelName(T_Bitmap* bitmap, const T_SpectrumDisplayConfig* cfg,
                     const T_FreqScaleLayout& layout, int part);
