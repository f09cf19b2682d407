#include "datatool/count_colour.h"

#include <cmath>

namespace varigon {
namespace {

// 255 e^-|x - t|, halves rounded to even.
uint8_t ramp(float x, double t) {
  return static_cast<uint8_t>(std::nearbyint(255.0 * std::exp(-std::fabs(x - t))));
}

}  // namespace

Rgb count_colour(int32_t count, int maximum) {
  if (count == -1) return {0, 0, 0};
  if (count < 0 || count >= maximum) return {255, 0, 0};
  // The ramp's position is taken in single precision, as the bulletin's charts always were.
  float x = 4.0f * static_cast<float>(count) / static_cast<float>(maximum);
  double third = maximum / 3.0;
  if (count < third) return {0, ramp(x, 4.0 / 3.0), 255};
  if (count < 2 * third) return {ramp(x, 8.0 / 3.0), 255, ramp(x, 4.0 / 3.0)};
  return {255, ramp(x, 8.0 / 3.0), 0};
}

}  // namespace varigon
