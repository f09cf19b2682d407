// The interpreter's spectrum references (analyser 1..2 x channel 1..4): each holds a copy of the
// newest spectrum stored for its analyser and channel, so that expressions that read the default
// spectrum (export columns, conditional actions, marker expressions, web pages) see the newest
// line. GUI thread.
#pragma once

struct T_SPECTRUM;

// Copies a newly stored spectrum into the reference of display slot `slot` (analyser x 4 +
// channel); a slot outside 0..7 or an invalid spectrum changes nothing.
void UpdateInterpreterSpectrum(int slot, const T_SPECTRUM* spectrum);

// Counts the copies made into any reference: a reader that saw the same count saw the same spectra.
unsigned InterpreterSpectrumGeneration();
