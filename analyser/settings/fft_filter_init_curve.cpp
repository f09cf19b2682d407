// The reset of an FFT filter's curve that the settings loader runs before it reads the filter.
#include <algorithm>
#include <cstring>

#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"

void FftFilter_InitCurve(T_FilterCurve* curve, int filter) {
  std::memset(curve, 0, sizeof(*curve));
  curve->FftSize = UConfig.FftFilter[filter].FilterFftSize;
  // The size comes from a file: the curve never claims more points than it has.
  const int64_t points = static_cast<int64_t>(curve->FftSize) + 1;
  curve->ResponseLength =
      static_cast<int32_t>(std::clamp<int64_t>(points, 0, FFT_FILTER_CURVE_POINTS));
  for (int k = 0; k < FFT_FILTER_CURVE_POINTS; ++k) {
    curve->Response[k] = k < curve->ResponseLength / 8 ? 1.0f : 0.0f;
    curve->LimiterThreshold[k] = 1.0f;
  }
}
