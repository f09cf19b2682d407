// The zoomed picture of the last long detection: a cut of the spectrogram around the echo,
// enlarged by half and captioned with its start and duration.
#pragma once

#include <QImage>
#include <string>

namespace qvt {

// What the cut is made of. Durations in seconds, frequencies in Hz.
struct TImageZone {
  int SpectroWidth;  // pixels of the spectrogram picture
  int SpectroHeight;
  double SpectroWidthDuration;   // seconds the picture's width shows
  double FMin, FMax;             // the band shown, bottom to top row
  double FPeak;                  // the echo's peak frequency
  double Span;                   // Hz shown around the peak
  double WaitTime;               // seconds between the echo and the picture, twice over
  std::string StartDateTimeStr;  // "yyyy-mm-dd hh:mm:ss"
  std::string StoNStr;           // carried, not drawn
  std::string DurationStr;       // seconds as a decimal number; 0 when it does not read as one
};

// The cut's columns XStart..XEnd-1 and rows YStart..YEnd-1 of the spectrogram.
struct TZoneCut {
  int XStart, XEnd, YStart, YEnd;
  bool Empty() const { return XEnd <= XStart || YEnd <= YStart; }
};

TZoneCut ZoneCut(const TImageZone& Zone);

// The cut of Spectrogram, stretched to 1.5 times its size, with the caption StartDateTimeStr +
// " UTC - " + DurationStr + " [s]" centred at its top. A null image when the cut is empty (the
// peak lies outside the band shown).
QImage ZoomedBurstPicture(const QImage& Spectrogram, const TImageZone& Zone);

}  // namespace qvt
