/*
 * Decides whether a marker is due by comparing the interval number of t with that of
 * lastMarkerTime, then draws it into each diagram. The major style is tested first, and a minor
 * marker is considered only when no major one is due. Both kinds store t in the plot, even if x
 * lies outside the diagrams, so one boundary is reported once while t moves on.
 */
#include "analyser/plots/plot_time_markers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analyser/common/cli_number_format.h"
#include "analyser/plots/plot_bitmap_ops.h"
#include "analyser/plots/plot_layout.h"

namespace {

constexpr int64_t kCycleSeconds = 172800;  // two days
constexpr double kSecondsPerDay = 86400.0;
constexpr int kLabelAbovePlotBottom = 8;

int64_t SecondOfCycle(double t) {
  const int64_t seconds = static_cast<int64_t>(std::floor(t));
  // The second modulo brings times before 1970 into range: -1 becomes 172799.
  return ((seconds % kCycleSeconds) + kCycleSeconds) % kCycleSeconds;
}

// True when t lies in another interval of the style's marker than the last marker did.
bool IntervalChanged(int style, double interval, double t, double last) {
  // The negated comparisons also reject an interval that is not a number, and the upper bound
  // keeps the cast below in range.
  if (style <= 0 || !(interval >= 1.0) || !(interval < 1e15)) return false;
  const int64_t i = static_cast<int64_t>(interval);
  // With an interval of 3600, second 3599 is in interval 0 and second 3600 in interval 1, so a
  // marker is due.
  return SecondOfCycle(t) / i != SecondOfCycle(last) / i;
}

bool TimeAxisBelowAll(const T_Plot* plot) {
  return Plot_AxisShown(&plot->axes[7]) && plot->axes[7].channelLink == PLOT_LINK_TIME;
}

void DrawTimeMarker(CPlotCanvas* bitmap, const T_Plot* plot, int diagram, int x, int style) {
  const T_PlotRect& area = plot->plotArea[diagram];
  int height;
  switch (style) {
    case 1:
    case 2:
    case 3:
      height = area.bottom - area.top + 1;
      break;
    case 4:
      height = 8;
      break;
    case 5:
      height = 16;
      break;
    case 6:
      height = 32;
      break;
    default:
      return;
  }
  // In a diagram lower than the marker, the line is held at the plot's top.
  const int top = std::max(area.top, area.bottom - height + 1);
  bitmap->pen.colour = plot->markerColour;
  Plot_SetPenStyle(&bitmap->pen, style);
  bitmap->MoveTo(x, area.bottom);
  bitmap->LineTo(x, top - 1);
}

void DrawTimeMarkerLabel(CPlotCanvas* bitmap, const T_Plot* plot, int diagram, int x, double t) {
  // Days are counted in UTC from the last label, not from the last marker.
  const bool newDay =
      std::floor(t / kSecondsPerDay) != std::floor(plot->lastLabelTime / kSecondsPerDay);
  const char* format = plot->dateFormat[0] && newDay ? plot->dateFormat : plot->timeFormat;
  // Any other kind of format gives no label; the marker's line is already drawn.
  if (CLI_FormatKind(format) != CLI_FORMAT_DATE_TIME) return;
  char text[264];
  CLI_FormatNumber(format, t, text, sizeof text);
  const T_PlotAxis& axis6 = plot->axes[6];
  bitmap->SetFont(axis6.fontName, axis6.fontSize);
  bitmap->font.colour = plot->textColour;
  bitmap->transparentText = true;
  const int h = bitmap->TextHeight(text);
  if (TimeAxisBelowAll(plot)) {
    const T_PlotRect& r = plot->axes[7].rect;
    const int textTop = r.bottom - h + 1;
    bitmap->pen = {plot->scaleColour, 1, PLOT_PEN_SOLID};
    bitmap->MoveTo(x, r.top);
    // The tick ends halfway to the text: from 200 with the text at 218, it runs to 209.
    bitmap->LineTo(x, r.top + std::max(0, textTop - r.top) / 2);
    const int left = std::max(r.left, x - bitmap->TextWidth(text) / 2);
    bitmap->TextOut(left, textTop, text);
  } else {
    const int left = std::max(plot->plotArea[diagram].left, x - h);
    bitmap->TextOutRotated(left, plot->plotArea[diagram].bottom - kLabelAbovePlotBottom, text,
                           90.0);
  }
  bitmap->transparentText = false;
}

// x of a marker in the diagram, or -1 when it has none.
int MarkerX(const T_Plot* plot, int diagram, int fromRight) {
  const T_PlotRect& area = plot->plotArea[diagram];
  const int x = area.right - fromRight;
  return fromRight < 0 || x < area.left ? -1 : x;
}

}  // namespace

int Plot_CheckTimeMarkers(CPlotCanvas* bitmap, T_Plot* plot, int fromRight, double t) {
  const int diagrams = Plot_GetNumDiagrams(plot);
  if (IntervalChanged(plot->majorMarkerStyle, plot->majorMarkerInterval, t, plot->lastMarkerTime)) {
    for (int d = 0; d < diagrams; ++d) {
      const int x = MarkerX(plot, d, fromRight);
      if (x < 0) continue;
      DrawTimeMarker(bitmap, plot, d, x, plot->majorMarkerStyle);
      DrawTimeMarkerLabel(bitmap, plot, d, x, t);
    }
    // Set only after the loop, because each diagram's label compares its day with the old
    // lastLabelTime.
    plot->lastLabelTime = plot->lastMarkerTime = t;
    return PLOT_MARKER_MAJOR;
  }
  if (IntervalChanged(plot->minorMarkerStyle, plot->minorMarkerInterval, t, plot->lastMarkerTime)) {
    for (int d = 0; d < diagrams; ++d) {
      const int x = MarkerX(plot, d, fromRight);
      if (x >= 0) DrawTimeMarker(bitmap, plot, d, x, plot->minorMarkerStyle);
    }
    plot->lastMarkerTime = t;
    return PLOT_MARKER_MINOR;
  }
  return PLOT_MARKER_NONE;
}
