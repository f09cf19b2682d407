// Conversions between UTC Unix seconds (a double, fraction included) and calendar fields.
#pragma once

#include <cstdint>

// Unix seconds of a UTC date and time, by the Modified Julian Date: Gregorian after 1582-10-04,
// Julian before. Fields out of range count on (day 0 is the last day of the month before, hour 25
// is 1 o'clock of the next day; months 13 and 14 are January and February of the next year).
double UTL_CalendarToUnixSeconds(int year, int month, int day, int hour, int minute, double second);

// UTC calendar fields of Unix seconds (Gregorian for every date). Each output may be null. The
// split is exact: a time on a whole second gives that second, never a hair below it.
void UTL_UnixSecondsToCalendar(double unixSeconds, int* year, int* month, int* day, int* hour,
                               int* minute, double* second);

// Gregorian date of a day number (whole days since 1970-01-01, negative before it).
void UTL_DayNumberToDate(int64_t dayNumber, int* year, int* month, int* day);
