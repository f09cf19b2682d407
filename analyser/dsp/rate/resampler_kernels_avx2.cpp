// The interpolation loop for processors with AVX2 and FMA.
#include "analyser/dsp/rate/resampler_kernel_loop.h"

int ResamplerInterpolateAvx2(const T_Resampler* r, T_OutputScan* scan, int count, float* out) {
  return InterpolateLoop<true>(r, scan, count, out);
}
