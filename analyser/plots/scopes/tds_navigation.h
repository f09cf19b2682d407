// Horizontal navigation of the time-domain scope over its display buffer (values in samples),
// the presets of its menu and its status texts. Plain functions over the scope settings.
#pragma once

#include <string>

// The scale below which the whole buffer is on the screen (at least 0.01 %).
double TDS_MinScale(int plotWidth, int displaySize);
// Zoom in: by plotWidth / bandWidth from the band's left edge (plotLeft-relative) when a band
// wider than 0 is given on a plot wider than 20 pixels, else by 2 from the plot's left edge.
void TDS_ZoomIn(int plotWidth, int bandLeft, int bandWidth);
// Zoom out by 0.75, snapped to round values.
void TDS_ZoomOut(int plotWidth);
// A zoomed-out scale snapped to the round value whose window it lies in.
double TDS_SnapScale(double scale);
void TDS_ResetZoom();
// Scroll by 9/10 of the screen samples (direction -1 left, +1 right).
void TDS_Scroll(int plotWidth, int direction);
void TDS_CenterOnTrigger(int plotWidth);
// The first sample the screen may start at.
int TDS_MaxStart(int plotWidth);

// Which navigation buttons do something now (zoom in always does).
struct T_TdsNavigationEnabled {
  bool zoomOut, reset, scrollLeft, scrollRight, center;
};
T_TdsNavigationEnabled TDS_NavigationEnabled(int plotWidth);

// The display buffer overview bar of `barWidth` pixels: the shown part from *left to *right
// (at least 2 wide).
void TDS_OverviewSpan(int plotWidth, int barWidth, int* left, int* right);
// A press at x: inside the shown part it starts a drag and gives the grab offset; outside it
// jumps there and gives -1. Nothing moves on a bar of 10 pixels or less or when the buffer fits
// the screen.
int TDS_OverviewPress(int plotWidth, int barWidth, int x);
// Moving while dragging with the grab offset.
void TDS_OverviewDrag(int plotWidth, int barWidth, int x, int offset);

// What lies under a point of the plot image: area 0 inside the plot, 1 the time axis, 2 the
// left and 3 the right Y axis, 4 elsewhere below; on the Y axes part 2 is the upper quarter
// (max), 1 the middle half (both), 3 the lower quarter (min).
struct T_TdsHit {
  int area;
  int part;
};
struct T_Plot;
T_TdsHit TDS_HitTest(const T_Plot* plot, int x, int y);
// The mouse wheel at (x, y), `notches` positive upwards: over a Y axis its channel's range moves
// by 10 % of its span a notch, over the time axis the view by 10 % of the screen samples. True
// when something moved.
bool TDS_WheelStep(const T_Plot* plot, int x, int y, int notches);
// The time (s) at x: ((x - left) x 100 / scale + first sample) x decimation / rate when that
// sample lies in the buffer, else 0; `inside` tells which.
double TDS_TimeAtX(const T_Plot* plot, int x, bool* inside);
// The status bar's read-out at (x, y).
std::string TDS_CursorText(const T_Plot* plot, int x, int y);

// The presets of the menu.
enum T_TdsPreset : int {
  TDS_PRESET_TWO_CHANNEL,
  TDS_PRESET_PHASE_METER,
  TDS_PRESET_LORAN,
  TDS_PRESET_LISSAJOUS
};
// Sets the scope settings of a preset (frequency: the phase meter's L.O.).
void TDS_ApplyPreset(int preset, double frequency);

// The trigger panel's text and the long form of a status code.
const char* TDS_ShortStatusText(int code);
std::string TDS_LongStatusText(int code);
