// Where the parts of a plot lie on its bitmap: the diagrams (one, or two one above the other),
// their legends, axes and plot areas, computed from the bitmap's size and the sizes of texts in
// the plot's fonts.
#pragma once

#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_descriptor.h"

// 2 with split, else 1.
int Plot_GetNumDiagrams(const T_Plot* plot);
// 1 when split and the channel is at or above firstChannelOfDiagram2, else 0.
int Plot_GetDiagramOfChannel(const T_Plot* plot, int channel);
// True for an axis that is drawn: visible and linked (channelLink ≥ 0).
bool Plot_AxisShown(const T_PlotAxis* axis);

// Computes every rectangle of the plot for the bitmap's size.
void Plot_Layout(CPlotCanvas* bitmap, T_Plot* plot);

// With `width` or `height` given: the size of the diagram's legend (channels of the diagram
// that are drawn, in the legend font). Without them: places the legend entries of those
// channels inside the diagram's legend area, laid out before.
void Plot_LayoutLegend(CPlotCanvas* bitmap, T_Plot* plot, int diagram, int* width, int* height);

// Width in pixels that a Y axis needs for its labels, ticks and title.
int Plot_GetYAxisWidth(CPlotCanvas* bitmap, const T_Plot* plot, int axis);
