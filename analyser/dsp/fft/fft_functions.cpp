#include "analyser/dsp/fft/fft_functions.h"

#include <numbers>
#include <utility>

#include "analyser/dsp/fft/fft_kernels.h"
#include "analyser/dsp/fft/fft_unit_roots.h"
#include "analyser/dsp/fft/real_fft_steps.h"

namespace {

// Radix-2 decimation in time on the two arrays: bit reversal by a mirrored counter, then
// log2(n) stages of butterflies u = t x[i+h]; x[i+h] = x[i] - u; x[i] += u with t = e^(-i pi l/h)
// for column l of span 2h.
void ComplexFftDouble(std::size_t n, double* re, double* im) {
  for (std::size_t j = 1, c = n / 2; j + 1 < n; j++) {
    if (j < c) std::swap(re[j], re[c]), std::swap(im[j], im[c]);
    std::size_t d = n / 2;
    for (; c >= d; d /= 2) c -= d;
    c += d;
  }
  for (std::size_t h = 1; h < n; h *= 2) {
    RootSequence<double, 1> twiddle(-std::numbers::pi / (double)h, 0);
    for (std::size_t l = 0; l < h; l++) {
      const CV<Simd<double, 1>> t = twiddle.Next();
      const double tr = t.re[0], ti = t.im[0];
      for (std::size_t i = l; i < n; i += 2 * h) {
        const double ur = tr * re[i + h] - ti * im[i + h], ui = tr * im[i + h] + ti * re[i + h];
        re[i + h] = re[i] - ur, im[i + h] = im[i] - ui;
        re[i] += ur, im[i] += ui;
      }
    }
  }
}

// Mirrors X[0 ... n/2] into the upper half and folds each value into re + im, the real
// sequence whose forward transform gives n x[j] as re + im (the Hartley identity).
template <typename T>
void FoldForInverse(std::size_t n, T* re, T* im) {
  for (std::size_t i = n / 2 + 1; i < n; i++) re[i] = re[n - i] - im[n - i];
  for (std::size_t j = 0; j <= n / 2; j++) re[j] += im[j];
}

template <typename T>
void UnfoldInverse(std::size_t n, T* re, T* im) {
  const T scale = (T)1 / (T)n;
  for (std::size_t j = 0; j < n; j++) re[j] = scale * (re[j] + im[j]), im[j] = 0;
}

}  // namespace

void ComplexFFT_Float(int n, float* re, float* im) {
  if (!FftSizeAccepted(n)) return;
  // The engine has the positive exponent: run on the exchanged arrays it computes
  // conj(F+(conj x)), the forward transform, with no temporary and no conjugation passes.
  FftKernelsForThisCpu().complexForwardSplit(im, re, n);
}

void ComplexFFT_Double(int n, double* re, double* im) {
  if (!FftSizeAccepted(n)) return;
  ComplexFftDouble(n, re, im);
}

void InverseComplexFFT_Float(int n, float* re, float* im) {
  if (!FftSizeAccepted(n)) return;
  FftKernelsForThisCpu().complexForwardSplit(re, im, n);
  const float scale = 1.0f / (float)n;
  for (int j = 0; j < n; j++) re[j] *= scale, im[j] *= scale;
}

void RealFFT_FloatOn(const FftKernels& kernels, int n, float* re, float* im) {
  if (!FftSizeAccepted(n)) return;
  if (n == 1) {
    im[0] = 0;
    return;
  }
  kernels.packEvenOdd(re, im, n);
  kernels.complexForwardSplit(im, re, n / 2);
  kernels.joinRealSpectrum(re, im, n);
}

void RealFFT_Float(int n, float* re, float* im) {
  RealFFT_FloatOn(FftKernelsForThisCpu(), n, re, im);
}

void RealFFT_Double(int n, double* re, double* im) {
  if (!FftSizeAccepted(n)) return;
  if (n == 1) {
    im[0] = 0;
    return;
  }
  PackEvenOdd<double, 1>(re, im, n);
  ComplexFftDouble(n / 2, re, im);
  JoinRealSpectrum<double, 1>(re, im, n);
}

void InverseRealFFT_Float(int n, float* re, float* im) {
  if (!FftSizeAccepted(n)) return;
  FoldForInverse<float>(n, re, im);
  RealFFT_Float(n, re, im);
  UnfoldInverse<float>(n, re, im);
}

void InverseRealFFT_Double(int n, double* re, double* im) {
  if (!FftSizeAccepted(n)) return;
  FoldForInverse<double>(n, re, im);
  RealFFT_Double(n, re, im);
  UnfoldInverse<double>(n, re, im);
}

void SwapHalves2_Float(int n, float* re, float* im) {
  const int half = n / 2;
  for (float* p : {re, im}) {
    if (!p) continue;
    for (int i = 0; i < half; i++) std::swap(p[i], p[i + half]);
  }
}
