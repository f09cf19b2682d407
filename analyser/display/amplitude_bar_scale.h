// The scale of the amplitude bar beside the waterfall, in the bar's own part of the layout:
// percent of the converter's full swing, or decibels on a logarithmic bar.
#pragma once

#include "analyser/common/bitmap.h"
#include "analyser/settings/spectrum_settings.h"

// Draws the scale of analyser a's bar into `bitmap` (strip -1: the whole image). Grid mode:
// only major ticks and no background. labelBackground -1 gives transparent labels; colours are
// 0x00BBGGRR.
void DrawAmplitudeBarScale(int a, const T_SpectrumDisplayConfig* cfg, T_Bitmap* bitmap, int strip,
                           int gridMode, int labels, int labelBackground, int lineColour);
