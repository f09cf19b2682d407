#include "noise_calculation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qvt {

void BubbleSort(std::span<double> A) {
  // Numbers without NaN are in a strict weak order: a stable sort ends in the very order the
  // passes give (equal entries, +0 and -0 among them, keep theirs) in n log n steps instead of n²
  // (the noise level sorts the band of every buffer).
  if (std::none_of(A.begin(), A.end(), [](double v) { return std::isnan(v); })) {
    std::stable_sort(A.begin(), A.end());
    return;
  }
  for (size_t n = A.size(); n > 1; --n) {
    bool swapped = false;
    for (size_t i = 0; i + 1 < n; ++i) {
      if (A[i + 1] < A[i]) {
        std::swap(A[i], A[i + 1]);
        swapped = true;
      }
    }
    if (!swapped) return;
  }
}

void CalculateNoiseLevel(std::span<const double> Spectrum, double& NoiseLeveldBm) {
  std::vector<double> sorted(Spectrum.begin(), Spectrum.end());
  BubbleSort(sorted);
  const auto k = static_cast<size_t>(std::nearbyint(0.9 * static_cast<double>(sorted.size())));
  if (k >= sorted.size()) throw std::out_of_range("noise level of a band under 5 entries");
  double sum = 0;
  for (size_t i = 0; i <= k; ++i) sum += sorted[i];
  NoiseLeveldBm = sum / static_cast<double>(k + 1);
}

}  // namespace qvt
