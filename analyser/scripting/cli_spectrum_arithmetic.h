// A spectrum combined with a reference spectrum on the spectrum's frequency scale: a reference
// in dB is subtracted (from float levels) or scales complex values; a complex reference in a
// linear unit divides by its calibration. The spectrum displays use it to show a spectrum
// relative to a stored reference or calibration curve.
#pragma once

struct T_SPECTRUM;

// Writes the combination into `result` (which may be the spectrum itself; another record first
// takes the spectrum's header from its time stamp on). Result bins that the reference does not
// cover, and combinations not named above, keep the spectrum's values. Gives the number of bins
// written, or 0 when one of the three records is not valid.
int CLI_SpectrumArithmetic(const T_SPECTRUM* spectrum, const T_SPECTRUM* reference,
                           T_SPECTRUM* result);
