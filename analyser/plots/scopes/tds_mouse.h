// The left mouse button on the time-domain scope's plot: a drag on the time axis scrolls, a drag
// on a Y axis shifts that channel's range, a drag inside the plot draws the rubber band that the
// zoom popup zooms into. Plain state over the scope settings, so it runs without a window.
#pragma once

#include "analyser/plots/scopes/tds_navigation.h"

struct T_Plot;

// The rubber band in plot-image pixels.
struct T_TdsBand {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool visible = false;
};

struct T_TdsMouse {
  bool down = false;  // the left button was pressed on the plot image and is held
  int x0 = 0, y0 = 0;
  T_TdsHit hit{4, 0};                         // what lay under the press
  double min0[2] = {0, 0}, max0[2] = {0, 0};  // both channels' ranges at the press
  int start0 = 0;                             // first shown sample at the press
  T_TdsBand band;
};

// What a mouse step asks of the window.
struct T_TdsMouseResult {
  bool redraw = false;        // settings moved: draw again
  int channelPage = -1;       // 0 or 1: show that channel's page
  bool openZoomMenu = false;  // the release left a band: open the zoom popup
};

void TDS_MouseDown(T_TdsMouse* m, const T_Plot* plot, int x, int y);
T_TdsMouseResult TDS_MouseMove(T_TdsMouse* m, const T_Plot* plot, int x, int y);
// The band, when one is shown, is limited to the plot.
T_TdsMouseResult TDS_MouseUp(T_TdsMouse* m, const T_Plot* plot, int x, int y);
// Zoom in into the band when one is shown (else by 2 from the plot's left edge); the band is
// hidden afterwards.
void TDS_ZoomIntoBand(T_TdsMouse* m, const T_Plot* plot);
