// The raised-cosine ramp of the keyed modulators: 0 up to its start, a half cosine up to its
// end, 1 from there on; the rising part takes `fraction` of the length, centred.
#pragma once

#include <vector>

// Builds the ramp of `length` entries into *ramp (empty for a length below 2); fraction is
// limited to 0..1. A fraction too small for one step gives a step in the middle.
void Hell_MakeRamp(std::vector<float>* ramp, int length, double fraction);
