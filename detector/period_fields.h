// The UTC period whose detections are being counted, and the counters: set at start-up, moved on
// by the rollovers, counted into by the echo detector.
#pragma once

#include <array>
#include <cstdint>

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
};

}  // namespace qvt
