// The time that the curve drawing spends in canvas calls, summed between a reset and a reading,
// from the high-resolution counter. GUI thread only.
#pragma once

void PlotTiming_Reset();
void PlotTiming_Begin();  // before a canvas call
void PlotTiming_End();    // after it
// Milliseconds summed since the reset; 999 when the computer has no high-resolution counter.
double PlotTiming_GetMilliseconds();
