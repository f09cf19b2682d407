// How much of a text fits a width.
#pragma once

#include <QPainter>

// The number of leading characters of the Windows-1252 text whose width, in the canvas's font,
// lies nearest to `width` pixels (within half an average character): estimated from the
// average character width and corrected by up to 10 measurements in all. A text of 0 or 1
// characters, or one without width, gives 0.
int FitTextToWidth(QPainter* canvas, const char* text, int width);
