/*
 * Copies the display settings between UConfig.Watch and Watch.plot in both directions and
 * evaluates the marker interval texts. The two copy functions mirror each other, so a field added
 * to one is lost on the way back unless the other gets it too. Several plot fields share one
 * setting, and saving then reads a single representative of them. Watch_EvaluateMarkerIntervals
 * works on the plot's texts, so changed settings must be copied into the plot first.
 */
#include "analyser/plots/watch/watch_plotter_settings.h"

#include <algorithm>

#include "analyser/common/safe_string.h"
#include "analyser/plots/watch/watch_state.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kValueAxes = 4;  // 0, 1 left, 2, 3 right of the two diagrams
constexpr int kTimeAxes = 4;   // from axis 4 on

template <int N>
void Copy(char (&to)[N], const char* from) {
  // The limit is the size of the target array, so either direction cuts to what the receiving
  // field holds.
  SafeStrCopy(to, from, N);
}

bool EvalNumber(const char* text, double* x) {
  T_CLI_Context* context = CLI_GetContext(WATCH_EVAL_SLOT, text);
  const int error = CLI_EvalDouble(context, x);
  CLI_ReleaseContext(context);
  return error >= 0;
}

}  // namespace

void Watch_PlotterSettingsToPlot() {
  const T_WatchConfig& w = UConfig.Watch;
  T_Plot& p = Watch.plot;
  Copy(p.timeFormat, w.TimeLabelFormat);
  Copy(p.dateFormat, w.DateLabelFormat);
  p.minorMarkerStyle = w.SmallMarker;
  Copy(p.minorMarkerIntervalText, w.SmallInterval);
  p.majorMarkerStyle = w.LargeMarker;
  Copy(p.majorMarkerIntervalText, w.LargeInterval);
  p.gridStyle = w.VertScalePenStyle;
  p.backgroundColour = static_cast<uint32_t>(w.BkgndColor);
  // One setting colours both the scale and the markers; saving takes it back from markerColour, so
  // a change to scaleColour alone would be lost.
  p.scaleColour = p.markerColour = static_cast<uint32_t>(w.GridColor);
  p.textColour = static_cast<uint32_t>(w.LabelColor);
  p.split = w.VerticalSplit != 0 ? 1 : 0;
  p.firstChannelOfDiagram2 = w.VSplitUpperChannels;
  // Values outside the range go to the nearer end, so a position of 9 becomes 4.
  p.legendPosition = std::clamp(w.LegendPos, 0, 4);
  p.legendStyle = std::clamp(w.LegendDetails, 0, 2);
  Copy(p.legendFontName, w.LegendFontName);
  p.legendFontSize = w.LegendFontSize;
  for (int a = 0; a < PLOT_AXIS_KINDS; ++a) {
    T_PlotAxis& axis = p.axes[a];
    // Axes 0 to 3 share the vertical font and those from 4 on the horizontal one.
    const bool vertical = a < kTimeAxes;
    Copy(axis.fontName, vertical ? w.VertAxisFontName : w.HorzAxisFontName);
    axis.fontSize = vertical ? w.VertAxisFontSize : w.HorzAxisFontSize;
  }
  for (int a = 0; a < kValueAxes; ++a) {
    p.axes[a].channelLink = std::clamp(w.AxisAssign[a], -1, 100);
    Copy(p.axes[a].title, w.AxisLabel[a]);
  }
}

void Watch_PlotToPlotterSettings() {
  T_WatchConfig& w = UConfig.Watch;
  const T_Plot& p = Watch.plot;
  Copy(w.TimeLabelFormat, p.timeFormat);
  Copy(w.DateLabelFormat, p.dateFormat);
  w.SmallMarker = p.minorMarkerStyle;
  Copy(w.SmallInterval, p.minorMarkerIntervalText);
  w.LargeMarker = p.majorMarkerStyle;
  Copy(w.LargeInterval, p.majorMarkerIntervalText);
  w.VertScalePenStyle = p.gridStyle;
  w.BkgndColor = static_cast<int32_t>(p.backgroundColour);
  w.GridColor = static_cast<int32_t>(p.markerColour);
  w.LabelColor = static_cast<int32_t>(p.textColour);
  w.VerticalSplit = p.split;
  w.VSplitUpperChannels = p.firstChannelOfDiagram2;
  w.LegendPos = p.legendPosition;
  w.LegendDetails = p.legendStyle;
  Copy(w.LegendFontName, p.legendFontName);
  w.LegendFontSize = p.legendFontSize;
  // Axis 0 stands for all vertical axes and axis 4 for the horizontal ones; fonts set on other
  // axes are not saved.
  Copy(w.VertAxisFontName, p.axes[0].fontName);
  w.VertAxisFontSize = p.axes[0].fontSize;
  Copy(w.HorzAxisFontName, p.axes[kTimeAxes].fontName);
  w.HorzAxisFontSize = p.axes[kTimeAxes].fontSize;
  for (int a = 0; a < kValueAxes; ++a) {
    w.AxisAssign[a] = p.axes[a].channelLink;
    Copy(w.AxisLabel[a], p.axes[a].title);
  }
}

void Watch_EvaluateMarkerIntervals() {
  T_Plot& p = Watch.plot;
  double seconds = 0.0;
  // seconds is taken over only after a success, so a failing minor text cannot pick up the major
  // interval.
  if (EvalNumber(p.majorMarkerIntervalText, &seconds)) p.majorMarkerInterval = seconds;
  if (EvalNumber(p.minorMarkerIntervalText, &seconds)) p.minorMarkerInterval = seconds;
}
