// The two lowpass filters of the PSK detector, over the decimated complex signal: "wide" with
// its cut-off at the symbol rate, "narrow" at half of it.
#pragma once

#include <vector>

constexpr int PSK_FIXED_TAPS = 79;
constexpr int PSK_DESIGNED_TAPS = 199;

// Coefficients of both filters for cut-offs h (wide) and l (narrow) in cycles per decimated
// sample: the fixed 79-tap tables for the usual 20 samples per symbol, else 199-tap Remez
// designs (a failed design is reported in the message log and leaves its filter at zero).
void PskDet_DesignFilters(double h, double l, std::vector<float>* wide, std::vector<float>* narrow);
