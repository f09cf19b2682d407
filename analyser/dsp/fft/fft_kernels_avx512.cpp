// The kernels for processors with AVX-512VL: the same 256-bit code as the AVX2 build, with the
// 32 vector registers and the two-source permutes of AVX-512 (compiled with -mavx512vl).
#include "analyser/dsp/fft/fft_kernel_set.h"

extern const FftKernels kFftKernelsAvx512;
const FftKernels kFftKernelsAvx512 = kKernelSet;
