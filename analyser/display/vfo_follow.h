// The displays and the receiver's tuned frequency: whether a frequency lies within the input's
// Nyquist band, folding a radio frequency into it, and following the VFO.
#pragma once

// -rate/2 < f < rate/2 with the calibrated rate at the chain's input.
bool IsWithinNyquist(double freq);
// Takes the first analyser's radio frequency off (or adds it) at most twice until the value lies
// within +- rate/2.
void WrapFreqIntoNyquist(double* freq);
// Remembers the VFO frequency; asks for a repaint of scale and waterfall when it changed or when
// the option that the scale follows the radio was switched.
void NoteVfoFrequency(double freq);
// Moves display channel `channel` of the first analyser onto the radio's band-scope sweep when
// the shown range no longer fits it.
void AdaptDisplayRangeToVfo(int channel);
