// Standard rates of sound cards and of the receivers' decimated outputs.
#include "analyser/signal/standard_rate_snapping.h"

namespace {

// Sound-card rates first, then the rates of receivers whose outputs are decimated further.
constexpr double kDecimatedBaseRates[] = {
    5512.5,
    8000,
    11025,
    22050,
    44100,
    48000,
    96000,
    192000,
    8138.0208740234375,
    16276.041748046875,
    37792.89512471655,
    111111.11166666666,
    196078.43235294116,
    125000,
    250000,
    500000,
    1000000,
};

}  // namespace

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
