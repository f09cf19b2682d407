// Two helpers of the analysis on float arrays: the extremes of sample values and the division of
// one array by another.
#pragma once

struct T_FloatArray;

// The lowest and highest of n values, divided by scale; they start at scale and -scale, so the
// minimum is at most 1 and the maximum at least -1. Without values only the starting values.
void FloatArrayMinMax(const float* values, int n, double scale, double* min, double* max);
// Mode 1: a[i] := a[i] / b[i]; mode 2: a[i] := b[i] / a[i]; a zero divisor gives 1e10. n is held
// to the counts of both arrays.
void DivideFloatArrays(int mode, T_FloatArray* a, const T_FloatArray* b, int n);
