/*
 * Builds the twiddle and cosine tables and runs the complex and real transforms on a set of
 * kernels. Twiddles must be made before cosines: the twiddle builder resets index[1], and the
 * cosines are read behind index[0] twiddle values. A real transform is a complex one on n/2 points
 * followed by a join step.
 */
#include "analyser/dsp/fft/radix4_fft.h"

#include <cmath>
#include <numbers>

#include "analyser/dsp/fft/fft_kernels.h"
#include "analyser/dsp/fft/radix4_bit_reversal.h"

void FFT4_MakeTwiddleTable(int nw, int* index, double* w) {
  index[0] = nw;
  index[1] = 1;
  if (nw <= 2 || !FftSizeAccepted(nw)) return;
  const int nwh = nw >> 1;
  const double delta = (std::numbers::pi / 4) / nwh;
  w[0] = 1;
  w[1] = 0;
  w[nwh] = w[nwh + 1] = std::cos(delta * nwh);
  if (nwh <= 2) return;
  for (int j = 2; j < nwh; j += 2) {
    const double x = std::cos(delta * j), y = std::sin(delta * j);
    w[j] = x;
    w[j + 1] = y;
    // The mirrored pair uses cos(pi/2 - x) = sin x, so one angle fills two pairs: for nw = 8, j =
    // 2 puts pi/8 at w[2] and 3 pi/8 at w[6].
    w[nw - j] = y;
    w[nw - j + 1] = x;
  }
  PermuteByList(nw, w, index + 2, BuildBitReversalList(nw, index + 2));
}

void FFT4_MakeCosineTable(int nc, int* index, double* c) {
  index[1] = nc;
  if (nc <= 1) return;
  const int nch = nc >> 1;
  const double delta = (std::numbers::pi / 4) / nch;
  c[0] = std::cos(delta * nch);
  c[nch] = 0.5 * c[0];
  for (int j = 1; j < nch; j++) {
    c[j] = 0.5 * std::cos(delta * j);
    c[nc - j] = 0.5 * std::sin(delta * j);
  }
}

void FFT4_ComplexForwardOn(const FftKernels& kernels, int n, float* a, int* index,
                           const double* w) {
  if (n < 2 || !FftSizeAccepted(n)) return;
  const int m = BuildBitReversalList(n, index + 2);
  kernels.radix4Transform(a, n / 2, index + 2, m, w);
}

void FFT4_ComplexForward(int n, float* a, int* index, const double* w) {
  FFT4_ComplexForwardOn(FftKernelsForThisCpu(), n, a, index, w);
}

void FFT4_RealForwardOn(const FftKernels& kernels, int n, float* a, int* index, const double* w) {
  if (n < 2 || !FftSizeAccepted(n)) return;
  const int listLength = BuildBitReversalList(n, index + 2);
  kernels.radix4Transform(a, n / 2, index + 2, listLength, w);
  kernels.radix4JoinReal(n, a, index[1], w + index[0]);
  // Point 0 holds the sum of the even values and that of the odd ones. Their difference, the
  // Nyquist value, must be taken before a[0] becomes DC.
  const float t = a[0] - a[1];
  a[0] += a[1];
  a[1] = t;
}

void FFT4_RealForward(int n, float* a, int* index, const double* w) {
  FFT4_RealForwardOn(FftKernelsForThisCpu(), n, a, index, w);
}
