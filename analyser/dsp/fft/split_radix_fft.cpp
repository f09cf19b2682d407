/*
 * Runs the scalar split-radix engine in place on interleaved data; for a negative sign it
 * conjugates the data before and after the positive-exponent transform.
 */
#include "analyser/dsp/fft/split_radix_fft.h"

#include "analyser/dsp/fft/fft_kernels.h"
#include "analyser/dsp/fft/split_radix_engine.h"

namespace {

template <typename T>
void Conjugate(int n, T* a) {
  for (int j = 1; j < n; j += 2) a[j] = -a[j];
}

template <typename T>
void Transform(int n, int sign, T* a) {
  if (n < 2 || !FftSizeAccepted(n)) return;
  if (sign < 0) Conjugate(n, a);
  // The engine counts points: n = 16 values are 8.
  SplitRadixEngine<T, 1, InterleavedPoints<T>>::Forward({a}, n / 2);
  if (sign < 0) Conjugate(n, a);
}

}  // namespace

void SplitRadixFFT_Float(int n, int sign, float* a) { Transform(n, sign, a); }
void SplitRadixFFT_Double(int n, int sign, double* a) { Transform(n, sign, a); }
