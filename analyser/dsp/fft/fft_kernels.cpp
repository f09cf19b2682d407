/*
 * Picks a kernel set on the first call, trying AVX-512 first, then AVX2, then the baseline, and
 * returns that same set afterwards.
 */
#include "analyser/dsp/fft/fft_kernels.h"

extern const FftKernels kFftKernelsAvx512;
extern const FftKernels kFftKernelsAvx2;
extern const FftKernels kFftKernelsBaseline;

const FftKernels& FftKernelsForThisCpu() {
  static const FftKernels& chosen = []() -> const FftKernels& {
    __builtin_cpu_init();  // the first transform may run before the static constructors
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")) {
      return kFftKernelsAvx512;
    }
    // Both features are tested because this set is compiled with both.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return kFftKernelsAvx2;
    return kFftKernelsBaseline;
  }();
  return chosen;
}
