// The detector's complex numbers and its radix-2 FFT, in 80-bit extended precision.
#pragma once

#include <cstdint>

namespace qvt {

struct TksComplex {
  long double Re = 0;  // real part
  long double Im = 0;  // imaginary part

  TksComplex() = default;
  TksComplex(long double X) : Re(X) {}  // a real number
  TksComplex(long double ARe, long double AIm) : Re(ARe), Im(AIm) {}
  void Assign(long double ARe, long double AIm) {
    Re = ARe;
    Im = AIm;
  }
};
using PksComplex = TksComplex*;

TksComplex operator+(const TksComplex& A, const TksComplex& B);
TksComplex operator-(const TksComplex& A, const TksComplex& B);
TksComplex operator*(const TksComplex& A, const TksComplex& B);
TksComplex operator/(const TksComplex& A, const TksComplex& B);  // B = 0 throws domain_error
TksComplex operator-(const TksComplex& Z);
bool operator==(const TksComplex& A, const TksComplex& B);
bool operator!=(const TksComplex& A, const TksComplex& B);

long double Abs(const TksComplex& Z);
long double Phase(const TksComplex& Z);  // -pi..pi, in the quadrant of (Re, Im)
TksComplex Sqr(const TksComplex& Z);
TksComplex Sqrt(const TksComplex& Z);  // the principal root; Im = -0 counts as not negative
TksComplex Exp(const TksComplex& Z);
TksComplex Ln(const TksComplex& Z);
TksComplex Cos(const TksComplex& Z);
TksComplex Sin(const TksComplex& Z);
TksComplex Tan(const TksComplex& Z);

// The largest transform: the array view the FFT addresses through has 2^24 entries.
constexpr int32_t MaxFFTSize = 1 << 24;

// Replaces Data[0..DataSize-1] in place by X[k] = sum x[n]·e^(s·2πi·n·k/DataSize), s = +1 when
// Sign >= 0 and -1 when Sign < 0, without scaling. DataSize must be a power of two (not checked);
// 1 or less leaves the data as it is; more than MaxFFTSize throws out_of_range.
void ComplexFFT(TksComplex* Data, int32_t DataSize, int32_t Sign);

}  // namespace qvt
