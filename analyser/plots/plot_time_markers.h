// Time markers of strip charts: vertical lines where a minor or major interval of the clock
// begins, the major ones labelled with the time or, when the day changed, the date.
#pragma once

#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_descriptor.h"

// Results of Plot_CheckTimeMarkers.
inline constexpr int PLOT_MARKER_NONE = 0;
inline constexpr int PLOT_MARKER_MINOR = 1;
inline constexpr int PLOT_MARKER_MAJOR = 2;

// Draws the marker that is due at time t (UTC seconds) against the time of the last marker,
// `fromRight` pixels left of each diagram's plot right (none when negative): a major marker
// with its label when t entered a new major interval, else a minor one when it entered a new
// minor interval (intervals count whole seconds over a two-day cycle; an interval below one
// second or a style of 0 has no markers). Gives PLOT_MARKER_NONE, _MINOR or _MAJOR.
int Plot_CheckTimeMarkers(CPlotCanvas* bitmap, T_Plot* plot, int fromRight, double t);
