// The lowpass design of the MSK receiver.
#include <algorithm>
#include <atomic>

#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/digimodes/msk_modem.h"
#include "analyser/dsp/filters/remez_designer.h"

namespace {

// The debug log notes only the first design of the program run.
std::atomic<bool> firstDesign{true};

}  // namespace

// Designs into a scratch array and copies to the caller only on success, so a failure leaves both
// arrays as they were.
int Digimode_DesignRemezLowpass(double cutoff, int taps, double* coefs, float* coefs_float) {
  if (taps < 1) return 0;
  // The transition narrows as taps grow: 101 taps and a cutoff of 0.064 give 3 / 101 = 0.030, so
  // the stop band starts near 0.094. For small cutoffs the second limit holds it below the cutoff
  // itself.
  const double transition = std::min(3.0 / taps, 0.95 * cutoff);
  const double bands[4] = {0.0, cutoff, cutoff + transition, 0.5};
  const double desired[2] = {1.0, 0.00005};
  const double weights[2] = {1.0, 20.0};
  double* h =
      static_cast<double*>(UTL_NamedMalloc("DigiLowP", taps * static_cast<int>(sizeof(double))));
  if (h == nullptr) return 0;
  // The atomic exchange gives true to one caller only, even if two designs start together.
  const bool note = firstDesign.exchange(false);
  if (note) DEBUG_Printf("Calculating Remez filter");
  const bool ok = RemezDesign(h, taps, 2, bands, desired, weights, REMEZ_BANDPASS) >= 0;
  if (note) DEBUG_Printf("Remez filter calculation done");
  if (!ok) {
    ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0,
                            "Remez-algorithm failed to create filter: \"%s\" !", RemezMessage);
  } else {
    for (int i = 0; i < taps; ++i) {
      if (coefs != nullptr) coefs[i] = h[i];
      if (coefs_float != nullptr) coefs_float[i] = static_cast<float>(h[i]);
    }
  }
  UTL_free(h);
  return ok ? 1 : 0;
}
