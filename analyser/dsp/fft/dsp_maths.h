// Small numeric building blocks shared by the DSP blocks, the displays and the decoders.
#pragma once

#include "analyser/dsp/fft/complex_float.h"

// Start and stop hooks of the maths module, called by the main window; nothing to do here.
void SoundMaths_Init();
void SoundMaths_Exit();

// Angle of the point (x, y), that is of x + i*y, in -pi ... pi; 0 at the origin.
double SafeAtan2(double x, double y);

// Approximation of SafeAtan2 without a library call, within about 0.01 rad; (0, 0) gives pi/2.
float FastAtan2f(float x, float y);

// Pushes io into a ring of n complex values and replaces io by the FIR output
//   sum_k coef[k] * ring[(index + k) mod n]   (coef[0] weights the newest value).
// index holds the ring position between calls; a value outside 0 ... n-1 restarts at n-1.
void ComplexFIR_Step(int n, const float* coef, T_ComplexFloat* ring, int* index,
                     T_ComplexFloat* io);

// Stretches or shrinks the first oldCount values of p to newCount values by linear
// interpolation, in place; p holds max(oldCount, newCount) values. Counts <= 0 do nothing.
void ResampleArrayLinear_Float(float* p, int oldCount, int newCount);

// Sets n floats to 0; a null array is allowed.
void ZeroFloatArray(float* p, int n);
