/*
 * Smooths a float array by direct convolution with a normalised bell-shaped kernel, at a cost that
 * grows with n times r.
 */
#include "analyser/display/gauss_smooth.h"

#include <cmath>
#include <cstring>

#include "analyser/common/tracked_heap.h"

void GaussSmoothBins(float* values, int n, int r) {
  if (values == nullptr || r <= 0 || r >= n) return;
  auto* input =
      static_cast<float*>(UTL_NamedMalloc("GaussSm", n * static_cast<int>(sizeof(float))));
  auto* kernel = static_cast<float*>(
      UTL_NamedMalloc("GaussKrn", (2 * r + 1) * static_cast<int>(sizeof(float))));
  if (input != nullptr && kernel != nullptr) {
    // The results overwrite values while later bins still need the unsmoothed neighbours, hence
    // the copy.
    std::memcpy(input, values, n * sizeof(float));
    double sum = 0;
    for (int i = 0; i <= r; ++i) {
      const double x = 2.0 * i / r;
      const float k = static_cast<float>(std::exp(-x * x));
      kernel[r + i] = k;
      kernel[r - i] = k;
      // Both mirrored weights count: r = 2 gives 1 + 2 * 0.368 + 2 * 0.018 = 1.77.
      sum += i == 0 ? k : 2.0 * k;
    }
    for (int k = 0; k <= 2 * r; ++k) kernel[k] = static_cast<float>(kernel[k] / sum);
    for (int j = 0; j < n; ++j) {
      double out = 0;
      for (int k = 0; k <= 2 * r; ++k) {
        const int source = j + k - r;
        // Ends therefore sag: with r = 2 a flat input of 1 gives about 0.78 at j = 0.
        if (source >= 0 && source < n) out += input[source] * kernel[k];
      }
      values[j] = static_cast<float>(out);
    }
  }
  UTL_free(input);
  UTL_free(kernel);
}
