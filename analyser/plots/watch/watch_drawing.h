// The watch plotter's chart: drawn anew from the history at every step, one record a column.
#pragma once

#include "analyser/common/bitmap.h"

// Draws the chart into the bitmap of width x height (which it takes) and keeps a copy for
// captures. Nothing without a history or with a curve area of 9 pixels or less.
void Watch_DrawPlot(T_Bitmap* bitmap, int width, int height);
// The chart's new size: the chart bitmap (when there is one) takes it, the plot is laid out
// for it and a redraw is requested; nothing is drawn yet.
void Watch_ResizeChart(int width, int height);
