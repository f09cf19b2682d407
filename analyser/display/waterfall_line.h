// One line of an analyser's waterfall, written straight into the pixel rows of the waterfall
// bitmap in the bitmap's own pixel format: for each display part of the frequency-scale layout
// its spectrum's colours, and the amplitude bar's input levels.
#pragma once

#include <QRect>

#include "analyser/common/bitmap.h"
#include "analyser/settings/spectrum_settings.h"

struct T_SPECTRUM;

inline constexpr int WATERFALL_MAX_LINE_PIXELS = 4096;

// Writes line `lineIndex` (in lines, not pixels) of the waterfall of analyser a. spectra[k] is
// the spectrum of display part k (0..3; a missing one is spectra[0]), the correlogram part
// draws correlogramSpectrum, the amplitude bar reads spectra[0]. WaterLineWidth is held in
// 1..2 in the settings record.
void DrawWaterfallLine(int a, T_SpectrumDisplayConfig* displayCfg, T_Bitmap* bitmap, int lineIndex,
                       const T_SPECTRUM* const spectra[], int spectrumCount,
                       const T_SPECTRUM* correlogramSpectrum);
// The pixels that DrawWaterfallLine writes for line `lineIndex` (WaterLineWidth 1..2): its rows
// (horizontal frequency axis) or columns (vertical) across the bitmap, cut to the bitmap.
QRect WaterfallLineRect(const T_SpectrumDisplayConfig* displayCfg, const T_Bitmap& bitmap,
                        int lineIndex);
