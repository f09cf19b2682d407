// Today's detections read back from the daily detection file at every start and restart, so that
// the hour's count and the day's charts go on from what was recorded before.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "date_time.h"

namespace qvt {

struct TDetectionPoint {
  TDateTime Start;       // UTC start of the detection
  double PeakFrequency;  // Hz
};

struct TDailyDetections {
  std::array<int32_t, 24> PerHour{};    // detections per UTC hour of the day
  std::vector<TDetectionPoint> Points;  // every detection, in file order
  int32_t SkippedLines = 0;             // lines that do not read as a detection record
};

// The records of a daily file's text (the header line first) for the day Year-Month-Day. A
// record counts in the hour of its start; one that started on an earlier day (an echo that went
// on past midnight) was counted in hour 00 when it ended, and counts there again. A line without
// a start in the record's form or without a peak frequency is skipped, and so is a last line
// without its line end.
TDailyDetections ReadDailyDetections(const std::string& Text, int Year, int Month, int Day);

}  // namespace qvt
