/*
 * Running minimum and maximum in the shared display state; NaN fails both comparisons and so
 * changes neither.
 */
#include "analyser/display/amplitude_extremes.h"

#include "analyser/display/display_state.h"

void ResetAmplitudeExtremes() { SpecDispState.GraphAmplitudeExtremes = {1e10, -1e10}; }

void TrackAmplitudeExtremes(double v) {
  if (v < SpecDispState.GraphAmplitudeExtremes.min) SpecDispState.GraphAmplitudeExtremes.min = v;
  if (v > SpecDispState.GraphAmplitudeExtremes.max) SpecDispState.GraphAmplitudeExtremes.max = v;
}
