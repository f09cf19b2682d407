// The tuning scope: a picture of the points that the channel's demodulators recorded in the
// shared block, by the kind they set in scope_state (3 traces over time, 4 X/Y, 5 vectors, 6 phase
// differences, 7 bars). The handshake with the sound thread is scope_state: the painter reads only
// in 3..7, holds 2 while painting and re-arms with 1. Every count read from the block is limited,
// since a plug-in may write anything there. GUI thread.
#pragma once

#include <QImage>

#include "analyser/settings/digimode_config.h"
#include "analyser/digimodes/digimode_plugin_abi.h"

inline constexpr int SCOPE_BARS = 7;

// True when a picture is complete (scope_state 3..7 and scope_count has reached scope_wanted).
bool TuningScope_PictureReady(const T_DigimodeSharedBlock& shared);

// Paints the picture into `target` (32-bit; its size is kept, or 1 x 1 for a null one) and
// re-arms the recording. `tapRate` is the input tap's calibrated rate, used when the block gives
// no point rate. A picture without a point or bar says "no data ?" at the top left. Does nothing
// unless a picture is ready.
void PaintTuningScope(T_DigimodeSharedBlock& shared, const T_DigimodeConfig& cfg, QImage& target,
                      double tapRate);
