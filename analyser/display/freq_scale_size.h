// How many pixels the frequency-scale image takes, and which frequency a position on it shows.
#pragma once

// FreqScaleFixedSize when set (at least 8); else measured with the scale font from the widest
// label, the radio frequency plus FreqMax of channel 1 as "###0 Hz ": twice its height with
// horizontal labels (FreqScaleOptions bit 0; times 1.5 when filter 1 shows its edges on the
// scale), otherwise its width, at least 35.
int CalcFreqScaleWidth();

// The frequency (relative to the part's radio frequency) under (x, y) of a width x height
// frequency-scale image, with the part there. Within the 4 pixels behind a part the result is
// 0 with *border = 1 (the split between that part and the next); elsewhere outside a part 0 with
// part 0 and no border.
double FreqScalePixelToFrequency(int width, int height, int x, int y, int* part, int* border);
// The same plus the radio frequency of the part.
double FreqScalePixelToAbsFrequency(int width, int height, int x, int y, int* part, int* border);
