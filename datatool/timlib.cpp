/*
 * Converts between calendar dates and Modified Julian Dates by arithmetic alone, each function
 * undoing the other. Both change from the Julian to the Gregorian rule at the same day in October
 * 1582.
 */
#include "datatool/timlib.h"

#include <cmath>

namespace varigon {

double date_to_mjd(int day, int month, int year, double hours) {
  // Integer divisions truncate towards zero, which the formulas rely on for early years.
  int y = month <= 2 ? year - 1 : year;
  // January and February count as months 14 and 15 of the year before, which puts the leap day at
  // the end of the counted year.
  int m = month <= 2 ? month + 13 : month + 1;
  bool julian = year * 10000.0 + month * 100.0 + day <= 15821004.1;
  int b = julian ? (y + 4716) / 4 - 1181 : y / 400 - y / 100 + y / 4;
  return 365.0 * y - 679004 + b + std::trunc(30.6001 * m) + day + hours / 24;
}

CalendarDate mjd_to_date(double mjd) {
  // The added halves move the day's start from noon to midnight. For mjd 0, c is 2400001, a 14, d
  // 2401537, e 6574, f 384 and g 12, which gives 17 November 1858.
  double j = mjd + 2400000.5 + 0.5;
  double c = std::trunc(j);
  double d;
  if (c >= 2299161) {
    double a = std::trunc((c - 1867216.25) / 36524.25);
    d = c + a - std::trunc(a / 4) + 1525;
  } else {
    d = c + 1524;
  }
  double e = std::trunc((d - 122.1) / 365.25);
  double f = d - (std::trunc(e / 4) + 365 * e);
  double g = std::trunc(f / 30.6001);
  CalendarDate date;
  date.day = static_cast<int>(std::trunc(f + 0.5) - std::trunc(30.6001 * g));
  date.month = static_cast<int>(g < 14 ? g - 1 : g - 13);
  date.year = static_cast<int>(date.month >= 3 ? e - 4716 : e - 4715);
  date.hours = (j - c) * 24;
  return date;
}

}  // namespace varigon
