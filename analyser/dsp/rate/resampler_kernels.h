// The resampler's interpolation loop, built for AVX2 with FMA and for the x86-64 baseline,
// and chosen once for the running processor.
#pragma once

#include "analyser/dsp/rate/sinc_resampler.h"

// Where the scan over a block's oversampled samples takes each output point: at sample L
// (counted from sample -24) and fraction D. Point j lies Lead + j * Step samples after
// sample -24. The scan ends at sample 4072 (L = 4096).
struct T_OutputScan {
  double Lead;
  double Step;
  int Taken;  // points taken so far
  int L;
  double D;
};

// The scan at the block's first point.
T_OutputScan OutputScan_Start(double lead, double step);

// Writes up to count output points of the scan into out (channel values interleaved) and
// moves the scan on; fewer when the scan ends. Returns the points written.
using ResamplerInterpolation = int (*)(const T_Resampler* resampler, T_OutputScan* scan, int count,
                                       float* out);
ResamplerInterpolation ResamplerInterpolationForThisCpu();
// The two builds: the baseline runs everywhere, the other only where the processor has AVX2
// and FMA.
int ResamplerInterpolateBaseline(const T_Resampler* resampler, T_OutputScan* scan, int count,
                                 float* out);
int ResamplerInterpolateAvx2(const T_Resampler* resampler, T_OutputScan* scan, int count,
                             float* out);
