// From a (time, frequency) point to the waterfall pixel that shows it.
#pragma once

#include "analyser/display/freq_scale_layout.h"

// The layout of the main window's waterfall: first analyser, strip 0, the whole bitmap, with
// the part of the line being drawn selected. The waterfall update fills it.
extern T_FreqScaleLayout WaterfallLayout;

// 1 and the pixel of time t (UTC) and frequency f of display channel b (0..5) of analyser a
// (0..1); clamp bit 0 keeps the point inside the waterfall. 0 for arguments out of range, a
// waterfall without lines, or a channel whose range is empty.
int WaterfallPointToPixel(int a, int b, int clamp, double t, double f, int* x, int* y);
