// The kernels for processors with AVX2 and FMA (compiled with -mavx2 -mfma).
#include "analyser/dsp/fft/fft_kernel_set.h"

extern const FftKernels kFftKernelsAvx2;
const FftKernels kFftKernelsAvx2 = kKernelSet;
