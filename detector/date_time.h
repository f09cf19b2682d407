// Date-time values as the detector keeps them: days since 1899-12-30 in a double, the time of day
// in the fraction. The detector's one clock is the system's UTC time to the millisecond.
#pragma once

#include <string>

namespace qvt {

using TDateTime = double;

struct TDateTimeParts {
  int Year, Month, Day;  // calendar date
  int Hour, Minute, Second, MilliSecond;
};

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour = 0, int Minute = 0, int Second = 0,
                         int MilliSecond = 0);
// The parts of a date-time from 1899-12-30 on, to the nearest millisecond.
TDateTimeParts DecodeDateTime(TDateTime Value);
// "yyyy-mm-dd hh:mm:ss": 19 characters.
std::string FormatDateTime(TDateTime Value);
// The number of days of a month (1..12) of a year: 28 to 31.
int DaysInMonth(int Year, int Month);
// The system's UTC clock to the millisecond.
TDateTime SystemUTCTime();

}  // namespace qvt
