// Modified Julian dates (days since 17 November 1858, 0 h), in the Julian calendar up to
// 4 October 1582 and the Gregorian calendar from 15 October 1582.
#pragma once

namespace varigon {

struct CalendarDate {
  int day = 0;
  int month = 0;
  int year = 0;
  double hours = 0;  // hours of that day
};

double date_to_mjd(int day, int month, int year, double hours);

CalendarDate mjd_to_date(double mjd);

}  // namespace varigon
