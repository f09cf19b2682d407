// Angles in degrees, minutes and seconds.
#pragma once

namespace varigon {

struct Dms {
  int degrees = 0;
  int minutes = 0;
  double seconds = 0;
};

// |D| + |M| / 60 + |S| / 3600, negative when any of the three is negative.
double dms_to_degrees(int degrees, int minutes, double seconds);

// The whole degrees, whole minutes and the seconds of `value`. A negative value carries its sign
// on the first part that is not zero: the degrees, else the minutes, else the seconds.
Dms degrees_to_dms(double value);

}  // namespace varigon
