// Positions of the RTCM messages: ECEF to geodetic on WGS84, and the position as degrees,
// minutes and seconds.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "analyser/digimodes/rtcm_dec.h"

namespace {

// WGS84.
constexpr double kA = 6378137.0;
// These constants depend on one another and on kA: kE2 is 1 - b^2 / a^2 and kEp2 is kE2 / (1 -
// kE2). Change them only together.
constexpr double kB2 = 40408299984661.445;  // b^2, m^2
constexpr double kE2 = 0.0066943799901413165;
constexpr double kEp2 = 0.006739496742276434;  // e'^2
constexpr double kA2Half = 20340315795384.5;   // a^2 / 2
constexpr double kPi = std::numbers::pi;

// Holds magnitudes only; the sign is left to the caller.
struct T_Dms {
  int degrees, minutes, seconds, tenths;
};

// The angle cut into degrees, minutes, seconds and tenths after adding 0.049 arc seconds.
T_Dms Split(double degrees) {
  // Adding the offset before the cuts lets a carry run through all fields: 59.96 seconds become
  // 60.009, so the minute goes up and the seconds read 00.0 rather than 60.0.
  double s = std::fabs(degrees) * 3600.0 + 0.049;
  T_Dms d;
  d.degrees = static_cast<int>(s / 3600.0);
  s -= d.degrees * 3600.0;
  d.minutes = static_cast<int>(s / 60.0);
  s -= d.minutes * 60.0;
  d.seconds = static_cast<int>(s);
  d.tenths = static_cast<int>((s - d.seconds) * 10.0);
  return d;
}

}  // namespace

// Heikkinen's closed form.
void Rtcm_EcefToGeodetic(double x, double y, double z, double* lat, double* lon, double* height) {
  // Input and height are in metres, the angles come out in radians. A point on the equator at x =
  // kA gives r0 = kA and t = u = v = b^2 / a, hence height 0.
  const double e4 = kE2 * kE2;
  const double p2 = x * x + y * y;
  const double p = std::sqrt(p2);
  const double f = 54.0 * kB2 * z * z;
  // The last term keeps g away from zero for an all-zero position, which yields a large negative
  // height instead of a division by zero.
  const double g = p2 + (1.0 - kE2) * z * z - kE2 * (kA * kA - kB2);
  const double c = e4 * f * p2 / (g * g * g);
  const double s = std::cbrt(1.0 + c + std::sqrt(c * c + 2.0 * c));
  const double k = s + 1.0 + 1.0 / s;
  const double pp = f / (3.0 * k * k * g * g);
  const double q = std::sqrt(1.0 + 2.0 * e4 * pp);
  const double r0 = -(pp * kE2 * p) / (1.0 + q) +
                    std::sqrt(kA2Half * (1.0 + 1.0 / q) -
                              pp * (1.0 - kE2) * z * z / (q * (1.0 + q)) - pp * p2 / 2.0);
  const double t = p - kE2 * r0;
  const double u = std::sqrt(t * t + z * z);
  const double v = std::sqrt(t * t + (1.0 - kE2) * z * z);
  const double z0 = kB2 * z / (kA * v);
  *height = u * (1.0 - kB2 / (kA * v));
  *lat = std::atan2(z + kEp2 * z0, p);
  double longitude = std::atan2(y, x);
  if (longitude > kPi) longitude -= 2.0 * kPi;
  if (longitude < -kPi) longitude += 2.0 * kPi;
  *lon = longitude;
}

// Takes degrees, not radians. An unknown format still leaves a terminated text in dest.
void Rtcm_FormatPosition(char* dest, int size, double lat_deg, double lon_deg, int format) {
  if (format != 0 && format != 1) {
    std::snprintf(dest, size, "fmt??");
    return;
  }
  const T_Dms a = Split(lat_deg);
  const T_Dms o = Split(lon_deg);
  // The hemisphere comes from the original angle because Split drops the sign: -0.5 degrees has 0
  // whole degrees and prints as S00 with 30 minutes.
  const char ns = lat_deg < 0.0 ? 'S' : 'N';
  const char ew = lon_deg < 0.0 ? 'W' : 'E';
  if (format == 0) {
    // The degree sign is the single Latin-1 byte 0xB0, so the text is not UTF-8. Tenths are cut
    // off here, not rounded.
    std::snprintf(dest, size, "%c%02d\xB0%02d'%02d\" %c%03d\xB0%02d'%02d\"", ns, a.degrees,
                  a.minutes, a.seconds, ew, o.degrees, o.minutes, o.seconds);
  } else {
    std::snprintf(dest, size, "%c%02d\xB0%02d'%02d.%d\" %c%03d\xB0%02d'%02d.%d\"", ns, a.degrees,
                  a.minutes, a.seconds, a.tenths, ew, o.degrees, o.minutes, o.seconds, o.tenths);
  }
}
