// The interpolation loop for every x86-64 processor (SSE2), the scan's start and the choice
// of the loop for the running processor.
#include "analyser/dsp/rate/resampler_kernel_loop.h"

int ResamplerInterpolateBaseline(const T_Resampler* r, T_OutputScan* scan, int count, float* out) {
  return InterpolateLoop<false>(r, scan, count, out);
}

T_OutputScan OutputScan_Start(double lead, double step) {
  T_OutputScan scan{lead, step, 0, 0, 0.0};
  MoveScanTo(&scan, 0);
  return scan;
}

ResamplerInterpolation ResamplerInterpolationForThisCpu() {
  static const ResamplerInterpolation chosen = [] {
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return avx2 ? ResamplerInterpolateAvx2 : ResamplerInterpolateBaseline;
  }();
  return chosen;
}
