// The watch window's chosen channels drawn into the amplitude-bar strip of each waterfall line,
// each as a connected trace in its colour. GUI thread; one waterfall at a time.
#pragma once

#include "analyser/common/bitmap.h"
#include "analyser/settings/spectrum_settings.h"

inline constexpr int WATCH_CHANNELS = 100;

// The strip of the current line starts at (x, y) and runs `extent` pixels (along x, or up from
// y + extent sideways). Channel k < 32 is drawn when bit k of
// AmplBarShowChannelsFromWatchWindow is set, at its value at `unixTime` within its range.
void DrawWatchTraces(const T_SpectrumDisplayConfig* cfg, T_Bitmap* bitmap, int x, int y, int extent,
                     double unixTime);
