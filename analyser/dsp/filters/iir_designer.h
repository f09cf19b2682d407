// Recursive lowpass and highpass design: Chebyshev type I with the pass-band ripple in percent,
// Butterworth for ripple 0. Each pole pair becomes a second-order section by the bilinear
// transform followed by a lowpass-to-lowpass or lowpass-to-highpass frequency transform.
#pragma once

#include "analyser/dsp/filters/iir_direct_form.h"

struct T_DspFilter;

// The whole design as one transfer function:
// y[n] = sum A[i] x[n-i] + sum B[i] y[n-i], i = 0 .. 20, B[0] = 0; unused entries are 0.
struct T_IirPolynomials {
  double A[21];  // numerator
  double B[21];  // recursion (the denominator is 1 - B[1] z^-1 - B[2] z^-2 - ...)
};

// Coefficients of pole pair p (1 .. np/2) of an np-pole design, for the section
// y[n] = A0 x[n] + A1 x[n-1] + A2 x[n-2] + B1 y[n-1] + B2 y[n-2].
//   fc: cutoff as a fraction of the sample rate (0 < fc < 0.5); ripple: percent, 0 = Butterworth.
void IIR_PolePairCoefficients(int np, int p, double fc, bool highpass, double ripple, double& A0,
                              double& A1, double& A2, double& B1, double& B2);

// Designs an np-pole filter (np is made even by leaving out the real pole; below 2 it is 2;
// ripple is limited to 0 .. 29 percent). When filter is given it receives the cascade of
// second-order sections (at most 43), each with gain 1 at 0 Hz (lowpass) or at half the sample
// rate (highpass), and a cleared delay line. When directForm is given it receives the design as
// one transfer function (at most 20 poles) with the same gain 1.
// Every call works on its own arrays, so designs may run in several threads at once.
void IIR_DesignChebyshev(int np, double fc, bool highpass, double ripple, T_DspFilter* filter,
                         T_IirPolynomials* directForm = nullptr);

// Writes a 10 %-ripple Chebyshev lowpass at fc into the whole record, with a clear state.
// length asks for the number of coefficients: it is limited to 22 and gives (length - 2) / 2
// poles, lowered to an even count and kept within 2 .. 20.
void IIR_DesignDirectForm(double fc, int length, T_IirDirectForm* record);
