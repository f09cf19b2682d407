// The response builder of the filter curves.
#include "analyser/dsp/fftfilter/filter_curve.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "analyser/dsp/fftfilter/fft_filter_options.h"

namespace {

// Truncation toward zero, held within int (sums of two such values still fit in int64_t).
int64_t TruncToInt(double x) {
  // Only NaN differs from itself. The limits are tested before the cast because converting a
  // double that doesn't fit the integer type is undefined.
  if (!(x == x)) return 0;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int64_t>(x);
}

// The raised-sine edge at distance u (points, -s .. s) from the cut-off.
float Edge(int64_t u, int64_t s) {
  // Gives 0 at u = -s, 0.5 at 0 and 1 at s. The division needs s > 0, which InEdge ensures.
  return static_cast<float>((std::sin(u * (std::numbers::pi / 2.0) / s) + 1.0) * 0.5);
}

bool InEdge(int64_t u, int64_t s) { return s > 0 && u >= -s && u <= s; }

}  // namespace

void FilterCurve_BuildResponse(T_FilterCurve* c, double fs) {
  if (c == nullptr) return;
  const int type = c->FilterType;
  if (type < FILTER_TYPE_LOWPASS || type > FILTER_TYPE_BAND_REJECT) return;
  const int L = std::clamp(c->ResponseLength, 0, FFT_FILTER_CURVE_POINTS);
  const double rate = std::trunc(fs);
  int64_t centre = L / 4;
  int64_t halfWidth = L / 16;
  int64_t halfSlope = L / 64;
  if (rate > 0.0 && c->FftSize > 0) {
    const double w = rate / c->FftSize;  // Hz per point
    const double f0 = (c->Options & FFTFILT_OPT_IQ) ? -0.5 * rate : 0.0;
    // Example: 3000 Hz at 48000 Hz and N = 4096 is 3000 / 11.71875 = point 256. With I/Q the first
    // point is -rate/2, so 0 Hz falls on N/2.
    centre = TruncToInt((c->FcHz - f0) / w);
    halfWidth = TruncToInt(0.5 * c->BwHz / w);
    halfSlope = TruncToInt(0.5 * c->SwHz / w);
  }
  const int64_t s = halfSlope;
  for (int64_t k = 0; k < L; ++k) {
    float g;
    if (type == FILTER_TYPE_LOWPASS || type == FILTER_TYPE_HIGHPASS) {
      const bool below = k < centre;
      // u grows toward the passed side, so one edge formula serves both types.
      const int64_t u = type == FILTER_TYPE_LOWPASS ? centre - k : k - centre;
      g = (below == (type == FILTER_TYPE_LOWPASS)) ? 1.0f : 0.0f;
      if (InEdge(u, s)) g = Edge(u, s);
    } else {
      // The limits are exclusive. Testing for the centre keeps one point passed when the width is
      // 0.
      const bool inside = k == centre || (k > centre - halfWidth && k < centre + halfWidth);
      // Distance to the edge on k's side of the centre, positive inside the band.
      const int64_t u = k < centre ? k - (centre - halfWidth) : (centre + halfWidth) - k;
      float t = inside ? 1.0f : 0.0f;
      if (InEdge(u, s)) t = Edge(u, s);
      g = type == FILTER_TYPE_BANDPASS ? t : 1.0f - t;
    }
    c->Response[k] = g;
  }
}
