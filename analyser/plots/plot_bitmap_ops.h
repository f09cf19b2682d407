// Small operations on a bitmap and its canvas that the plots and the spectrum displays share:
// filling and scrolling rectangles whose right and bottom edges belong to them, and the pen
// styles of grids and markers.
#pragma once

#include <cstdint>

#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_rect.h"

// Fills the rectangle, its right column and bottom row included, with the colour.
void Plot_FillRectInclusive(CPlotCanvas* bitmap, const T_PlotRect* rect, uint32_t colour);

// Moves columns left + n … right to left … right - n and fills the freed columns
// right - n + 1 … right with the colour; n is limited to 0 … right - left.
void Plot_ScrollAreaLeft(CPlotCanvas* bitmap, const T_PlotRect* area, int n, uint32_t colour);

// Moves rows top … bottom - n to top + n … bottom and fills rows top … top + n - 1 with the
// colour; n is limited to 0 … bottom - top.
void Plot_ScrollAreaDown(CPlotCanvas* bitmap, const T_PlotRect* area, int n, uint32_t colour);

// Styles 1 and 4: width 1, solid; 2, 5 and 6: width 2, solid; 3: width 1, dotted; any other
// value leaves the pen as it is.
void Plot_SetPenStyle(T_PlotPen* pen, int style);
