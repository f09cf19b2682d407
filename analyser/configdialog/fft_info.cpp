/*
 * Works out, from plain numbers and without touching a control, what a choice of FFT values gives,
 * one text line per result. The decimated rate f and the bin width w come first, and the other
 * lines follow from them. A width of 0 marks unusable values and ends the text with "bad
 * parameters".
 */
#include "analyser/configdialog/fft_info.h"

#include <cstdio>

#include "analyser/common/unit_format.h"
#include "analyser/common/units.h"

namespace {

// Equivalent noise bandwidths, in bins, of the window types 0..10.
constexpr double kNoiseBandwidths[] = {1.0,    1.36,   1.5,    1.45,   2.0212, 4.3412,
                                       3.8852, 3.8112, 4.5386, 5.1134, 5.6512};

std::string Hertz(double value) {
  char text[40];
  UTL_FormatValueWithUnit(text, 20, 0x107, UNIT_Hz, value);
  return text;
}

}  // namespace

double WindowNoiseBandwidth(int windowIndex) {
  constexpr int count = sizeof kNoiseBandwidths / sizeof kNoiseBandwidths[0];
  return windowIndex >= 0 && windowIndex < count ? kNoiseBandwidths[windowIndex] : 1.0;
}

std::vector<std::string> FftInfoLines(const T_FftInfoInput& in) {
  std::vector<std::string> lines;
  const double f = in.Divisor > 0 ? in.SampleRate / in.Divisor : in.SampleRate;
  lines.push_back("Effect of FFT settings with fs= " + Hertz(f) + ":");
  // Sizes below 5 give width 0, which also keeps zero and negative sizes out of the division.
  const double w = in.FftSize < 5 ? 0.0 : f / in.FftSize;
  lines.push_back("Width of one FFT-bin: " + Hertz(w));
  lines.push_back("Equiv. noise bandwidth: " + Hertz(w * WindowNoiseBandwidth(in.WindowIndex)));
  double low = 0.0, high = f / 2.0;
  // With f = 12000, a set divisor of 4 and a centre of 10000 Hz the range is 7000 .. 13000 Hz.
  if (in.ComplexFft == 1 || in.ComplexFft == 2) {
    const double half = in.SetDivisor >= 2 ? f / 4.0 : f / 2.0;
    const double centre = in.SetDivisor >= 2 ? in.CenterFrequency : 0.0;
    low = centre - half;
    high = centre + half;
  }
  lines.push_back("Max freq range: " + Hertz(low) + " .. " + Hertz(high));
  if (w > 0.0) {
    const double t = 1.0 / w;
    char text[100];
    UTL_FormatValueWithUnit(text, 80, 0x105, UNIT_s, t);
    lines.push_back(std::string("FFT window time (length): ") + text);
    // A 0.2 s window with a line each 0.05 s overlaps by 75 %; an interval longer than the window
    // gives a negative figure.
    const double overlap = (t - in.ScrollInterval) * 100.0 / t;
    std::snprintf(text, sizeof text, "FFT window overlap: %.1f %%%s", overlap,
                  in.AutoScroll ? " (automatic)" : "");
    lines.push_back(text);
  } else {
    lines.push_back("bad parameters");
  }
  return lines;
}
