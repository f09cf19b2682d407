// The time-domain scope's picture: the plot descriptor set up from the scope settings and the
// shown display array drawn with the plot engine. GUI thread.
#pragma once

#include "analyser/common/bitmap.h"
#include "analyser/plots/plot_descriptor.h"
#include "analyser/plots/plot_point_ring.h"

// What the window keeps for its picture.
struct T_TdsPicture {
  T_Plot plot{};
  T_PlotPointRing points{};     // the X/Y persistence
  double axisPretrigger = 0.0;  // pre-trigger seconds the time axis was laid out for
};

// Sizes the bitmap to width x height and lays the plot out for the current settings and mode.
void TDS_PreparePlot(T_TdsPicture* picture, T_Bitmap* bitmap, int width, int height);
// Draws the shown display array into a new picture of the bitmap's size that replaces it; a
// full redraw (or no image persistence) starts from a cleared background.
void TDS_DrawScreen(T_TdsPicture* picture, T_Bitmap* bitmap, bool fullRedraw);
// The calibrated sample rate of channel 1's tap, at least 1.
double TDS_DisplayRate();
