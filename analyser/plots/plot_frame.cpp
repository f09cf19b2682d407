/*
 * Paints the fixed parts of a plot around its curves, working from rectangles and axis records
 * that the layout has already filled in. Axes are numbered by side and diagram: left Y is d, right
 * Y 2 + d, top X 4 + d and bottom X 6 + d for diagram d. Drawing the axes also stores range,
 * number format and tick steps in the plot. Plot_DrawGrid reads those steps, so it has to come
 * after Plot_DrawAxes, whereas Plot_DrawHorizontalGrid computes a step of its own. The canvas
 * keeps pen, brush and font between calls, which is why colours are set again before use.
 */
#include "analyser/plots/plot_frame.h"

#include <algorithm>
#include <cstdio>

#include "analyser/common/colour_names.h"
#include "analyser/common/safe_string.h"
#include "analyser/plots/plot_bitmap_ops.h"
#include "analyser/plots/plot_layout.h"
#include "analyser/plots/plot_steps.h"
#include "analyser/plots/plot_ticks.h"

namespace {

constexpr uint32_t kAxisDebugColours[PLOT_AXIS_KINDS] = {0x3F3F3F, 0x003F4F, 0x00007F, 0x003F7F,
                                                         0x00CFCF, 0x007F00, 0x7F0000, 0x3F003F};
constexpr char kPercentFormat[] = "##0.# %";
constexpr int kMinEntryHeightForText = 7;

// Axis 7 belongs to the second diagram, but once linked to time it stands for the whole plot, even
// when there is just one diagram.
bool TimeAxisBelowAll(const T_Plot* plot) {
  return Plot_AxisShown(&plot->axes[7]) && plot->axes[7].channelLink == PLOT_LINK_TIME;
}

// The range that a Y axis shows: its channel's, or 0 … 100 for a percent scale.
void YAxisRange(const T_Plot* plot, int axis, double* min, double* max) {
  // Links to channels count from 1, so link 3 reads channels[2]; a link outside 1 …
  // PLOT_MAX_CHANNELS gets the percent range.
  const int link = plot->axes[axis].channelLink;
  if (link >= 1 && link <= PLOT_MAX_CHANNELS) {
    *min = plot->channels[link - 1].rangeMin;
    *max = plot->channels[link - 1].rangeMax;
  } else {
    *min = 0.0;
    *max = 100.0;
  }
}

// The diagram's Y axis that a grid follows: the left one unless `usable` rejects it.
int GridYAxis(const T_Plot* plot, int diagram, bool (*usable)(const T_PlotAxis*)) {
  // The right axis is returned without being tested itself.
  return usable(&plot->axes[diagram]) ? diagram : 2 + diagram;
}

bool Linked(const T_PlotAxis* axis) { return axis->channelLink >= 0; }

// A vertical axis record over the diagram's plot height for a grid.
T_PlotAxis GridAxis(const T_Plot* plot, int axis, int diagram) {
  // Works on a copy, so the grid functions can take a const plot and the stored axis keeps its own
  // range and pixels.
  T_PlotAxis a = plot->axes[axis];
  YAxisRange(plot, axis, &a.min, &a.max);
  a.pixelStart = plot->plotTop[diagram];
  a.pixelEnd = plot->plotBottom[diagram];
  return a;
}

void HorizontalLines(CPlotCanvas* bitmap, const T_PlotAxis& axis, double step, int left,
                     int right) {
  T_PlotTicks ticks;
  if (!PlotTicks_Init(&ticks, axis.min, axis.max, step, true)) return;
  double v;
  for (int i = 0; PlotTicks_Get(&ticks, i, &v); ++i) {
    const int y = PlotAxis_ValueToY(&axis, v);
    // pixelStart is the top and pixelEnd the bottom, so a tick that lands outside the plot height
    // is left out.
    if (y < axis.pixelStart || y > axis.pixelEnd) continue;
    bitmap->MoveTo(left, y);
    bitmap->LineTo(right + 1, y);
  }
}

}  // namespace

uint32_t Plot_AxisDebugColour(int axis) { return kAxisDebugColours[axis & 7]; }

void Plot_ClearBackground(CPlotCanvas* bitmap, const T_Plot* plot) {
  // Plot rectangles include their right and bottom pixels: a bitmap 640 wide ends at column 639.
  const T_PlotRect all = {0, 0, bitmap->Width() - 1, bitmap->Height() - 1};
  Plot_FillRectInclusive(bitmap, &all, plot->backgroundColour);
  if (!plot->layoutDebug) return;
  for (int d = 0; d < Plot_GetNumDiagrams(plot); ++d)
    Plot_FillRectInclusive(bitmap, &plot->legendArea[d], PLOT_DEBUG_LEGEND_COLOUR);
  // Runs over the whole entry table rather than nChannels, so unused entries show up too; channel
  // 3 gets colour 150.
  for (int c = 0; c < PLOT_MAX_CHANNELS; ++c)
    Plot_FillRectInclusive(bitmap, &plot->legendEntries[c], 50u * static_cast<uint32_t>(c));
  for (int a = 0; a < PLOT_AXIS_KINDS; ++a)
    Plot_FillRectInclusive(bitmap, &plot->axes[a].rect, kAxisDebugColours[a]);
}

void Plot_DrawLegend(CPlotCanvas* bitmap, const T_Plot* plot) {
  const uint32_t areaColour = plot->layoutDebug ? PLOT_DEBUG_LEGEND_COLOUR : plot->backgroundColour;
  for (int d = 0; d < Plot_GetNumDiagrams(plot); ++d)
    Plot_FillRectInclusive(bitmap, &plot->legendArea[d], areaColour);
  bitmap->SetFont(plot->legendFontName, plot->legendFontSize);
  bitmap->transparentText = true;
  const int channels = std::clamp(plot->nChannels, 0, PLOT_MAX_CHANNELS);
  for (int c = 0; c < channels; ++c) {
    const T_PlotRect& entry = plot->legendEntries[c];
    // With inclusive edges right == left is still one pixel wide; an entry is empty when an edge
    // lies before its opposite.
    if (entry.right < entry.left || entry.bottom < entry.top) continue;
    const uint32_t colour = plot->channels[c].colour;
    Plot_FillRectInclusive(bitmap, &entry, colour);
    // Top 10 and bottom 16 make 7 rows and get text; bottom 15 makes 6 and stays a plain colour
    // bar.
    if (entry.bottom - entry.top + 1 < kMinEntryHeightForText) continue;
    char number[12];
    std::snprintf(number, sizeof number, "%d", c + 1);
    bitmap->font.colour = GetContrastColor(colour);
    // TextRect gets edges one past the inclusive ones, and the text starts one pixel to the right
    // of the entry's left edge and one above its top.
    bitmap->TextRect(entry.left, entry.top, entry.right + 1, entry.bottom + 1, entry.left + 1,
                     entry.top - 1,
                     plot->legendStyle == PLOT_LEGEND_NUMBERS ? number : plot->names[c]);
  }
  bitmap->transparentText = false;
}

// Refreshes the stored axis record from its channel before drawing, so a changed channel range or
// format takes effect here. The tick step overwrites yGridStep, hence the last Y axis drawn
// decides it.
void Plot_DrawYAxis(CPlotCanvas* bitmap, T_Plot* plot, int axisIndex, int diagram) {
  T_PlotAxis& axis = plot->axes[axisIndex];
  YAxisRange(plot, axisIndex, &axis.min, &axis.max);
  const int link = axis.channelLink;
  SafeStrCopy(axis.numberFormat,
              link >= 1 && link <= PLOT_MAX_CHANNELS ? plot->formats[link - 1] : kPercentFormat,
              sizeof axis.numberFormat);
  axis.pixelStart = plot->plotTop[diagram];
  axis.pixelEnd = plot->plotBottom[diagram];
  axis.kind = axisIndex;
  if (plot->layoutDebug) bitmap->brushColour = kAxisDebugColours[axisIndex];
  PlotAxis_Draw(bitmap, &axis, 1, &plot->yGridStep);
  bitmap->brushColour = plot->backgroundColour;
}

void Plot_DrawAxes(CPlotCanvas* bitmap, T_Plot* plot) {
  bitmap->font.colour = plot->scaleColour;
  bitmap->pen.colour = plot->scaleColour;
  bitmap->brushColour = plot->backgroundColour;
  const int diagrams = Plot_GetNumDiagrams(plot);
  const bool timeAxis = TimeAxisBelowAll(plot);
  for (int d = 0; d < diagrams; ++d) {
    // One time axis serves both diagrams; it is drawn with the last one.
    const int xAxis = timeAxis ? (d == diagrams - 1 ? 7 : -1) : 6 + d;
    // With a time axis and two diagrams, d = 0 yields -1 and draws no X axis, and d = 1 yields 7;
    // without it they yield 6 and 7.
    if (xAxis >= 0 && Plot_AxisShown(&plot->axes[xAxis])) {
      if (plot->layoutDebug) bitmap->brushColour = kAxisDebugColours[xAxis];
      PlotAxis_Draw(bitmap, &plot->axes[xAxis], 1, &plot->xGridStep);
      bitmap->brushColour = plot->backgroundColour;
    }
    // The grid follows the left axis, or the right one when the left is hidden: the left one
    // is drawn last, so that its step is the one kept, whatever the range of the right one.
    for (int y : {d + 2, d})
      if (Plot_AxisShown(&plot->axes[y])) Plot_DrawYAxis(bitmap, plot, y, d);
  }
}

void Plot_DrawGrid(CPlotCanvas* bitmap, const T_Plot* plot, int diagram) {
  if (diagram < 0 || diagram >= Plot_GetNumDiagrams(plot)) return;
  Plot_SetPenStyle(&bitmap->pen, 1);
  const T_PlotRect& area = plot->plotArea[diagram];
  const T_PlotAxis yAxis = GridAxis(plot, GridYAxis(plot, diagram, Plot_AxisShown), diagram);
  HorizontalLines(bitmap, yAxis, plot->yGridStep, area.left, area.right);
  // Must choose the same bottom axis as Plot_DrawAxes, or the vertical lines would miss the tick
  // marks.
  const int bottom = TimeAxisBelowAll(plot) ? 7 : 6 + diagram;
  const T_PlotAxis& xAxis =
      Plot_AxisShown(&plot->axes[bottom]) ? plot->axes[bottom] : plot->axes[4 + diagram];
  T_PlotTicks ticks;
  // Written as a negated comparison so that a NaN limit is refused along with an empty or reversed
  // range; the horizontal lines are already drawn by then.
  if (!(xAxis.max > xAxis.min) ||
      !PlotTicks_Init(&ticks, xAxis.min, xAxis.max, plot->xGridStep, false))
    return;
  double v;
  for (int i = 0; PlotTicks_Get(&ticks, i, &v); ++i) {
    int x;
    if (!PlotAxis_ValueToPixel(&xAxis, v, &x)) continue;
    bitmap->MoveTo(x, area.top);
    bitmap->LineTo(x, area.bottom + 1);
  }
}

void Plot_DrawHorizontalGrid(CPlotCanvas* bitmap, const T_Plot* plot, int diagram, int newWidth,
                             int style) {
  if (diagram < 0 || diagram >= Plot_GetNumDiagrams(plot)) return;
  const T_PlotRect& area = plot->plotArea[diagram];
  const T_PlotAxis axis = GridAxis(plot, GridYAxis(plot, diagram, Linked), diagram);
  double step = 0.0;
  // The step comes from this axis's range and the plot height, so yGridStep is neither read nor
  // changed.
  Plot_CalcAxisSteps(axis.max - axis.min, area.bottom - area.top, 20, 0, &step, nullptr, nullptr);
  int left = area.left;
  // With right 500, newWidth 10 starts at 490; a width beyond the plot is cut at its left edge,
  // and a negative one means the full width.
  if (newWidth >= 0) left = std::max(left, area.right - newWidth);
  bitmap->pen.colour = plot->scaleColour;
  Plot_SetPenStyle(&bitmap->pen, style);
  bitmap->transparentText = true;
  HorizontalLines(bitmap, axis, step, left, area.right);
}
