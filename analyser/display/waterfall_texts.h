// What else a waterfall line carries: text labels that scripts and the event log place at a time
// and frequency, circles at a point, and the fill of the unused remainder. GUI thread.
#pragma once

#include "analyser/common/bitmap.h"
#include "analyser/display/display_state.h"
#include "analyser/settings/spectrum_settings.h"

// Writes the label into its display part (8: every part) at its frequency on line lineIndex;
// the label's text height is kept in the display state.
void DrawSpectrogramTextLabel(int a, const T_SpectrumDisplayConfig* cfg,
                              T_AnalyserDisplayState* state, T_Bitmap* bitmap, int lineIndex,
                              const T_SpecTextLabel* label);
// A circle of radius 4 (3 pixels wide, 0x3F3FFF) at the frequency in every part of the
// waterfall's layout that shows it (frequency mode as for FreqToPixelWrapped).
void DrawWaterfallPointMarker(int a, const T_SpectrumDisplayConfig* cfg,
                              T_AnalyserDisplayState* state, T_Bitmap* bitmap, int lineIndex,
                              double freq, int freqMode);
// Fills the waterfall behind its first lineCount lines with WaterBadColor.
void ClearWaterfallRemainder(int a, const T_SpectrumDisplayConfig* cfg, T_Bitmap* bitmap,
                             int lineCount);
