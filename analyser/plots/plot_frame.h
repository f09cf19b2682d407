// Everything of a laid-out plot but its curves: background, legends, axes and grids.
#pragma once

#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_descriptor.h"

// Debug colours of the layout (T_Plot::layoutDebug).
inline constexpr uint32_t PLOT_DEBUG_LEGEND_COLOUR = 0x7F3F3F;
inline constexpr uint32_t PLOT_DEBUG_ERASE_COLOUR = 0x003F4F;

// The debug colour of an axis number 0 … 7.
uint32_t Plot_AxisDebugColour(int axis);

// Fills the bitmap with the background colour; with layoutDebug also the legend areas, the
// legend entries (50 x channel index) and the axis areas in their debug colours.
void Plot_ClearBackground(CPlotCanvas* bitmap, const T_Plot* plot);

// Each diagram's legend area in the background colour, each entry in its channel's colour with
// the channel's number or name in the contrast colour when the entry is taller than 6 pixels.
void Plot_DrawLegend(CPlotCanvas* bitmap, const T_Plot* plot);

// The axes that are shown, in the scale colour on the background colour: each diagram's bottom
// X axis (the tick step goes to xGridStep) and its Y axes (to yGridStep).
void Plot_DrawAxes(CPlotCanvas* bitmap, T_Plot* plot);

// A Y axis (0 … 3) of the diagram, with the range and format of its channel (or 0 … 100 %).
void Plot_DrawYAxis(CPlotCanvas* bitmap, T_Plot* plot, int axis, int diagram);

// Grid lines in the pen's colour across the diagram's plot area at the multiples of yGridStep
// and xGridStep, over the ranges of its Y axis (left, or right when the left is hidden) and
// its X axis (bottom, or top when the bottom is hidden).
void Plot_DrawGrid(CPlotCanvas* bitmap, const T_Plot* plot, int diagram);

// Horizontal lines at the ticks of the diagram's Y axis (left, or right when the left is not
// linked), in the scale colour and the pen style, from plot left (or, with newWidth ≥ 0, from
// newWidth pixels before plot right) to plot right.
void Plot_DrawHorizontalGrid(CPlotCanvas* bitmap, const T_Plot* plot, int diagram, int newWidth,
                             int style);
