// The table-driven radix-4 FFT on interleaved single-precision data, with double-precision
// twiddle and cosine tables that the caller builds once per size and owns (the FFT object
// Cfft does). Sizes n count array values (2 per complex point), are powers of two and the
// tables must be built for them; any other size is refused (see FftSizeAccepted).
//
// Index table: at least 2 + sqrt(n) ints. Entry 0 holds the number of twiddle values, entry 1
// the number of cosine values; from entry 2 on every transform rewrites a bit-reversal list.
// A table set serves one transform at a time.
#pragma once

// Twiddle table of nw doubles (nw = N/2 for a complex transform of N points, N/4 for a real
// transform of N values): nw/2 pairs (cos, sin) of the angles 2 pi p / (2 nw), p < nw/2, put in
// bit-reversed order. Sets index[0] = nw and index[1] = 1; writes nothing when nw <= 2.
void FFT4_MakeTwiddleTable(int nw, int* index, double* w);

// Cosine table of nc doubles for the real transform (nc = N/4), stored right behind the
// twiddle values: c[0] = cos(pi/4), c[j] = cos(pi j / (2 nc)) / 2 for 0 < j < nc. Sets
// index[1] = nc; writes nothing when nc <= 1.
void FFT4_MakeCosineTable(int nc, int* index, double* c);

// Complex transform of the n/2 points in a, in place: a[2k], a[2k+1] = sum_j x[j] e^(+2 pi i jk/N).
void FFT4_ComplexForward(int n, float* a, int* index, const double* w);

// Real transform of the n values in a, in place, packed: a[0] = sum x (DC), a[1] = the Nyquist
// value sum x (-1)^j, and for 0 < k < n/2: a[2k] = sum x cos(2 pi jk/n), a[2k+1] = sum x sin(...)
// (the sine sum is the negated imaginary part of the usual forward transform). The cosine table
// is read at w + index[0].
void FFT4_RealForward(int n, float* a, int* index, const double* w);
