/*
 * Draws the watch chart from the record history, one record to a pixel column. Each draw takes
 * over the colours and axis settings, lays the plot out, paints frame and grid, then walks the
 * ring from the first visible slot to its head. The layout also sets Watch.curveWidth. The
 * finished picture is kept in Watch.chart, and a resize carries that picture over until the next
 * draw.
 */
#include "analyser/plots/watch/watch_drawing.h"

#include <algorithm>

#include "analyser/common/clock.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_curves.h"
#include "analyser/plots/plot_frame.h"
#include "analyser/plots/plot_layout.h"
#include "analyser/plots/plot_mapping.h"
#include "analyser/plots/plot_sample_array.h"
#include "analyser/plots/plot_time_markers.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/plots/watch/watch_state.h"
#include "analyser/settings/user_config.h"

namespace {

void TakeSettings(T_Plot* plot) {
  const T_WatchConfig& w = UConfig.Watch;
  plot->gridStyle = w.VertScalePenStyle;
  plot->backgroundColour = static_cast<uint32_t>(w.BkgndColor);
  plot->scaleColour = plot->markerColour = static_cast<uint32_t>(w.GridColor);
  plot->textColour = static_cast<uint32_t>(w.LabelColor);
  // An axis without a linked channel is hidden. Axis 7 is set after the loop because it always
  // shows time.
  for (int a = 0; a < 4; ++a) plot->axes[a].visible = plot->axes[a].channelLink >= 0 ? 1 : 0;
  plot->axes[7].visible = 1;
  plot->axes[7].channelLink = PLOT_LINK_TIME;
  std::snprintf(plot->axes[7].title, sizeof plot->axes[7].title, "%s", "Time");
}

// The straight line of the gradient read-out in its channel's colour, between the first columns
// whose records reach the two points' times.
void DrawGradientLine(CPlotCanvas* canvas, const T_Plot* plot, int column1, int column2) {
  const int n = Watch.gradientChannel, d = Watch.gradientDiagram;
  // A column of -1 means that no visible record reaches that point's time, so no line can be
  // placed.
  if (column1 < 0 || column2 < 0 || n < 0 || n >= WATCH_CHANNELS) return;
  canvas->pen = T_PlotPen{plot->channels[n].colour, 1, PLOT_PEN_SOLID};
  const int x1 = Plot_SampleToX(plot, d, column1),
            y1 = Plot_ValueToY(plot, n, d, Watch.gradientValue1);
  const int x2 = Plot_SampleToX(plot, d, column2),
            y2 = Plot_ValueToY(plot, n, d, Watch.gradientValue2);
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
  canvas->SetPixel(x2, y2, plot->channels[n].colour);  // the line's end is its own
}

}  // namespace

void Watch_ResizeChart(int width, int height) {
  if (width < 1 || height < 1) return;
  if (!Watch.chart.isNull()) Watch.chart = Watch.chart.copy(0, 0, width, height);
  // This bitmap is never shown; the layout just needs a canvas of the new size to work on.
  T_Bitmap bitmap(width, height, BITMAP_FORMAT);
  CPlotCanvas canvas(&bitmap);
  TakeSettings(&Watch.plot);
  Watch.plot.pixelsPerSample = 1.0;
  Plot_Layout(&canvas, &Watch.plot);
  Watch.curveWidth = Watch.plot.plotRight - Watch.plot.plotLeft;
  Watch.redrawNeeded = true;
}

void Watch_DrawPlot(T_Bitmap* bitmap, int width, int height) {
  const int capacity = static_cast<int>(Watch.history.header.capacity);
  // A history without memory has capacity 0, which would make the modulo below divide by zero.
  if (capacity <= 0 || width < 1 || height < 1) return;
  if (bitmap->width() != width || bitmap->height() != height) {
    *bitmap = T_Bitmap(width, height, BITMAP_FORMAT);
  }
  T_Plot* plot = &Watch.plot;
  TakeSettings(plot);
  plot->pixelsPerSample = 1.0;  // one record a column
  CPlotCanvas canvas(bitmap);
  Plot_Layout(&canvas, plot);
  Watch.curveWidth = plot->plotRight - plot->plotLeft;
  // Too narrow for curves: the kept chart stays as it was, although the layout has been updated.
  if (Watch.curveWidth <= 9) return;
  Plot_ClearBackground(&canvas, plot);
  Plot_DrawLegend(&canvas, plot);
  Plot_DrawAxes(&canvas, plot);
  if (plot->showGrid) Plot_DrawGrid(&canvas, plot, 0);
  const int first = Watch_FirstVisibleSlot();
  int n = static_cast<int>(Watch.history.header.head) - first;
  // The head may have wrapped past the first slot: head 10, first 3990 and capacity 4000 give
  // -3980, so 20 records.
  if (n < 0) n += capacity;
  n = std::min(n, Watch.curveWidth - 1);
  if (plot->gridStyle != 0) {  // "(off)" draws none
    for (int d = 0; d < Plot_GetNumDiagrams(plot); ++d)
      Plot_DrawHorizontalGrid(&canvas, plot, d, n, plot->gridStyle);
  }
  Plot_RequestFullRedraw(plot);
  // Replaced by the time of the first readable record in the loop, so the markers are judged from
  // the chart's left edge and not from the previous draw.
  plot->lastMarkerTime = plot->lastLabelTime = 0.0;
  CPlotSampleArray& row = Watch.drawRow;
  // Holds a single record that is refilled for each column.
  row.Resize(PLOT_MAX_CHANNELS, 1);
  T_PlotRecord record;
  bool firstRead = true;
  int column1 = -1, column2 = -1;  // where the gradient's points lie
  for (int k = 0; k < n; ++k) {
    // An unreadable record leaves its column empty, and later records keep their places.
    if (!PlotHistory_GetRecord(&Watch.history, (first + k) % capacity, &record)) continue;
    // The first column at or after the point's time. A point older than the visible part therefore
    // lands on the first readable column.
    if (column1 < 0 && record.time >= Watch.gradientTime1) column1 = k;
    if (column2 < 0 && record.time >= Watch.gradientTime2) column2 = k;
    if (firstRead) {
      plot->lastMarkerTime = plot->lastLabelTime = record.time;
      firstRead = false;
    }
    Plot_CheckTimeMarkers(&canvas, plot, Watch.curveWidth - k, record.time);
    row.PutRow(&record, 0, PLOT_MAX_CHANNELS);
    Plot_DrawCurves(&canvas, plot, &row, 1, 0, 0, k);
  }
  // Drawn after the loop, since both columns are known only then and the line should lie over the
  // curves.
  if (Watch.cursorMode == 3 && Watch.gradientActive)
    DrawGradientLine(&canvas, plot, column1, column2);
  TIM_StartStopwatch(&Watch.drawStopwatch);
  // Answers the request that the cursor read-out raises when a point moves or a gradient ends.
  Watch.readoutRedraw = false;
  Watch.chart = *bitmap;
}
