// Snapping a measured sample rate to the rate of a sound card or a receiver behind 2:1 and 3:1
// decimators.
#pragma once

// The first of 17 standard rates divided by 2^a x 3^b (a, b 0..7) that lies within 1 Hz of the
// rate; the rate unchanged when none does.
double RoundToDecimatedStandardRate(double rate);
