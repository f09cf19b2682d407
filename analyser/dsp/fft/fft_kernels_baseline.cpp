// The kernels for every x86-64 processor (SSE2).
#include "analyser/dsp/fft/fft_kernel_set.h"

extern const FftKernels kFftKernelsBaseline;
const FftKernels kFftKernelsBaseline = kKernelSet;
