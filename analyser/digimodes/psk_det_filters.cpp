/*
 * Supplies the coefficients of the detector's two lowpass filters. PskDet_DesignFilters looks at
 * both cut-offs together, then either mirrors two stored half tables or runs the Remez designer
 * once per filter. Since both come from the same branch, they have equal length and, being
 * symmetric, equal delay.
 */
#include "analyser/digimodes/psk_det_filters.h"

#include <algorithm>

#include "analyser/common/error_history.h"
#include "analyser/dsp/filters/remez_designer.h"

namespace {

// The first halves of the symmetric 79-tap tables (coefficient 78 - k equals coefficient k).
constexpr double kWideHalf[40] = {
    -0.00088970285, -0.00095069429, -0.001333873,   -0.0016964002, -0.0019708148, -0.0020817198,
    -0.0019538899,  -0.0015246954,  -0.00075521572, 0.00035617931, 0.0017654549,  0.0033764437,
    0.005044567,    0.006582916,    0.0077790286,   0.008414395,   0.0082949352,  0.007277045,
    0.0052959804,   0.0023882104,   -0.0012898644,  -0.0054642152, -0.0097488405, -0.013668084,
    -0.01669712,    -0.018301826,   -0.017996533,   -0.015393401,  -0.010253263,  -0.0025234426,
    0.0076375654,   0.019855931,    0.033557222,    0.048001634,   0.062336497,   0.075662948,
    0.087109104,    0.095901874,    0.10143605,     0.10333491};
constexpr double kNarrowHalf[40] = {
    3.8780526e-05, -0.00043373927, -0.00057165992, -0.00090520784, -0.00135488,   -0.0019236412,
    -0.0026169379, -0.0034345504,  -0.0043691791,  -0.0054046365,  -0.0065156454, -0.0076664838,
    -0.0088120663, -0.0098975766,  -0.010860162,   -0.011630504,   -0.012135381,  -0.012299909,
    -0.012051495,  -0.011323131,   -0.010057012,   -0.0082078785,  -0.0057472009, -0.0026644814,
    0.0010286189,  0.0052985616,   0.010087661,    0.015316424,    0.020883009,   0.026668057,
    0.032536465,   0.038341551,    0.043932665,    0.049156847,    0.053867496,   0.057929091,
    0.061222375,   0.063648481,    0.065134147,    0.065654404};

void FixedFilter(const double* half, std::vector<float>* taps) {
  taps->assign(PSK_FIXED_TAPS, 0.0f);
  // The two indices meet at k = 39 (78 - 39 = 39), so 40 stored values fill all 79 taps.
  for (int k = 0; k < 40; ++k)
    (*taps)[k] = (*taps)[PSK_FIXED_TAPS - 1 - k] = static_cast<float>(half[k]);
}

void DesignedFilter(double f, std::vector<float>* taps) {
  // Width of the transition band: 3.5 / 199 is about 0.0176, but below f = 0.0185 the second term
  // takes over and keeps it narrower than the passband itself.
  const double t = std::min(3.5 / PSK_DESIGNED_TAPS, 0.95 * f);
  const double bands[4] = {0.0, f, f + t, 0.5};
  const double desired[2] = {1.0, 0.0001};
  const double weights[2] = {1.0, 10.0};
  double h[PSK_DESIGNED_TAPS] = {};
  if (RemezDesign(h, PSK_DESIGNED_TAPS, 2, bands, desired, weights, REMEZ_BANDPASS) < 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0,
                            "Remez-algorithm failed for PSK decoder: \"%s\" !", RemezMessage);
  }
  taps->assign(h, h + PSK_DESIGNED_TAPS);
}

}  // namespace

void PskDet_DesignFilters(double h, double l, std::vector<float>* wide,
                          std::vector<float>* narrow) {
  // The windows sit around 1/20 and 1/40. At 11025 Hz, decimation by 18 and 31.25 symbols per
  // second give h = 0.0510 and l = 0.0255, which fit; 8000 Hz by 12 gives h = 0.0469, which does
  // not.
  if (h >= 0.05 && h <= 0.052 && l >= 0.024 && l <= 0.026) {
    FixedFilter(kWideHalf, wide);
    FixedFilter(kNarrowHalf, narrow);
    return;
  }
  DesignedFilter(h, wide);
  DesignedFilter(l, narrow);
}
