// The vectorised FFT kernels, built for AVX-512VL, AVX2 with FMA and the x86-64 baseline, and
// chosen once for the running processor.
#pragma once

#include <cassert>
#include <cstddef>

struct FftKernels {
  // Positive-exponent split-radix transform of n points in two arrays, natural order out.
  void (*complexForwardSplit)(float* re, float* im, std::size_t n);
  // Radix-4 transform of n interleaved points: the permutation by the bit-reversal list of m
  // entries (see FFT4_ComplexForward), then the passes with the twiddle table of n points.
  void (*radix4Transform)(float* a, std::size_t n, const int* list, int m, const double* twiddles);
  // The radix-4 real transform's split step (see Radix4JoinReal) on the n values at a, with
  // the cosine table c of nc values.
  void (*radix4JoinReal)(int n, float* a, int nc, const double* c);
  // Real transform helpers: even/odd samples into re/im, and the join into the full spectrum.
  void (*packEvenOdd)(float* re, float* im, std::size_t n);
  void (*joinRealSpectrum)(float* re, float* im, std::size_t n);
  // The FFT object's per-point loops (see cfft_loops.h).
  int (*replaceBadValues)(float* data, int count);
  void (*windowIq)(float* data, const float* window, int n, double scale);
  void (*windowReal)(float* data, const float* window, int n, double scale);
  void (*magnitudes)(const float* points, int count, float* out);
  void (*averageInto)(float* out, float* avg, int count, double weight);
};

const FftKernels& FftKernelsForThisCpu();

// FFT4_ComplexForward, FFT4_RealForward (radix4_fft.h) and RealFFT_Float (fft_functions.h) on
// the given kernel set; those take FftKernelsForThisCpu(). Benchmarks run every set through
// them.
void FFT4_ComplexForwardOn(const FftKernels& kernels, int n, float* a, int* index, const double* w);
void FFT4_RealForwardOn(const FftKernels& kernels, int n, float* a, int* index, const double* w);
void RealFFT_FloatOn(const FftKernels& kernels, int n, float* re, float* im);

// Transform sizes must be powers of two. A debug build stops on any other size; a release
// build refuses it and the transform leaves the caller's data as they are. Size 0 is refused
// quietly (nothing to do).
inline bool FftSizeAccepted(std::size_t n) {
  if (n == 0) return false;
  const bool powerOfTwo = (n & (n - 1)) == 0;
  assert(powerOfTwo && "FFT sizes must be powers of two");
  return powerOfTwo;
}
