// Between a (frequency, amplitude) point of a display part and a pixel of the spectrum graph.
#pragma once

// The pixel of the point in part `part` of a width x height graph (partSelector: the strip of
// the layout, -1 all parts; freqMode as for FreqToPixelWrapped), clamped into the graph; true
// when it lay inside before clamping.
bool SpectrumPointToPixel(int width, int height, int part, int partSelector, double freq,
                          int freqMode, double amplitude, int* x, int* y);
// The part, the frequency (with the part's radio frequency) and the amplitude at a pixel
// (clamped into the graph first: false when it had to be); false too when no part lies there or
// the amplitude scale is 0.
bool PixelToSpectrumPoint(int width, int height, int x, int y, int* part, double* freq,
                          double* amplitude);
