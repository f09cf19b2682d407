// Small drawing helpers of the displays.
#pragma once

#include <cstdint>

class CPlotCanvas;

// A cross of radius r at (x, y) in the canvas's current pen: from (x - r, y) to (x + r, y) and
// from (x, y - r) to (x, y + r).
void DrawCrossMarker(CPlotCanvas* canvas, int x, int y, int r);
// A 0x00BBGGRR colour lightened by delta in each component, or darkened by delta when the
// bitwise OR of its components is not below 255 - delta; components stay within 0..255.
uint32_t ShiftColourBrightness(uint32_t colour, int delta);
// |x2 - x1| + |y2 - y1|.
int PixelDistance(int x1, int y1, int x2, int y2);
