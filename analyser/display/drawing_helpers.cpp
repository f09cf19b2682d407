/*
 * Draws a cross with pen moves and does integer arithmetic on colours and pixel positions, keeping
 * no state.
 */
#include "analyser/display/drawing_helpers.h"

#include <algorithm>
#include <cstdlib>

#include "analyser/plots/plot_canvas.h"

void DrawCrossMarker(CPlotCanvas* canvas, int x, int y, int r) {
  canvas->MoveTo(x - r, y);
  canvas->LineTo(x + r, y);
  canvas->MoveTo(x, y - r);
  canvas->LineTo(x, y + r);
}

uint32_t ShiftColourBrightness(uint32_t colour, int delta) {
  const int red = colour & 0xFF;
  const int green = (colour >> 8) & 0xFF;
  const int blue = (colour >> 16) & 0xFF;
  // The OR can exceed every component: 0x80 | 0x7F is 0xFF, so delta 16 darkens such a colour.
  const int step = (red | green | blue) < 255 - delta ? delta : -delta;
  auto shifted = [step](int c) { return static_cast<uint32_t>(std::clamp(c + step, 0, 255)); };
  return shifted(red) | (shifted(green) << 8) | (shifted(blue) << 16);
}

int PixelDistance(int x1, int y1, int x2, int y2) { return std::abs(x2 - x1) + std::abs(y2 - y1); }
