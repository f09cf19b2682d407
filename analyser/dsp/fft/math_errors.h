// Checked maths functions: where the C library would give NaN or infinity for a domain, pole or
// overflow error, they give a fixed replacement (-100 for the common logarithm, 0 for all
// others) and count the error, so processing goes on with a usable number.
#pragma once

double SafeLog10(double x);
double SafeLog(double x);
double SafeSqrt(double x);
double SafePow(double x, double y);
double SafeExp(double x);

// Counts one maths error of the named library function and returns its replacement value
// (functions whose name starts with "log1" get -100, every other 0).
double SoundMaths_MathError(const char* function);

// Maths errors counted since the program started; the shutdown writes a warning when above 0.
int SoundMaths_GetMathErrorCount();
