#include "analyser/dsp/filters/iir_direct_form.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kMaxPoles = 30;  // (a_k, q_k) for k = 0 .. P must fit into coef[62]

void ClearState(T_IirDirectForm* record, int poles) {
  for (int j = 0; j < poles; j++) record->state[j] = 0.0;
}

enum SampleOutcome { kNormal, kOverflow, kNotFinite };

// One sample through the transposed form II.
SampleOutcome FilterSample(double x, double& y, T_IirDirectForm* record, int poles) {
  const double* c = record->coef;  // a_k = c[2k], q_k = c[2k + 1]
  double* s = record->state;
  SampleOutcome outcome = kNormal;
  y = c[0] * x + s[0];
  if (y > 1e100) {  // only the upper side is limited
    y = 1e100;
    outcome = kOverflow;
  }
  bool finite = std::isfinite(y), cleared = false;
  for (int j = 1; j < poles; j++) {
    double e = c[2 * j] * x + s[j];
    if (!(e <= 1e30 && e >= -1e30)) {  // also catches a value that is not a number
      ClearState(record, poles);
      e = 0.0;
      outcome = kOverflow;
      cleared = true;
    }
    s[j - 1] = e - c[2 * j + 1] * y;
    finite = finite && std::isfinite(s[j - 1]);
  }
  s[poles - 1] = c[2 * poles] * x - c[2 * poles + 1] * y;
  finite = finite && std::isfinite(s[poles - 1]);
  // The entries written after a reset carry the run-away output on; the next sample starts
  // from a clear delay line instead.
  if (cleared) ClearState(record, poles);
  return finite ? outcome : kNotFinite;
}

}  // namespace

int IIR_FilterDirectForm(const float* in, float* out, int count, T_IirDirectForm* record) {
  const int poles = record->n / 2 - 1;
  if (poles < 1 || poles > kMaxPoles) {
    for (int i = 0; i < count; i++) out[i] = in[i];
    return 0;
  }
  int result = 1;
  for (int i = 0; i < count; i++) {
    const float x = in[i];
    if (!std::isfinite(x)) {  // nothing to filter: passed through, the delay line kept
      out[i] = x;
      result = 0;
      continue;
    }
    double y;
    const SampleOutcome outcome = FilterSample(x, y, record, poles);
    if (outcome != kNormal) result = 0;
    if (outcome == kNotFinite) {
      // such a value would stay in the delay line for good: start again from a clear state
      ClearState(record, poles);
      out[i] = x;
    } else if (std::fabs(y) > std::numeric_limits<float>::max()) {
      out[i] = x;  // the output sample cannot hold it
      result = 0;
    } else {
      out[i] = (float)y;
    }
  }
  return result;
}
