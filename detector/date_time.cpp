/*
 * Converts between calendar fields and a day count in a double, working in whole days and whole
 * milliseconds in between. DaysFromCivil and CivilFromDays are inverses that count from 1970, and
 * UnixEpochDay shifts their result to the 1899 base. Encoding checks no ranges: hour 24 simply
 * gives the next midnight.
 */
#include "date_time.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qvt {
namespace {

constexpr int64_t MSecsPerDay = 86400000;
constexpr int64_t UnixEpochDay = 25569;  // 1970-01-01 as a date-time

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so January and February belong to the year before and a leap day
  // falls at the year's end, where it shifts no other month.
  y -= m <= 2;
  // Rounds down for negative years too: -1 gives era -1, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 2031-03-09 era is 5, yoe 31, doy 8 and doe 11330, so the result is 730485 + 11330 - 719468
  // = 22347; adding 25569 gives 47916.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& Year, int& Month, int& Day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month number from March = 0, so 10 and 11 are January and February, which the Year line moves
  // into the next calendar year.
  const unsigned mp = (5 * doy + 2) / 153;
  Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  Year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (Month <= 2));
}

}  // namespace

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second,
                         int MilliSecond) {
  const int64_t days =
      DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day)) + UnixEpochDay;
  const int64_t ms = ((Hour * 60LL + Minute) * 60 + Second) * 1000 + MilliSecond;
  return static_cast<double>(days) + static_cast<double>(ms) / MSecsPerDay;
}

TDateTimeParts DecodeDateTime(TDateTime Value) {
  // Rounding the whole value before splitting it lets a carry run through to the date; rounding
  // the seconds alone could show 60.
  const auto total = static_cast<int64_t>(std::nearbyint(Value * MSecsPerDay));
  const int64_t days = total / MSecsPerDay;
  int64_t ms = total % MSecsPerDay;
  TDateTimeParts p{};
  CivilFromDays(days - UnixEpochDay, p.Year, p.Month, p.Day);
  p.MilliSecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  p.Second = static_cast<int>(ms % 60);
  ms /= 60;
  p.Minute = static_cast<int>(ms % 60);
  p.Hour = static_cast<int>(ms / 60);
  return p;
}

std::string FormatDateTime(TDateTime Value) {
  const TDateTimeParts p = DecodeDateTime(Value);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour,
                p.Minute, p.Second);
  return text;
}

int DaysInMonth(int Year, int Month) {
  const int next = Month == 12 ? 1 : Month + 1;
  const int nextYear = Month == 12 ? Year + 1 : Year;
  return static_cast<int>(DaysFromCivil(nextYear, static_cast<unsigned>(next), 1) -
                          DaysFromCivil(Year, static_cast<unsigned>(Month), 1));
}

TDateTime SystemUTCTime() {
  using namespace std::chrono;
  const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<double>(UnixEpochDay) + static_cast<double>(ms) / MSecsPerDay;
}

}  // namespace qvt
