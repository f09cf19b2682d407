#include "noise_calculation.h"

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qvt {

void BubbleSort(std::span<double> A) {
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
