/*
 * Converts angles between decimal degrees and degrees, minutes and seconds, working on magnitudes
 * and settling the sign last.
 */
#include "datatool/matlib.h"

#include <cmath>
#include <cstdlib>

namespace varigon {

double dms_to_degrees(int degrees, int minutes, double seconds) {
  double magnitude = std::abs(degrees) + std::abs(minutes) / 60.0 + std::fabs(seconds) / 3600.0;
  return degrees < 0 || minutes < 0 || seconds < 0 ? -magnitude : magnitude;
}

Dms degrees_to_dms(double value) {
  double magnitude = std::fabs(value);
  Dms dms;
  dms.degrees = static_cast<int>(magnitude);
  // Both casts cut toward zero: 5.51 gives 5 degrees, then 30.6 minutes, so 30 minutes and about
  // 36 seconds.
  double minutes = (magnitude - dms.degrees) * 60;
  dms.minutes = static_cast<int>(minutes);
  dms.seconds = (minutes - dms.minutes) * 60;
  if (value < 0) {
    if (dms.degrees != 0)
      dms.degrees = -dms.degrees;
    else if (dms.minutes != 0)
      dms.minutes = -dms.minutes;
    else
      dms.seconds = -dms.seconds;
  }
  return dms;
}

}  // namespace varigon
