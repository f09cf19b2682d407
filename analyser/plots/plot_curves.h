// The curves of a laid-out plot: Y(t) strip-chart curves of many channels, X/Y curves of two
// channels with a ring of the points still on screen, and the erasing of old X/Y points.
#pragma once

#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_descriptor.h"
#include "analyser/plots/plot_point_ring.h"
#include "analyser/plots/plot_sample_array.h"

// Draws up to `count` rows of the array from `firstRow` on (wrapping at `ringRows`; ringRows ≤ 0
// means firstRow + count) as Y(t) curves of every drawn channel in its diagram, the first row
// `xOffset` pixels right of the plot-area left, the next ones pixelsPerSample further each,
// while they stay inside the plot area. An xOffset of at most 0.1 starts a new pass; otherwise
// a channel joins its last drawn points unless the plot was asked to restart or the curve would
// begin left of them. Below one pixel per sample the samples of a pixel column are drawn as one
// vertical line over their extent. Gives the milliseconds spent in canvas calls.
double Plot_DrawCurves(CPlotCanvas* bitmap, T_Plot* plot, const CPlotSampleArray* array, int count,
                       int firstRow, int ringRows, double xOffset);

// Draws `count` rows from `firstRow` on (wrapping at `ringRows`, as above) as the points
// (x = the X channel's avg, y = the Y channel's avg, in diagram 0) of an X/Y curve in the X
// channel's colour: pixels for its line styles 1 and 2, lines from point to point for style 3
// (none into the first point after a restart). Each point also goes into the ring (when given),
// the oldest giving way. Gives the number of points drawn.
int Plot_DrawXYCurve(CPlotCanvas* bitmap, T_Plot* plot, const CPlotSampleArray* array, int xChannel,
                     int yChannel, int count, int firstRow, int ringRows, T_PlotPointRing* points);

// Draws up to `count` of the oldest waiting points of the ring again in the background colour
// (the erase debug colour with layoutDebug): as a line from the oldest through the following
// ones for style 3, else as pixels; they are then no longer waiting. Gives the number erased.
int Plot_ErasePoints(CPlotCanvas* bitmap, const T_Plot* plot, int style, int count,
                     T_PlotPointRing* points);
