// The smoother of the filter window: a lowpass over the points of a curve, done in the frequency
// domain of the points in double precision.
#pragma once

// Smooths n points (4 .. 1048576; otherwise nothing is done) of in into out (which may be in):
// the segment sits in the middle of M doubles (the smallest power of two >= n, at least 4),
// padded with its first and last value; after a real FFT bin j (0 .. M/2) is kept up to
// b - w/2, faded linearly to b + w/2 and dropped above, with h = M/2, b = trunc(cutoff h) and
// w = trunc(h min(2 cutoff, transition)); then the inverse FFT. cutoff and transition are
// fractions 0 .. 1. False when nothing was done (size, or no memory for the work arrays).
bool FilterCtrl_SmoothPoints(const float* in, float* out, int n, double cutoff, double transition);
// The same on doubles, the work itself.
bool FilterCtrl_SmoothPointsDouble(const double* in, double* out, int n, double cutoff,
                                   double transition);
