#include "analyser/display/amplitude_extremes.h"

T_AmplitudeExtremes GraphAmplitudeExtremes = {1e10, -1e10};

void ResetAmplitudeExtremes() { GraphAmplitudeExtremes = {1e10, -1e10}; }

void TrackAmplitudeExtremes(double v) {
  if (v < GraphAmplitudeExtremes.min) GraphAmplitudeExtremes.min = v;
  if (v > GraphAmplitudeExtremes.max) GraphAmplitudeExtremes.max = v;
}
