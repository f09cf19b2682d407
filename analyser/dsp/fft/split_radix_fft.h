// The table-free split-radix FFT on interleaved complex data: no set-up, no tables and no
// work area, so callers may change sizes freely. n counts array values (2 per point) and is a
// power of two; any other size is refused (see FftSizeAccepted). In place, unscaled:
// sign >= 0 gives X[k] = sum_j x[j] e^(+2 pi i jk/N) in natural order, sign < 0 the negative
// exponent.
#pragma once

void SplitRadixFFT_Float(int n, int sign, float* a);
void SplitRadixFFT_Double(int n, int sign, double* a);
