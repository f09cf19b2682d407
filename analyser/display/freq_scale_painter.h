// The one painter of frequency axes in the main window: ticks and labels of one display part,
// into the frequency-scale image (scale mode) or as grid lines into the spectrum graph and the
// new waterfall lines (grid mode), with the frequency markers removing or colouring grid lines.
#pragma once

#include "analyser/common/bitmap.h"
#include "analyser/settings/spectrum_settings.h"

class CPlotCanvas;
struct T_FreqAxis;

inline constexpr int SCALE_PEN_DOTTED = 0x1;  // pen flags of DrawFreqScale

// Draws the axis of display part `part` of analyser a in strip `strip` (-1: the whole image).
// `axis` null or not set up: a local axis from the bin width of the part's channel. Grid mode:
// no background, no part borders, only major ticks, cut to firstRow .. lastRow (rows, or
// columns with a vertical frequency axis; firstRow -1 the full extent, below -1 no tick lines).
// `markers` lets the frequency markers act on the grid (grid mode only). labelBackground -1
// gives transparent labels. Colours are 0x00BBGGRR.
void DrawFreqScale(int a, const T_SpectrumDisplayConfig* cfg, const T_FreqAxis* axis, int part,
                   int strip, T_Bitmap* bitmap, int gridMode, int labels, int markers, int penFlags,
                   int labelBackground, int lineColour, int firstRow, int lastRow);

// `axis` when it is set up, else `local` set up for the part (`size` pixels) from the bin width of
// the part's channel.
const T_FreqAxis* PartAxisOrLocal(int a, const T_FreqAxis* axis, int part, int strip, int size,
                                  T_FreqAxis* local);
// The first analyser's ScaleFontName in ScaleFontSize points.
void SelectScaleFont(CPlotCanvas* canvas);
// Opaque labels on labelBackground when it is 0 or more, else transparent; with
// SCALE_PEN_DOTTED a dotted pen and transparent labels. Pen and text in lineColour.
void SetScaleDrawStyle(CPlotCanvas* canvas, int penFlags, int lineColour, int labelBackground);
// Decimals of a scale label for a major step: "###0" (0) for steps of 1 or more, "####0.0",
// "###0.00", "##0.000", else "#0.0000" (4).
int ScaleLabelDecimals(double majorStep);
// True when value / step lies within 0.001 of a whole number (never for a step of 0).
bool IsTickMultiple(double value, double step);
// Orders a and b and limits first and last into [a, b].
void ClampTickRange(int a, int b, int* first, int* last);
