/*
 * Converts an amplitude range into a linear factor and offset, then applies them to single values
 * with clamping at the graph's edges.
 */
#include "analyser/display/amplitude_scale.h"

#include "analyser/settings/user_config.h"

void GetAmplitudeScale(int width, int height, float amplMin, float amplMax, float* scale,
                       float* offset, int* pixelSpan) {
  if (amplMax <= amplMin) {
    amplMin = -200;
    amplMax = 200;
  }
  const T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  const bool vertical = cfg.SpectrumOrient != 0;
  const int span = vertical ? width - 1 : height - 1;
  const float range = amplMax - amplMin;
  // With 101 pixels and -100 .. 0, this branch gives pixel = value + 100, so -30 lands on 70; the
  // other negates it, putting -30 at 30.
  if (vertical && cfg.SpectrumStyleNPos != 1 && cfg.SpectrumStyleNPos != 4) {
    *scale = span / range;
    *offset = -span * amplMin / range;
  } else {
    *scale = -span / range;
    *offset = span + span * amplMin / range;
  }
  *pixelSpan = span;
}

bool AmplitudeToPixel(float value, int* pixel, float scale, float offset, int limit) {
  const float v = value * scale + offset;
  if (!(v >= 0)) {  // NaN too
    *pixel = 0;
    return false;
  }
  if (v > limit) {
    *pixel = limit;
    return false;
  }
  *pixel = static_cast<int>(v);
  return true;
}
