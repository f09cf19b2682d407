// The FFT functions on separate real and imaginary arrays, in place. n counts points and is a
// power of two; any other size is refused (see FftSizeAccepted) and leaves the arrays as they
// are. Forward transforms use the negative exponent and no scaling, inverse ones scale by 1/n.
// Nothing here allocates, keeps state or takes a lock: calls may run in any thread at once.
#pragma once

// X[k] = sum_j x[j] e^(-2 pi i jk/n), k in natural order. n = 1 leaves the input.
void ComplexFFT_Float(int n, float* re, float* im);
void ComplexFFT_Double(int n, double* re, double* im);

// x[j] = (1/n) sum_k X[k] e^(+2 pi i jk/n).
void InverseComplexFFT_Float(int n, float* re, float* im);

// n real values in re (im is ignored) -> the full spectrum X[0 ... n-1] in re/im, forward and
// unscaled, with X[n-k] = conj X[k].
void RealFFT_Float(int n, float* re, float* im);
void RealFFT_Double(int n, double* re, double* im);

// X[0 ... n/2] of a real signal in re/im (entries above n/2 are ignored and overwritten) -> the
// signal x[j] = (1/n) sum_k X[k] e^(+2 pi i jk/n) in re, im all 0. im[0] and im[n/2] must be 0
// (as in the spectrum of a real signal); other values there are added into the result.
void InverseRealFFT_Float(int n, float* re, float* im);
void InverseRealFFT_Double(int n, double* re, double* im);

// Exchanges element i and i + n/2 (0 <= i < n/2) in each array; with an odd n the last element
// stays. A null array is skipped.
void SwapHalves2_Float(int n, float* re, float* im);
