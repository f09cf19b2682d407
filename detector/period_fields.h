// The UTC period whose detections are being counted, and the counters: set at start-up, moved on
// by the rollovers, counted into by the echo detector.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "date_time.h"

namespace qvt {

struct TPeriodFields {
  uint16_t CurrentYear = 0;  // the UTC period now being counted
  uint16_t CurrentMonth = 0;
  uint16_t CurrentDay = 0;
  uint16_t CurrentHour = 0;
  bool NewYear = false;  // which rollover is under way; cleared at the start of every buffer
  bool NewMonth = false;
  bool Newday = false;
  bool NewHour = false;
  int32_t CurrentMeteorCounter = 0;                 // detections recorded in the current hour
  std::array<int32_t, 24> DailyMeteorCountArray{};  // detections recorded today, per UTC hour

  // The period of a UTC date-time: its year, month, day and hour.
  void SetPeriod(TDateTime Value);

  // The text forms the file names and dates are built from: four digits for the year, two for
  // the others.
  std::string CurrentYearStr() const;
  std::string CurrentMonthStr() const;
  std::string CurrentDayStr() const;
  std::string CurrentHourStr() const;
  // Midnight of the day counted.
  TDateTime CurrentDate() const;
};

}  // namespace qvt
