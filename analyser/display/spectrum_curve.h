// One spectrum of the spectrum graph as a curve or a coloured filled area in one display part:
// the bins on each pixel column reduced to their minimum and maximum.
#pragma once

#include "analyser/common/bitmap.h"
#include "analyser/settings/spectrum_settings.h"

struct T_FreqAxis;
struct T_SPECTRUM;

// Drawing options of PlotSpectrumCurve.
inline constexpr int CURVE_FULL_EXTENT = 0x1;  // each column from its minimum to its maximum
inline constexpr int CURVE_FILLED = 0x2;       // a filled area in the palette's colours
inline constexpr int CURVE_COARSE = 0x4;       // every 4th pixel column only

// Draws `spectrum` (values + offset) into display part `part` of the graph bitmap, along the
// part's axis (built for the spectrum's first-bin frequency and bin width); partSelector is the
// strip of the layout (-1 all parts). `valueCount` is bins x components. With trackRange the
// values drawn widen the observed amplitude extremes. The amplitude range is the first
// analyser's configured range of the part. penColour 0x00BBGGRR.
void PlotSpectrumCurve(T_Bitmap* bitmap, int penColour, const T_SpectrumDisplayConfig* cfg,
                       const T_FreqAxis* axis, int part, int partSelector, int drawingOptions,
                       int trackRange, const T_SPECTRUM* spectrum, double offset, int valueCount);
