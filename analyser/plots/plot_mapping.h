// Between values and pixels of a laid-out plot, and what lies under a pixel.
#pragma once

#include "analyser/plots/plot_descriptor.h"

// What Plot_HitTest finds.
inline constexpr int PLOT_HIT_NOTHING = 0;
inline constexpr int PLOT_HIT_PLOT_AREA = 1;
inline constexpr int PLOT_HIT_TIME_SCALE = 2;
inline constexpr int PLOT_HIT_LEFT_OF_PLOT = 3;
inline constexpr int PLOT_HIT_RIGHT_OF_PLOT = 4;
inline constexpr int PLOT_HIT_LEGEND_ENTRY = 5;

// The y of a value of the channel in the diagram: the value's place in the channel's range,
// held within 0 … 1, from plot bottom (0) to plot top (1), the fraction dropped. A channel
// outside 0 … 99 or without a range (rangeMax ≤ rangeMin) gives the plot bottom.
int Plot_ValueToY(const T_Plot* plot, int channel, int diagram, double value);

// The same mapped onto plot left … plot right; a channel outside nChannels or without a range
// gives plot left.
int Plot_ValueToX(const T_Plot* plot, int channel, double value);

// The channel's value at y in the diagram; -9.99e11 for a channel outside 0 … 99, a diagram
// outside 0 … 1, an empty range or a diagram of no height.
double Plot_YToValue(const T_Plot* plot, int channel, int diagram, int y);

// x of sample n of a Y(t) curve: plot-area left + n x pixelsPerSample, the fraction dropped.
int Plot_SampleToX(const T_Plot* plot, int diagram, double n);

// The next curve drawing starts afresh.
void Plot_RequestFullRedraw(T_Plot* plot);

// What lies at (x, y), looked at in the diagram of `channel` (0 … 99, else diagram 0): a legend
// entry (index = its channel); the time scale below the plot area (the diagram's bottom X axis,
// or the time axis below both diagrams, where shown); the plot area (index = the diagram,
// column = the sample under x, value = the channel's value at y); left or right of the plot area
// (value from the range of axis 0 or axis 2); or nothing. The outputs may be null and are
// cleared first.
int Plot_HitTest(const T_Plot* plot, int x, int y, int channel, int* index, int* column,
                 double* value);
