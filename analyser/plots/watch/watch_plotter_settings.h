// The watch plotter's display settings (markers, labels, colours, split, legend, grid, fonts,
// axes) between the settings record and the window's plot descriptor, and the evaluation of the
// marker intervals. GUI thread.
#pragma once

// The settings into the plot.
void Watch_PlotterSettingsToPlot();
// The plot into the settings (text fields cut to their sizes).
void Watch_PlotToPlotterSettings();
// The texts of the minor and major time-marker intervals evaluated (slot 12) into seconds; a
// text that fails keeps the interval it had.
void Watch_EvaluateMarkerIntervals();
