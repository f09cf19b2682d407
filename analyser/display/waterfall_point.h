// From a (time, frequency) point to the waterfall pixel that shows it, by the layout of the main
// window's waterfall (SpecDispState.WaterfallLayout, display_state.h).
#pragma once

// 1 and the pixel of time t (UTC) and frequency f of display channel b (0..5) of analyser a
// (0..1); clamp bit 0 keeps the point inside the waterfall. 0 for arguments out of range, a
// waterfall without lines, or a channel whose range is empty.
int WaterfallPointToPixel(int a, int b, int clamp, double t, double f, int* x, int* y);
