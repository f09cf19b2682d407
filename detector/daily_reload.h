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
  int32_t SkippedLines = 0;             // lines that are not a detection record of today
};

// The records of a daily file's text (the header line first) for the day Year-Month-Day. A
// record counts in the hour of its start; one that started on the previous day and lasted past
// midnight was counted in hour 00 when it ended, and counts there again. A record of any other
// day is not today's and is skipped, and so is a line that is not a record with every field in
// its range: a start of the calendar in the record's form, a duration of 0 s to a day, a peak
// frequency and a peak width of 0 to 2000 Hz and a finite level. A last line without its line
// end is left out. The first line is the header unless it is a record (a file that lost its
// header), which then counts like the others.
TDailyDetections ReadDailyDetections(const std::string& Text, int Year, int Month, int Day);

}  // namespace qvt
