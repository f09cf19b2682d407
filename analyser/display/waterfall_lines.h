// Lines of an analyser's waterfall bitmap: how many fit, where the next one goes, when a
// triggered capture starts, and the time the oldest line shows.
#pragma once

#include "analyser/common/bitmap.h"
#include "analyser/display/display_state.h"

// 0 when WaterLineWidth < 1; else the bitmap's height (horizontal frequency axis) or width
// (vertical axis) divided by WaterLineWidth.
int GetWaterfallLineCapacity(const T_Bitmap& bitmap, int a);
// The same for a waterfall of width x height pixels.
int GetWaterfallLineCapacity(int width, int height, int a);
// A current line index below 0 or at or beyond the capacity becomes capacity - 1, unless the
// spectrum is triggered for a single sweep (both bits 0 and 1 of TrigOptions).
void ClampWaterfallLineIndex(int a);
// Unless a capture runs already (trigger state 2): trigger state 2, a full sweep of lines left,
// the current line the last one.
void StartTriggeredCapture(int a);
// Time of the newest line less capacity x seconds per line.
double GetWaterfallStartTime(const T_AnalyserDisplayState* state);
