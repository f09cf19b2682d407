// Standard sample rates of sound cards.
#include "analyser/streams/files/standard_rates.h"

namespace {

struct T_RateInterval {
  double low;   // exclusive
  double high;  // exclusive
  int standard;
};

// The intervals do not overlap, so their order is free. 11500 is the bound of two of them and
// belongs to neither.
constexpr T_RateInterval kStandardIntervals[] = {
    {5400, 5600, 5512},    {7000, 9000, 8000},    {10000, 11500, 11025}, {11500, 13000, 12000},
    {15000, 17000, 16000}, {21000, 23000, 22050}, {31000, 33000, 32000}, {43000, 45000, 44100},
    {46000, 50000, 48000}, {94000, 98000, 96000},
};

}  // namespace

int RoundToStandardAudioRate(double rate) {
  for (const T_RateInterval& interval : kStandardIntervals) {
    if (rate > interval.low && rate < interval.high) return interval.standard;
  }
  // Unlike the table's intervals, this one includes its lower bound.
  if (rate >= 190000 && rate < 194000) return 192000;
  // Adding 0.5 before the cut rounds positive rates.
  return static_cast<int>(rate + 0.5);
}
