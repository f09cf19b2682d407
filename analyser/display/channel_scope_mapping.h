// From a channel's frequencies to the frequencies shown, for a channel whose spectrum is the band
// scope of a connected radio.
#pragma once

// For a channel of analyser a whose SpectrumSource is 1: the newest sweep's range is kept in the
// display state, and scale, offset (the radio's display offset - the sweep's centre + its pitch
// offset) and point count come from the radio. Any other channel: 1, 0 and 0.
void GetChannelScopeMapping(int a, int channel, double* scale, double* offset, int* points);
