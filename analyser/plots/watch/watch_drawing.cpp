#include "analyser/plots/watch/watch_drawing.h"

#include <algorithm>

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
  for (int a = 0; a < 4; ++a) plot->axes[a].visible = plot->axes[a].channelLink >= 0 ? 1 : 0;
  plot->axes[7].visible = 1;
  plot->axes[7].channelLink = PLOT_LINK_TIME;
  std::snprintf(plot->axes[7].title, sizeof plot->axes[7].title, "%s", "Time");
}

}  // namespace

void Watch_DrawPlot(T_Bitmap* bitmap, int width, int height) {
  const int capacity = static_cast<int>(Watch.history.header.capacity);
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
  if (Watch.curveWidth <= 9) return;
  Plot_ClearBackground(&canvas, plot);
  Plot_DrawLegend(&canvas, plot);
  Plot_DrawAxes(&canvas, plot);
  if (plot->showGrid) Plot_DrawGrid(&canvas, plot, 0);
  const int first = Watch_FirstVisibleSlot();
  int n = static_cast<int>(Watch.history.header.head) - first;
  if (n < 0) n += capacity;
  n = std::min(n, Watch.curveWidth - 1);
  for (int d = 0; d < Plot_GetNumDiagrams(plot); ++d)
    Plot_DrawHorizontalGrid(&canvas, plot, d, n, 0);
  Plot_RequestFullRedraw(plot);
  plot->lastMarkerTime = plot->lastLabelTime = 0.0;
  CPlotSampleArray& row = Watch.drawRow;
  row.Resize(PLOT_MAX_CHANNELS, 1);
  T_PlotRecord record;
  bool firstRead = true;
  for (int k = 0; k < n; ++k) {
    if (!PlotHistory_GetRecord(&Watch.history, (first + k) % capacity, &record)) continue;
    if (firstRead) {
      plot->lastMarkerTime = plot->lastLabelTime = record.time;
      firstRead = false;
    }
    Plot_CheckTimeMarkers(&canvas, plot, Watch.curveWidth - k, record.time);
    row.PutRow(&record, 0, PLOT_MAX_CHANNELS);
    Plot_DrawCurves(&canvas, plot, &row, 1, 0, 0, k);
  }
  Watch.chart = *bitmap;
}
