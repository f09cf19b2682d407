#include "analyser/dsp/fft/fft_window.h"

#include <cmath>
#include <numbers>

namespace {

// Cosine-sum windows: w = sum_k c[k] * cos(k * phi) with phi = 2 pi i / n; the signs of the
// usual alternating form are folded into the coefficients.
struct CosineSum {
  int terms;
  double c[11];
};

constexpr CosineSum kHamming = {2, {0.54, -0.46}};
constexpr CosineSum kNuttall4B = {4, {0.355768, -0.487396, 0.144232, -0.012604}};
constexpr CosineSum kFlattop5F = {5, {0.1881, -0.36923, 0.28702, -0.13077, 0.02488}};
constexpr CosineSum kFlattop5M = {5, {0.209671, -0.407331, 0.281225, -0.092669, 0.0091036}};
constexpr CosineSum kHft95 = {5, {1, -1.9383379, 1.3045202, -0.402827, 0.0350665}};
constexpr CosineSum kHft144D = {
    7, {1, -1.96760033, 1.57983607, -0.81123644, 0.22583558, -0.02773848, 0.0009036}};
constexpr CosineSum kHft196D = {9,
                                {1, -1.97928042, 1.710288951, -1.081629853, 0.448734314,
                                 -0.112376628, 0.015122992, -0.000871252, 0.000011896}};
constexpr CosineSum kHft248D = {
    11,
    {1, -1.985844164102, 1.791176438506, -1.282075284005, 0.667777530266, -0.240160796576,
     0.056656381764, -0.008134974479, 0.00062454465, -0.000019808998, 0.000000132974}};

const CosineSum* CosineSumOfType(int type) {
  switch (type) {
    case 1:
      return &kHamming;
    case 4:
      return &kNuttall4B;
    case 5:
      return &kFlattop5F;
    case 6:
      return &kFlattop5M;
    case 7:
      return &kHft95;
    case 8:
      return &kHft144D;
    case 9:
      return &kHft196D;
    case 10:
      return &kHft248D;
    default:
      return nullptr;
  }
}

double Weight(int type, const CosineSum* sum, int i, int n) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  if (sum) {
    // cos(k phi) by the Chebyshev recurrence: one library cosine per weight, exact to ~1e-15.
    const double c1 = std::cos(kTwoPi * i / n);
    double previous = 1, current = c1;
    double w = sum->c[0] + sum->c[1] * c1;
    for (int k = 2; k < sum->terms; k++) {
      const double next = 2 * c1 * current - previous;
      previous = current;
      current = next;
      w += sum->c[k] * current;
    }
    return w;
  }
  // The symmetric windows have their centre, weight 1, as the only point of a 1-point window.
  if (n < 2) return 1.0;
  if (type == 2) return 0.5 - 0.5 * std::cos(kTwoPi * i / (n - 1));
  if (type == 3) {
    const double g = (i - (n - 1) / 2.0) / (0.4 * (n - 1) / 2.0);
    return std::exp(-0.5 * g * g);
  }
  return 1.0;
}

}  // namespace

float MakeWindow_Float(float* w, int n, int type) {
  if (n <= 0) return 0.0f;
  const CosineSum* sum = CosineSumOfType(type);
  // The mean is summed in double: a float sum drifts by 0.4 % at two million points.
  double total = 0;
  for (int i = 0; i < n; i++) {
    w[i] = (float)Weight(type, sum, i, n);
    total += w[i];
  }
  return (float)(total / n);
}
