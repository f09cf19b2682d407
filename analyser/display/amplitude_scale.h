// From an amplitude to a pixel of the spectrum graph (and the 3D display).
#pragma once

// Coefficients for a width x height graph: amplitude grows to the right with a vertical
// frequency axis (graph styles other than 1 and 4), upwards otherwise. max <= min uses
// -200 .. 200.
void GetAmplitudeScale(int width, int height, float amplMin, float amplMax, float* scale,
                       float* offset, int* pixelSpan);
// pixel = value x scale + offset, truncated; true when it lies within 0..limit (otherwise the
// nearer limit is given).
bool AmplitudeToPixel(float value, int* pixel, float scale, float offset, int limit);
