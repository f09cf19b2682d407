// Holding a value within limits.
#pragma once

// A value below the minimum, or not a number, becomes the minimum, one above the maximum the
// maximum; gives 1 when the value was changed.
int UTL_LimitDouble(double* value, double minimum, double maximum);
