// The settings the display module reads for an analyser, and the meaning of their codes. An
// analyser index outside 0..1 reads the nearest analyser's settings.
#pragma once

#include <algorithm>

#include "analyser/settings/user_config.h"

inline constexpr int STYLE_GRAPH_ONLY = 3;         // SpectrumStyleNPos "Spectrum Graph only"
inline constexpr int STYLE_3D = 4;                 // SpectrumStyleNPos "3D Spectrum"
inline constexpr int DRAW_MULTI_STRIP = 0x10;      // DrawingOptions: multi-strip waterfall
inline constexpr int DRAW_STEREO_COLOUR = 0x1000;  // DrawingOptions: "stereo-color" waterfall

inline int DisplayAnalyser(int a) { return std::clamp(a, 0, CFG_ANALYSERS - 1); }
inline T_SpectrumDisplayConfig& DisplaySettings(int a) {
  return UConfig.Display[DisplayAnalyser(a)];
}
inline T_FftConfig& FftSettings(int a) { return UConfig.Fft[DisplayAnalyser(a)]; }
