// The FFT page's explanation of the chosen FFT values: sample rate after decimation, bin width,
// equivalent noise bandwidth, frequency range, window time and overlap.
#pragma once

#include <string>
#include <vector>

struct T_FftInfoInput {
  double SampleRate;       // Hz at the analyser's input
  int FftSize;             // N
  int Divisor;             // D
  int WindowIndex;         // item of the window list, -1 none
  int ComplexFft;          // ComplexFFT of the parameter set
  int SetDivisor;          // RateDivisor of the parameter set
  double CenterFrequency;  // Hz, CenterFrequency of the parameter set
  double ScrollInterval;   // s, WaterScrollInterval of the analyser
  bool AutoScroll;         // AutoScrollSpeed of the analyser
};

// The equivalent noise bandwidth of a window in bins (1.0 for an unknown item).
double WindowNoiseBandwidth(int windowIndex);

// The lines of the explanation.
std::vector<std::string> FftInfoLines(const T_FftInfoInput& input);
