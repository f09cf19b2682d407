// The scrolling spectrogram: the picture moves one pixel to the left per buffer and the band of
// the new buffer is painted as its right-most column, low frequencies at the bottom.
#pragma once

#include <QImage>
#include <functional>
#include <span>

namespace qvt {

// Columns 1..width-1 become columns 0..width-2; the right-most column is the caller's to paint.
void ShiftImageLeft(QImage& Image);

// The colour index 0..255 of a level in the colour range AmplitudeMin..AmplitudeMax (dB).
int ColourIndex(double Level, int AmplitudeMin, int AmplitudeMax);

// Paints V (the band in dB, lowest frequency first) into the right-most column of Image in
// min(height, entries) rows, each showing the largest of its entries when there are more entries
// than rows; AfterRow runs after every row. Gives the height of one row in pixels. An empty band
// has no rows to paint: out_of_range is thrown.
double DrawSpectrumColumn(QImage& Image, std::span<const double> V, int AmplitudeMin,
                          int AmplitudeMax, const std::function<void()>& AfterRow);

}  // namespace qvt
