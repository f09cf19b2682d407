// The waterfall's time grid: the grid line and its time label at a line, the label's text by the
// chosen format, and the time the grid follows for a spectrum. GUI thread.
#pragma once

#include "analyser/common/bitmap.h"
#include "analyser/settings/spectrum_settings.h"

struct T_SPECTRUM;

inline constexpr int TIME_LABEL_SIZE = 80;  // bytes of FormatTimeLabel's destination

// The grid line across the first strip at line lineIndex and its label (with the spectrum's GPS
// position when GPS_RECEIVER Options bit 4 asks for it). Gives the label's text height, 1 without
// labels.
int DrawWaterfallTimeScale(const T_SpectrumDisplayConfig* cfg, T_Bitmap* bitmap, int lineIndex,
                           const T_SPECTRUM* spectrum, double unixTime);
// The label of a time by WaterTimeLabel: 1 seconds (with decimals for grids below 1 s),
// 2 "hh:mm", 3 "hh:mm:ss", 4 UserTimeLabel (a date and time template, a string expression with
// the spectrum as its source and the time as x, or a number format); else empty.
void FormatTimeLabel(double unixTime, const T_SpectrumDisplayConfig* cfg,
                     const T_SPECTRUM* spectrum, char destination[TIME_LABEL_SIZE]);
// The spectrum's time, or TimeGridSource evaluated with the spectrum as its source and its time
// as x (0 when that fails).
double EvalSpectrumTimeExpression(int a, const T_SpectrumDisplayConfig* cfg,
                                  const T_SPECTRUM* spectrum);
