// The layout along the frequency direction that the waterfall, the frequency scale and the
// spectrum graph of an analyser share: up to six display parts side by side (channels 1 to 4,
// the correlogram, the amplitude bar), 4 pixels apart, and with the multi-strip waterfall the
// strips that repeat those parts across the image.
#pragma once

#include "analyser/settings/spectrum_settings.h"

inline constexpr int FREQSCALE_PARTS = CFG_DISPLAY_PARTS;  // 6
inline constexpr int FREQSCALE_BAR_PART = 5;
inline constexpr int FREQSCALE_GAP = 4;  // pixels between parts; the separator lies inside

struct T_FreqScaleLayout {
  int ScaleVisible;                   // 0 while the 3D spectrum hides the main scale
  int VerticalFreqAxis;               // copy of SpectrumOrient
  int SeparatorPos[FREQSCALE_PARTS];  // pixel of the separator behind the part, or -1
  int PartStart[FREQSCALE_PARTS];     // first pixel along the frequency direction
  int PartSize[FREQSCALE_PARTS];      // pixels along the frequency direction, 0 = not shown
  int CurStart, CurEnd, CurSize;      // the part chosen by SelectLayoutPart
  int StripCount;                     // 1 without multi-strip
  int Left, Top, Right, Bottom;       // the bitmap's limits: 0, 0, width - 1, height - 1
};

// Fills the layout of analyser a for a width x height bitmap: strip -1 lays out the whole image
// as one strip, otherwise the layout of that strip (at most the last one). Warns (at most ten
// times, once per settings checksum) when the sizes do not add up to the image.
void GetFreqScaleLayout(int a, int width, int height, int strip, T_FreqScaleLayout* layout);
void SelectLayoutPart(T_FreqScaleLayout* layout, int k);
void ClearFreqScaleLayout(T_FreqScaleLayout* layout);

bool IsDisplayPartEnabled(int a, int k);
// Index of the last channel or correlogram part in use (0..4).
int GetFreqScaleCount(int a);
bool IsAmplitudeBarShown(const T_SpectrumDisplayConfig* cfg);
bool IsCorrelogramShown(const T_SpectrumDisplayConfig* cfg);
// True when the second input has a part of its own beside the first.
bool HasSecondChannelPart(int a);
// Strips of the multi-strip waterfall and the pixels each takes along the frequency direction;
// one strip of the whole extent without multi-strip.
void GetStripLayout(const T_SpectrumDisplayConfig* cfg, int width, int height, int* strips,
                    int* stripSize);
