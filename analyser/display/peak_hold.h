// The peak-holding graph of analyser channels 0 and 1: an older and a newer peak spectrum per
// channel. The newer one collects the per-bin maxima of the spectra since the last shift; every
// h spectra (h = PeakInterval / WaterScrollInterval of the first analyser) the older one takes
// its place, so the older one always covers between h and 2h spectra.
#pragma once

struct T_SPECTRUM;

// All peak-hold counters := -1: the next spectrum restarts both peak spectra.
void ResetPeakHold();
// Merges a new spectrum of channel 0 or 1 into that channel's peak pair.
void UpdatePeakHold(int channel, const T_SPECTRUM* spectrum);
