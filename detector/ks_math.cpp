/*
 * Complex arithmetic and an in-place FFT on long double values. The functions work from real and
 * imaginary parts, sharing only Abs and Phase, and keep no state. ComplexFFT first reorders the
 * data with BitReverse, then joins transforms of length L into ones of 2L until the whole array is
 * one transform.
 */
#include "ks_math.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace qvt {

TksComplex operator+(const TksComplex& A, const TksComplex& B) {
  return {A.Re + B.Re, A.Im + B.Im};
}

TksComplex operator-(const TksComplex& A, const TksComplex& B) {
  return {A.Re - B.Re, A.Im - B.Im};
}

TksComplex operator*(const TksComplex& A, const TksComplex& B) {
  return {A.Re * B.Re - A.Im * B.Im, A.Re * B.Im + B.Re * A.Im};
}

TksComplex operator/(const TksComplex& A, const TksComplex& B) {
  const long double d = B.Re * B.Re + B.Im * B.Im;
  if (d == 0) throw std::domain_error("complex division by zero");
  return {(B.Re * A.Re + B.Im * A.Im) / d, (B.Re * A.Im - B.Im * A.Re) / d};
}

TksComplex operator-(const TksComplex& Z) { return {-Z.Re, -Z.Im}; }

bool operator==(const TksComplex& A, const TksComplex& B) { return A.Re == B.Re && A.Im == B.Im; }

bool operator!=(const TksComplex& A, const TksComplex& B) { return !(A == B); }

long double Abs(const TksComplex& Z) { return std::sqrt(Z.Re * Z.Re + Z.Im * Z.Im); }

long double Phase(const TksComplex& Z) { return std::atan2(Z.Im, Z.Re); }

TksComplex Sqr(const TksComplex& Z) { return {Z.Re * Z.Re - Z.Im * Z.Im, 2 * Z.Re * Z.Im}; }

// Each half-plane adds two terms of like sign, so no digits cancel. For -3 - 4i: t = 5 + 3 = 8,
// giving 4 / √16 = 1 and -√4 = -2. Zero returns early because it would divide 0 by 0.
TksComplex Sqrt(const TksComplex& Z) {
  if (Z.Re >= 0) {
    const long double t = Abs(Z) + Z.Re;
    if (t == 0) return {0, 0};
    return {std::sqrt(t / 2), Z.Im / std::sqrt(2 * t)};
  }
  const long double t = Abs(Z) - Z.Re;
  const long double sigma = Z.Im < 0 ? -1 : 1;
  return {std::fabs(Z.Im) / std::sqrt(2 * t), sigma * std::sqrt(t / 2)};
}

TksComplex Exp(const TksComplex& Z) {
  const long double e = std::exp(Z.Re);
  return {e * std::cos(Z.Im), e * std::sin(Z.Im)};
}

// Halving the log of the squared modulus saves a root. Zero does not throw here: its real part
// becomes minus infinity.
TksComplex Ln(const TksComplex& Z) {
  return {0.5L * std::log(Z.Re * Z.Re + Z.Im * Z.Im), Phase(Z)};
}

TksComplex Cos(const TksComplex& Z) {
  const long double e = std::exp(Z.Im);
  return {std::cos(Z.Re) * (e + 1 / e) / 2, std::sin(Z.Re) * (1 / e - e) / 2};
}

TksComplex Sin(const TksComplex& Z) {
  const long double e = std::exp(Z.Im);
  return {std::sin(Z.Re) * (e + 1 / e) / 2, std::cos(Z.Re) * (e - 1 / e) / 2};
}

// Uses (sin 2x + i·sinh 2y) / (cos 2x + cosh 2y), so one real divisor serves both parts.
TksComplex Tan(const TksComplex& Z) {
  const long double e = std::exp(2 * Z.Im);
  const long double d = std::cos(2 * Z.Re) + (e + 1 / e) / 2;
  return {std::sin(2 * Z.Re) / d, ((e - 1 / e) / 2) / d};
}

namespace {

// Here j counts with the carry running from the top bit down: for N = 8 it takes 0, 4, 2, 6, 1, 5,
// 3, 7. Swapping only when i < j keeps a pair from being swapped back.
void BitReverse(TksComplex* Data, uint32_t N) {
  uint32_t j = 0;
  for (uint32_t i = 0; i + 1 < N; ++i) {
    if (i < j) std::swap(Data[i], Data[j]);
    uint32_t m = N / 2;
    while (m >= 1 && j >= m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
}

}  // namespace

void ComplexFFT(TksComplex* Data, int32_t DataSize, int32_t Sign) {
  if (DataSize > MaxFFTSize) throw std::out_of_range("FFT size beyond 2^24 points");
  // Has to precede the cast below, which would turn a negative size into a huge unsigned one.
  if (DataSize <= 1) return;
  const auto N = static_cast<uint32_t>(DataSize);
  BitReverse(Data, N);
  for (uint32_t L = 1; L < N; L *= 2) {
    const uint32_t step = 2 * L;
    long double theta = std::numbers::pi_v<long double> / L;
    if (Sign < 0) theta = -theta;
    const long double w = std::sin(theta / 2);
    // This is cos(theta) - 1, written so that small angles lose no digits. For L = 2, theta is
    // π/2, wpr -1 and wpi 1, which turns the factor from 1 to i.
    const long double wpr = -2 * w * w;
    const long double wpi = std::sin(theta);
    long double wr = 1;
    long double wi = 0;
    for (uint32_t m = 0; m < L; ++m) {
      for (uint32_t i = m; i < N; i += step) {
        TksComplex& a = Data[i];
        TksComplex& b = Data[i + L];
        const long double tr = wr * b.Re - wi * b.Im;
        const long double ti = wr * b.Im + wi * b.Re;
        // b is written first because both results need the old a.
        b.Re = a.Re - tr;
        b.Im = a.Im - ti;
        a.Re = a.Re + tr;
        a.Im = a.Im + ti;
      }
      const long double t = wr;  // the twiddle factor moves on by the trigonometric recurrence
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + t * wpi + wi;
    }
  }
}

}  // namespace qvt
