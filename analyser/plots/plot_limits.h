// Clamping a value in place, as the displays do for their coordinates and ranges.
#pragma once

// Raises the value to `minimum` when below it, then lowers it to `maximum` when above (so the
// maximum wins when minimum > maximum).
void LimitInt(int* value, int minimum, int maximum);

// The same for a double; a value that is not ≥ minimum (NaN too) becomes the minimum.
void LimitDouble(double* value, double minimum, double maximum);
