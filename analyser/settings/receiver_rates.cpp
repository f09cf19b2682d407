#include "analyser/settings/receiver_rates.h"

double PerseusSampleRateFromIndex(double adcClock, int rateIndex) {
  static constexpr double divisors[] = {640, 320, 160, 80, 40, 1664, 832, 416};
  if (rateIndex < 0 || rateIndex > 7) return 0.0;
  if (adcClock <= 0.0) adcClock = 80e6;
  return adcClock / divisors[rateIndex];
}

double SDR14_SampleRateForIndex(int rateIndex) {
  static constexpr double divisors[] = {8192, 4096, 1764, 1200, 600, 420, 220,
                                        116,  52,   32,   20,   16,  340};
  if (rateIndex < 1 || rateIndex > 12) rateIndex = 0;
  return 66666667.0 / divisors[rateIndex];
}
