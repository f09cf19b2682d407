// Test helpers for the transforms: random signals, a naive DFT in long double and FFTW (double
// precision) as independent references, and the relative error of a result.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

using ComplexVector = std::vector<std::complex<double>>;

// Uniform random values in [-1, 1); imaginary parts 0 when real is set.
ComplexVector RandomSignal(std::size_t n, unsigned seed, bool real);

// X[k] = sum_j x[j] e^(sign 2 pi i jk/n), summed in long double.
ComplexVector NaiveDft(const ComplexVector& x, int sign);

// The same by FFTW in double precision.
ComplexVector FftwDft(const ComplexVector& x, int sign);

// The naive DFT up to 4096 points, FFTW above; results are cached per (n, seed, real, sign).
const ComplexVector& ReferenceDft(std::size_t n, unsigned seed, bool real, int sign);

// sqrt(sum |ours - ref|^2 / sum |ref|^2) over the first count values.
template <typename T>
double RelativeError(const T* re, const T* im, const ComplexVector& ref, std::size_t count) {
  long double err = 0, norm = 0;
  for (std::size_t k = 0; k < count; k++) {
    const std::complex<double> d = std::complex<double>(re[k], im[k]) - ref[k];
    err += std::norm(d);
    norm += std::norm(ref[k]);
  }
  return norm > 0 ? (double)std::sqrt(err / norm) : (double)std::sqrt(err);
}
