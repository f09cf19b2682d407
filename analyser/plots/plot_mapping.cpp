/*
 * Turns values into pixels and back with the plot edges, axis rectangles and legend entries that
 * Plot_Layout leaves in the T_Plot, so a layout must come first. Both value-to-pixel functions go
 * through RangeFraction; the way back goes through ValueAtY. Plot_HitTest tries the legend entries
 * first, then the time scale, the plot area and its sides, and stops at the first match.
 */
#include "analyser/plots/plot_mapping.h"

#include "analyser/plots/plot_layout.h"
#include "analyser/plots/plot_limits.h"

namespace {

constexpr double kNoValue = -9.99e11;

// The value's place in the channel's range, 0 … 1; false without a range.
bool RangeFraction(const T_Plot* plot, int channel, double value, double* fraction) {
  if (channel < 0 || channel >= PLOT_MAX_CHANNELS) return false;
  const T_PlotChannel& ch = plot->channels[channel];
  // The negated test refuses NaN limits as well as an empty range, which would divide by zero.
  if (!(ch.rangeMax > ch.rangeMin)) return false;
  *fraction = (value - ch.rangeMin) / (ch.rangeMax - ch.rangeMin);
  LimitDouble(fraction, 0.0, 1.0);
  return true;
}

int DiagramIndex(int diagram) { return diagram == 1 ? 1 : 0; }

// Callers must rule out bottom == top. With a range of 0 to 100, top 10 and bottom 210, y 60 gives
// 75.
double ValueAtY(double min, double max, int top, int bottom, int y) {
  return min + (max - min) * (bottom - y) / (bottom - top);
}

// The scale below the diagram's plot area: the time axis below both diagrams, else the
// diagram's own bottom X axis; only where it is shown.
bool OnTimeScale(const T_Plot* plot, int diagram, int x, int y) {
  const T_PlotAxis& below = plot->axes[7];
  const bool timeAxisBelowAll = Plot_AxisShown(&below) && below.channelLink == PLOT_LINK_TIME;
  const T_PlotAxis& axis = timeAxisBelowAll ? below : plot->axes[6 + diagram];
  return Plot_AxisShown(&axis) && PlotRect_Contains(axis.rect, x, y);
}

}  // namespace

int Plot_ValueToY(const T_Plot* plot, int channel, int diagram, double value) {
  const int d = DiagramIndex(diagram);
  const int top = plot->plotTop[d], bottom = plot->plotBottom[d];
  double fraction = 0.0;
  // The result can be ignored: on failure fraction stays 0 and the y is the plot bottom.
  RangeFraction(plot, channel, value, &fraction);
  return bottom - static_cast<int>((bottom - top) * fraction);
}

int Plot_ValueToX(const T_Plot* plot, int channel, double value) {
  double fraction = 0.0;
  if (channel < plot->nChannels) RangeFraction(plot, channel, value, &fraction);
  return plot->plotLeft + static_cast<int>((plot->plotRight - plot->plotLeft) * fraction);
}

double Plot_YToValue(const T_Plot* plot, int channel, int diagram, int y) {
  if (channel < 0 || channel >= PLOT_MAX_CHANNELS || diagram < 0 || diagram > 1) return kNoValue;
  const T_PlotChannel& ch = plot->channels[channel];
  const int top = plot->plotTop[diagram], bottom = plot->plotBottom[diagram];
  if (!(ch.rangeMax > ch.rangeMin) || bottom == top) return kNoValue;
  return ValueAtY(ch.rangeMin, ch.rangeMax, top, bottom, y);
}

int Plot_SampleToX(const T_Plot* plot, int diagram, double n) {
  // Nothing limits the result, so a sample beyond the visible ones gives an x outside the plot
  // area.
  return plot->plotArea[DiagramIndex(diagram)].left + static_cast<int>(n * plot->pixelsPerSample);
}

void Plot_RequestFullRedraw(T_Plot* plot) { plot->restart = 1; }

int Plot_HitTest(const T_Plot* plot, int x, int y, int channel, int* index, int* column,
                 double* value) {
  if (index) *index = 0;
  if (column) *column = 0;
  if (value) *value = 0.0;
  const bool known = channel >= 0 && channel < PLOT_MAX_CHANNELS;
  const int diagram = known ? Plot_GetDiagramOfChannel(plot, channel) : 0;
  for (int c = 0; c < PLOT_MAX_CHANNELS; ++c) {
    if (PlotRect_Contains(plot->legendEntries[c], x, y)) {
      if (index) *index = c;
      return PLOT_HIT_LEGEND_ENTRY;
    }
  }
  const int top = plot->plotTop[diagram], bottom = plot->plotBottom[diagram];
  // Has to precede the next line, which turns away everything below the plot.
  if (y > bottom && OnTimeScale(plot, diagram, x, y)) return PLOT_HIT_TIME_SCALE;
  if (y > bottom || y < top) return PLOT_HIT_NOTHING;
  if (x >= plot->plotLeft && x <= plot->plotRight) {
    if (index) *index = diagram;
    // Adding 0.5 rounds to the nearest sample: at 4 pixels per sample, 9 pixels from the left give
    // 2 and 10 give 3.
    if (column && plot->pixelsPerSample > 0 && plot->plotRight - plot->plotLeft > 1)
      *column = static_cast<int>((x - plot->plotLeft) / plot->pixelsPerSample + 0.5);
    if (value) *value = Plot_YToValue(plot, known ? channel : 0, diagram, y);
    return PLOT_HIT_PLOT_AREA;
  }
  const T_PlotAxis& axis = plot->axes[x < plot->plotLeft ? 0 : 2];
  // Takes the axis's own min and max, not the channel's range.
  if (value && bottom != top) *value = ValueAtY(axis.min, axis.max, top, bottom, y);
  return x < plot->plotLeft ? PLOT_HIT_LEFT_OF_PLOT : PLOT_HIT_RIGHT_OF_PLOT;
}
