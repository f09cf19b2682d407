/*
 * Picks the AVX2 kernel set when the processor has both AVX2 and FMA, else the baseline, once per
 * process.
 */
#include "analyser/dsp/fft_kernels.h"

extern const FftKernels kFftKernelsAvx2;
extern const FftKernels kFftKernelsBaseline;

const FftKernels& FftKernelsForThisCpu() {
  static const FftKernels& chosen = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")
                                        ? kFftKernelsAvx2
                                        : kFftKernelsBaseline;
  return chosen;
}
