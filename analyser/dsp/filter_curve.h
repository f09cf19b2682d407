// T_FilterCurve: the model between a filter's settings and the running FFT filter: the response
// points, the limiter thresholds and the design values (type, frequencies, options) they were
// made from, one per filter. The builder turns type, cut-off, bandwidth and slope into response
// points with raised-sine edges. GUI thread.
#pragma once

#include <cstdint>

constexpr int FILTER_CURVE_POINTS = 131073;
constexpr int FILTER_CURVE_MIN_POINTS = 32;

// FilterType
constexpr int FILTER_TYPE_CUSTOM = 0;  // the points as loaded or drawn
constexpr int FILTER_TYPE_LOWPASS = 1;
constexpr int FILTER_TYPE_HIGHPASS = 2;
constexpr int FILTER_TYPE_BANDPASS = 3;
constexpr int FILTER_TYPE_BAND_REJECT = 4;

// Point k lies k * fs / N above the first frequency: 0 Hz for real data, -fs/2 with the I/Q
// options, so a real curve has N/2 + 1 points and a complex one N.
struct T_FilterCurve {
  uint16_t ChangeCount;   // incremented on every change (the filter window repaints)
  int32_t ResponseLength; // points in use, 32 .. 131073 when applied
  int32_t FftSize;        // N the curve was made for
  int32_t FilterType;     // FILTER_TYPE_...
  int32_t Options;        // the filter's option word (FFTFILT_OPT_...)
  double FcHz;            // centre or cut-off frequency
  double BwHz;            // bandwidth
  double SwHz;            // slope width
  double FShiftHz;        // frequency shift
  double InvFromHz;       // frequency inversion limits
  double InvToHz;
  float Response[FILTER_CURVE_POINTS];          // gain per point (the filter applies these)
  float ResponseIm[FILTER_CURVE_POINTS];        // second column, kept with the curve
  float LimiterThreshold[FILTER_CURVE_POINTS];  // limit per point, relative to full scale
};

// The curves of filters 0 and 1.
extern T_FilterCurve FilterCurves[2];

// Resets a curve for an FFT size: every field cleared, FftSize = fftSize, ResponseLength =
// fftSize + 1 (at most 131073), Response 1.0 below ResponseLength / 8 and 0.0 from there on,
// ResponseIm 0.0 and LimiterThreshold 1.0 in every point slot.
void FilterCurve_Reset(T_FilterCurve* c, int fftSize);

// Builds the Response points of a lowpass, highpass, bandpass or band reject for the rate fs
// (Hz, the filter's input rate; its integer part is used) from FcHz, BwHz and SwHz; a custom
// curve (or an unknown type) is left as it is. Inside an edge of half width s points the gain
// follows (sin(u pi / (2 s)) + 1) / 2, which is 0.5 at the edge itself; without a rate (or N)
// the centre, half bandwidth and half slope are L/4, L/16 and L/64 points.
void FilterCurve_BuildResponse(T_FilterCurve* c, double fs);
