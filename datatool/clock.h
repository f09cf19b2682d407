// The data tool's one clock. Every reading goes through a Clock, so tests set the time; dates,
// file names and schedules are taken in UTC.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace varigon {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// The computer's clock.
Clock computer_clock();

// One reading of the clock in UTC, with the date strings the tool builds names from.
struct ClockReading {
  int year = 0;         // four digits
  int month = 0;        // 1..12
  int day = 0;          // 1..31
  int hour = 0;         // 0..23
  int minute = 0;       // 0..59
  int second = 0;       // 0..60
  int millisecond = 0;  // 0..999

  std::string yyyy() const;  // year, four digits
  std::string yy() const;    // last two digits of the year
  std::string mm() const;    // month, two digits
  std::string dd() const;    // day, two digits
  std::string hh() const;    // hour, two digits
  std::string mn() const;    // minute, two digits
};

ClockReading read_clock(const Clock& clock);

}  // namespace varigon
