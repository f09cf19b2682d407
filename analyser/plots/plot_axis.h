// T_PlotAxis: one scale with ticks and labels, drawn on a canvas. The plots keep eight of them;
// the spectrum displays and other windows draw their own scales with it.
#pragma once

#include <cstdint>

#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_rect.h"

// Kinds (where the axis line lies and where its labels go).
inline constexpr int PLOT_AXIS_LEFT = 0;    // 0, 1: line on the right edge, labels left of it
inline constexpr int PLOT_AXIS_RIGHT = 2;   // 2, 3: line on the left edge, labels right of it
inline constexpr int PLOT_AXIS_TOP = 4;     // 4, 5: line on the bottom edge, labels above it
inline constexpr int PLOT_AXIS_BOTTOM = 6;  // 6, 7: line on the top edge, labels below it
inline constexpr int PLOT_AXIS_KINDS = 8;

// Values of channelLink in a plot.
inline constexpr int PLOT_LINK_HIDDEN = -1;
inline constexpr int PLOT_LINK_PERCENT = 0;  // a 0 to 100 % scale
inline constexpr int PLOT_LINK_TIME = 101;   // the time axis below both diagrams

// flags bits.
inline constexpr int PLOT_AXIS_ENGINEERING = 1;  // labels with an SI prefix and the unit kind

inline constexpr int PLOT_AXIS_TITLE_SIZE = 81;
inline constexpr int PLOT_AXIS_UNIT_SIZE = 11;
inline constexpr int PLOT_AXIS_FORMAT_SIZE = 88;
inline constexpr int PLOT_LABEL_SIZE = 81;  // a label text: 80 characters and the NUL

struct T_PlotAxis {
  T_PlotRect rect;  // area of the axis, edges included
  int32_t kind;     // 0 … 7, see above
  int32_t visible;
  char fontName[PLOT_FONT_NAME_SIZE];        // Windows face
  int32_t fontSize;                          // points
  int32_t channelLink;                       // in a plot: -1 hidden, 0 percent, 1 … 100 the
                                             // channel (1-based), 101 time
  int32_t flags;                             // PLOT_AXIS_ENGINEERING
  int32_t unitKind;                          // unit of the engineering notation
  char title[PLOT_AXIS_TITLE_SIZE];          // drawn when its first character is printable
  char unit[PLOT_AXIS_UNIT_SIZE];            // appended to labels that ask for a unit
  int32_t pixelStart, pixelEnd;              // pixels of min and max (vertical axes: top and
                                             // bottom, values growing upward)
  int32_t tickSpacing;                       // least distance of ticks, pixels
  double min, max;                           // values at the two ends
  char numberFormat[PLOT_AXIS_FORMAT_SIZE];  // picture for CLI_FormatNumber
};

// Clears the axis and sets it up: rectangle and kind, visible, the font (face "Arial" when
// null or empty), channel link 1, no flags and no title, pixels left … right, tick spacing 20,
// the range and the format "##0.#####". Gives 1.
int PlotAxis_Init(T_PlotAxis* axis, int kind, int left, int top, int right, int bottom,
                  const char* fontName, int fontSize, double min, double max);

inline bool PlotAxis_IsVertical(const T_PlotAxis* axis) { return axis->kind < PLOT_AXIS_TOP; }

// pixelStart + (pixelEnd - pixelStart) (value - min) / (max - min), the fraction dropped; 1 when
// that lies within the pixel range. An empty or reversed range (max - min ≤ 0) gives pixelStart
// and 0.
int PlotAxis_ValueToPixel(const T_PlotAxis* axis, double value, int* pixel);

// The label of a value (at most 80 characters): in engineering notation (4 digits, a blank
// before the prefix, the unit kind only when `withUnit`) with PLOT_AXIS_ENGINEERING, else by the
// number format, followed by `unit` when `withUnit` and the unit is not empty.
void PlotAxis_FormatValue(const T_PlotAxis* axis, double value, int withUnit, char* text);

// Draws the axis line, its ticks, labels and title in the canvas's font and pen colour, the
// label cells in the brush colour; with `fill` the axis area is filled with the brush first.
// 0 for a hidden axis or an unknown kind, else 1; `step` (may be null) receives the tick step
// of a vertical axis or the label step of a horizontal one.
int PlotAxis_Draw(CPlotCanvas* bitmap, T_PlotAxis* axis, int fill, double* step);
