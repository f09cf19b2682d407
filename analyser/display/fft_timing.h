// The timing of an analyser's FFTs and waterfall lines: seconds between FFTs, seconds per
// waterfall line, the waterfall's time-grid step and the figures of one block of FFTs.
#pragma once

#include "analyser/settings/spectrum_settings.h"

struct T_FftTimingInfo {
  int ActiveInputs;       // connected input taps, 0..4
  int FftLength;          // of the first analyser's first channel
  int ValuesPerFft;       // input values per FFT (doubled for a complex FFT)
  int SamplesPerLine;     // samples per waterfall line
  int SamplesPerStep;     // samples between the starts of two successive FFTs
  int ValuesPerStep;      // the same in input values (doubled for a complex FFT)
  double SampleRate[4];   // Hz at each channel's FFT input
  double SecondsPerFft;   // FFT length / sample rate
  double SecondsPerLine;  // per waterfall line
  double SecondsPerStep;  // between two FFTs averaged into one line
  int FftsPerLine;        // 1, or at least 2 with waterfall averaging
};

// Seconds between two FFTs of analyser a: FFT length / rate times the overlap factor times the
// rate divisor; WaterScrollInterval when the rate is unknown.
double GetFftLineInterval(int a);
// The same for an FFT of `length` points of a `rate` input divided by `divisor` (0 or 1: none)
// with the overlap code `autoScrollOverlap` (AutoScrollOverlap); 0 for a rate that is not above 0.
double FftLineInterval(double rate, int length, int divisor, int autoScrollOverlap);
// Seconds per waterfall line: the file analysis's value while it sets the scroll speed, the FFT
// interval with automatic scroll speed, else WaterScrollInterval.
double GetWaterfallSecondsPerLine(int a);
// Seconds between the waterfall's time-grid lines (TimeGridSeconds, or a round step for 100
// lines when automatic).
double GetTimeGridInterval(int a);
void GetFftTimingInfo(const T_FftConfig* fftCfg, const T_SpectrumDisplayConfig* displayCfg,
                      T_FftTimingInfo* info);
