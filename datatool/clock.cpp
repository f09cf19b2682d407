/*
 * Turns a moment from a Clock into UTC calendar fields and fixed-width strings for names.
 * read_clock() calls the clock once, so the fields of a reading belong to the same moment.
 */
#include "datatool/clock.h"

#include <ctime>

#include "datatool/text.h"

namespace varigon {

Clock computer_clock() {
  return [] { return std::chrono::system_clock::now(); };
}

ClockReading read_clock(const Clock& clock) {
  using namespace std::chrono;
  auto now = clock();
  // Rounding down keeps the milliseconds at 0 to 999 even before 1970: -0.25 s becomes second -1
  // and 750 ms, where truncation would give -250.
  auto seconds = floor<std::chrono::seconds>(now);
  std::time_t t = system_clock::to_time_t(seconds);
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  ClockReading reading;
  reading.year = utc.tm_year + 1900;
  reading.month = utc.tm_mon + 1;
  reading.day = utc.tm_mday;
  reading.hour = utc.tm_hour;
  reading.minute = utc.tm_min;
  reading.second = utc.tm_sec;
  reading.millisecond = static_cast<int>(duration_cast<milliseconds>(now - seconds).count());
  return reading;
}

std::string ClockReading::yyyy() const { return zero_padded(year, 4); }
// The year 2031 gives "31", and 2005 gives "05".
std::string ClockReading::yy() const { return zero_padded(year % 100, 2); }
std::string ClockReading::mm() const { return zero_padded(month, 2); }
std::string ClockReading::dd() const { return zero_padded(day, 2); }
std::string ClockReading::hh() const { return zero_padded(hour, 2); }
std::string ClockReading::mn() const { return zero_padded(minute, 2); }

}  // namespace varigon
