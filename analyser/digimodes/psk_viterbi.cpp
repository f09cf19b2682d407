/*
 * Decodes one QPSK bit per symbol by extending 16 surviving paths and letting them vote on an old
 * bit. Step and Reset share StepWith, which takes its branch costs from the given table or, when
 * that is null, from an angle; metric_ and bits_ carry the paths between calls.
 */
#include "analyser/digimodes/psk_viterbi.h"

#include <cmath>
#include <numbers>

#include "analyser/digimodes/psk_shapes.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kResetSymbols = 613;
constexpr double kNoChange = 1.5 * kPi;  // the detector's angle of "no phase change"

// The detector's angle of each encoder output (0, +90, +180, +270 degrees of phase change).
double OutputAngle(int output, double theta) {
  switch (output) {
    case 0:
      return 1.5 * kPi;
    case 1:
      // This output lies where the angle wraps, so it is placed on theta's side: 1.5 pi is 0.5 pi
      // from 2 pi.
      return theta >= kPi ? 2.0 * kPi : 0.0;
    case 2:
      return 0.5 * kPi;
    default:
      return kPi;
  }
}

}  // namespace

void CPskViterbi::Reset() {
  for (int s = 0; s < 16; ++s) {
    metric_[s] = 0.0;
    bits_[s] = 0;
  }
  for (int i = 0; i < kResetSymbols; ++i) StepWith(nullptr, kNoChange);
}

int CPskViterbi::Step(const double metrics[4]) { return StepWith(metrics, 0.0); }

int CPskViterbi::StepWith(const double* metrics, double theta) {
  double branch[32];
  double smallest = 0.0;
  for (int b = 0; b < 32; ++b) {
    const int output = PskQpskEncoder[b];
    const double m =
        metrics != nullptr ? metrics[output] : std::fabs(theta - OutputAngle(output, theta));
    branch[b] = metric_[b / 2] + m;
    if (b == 0 || branch[b] < smallest) smallest = branch[b];
  }
  double metric[16];
  // Built aside because state 1 still needs the old path of state 0 after state 0 has its new one.
  uint32_t bits[16];
  for (int k = 0; k < 16; ++k) {
    const int b = branch[k] < branch[k + 16] ? k : k + 16;  // the later branch on ties
    // Taking off the smallest branch leaves the best path at 0, so the sums do not grow without
    // limit.
    metric[k] = branch[b] - smallest;
    bits[k] = (bits_[b / 2] << 1) | static_cast<uint32_t>(b & 1);
  }
  int ones = 0;
  for (int k = 0; k < 16; ++k) {
    metric_[k] = metric[k];
    bits_[k] = bits[k];
    ones += (bits[k] >> 20) & 1;
  }
  if (ones != 8) return ones > 8 ? 1 : 0;
  random_ = random_ * 1103515245u + 12345u;
  return (random_ >> 16) & 1;
}
