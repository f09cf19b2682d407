// Linear-phase FIR design by the Parks-McClellan method: Remez exchange on a dense frequency
// grid, then frequency sampling of the optimal response into the impulse response.
#pragma once

// Filter types of RemezDesign.
enum {
  REMEZ_BANDPASS = 1,        // multi-band, even-symmetric impulse response
  REMEZ_DIFFERENTIATOR = 2,  // odd-symmetric, weights divided by frequency where desired > 0
  REMEZ_HILBERT = 3          // odd-symmetric
};

// Results of RemezDesign besides 1 (success, also after a warning in RemezMessage).
enum {
  REMEZ_GRID_TOO_SMALL = -1,  // fewer grid points than bands (or none at all)
  REMEZ_GRID_TOO_LARGE = -2,  // more than 2000 grid points
  REMEZ_NO_MEMORY = -3        // a work array could not be allocated
};

// The last design's message: empty after a clean design, else a warning or why it was refused.
// One buffer per thread, so a caller reads the message of its own design right after the call.
extern thread_local char RemezMessage[256];

// Designs a numtaps-tap FIR filter into h[0 .. numtaps-1].
//   numband bands, given as numband (lower edge, upper edge) pairs in bands[], as fractions of
//   the sample rate (0 .. 0.5); desired[] and weights[] hold one gain and one weight per band;
//   type is REMEZ_BANDPASS, REMEZ_DIFFERENTIATOR or REMEZ_HILBERT (any other value designs an
//   odd-symmetric filter without the differentiator weighting).
// Returns 1, or one of the negative results above; h is not written when the result is negative.
int RemezDesign(double* h, int numtaps, int numband, const double* bands, const double* desired,
                const double* weights, int type);
