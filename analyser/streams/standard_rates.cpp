// Standard sample rates of sound cards and of the receivers' decimated outputs.
#include "analyser/streams/standard_rates.h"

namespace {

struct T_RateInterval {
  double low;    // exclusive
  double high;   // exclusive
  int standard;
};

constexpr T_RateInterval kStandardIntervals[] = {
    {5400, 5600, 5512},     {7000, 9000, 8000},     {10000, 11500, 11025},
    {11500, 13000, 12000},  {15000, 17000, 16000},  {21000, 23000, 22050},
    {31000, 33000, 32000},  {43000, 45000, 44100},  {46000, 50000, 48000},
    {94000, 98000, 96000},
};

// Sound-card rates first, then the rates of receivers whose outputs are decimated further.
constexpr double kDecimatedBaseRates[] = {
    5512.5, 8000, 11025, 22050, 44100, 48000, 96000, 192000, 8138.0208740234375,
    16276.041748046875, 37792.89512471655, 111111.11166666666, 196078.43235294116, 125000,
    250000, 500000, 1000000,
};

}  // namespace

int RoundToStandardAudioRate(double rate) {
  for (const T_RateInterval& interval : kStandardIntervals) {
    if (rate > interval.low && rate < interval.high) return interval.standard;
  }
  if (rate >= 190000 && rate < 194000) return 192000;
  return static_cast<int>(rate + 0.5);
}

double RoundToDecimatedStandardRate(double rate) {
  for (double base : kDecimatedBaseRates) {
    for (int a = 1; a <= 128; a *= 2) {
      for (int b = 1; b <= 2187; b *= 3) {
        const double candidate = base / (a * b);
        const double difference = rate - candidate;
        if (difference > -1.0 && difference < 1.0) return candidate;
      }
    }
  }
  return rate;
}
