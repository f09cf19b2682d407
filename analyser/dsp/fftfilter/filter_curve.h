// Filter curves: the model between a filter's settings and the running FFT filter. The record
// itself (T_FilterCurve), the curves of the two filters (FftFilterCurves) and their reset
// (FftFilter_InitCurve) are declared with the settings store, which fills them from the settings
// files; here is what builds on them: the filter types and the response builder. GUI thread.
//
// Point k of a curve lies k * fs / N above the first frequency: 0 Hz for real data, -fs/2 with
// the I/Q options, so a real curve has N/2 + 1 points and a complex one N.
#pragma once

#include "analyser/settings/neighbour_types.h"

constexpr int FILTER_CURVE_MIN_POINTS = 32;

// FilterType
constexpr int FILTER_TYPE_CUSTOM = 0;  // the points as loaded or drawn
constexpr int FILTER_TYPE_LOWPASS = 1;
constexpr int FILTER_TYPE_HIGHPASS = 2;
constexpr int FILTER_TYPE_BANDPASS = 3;
constexpr int FILTER_TYPE_BAND_REJECT = 4;

// Builds the Response points of a lowpass, highpass, bandpass or band reject for the rate fs
// (Hz, the filter's input rate; its integer part is used) from FcHz, BwHz and SwHz; a custom
// curve (or an unknown type) is left as it is. Inside an edge of half width s points the gain
// follows (sin(u pi / (2 s)) + 1) / 2, which is 0.5 at the edge itself; without a rate (or N)
// the centre, half bandwidth and half slope are L/4, L/16 and L/64 points.
void FilterCurve_BuildResponse(T_FilterCurve* c, double fs);
