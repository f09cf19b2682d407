#include "analyser/common/calendar.h"

#include <cmath>

namespace {

// Beyond this the day number would not fit the integer arithmetic; no caller comes near it.
constexpr double kLargestSeconds = 1e15;

// Floor of a / b for positive b, then the remainder a - b * floor, both exact for the doubles
// met here: the subtraction of a multiple of b that lies this close to a loses no bits.
double SplitOff(double a, double b, double* remainder) {
  double q = std::floor(a / b);
  double r = a - q * b;
  // a / b can round up onto a whole number when a lies a hair below a multiple of b.
  if (r < 0.0) {
    q -= 1.0;
    r += b;
  } else if (r >= b) {
    q += 1.0;
    r -= b;
  }
  *remainder = r;
  return q;
}

}  // namespace

double UTL_CalendarToUnixSeconds(int year, int month, int day, int hour, int minute,
                                 double second) {
  int64_t y = year;
  int64_t m = month;
  if (month <= 2) {
    y -= 1;
    m += 13;
  } else {
    m += 1;
  }
  bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day > 4)));
  int64_t leapDays = gregorian ? y / 400 - y / 100 + y / 4 : (y + 4716) / 4 - 1181;
  // 306 * m / 10 is trunc(30.6 m) without the rounding of 30.6.
  int64_t mjd = 365 * y - 679004 + leapDays + (306 * m) / 10 + day;
  return static_cast<double>((mjd - 40587) * 86400) + hour * 3600.0 + minute * 60.0 + second;
}

void UTL_DayNumberToDate(int64_t dayNumber, int* year, int* month, int* day) {
  // Julian day number, then Tantzen's Gregorian algorithm (CACM 199).
  int64_t j = dayNumber + 2440588 - 1721119;
  int64_t y = (4 * j - 1) / 146097;
  j = 4 * j - 1 - 146097 * y;
  int64_t d = j / 4;
  j = (4 * d + 3) / 1461;
  d = (4 * d + 3 - 1461 * j + 4) / 4;
  int64_t m = (5 * d - 3) / 153;
  d = (5 * d - 3 - 153 * m + 5) / 5;
  y = 100 * y + j;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    y += 1;
  }
  if (year) *year = static_cast<int>(y);
  if (month) *month = static_cast<int>(m);
  if (day) *day = static_cast<int>(d);
}

void UTL_UnixSecondsToCalendar(double unixSeconds, int* year, int* month, int* day, int* hour,
                               int* minute, double* second) {
  double t = std::isfinite(unixSeconds) ? unixSeconds : 0.0;
  t = std::fmax(-kLargestSeconds, std::fmin(kLargestSeconds, t));
  double secondsOfDay = 0.0;
  double days = SplitOff(t, 86400.0, &secondsOfDay);
  double secondsOfHour = 0.0;
  double hours = SplitOff(secondsOfDay, 3600.0, &secondsOfHour);
  double seconds = 0.0;
  double minutes = SplitOff(secondsOfHour, 60.0, &seconds);
  UTL_DayNumberToDate(static_cast<int64_t>(days), year, month, day);
  if (hour) *hour = static_cast<int>(hours);
  if (minute) *minute = static_cast<int>(minutes);
  if (second) *second = seconds;
}
