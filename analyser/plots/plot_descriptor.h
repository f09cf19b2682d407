// T_Plot: what a plot shows and how: its channels with their names, formats, colours and
// ranges, legend, time markers, grid, colours, fonts, the eight axes, and the layout and
// drawing state that the drawing functions keep in it. The watch plotter and the time-domain
// scope each own one. GUI thread only.
#pragma once

#include <cstdint>

#include "analyser/plots/plot_axis.h"
#include "analyser/plots/plot_rect.h"
#include "analyser/plots/plot_sample.h"

inline constexpr int PLOT_NAME_SIZE = 16;    // 15 characters and the NUL
inline constexpr int PLOT_FORMAT_SIZE = 81;  // 80 characters and the NUL
inline constexpr int PLOT_MAX_DIAGRAMS = 2;
inline constexpr int PLOT_PALETTE_SIZE = 29;

// T_PlotChannel::show bits.
inline constexpr int32_t PLOT_SHOW_MIN = 1;
inline constexpr int32_t PLOT_SHOW_MAX = 2;
inline constexpr int32_t PLOT_SHOW_AVG = 4;

// T_PlotChannel::lineStyle.
inline constexpr int32_t PLOT_LINE_NONE = 0;   // channel not drawn
inline constexpr int32_t PLOT_LINE_DOTS = 1;   // a pixel for each shown value
inline constexpr int32_t PLOT_LINE_AVG = 2;    // a line for avg, pixels for min and max
inline constexpr int32_t PLOT_LINE_LINES = 3;  // a line for each shown value

// T_Plot::legendPosition and legendStyle.
inline constexpr int32_t PLOT_LEGEND_NONE = 0;
inline constexpr int32_t PLOT_LEGEND_LEFT = 1;
inline constexpr int32_t PLOT_LEGEND_RIGHT = 2;
inline constexpr int32_t PLOT_LEGEND_TOP = 3;
inline constexpr int32_t PLOT_LEGEND_BOTTOM = 4;
inline constexpr int32_t PLOT_LEGEND_NUMBERS = 0;
inline constexpr int32_t PLOT_LEGEND_NAMES = 1;
inline constexpr int32_t PLOT_LEGEND_WIDE_NAMES = 2;

// Indices of the three value kinds in T_Plot::lastY.
inline constexpr int PLOT_VALUE_MIN = 0;
inline constexpr int PLOT_VALUE_MAX = 1;
inline constexpr int PLOT_VALUE_AVG = 2;

struct T_PlotChannel {
  int32_t show;       // PLOT_SHOW_ bits
  int32_t lineStyle;  // PLOT_LINE_
  int32_t lineWidth;  // pen width of the line segments; 0 the thinnest pen
  uint32_t colour;    // 0x00BBGGRR
  double rangeMin;    // value at the bottom of the diagram
  double rangeMax;    // value at the top; not above rangeMin: every value maps to the bottom
};

struct T_Plot {
  int32_t nChannels;               // channels in use, at most 100
  int32_t split;                   // 1: two diagrams one above the other
  int32_t firstChannelOfDiagram2;  // with split: channels from here on are in the lower one
  char names[PLOT_MAX_CHANNELS][PLOT_NAME_SIZE];
  char formats[PLOT_MAX_CHANNELS][PLOT_FORMAT_SIZE];  // pictures for CLI_FormatNumber
  int32_t legendPosition;                             // PLOT_LEGEND_NONE … PLOT_LEGEND_BOTTOM
  int32_t legendStyle;    // PLOT_LEGEND_NUMBERS … PLOT_LEGEND_WIDE_NAMES
  double lastMarkerTime;  // time of the last time marker
  double lastLabelTime;   // time of the last labelled marker
  T_PlotChannel channels[PLOT_MAX_CHANNELS];
  char dateFormat[81];  // labels of major markers when the day changes
  char timeFormat[83];  // labels of the other major markers
  int32_t minorMarkerStyle;
  char minorMarkerIntervalText[80];
  double minorMarkerInterval;  // seconds
  int32_t majorMarkerStyle;
  char majorMarkerIntervalText[84];
  double majorMarkerInterval;  // seconds; the owner evaluates the texts into these
  int32_t gridStyle;           // a style of Plot_SetPenStyle
  uint32_t backgroundColour;
  uint32_t scaleColour;
  uint32_t textColour;
  uint32_t markerColour;
  int32_t showGrid;
  double yGridStep;  // tick steps found by the last drawing of the axes
  double xGridStep;
  char legendFontName[PLOT_FONT_NAME_SIZE];
  int32_t legendFontSize;  // points

  // Layout results (Plot_Layout).
  int32_t bitmapHeight, bitmapWidth;
  int32_t plotLeft, plotRight;  // of the diagram laid out last
  int32_t plotTop[PLOT_MAX_DIAGRAMS], plotBottom[PLOT_MAX_DIAGRAMS];
  T_PlotRect plotArea[PLOT_MAX_DIAGRAMS];
  T_PlotRect legendArea[PLOT_MAX_DIAGRAMS];
  T_PlotRect legendEntries[PLOT_MAX_CHANNELS];

  double pixelsPerSample;               // horizontal zoom of Y(t) curves
  T_PlotAxis axes[PLOT_AXIS_KINDS];     // 0, 1 left Y; 2, 3 right Y; 4, 5 top X; 6, 7 bottom X
  int32_t layoutDebug;                  // areas filled in debug colours
  int32_t lastX[PLOT_MAX_CHANNELS];     // last drawn point of each channel …
  int32_t lastY[PLOT_MAX_CHANNELS][3];  // … and value kind (PLOT_VALUE_)
  int32_t restart;                      // the next curve drawing does not join the last points
};

// The colour of channel i of a new plot: entry i mod 29 of the palette.
uint32_t Plot_DefaultChannelColour(int channel);

// Clears the channel; all values shown, a line for avg, the thinnest pen, colour 0x7FFFFF,
// range -100 … 100.
void PlotChannel_SetDefaults(T_PlotChannel* channel);

// Clears the whole descriptor and sets its defaults: 6 channels named "Chn0" … "Chn99" with the
// format "###0.0##" and their palette colours, legend of names at the bottom, minor markers
// every 60 s, major ones every 15 minutes, the eight axes in the font (face "Arial" when null or
// empty, 8 points for a negative size) with axis 0 showing a 0 … 100 % scale and the others
// hidden, and the first drawing a fresh start.
void Plot_SetDefaults(T_Plot* plot, const char* fontName, int fontSize);
