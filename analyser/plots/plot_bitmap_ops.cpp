/*
 * Fills and scrolls rectangles by writing 32-bit pixels straight into the bitmap's rows, and sets
 * pens by style number. Both scrolls first cut the area to the bitmap, then limit the distance,
 * move the pixels that stay and fill the strip set free. The inclusive fill goes through the
 * canvas instead, which does its own clipping.
 */
#include "analyser/plots/plot_bitmap_ops.h"

#include <algorithm>
#include <cstring>

#include "analyser/plots/plot_limits.h"

namespace {

// The part of the rectangle inside the bitmap; false when none.
bool ClipToBitmap(const CPlotCanvas* bitmap, const T_PlotRect* rect, T_PlotRect* clipped) {
  if (!bitmap || !rect || !bitmap->Bitmap() || bitmap->Bitmap()->isNull()) return false;
  clipped->left = std::max(rect->left, 0);
  clipped->top = std::max(rect->top, 0);
  clipped->right = std::min(rect->right, bitmap->Width() - 1);
  clipped->bottom = std::min(rect->bottom, bitmap->Height() - 1);
  return clipped->left <= clipped->right && clipped->top <= clipped->bottom;
}

uint32_t* Row(CPlotCanvas* bitmap, int y) {
  return reinterpret_cast<uint32_t*>(bitmap->Bitmap()->scanLine(y));
}

}  // namespace

void Plot_FillRectInclusive(CPlotCanvas* bitmap, const T_PlotRect* rect, uint32_t colour) {
  if (!bitmap || !rect) return;
  // FillRect paints in the brush colour, so the caller's brush is put aside and restored
  // afterwards.
  const uint32_t brush = bitmap->brushColour;
  bitmap->brushColour = colour;
  bitmap->FillRect(rect->left, rect->top, rect->right + 1, rect->bottom + 1);
  bitmap->brushColour = brush;
}

void Plot_ScrollAreaLeft(CPlotCanvas* bitmap, const T_PlotRect* area, int n, uint32_t colour) {
  T_PlotRect r;
  if (!ClipToBitmap(bitmap, area, &r)) return;
  // At least one column stays: for columns 2 … 11 a distance of 500 becomes 9.
  LimitInt(&n, 0, r.right - r.left);
  if (n == 0) return;
  const uint32_t rgb = PlotColourToRgb(colour);
  for (int y = r.top; y <= r.bottom; ++y) {
    uint32_t* row = Row(bitmap, y);
    // Source and target overlap, hence memmove. With columns 2 … 11 and n = 3, the 7 pixels from
    // column 5 on go to 2 … 8, and 9 … 11 are filled.
    std::memmove(row + r.left, row + r.left + n, sizeof(uint32_t) * (r.right - r.left + 1 - n));
    std::fill(row + r.right - n + 1, row + r.right + 1, rgb);
  }
}

void Plot_ScrollAreaDown(CPlotCanvas* bitmap, const T_PlotRect* area, int n, uint32_t colour) {
  T_PlotRect r;
  if (!ClipToBitmap(bitmap, area, &r)) return;
  LimitInt(&n, 0, r.bottom - r.top);
  if (n == 0) return;
  const size_t bytes = sizeof(uint32_t) * (r.right - r.left + 1);
  // The rows go from the bottom up so that each is read before it is overwritten; from the top
  // down, the first n rows would be repeated through the area.
  for (int y = r.bottom; y >= r.top + n; --y)
    std::memcpy(Row(bitmap, y) + r.left, Row(bitmap, y - n) + r.left, bytes);
  const uint32_t rgb = PlotColourToRgb(colour);
  for (int y = r.top; y < r.top + n; ++y)
    std::fill(Row(bitmap, y) + r.left, Row(bitmap, y) + r.right + 1, rgb);
}

void Plot_SetPenStyle(T_PlotPen* pen, int style) {
  switch (style) {
    case 1:
    case 4:
      *pen = {pen->colour, 1, PLOT_PEN_SOLID};
      break;
    case 2:
    case 5:
    case 6:
      *pen = {pen->colour, 2, PLOT_PEN_SOLID};
      break;
    case 3:
      *pen = {pen->colour, 1, PLOT_PEN_DOTTED};
      break;
    default:
      break;
  }
}
