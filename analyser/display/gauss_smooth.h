// Gaussian smoothing of a float array, used on spectra before they are drawn.
#pragma once

// Smooths values[0..n-1] in place with the kernel k[r +- i] = exp(-(2i / r)^2), i = 0..r,
// normalised to sum 1; indices outside 0..n-1 contribute nothing (no renormalisation at the
// edges). Only when 0 < r < n; when a work block cannot be allocated the values stay unchanged.
void GaussSmoothBins(float* values, int n, int r);
