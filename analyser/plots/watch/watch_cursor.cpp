/*
 * Turns a mouse position over the watch chart into a line of text. Watch_CursorReadout finds what
 * was hit; over the curves it looks up the record of that column, stores it as a gradient point
 * and formats a value or a slope, depending on the cursor mode. The points, the gradientActive
 * flag and the redraw request live in the shared Watch state, where the chart's drawing picks them
 * up.
 */
#include "analyser/plots/watch/watch_cursor.h"

#include <algorithm>
#include <cstdio>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/unit_format.h"
#include "analyser/plots/plot_mapping.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/plots/watch/watch_state.h"

namespace {

constexpr int kTracking = 2;
// Watch_DrawPlot compares the cursor mode with the same number to draw the line.
constexpr int kGradient = 3;

std::string AxisText(const char* what, const T_PlotAxis& axis, double value) {
  char label[PLOT_LABEL_SIZE];
  PlotAxis_FormatValue(&axis, value, 0, label);
  return std::string(what) + label;
}

// Stores the point (the first or the second) and asks for a redraw when it moved.
void StorePoint(bool first, double time, double value, int channel, int diagram) {
  double& t = first ? Watch.gradientTime1 : Watch.gradientTime2;
  double& v = first ? Watch.gradientValue1 : Watch.gradientValue2;
  // Compared before storing, so a mouse resting on the same point asks for no redraw.
  if (t != time || v != value || Watch.gradientChannel != channel ||
      Watch.gradientDiagram != diagram) {
    Watch.readoutRedraw = true;
  }
  t = time;
  v = value;
  Watch.gradientChannel = channel;
  Watch.gradientDiagram = diagram;
}

std::string CurveAreaText(int diagram, int column, double value, bool first) {
  const int n = Watch.selectedChannel;
  char text[160];
  if (n < 0 || n >= WATCH_CHANNELS) {
    std::snprintf(text, sizeof text, "can't retrieve data for channel index %d", n);
    return text;
  }
  const int capacity = std::max<int>(1, Watch.history.header.capacity);
  // The history is a ring: first slot 3990 plus column 20 with capacity 4000 is slot 10. The lower
  // bound of 1 on the capacity avoids a modulo by zero.
  const int slot = (Watch_FirstVisibleSlot() + column) % capacity;
  T_PlotRecord record;
  if (PlotHistory_GetRecord(&Watch.history, slot, &record) == 0) {
    std::snprintf(text, sizeof text, "%s: can't retrieve data from array at index %ld",
                  Watch.plot.names[n], static_cast<long>(slot));
    return text;
  }
  // Tracking reads the recorded average; in the other modes the value comes from the mouse height.
  if (Watch.cursorMode == kTracking) value = record.samples[n].avg;
  StorePoint(first, record.time, value, n, diagram);
  if (Watch.cursorMode != kGradient) {
    // Passing the same time twice makes Watch_GradientText show the plain value.
    return Watch_GradientText(n, record.time, value, record.time, value);
  }
  // Set only for the first point, which then stays fixed while later calls move the second one.
  if (first) Watch.gradientActive = true;
  return Watch_GradientText(n, Watch.gradientTime1, Watch.gradientValue1, record.time, value);
}

}  // namespace

std::string Watch_GradientText(int n, double time1, double value1, double time2, double value2) {
  char time[64];
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss", time2, time);
  std::string text = time;
  double value = value2;
  int unit = Watch.liveUnits[n];
  bool rate = false;
  // Equal times give the second value itself instead of a division by zero.
  if (time2 != time1) {
    value = (value2 - value1) / (time2 - time1);
    rate = true;
    // A phase moving 720 degrees in 10 s is 72 degrees a second, shown as 0.2 Hz.
    if (unit == UNIT_deg) {
      value /= 360.0;
      unit = UNIT_Hz;
    }
  }
  text += rate ? std::string(": delta ") + Watch.plot.names[n] + " / delta T ="
               : std::string(": ") + Watch.plot.names[n] + "=";
  char number[32];
  if (unit == -1) {
    CLI_FormatNumber(Watch.plot.formats[n], value, number, 21);
    text += number;
  } else {
    UTL_FormatValueWithUnit(number, 20, 8 | UNIT_FORMAT_BLANK, unit, value);
    text += number;
  }
  if (rate && unit != UNIT_Hz) text += "/s";
  return text;
}

std::string Watch_CursorReadout(int x, int y, bool first) {
  Watch.lastMouseX = x;
  Watch.lastMouseY = y;
  const T_Plot& plot = Watch.plot;
  // The meaning of index depends on the hit: a diagram in the plot area, a channel on a legend
  // entry.
  int index = 0, column = 0;
  double value = 0.0;
  const int hit = Plot_HitTest(&plot, x, y, Watch.selectedChannel, &index, &column, &value);
  if (hit == PLOT_HIT_PLOT_AREA) return CurveAreaText(index, column, value, first);
  if (Watch.gradientActive) {
    Watch.gradientActive = false;  // outside the curve area a gradient ends
    Watch.readoutRedraw = true;
  }
  if (hit == PLOT_HIT_LEGEND_ENTRY)
    return std::string(plot.names[index]) + ": Click to select for readout";
  if (hit == PLOT_HIT_TIME_SCALE) return "Timescale";
  if (hit == PLOT_HIT_LEFT_OF_PLOT) return AxisText("Left Axis: ", plot.axes[0], value);
  if (hit == PLOT_HIT_RIGHT_OF_PLOT) return AxisText("Right Axis: ", plot.axes[2], value);
  return std::string();
}

int Watch_NextChannelWithExpression(int selected) {
  // The last step comes back to the selected channel itself. A selection of -1 starts the search
  // at channel 0.
  for (int k = 1; k <= WATCH_CHANNELS; ++k) {
    const int n = (selected + k) % WATCH_CHANNELS;
    // Channel n is in row n + 1.
    const std::string& e = Watch.rows[n + 1].cells[WATCH_COL_EXPR];
    // Only the first character decides. The unsigned cast makes bytes above 127 count as text
    // rather than as negative values.
    if (!e.empty() && static_cast<unsigned char>(e[0]) > 32) return n;
  }
  return selected;
}
