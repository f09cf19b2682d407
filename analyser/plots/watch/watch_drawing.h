// The watch plotter's chart: drawn anew from the history at every step, one record a column.
#pragma once

#include "analyser/common/bitmap.h"

// Draws the chart into the bitmap of width x height (which it takes) and keeps a copy for
// captures. Nothing without a history or with a curve area of 9 pixels or less.
void Watch_DrawPlot(T_Bitmap* bitmap, int width, int height);
