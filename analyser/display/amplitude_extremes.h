// The extremes of the values drawn into the spectrum graph since its last repaint, from which
// the automatic amplitude range is taken.
#pragma once

struct T_AmplitudeExtremes {
  double min;  // +1e10 until a value was drawn
  double max;  // -1e10 until a value was drawn
};

// Back to +1e10 and -1e10, before a graph is drawn.
void ResetAmplitudeExtremes();
// Lowers the minimum to v and raises the maximum to v where v lies beyond them.
void TrackAmplitudeExtremes(double v);
