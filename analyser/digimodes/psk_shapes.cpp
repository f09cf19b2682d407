/*
 * Tabulates how the PSK modulator gets from one phase state to the next and samples the amplitude
 * curves for the way there. Psk_Transition turns a symbol and the current state into two curve
 * numbers and the state that follows. Those numbers index the curves that CPskShapes::Build fills,
 * so Build has to run before Curve has samples to offer.
 */
#include "analyser/digimodes/psk_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr T_PskTransition T(T_PskShape i, T_PskShape q, int state) {
  return {static_cast<uint8_t>(i), static_cast<uint8_t>(q), static_cast<uint8_t>(state)};
}

// Rows: symbol t; columns: phase state p = 0 .. 3 and silent.
constexpr T_PskTransition kTransitions[6][5] = {
    {T(SHAPE_ONE, SHAPE_ONE, 0), T(SHAPE_MINUS, SHAPE_ONE, 1), T(SHAPE_MINUS, SHAPE_MINUS, 2),
     T(SHAPE_ONE, SHAPE_MINUS, 3), T(SHAPE_ZERO, SHAPE_ZERO, 4)},
    {T(SHAPE_FALL, SHAPE_ONE, 1), T(SHAPE_MINUS, SHAPE_FALL, 2), T(SHAPE_RISE, SHAPE_MINUS, 3),
     T(SHAPE_ONE, SHAPE_RISE, 0), T(SHAPE_UP, SHAPE_UP, 0)},
    {T(SHAPE_FALL, SHAPE_FALL, 2), T(SHAPE_RISE, SHAPE_FALL, 3), T(SHAPE_RISE, SHAPE_RISE, 0),
     T(SHAPE_FALL, SHAPE_RISE, 1), T(SHAPE_UP, SHAPE_UP, 0)},
    {T(SHAPE_ONE, SHAPE_FALL, 3), T(SHAPE_RISE, SHAPE_ONE, 0), T(SHAPE_MINUS, SHAPE_RISE, 1),
     T(SHAPE_FALL, SHAPE_MINUS, 2), T(SHAPE_UP, SHAPE_UP, 0)},
    {T(SHAPE_DOWN_POS, SHAPE_DOWN_POS, 4), T(SHAPE_DOWN_NEG, SHAPE_DOWN_POS, 4),
     T(SHAPE_DOWN_NEG, SHAPE_DOWN_NEG, 4), T(SHAPE_DOWN_POS, SHAPE_DOWN_NEG, 4),
     T(SHAPE_ZERO, SHAPE_ZERO, 4)},
    {T(SHAPE_ONE, SHAPE_ONE, 0), T(SHAPE_RISE, SHAPE_ONE, 0), T(SHAPE_RISE, SHAPE_RISE, 0),
     T(SHAPE_ONE, SHAPE_RISE, 0), T(SHAPE_UP, SHAPE_UP, 0)},
};

}  // namespace

// Five zero bits select entry 0, a change of 180 degrees; five ones select entry 31, no change.
const uint8_t PskQpskEncoder[32] = {2, 1, 3, 0, 3, 0, 2, 1, 0, 3, 1, 2, 1, 2, 0, 3,
                                    1, 2, 0, 3, 0, 3, 1, 2, 3, 0, 2, 1, 2, 1, 3, 0};

const T_PskTransition& Psk_Transition(int t, int p) {
  return kTransitions[std::clamp(t, 0, 5)][std::clamp(p, 0, 4)];
}

void CPskShapes::Build(int n) {
  n = std::clamp(n, 1, PSK_MAX_SHAPE_LEN);
  length_ = n;
  // This is all that SHAPE_ZERO needs. It may also move the samples, so pointers taken from Curve
  // before a rebuild must be fetched again.
  for (std::vector<float>& curve : curves_) curve.assign(n, 0.0f);
  for (int i = 0; i < n; ++i) {
    // For n = 4, c runs 1, 0.71, 0, -0.71: the end value -1 is not stored.
    const double c = std::cos(std::numbers::pi * i / n);
    const bool firstHalf = i < n / 2;
    curves_[SHAPE_ONE][i] = 1.0f;
    curves_[SHAPE_MINUS][i] = -1.0f;
    curves_[SHAPE_FALL][i] = static_cast<float>(c);
    curves_[SHAPE_RISE][i] = static_cast<float>(-c);
    curves_[SHAPE_UP][i] = firstHalf ? 0.0f : static_cast<float>(-c);
    curves_[SHAPE_DOWN_POS][i] = firstHalf ? static_cast<float>(c) : 0.0f;
    curves_[SHAPE_DOWN_NEG][i] = firstHalf ? static_cast<float>(-c) : 0.0f;
  }
}
