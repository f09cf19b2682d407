// libFuzzer target of today's detection file as every start and restart reads it back
// (ReadDailyDetections) and of the day charts it fills: the points of the detections and the bars
// of the finished hours. Every record read is counted in one hour. Painting the charts costs
// far more than the reading (a fourth of the inputs painted gave 70 runs a second, a sixteenth
// 300), so they are painted for one input in sixteen, its length a multiple of 16.
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>

#include "daily_reload.h"
#include "platform/fonts/testing/fuzz_application.h"
#include "detector_charts.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The day of the file, as the seed files have it, late in the day: every hour is finished.
constexpr int Year = 2031, Month = 3, Day = 9;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::fonts::start_fuzz_application();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qvt::TDailyDetections today = qvt::ReadDailyDetections(text, Year, Month, Day);
  Require(std::accumulate(today.PerHour.begin(), today.PerHour.end(), int64_t{0}) ==
          static_cast<int64_t>(today.Points.size()));

  qvt::TDetectorCharts charts;
  const qvt::TDateTime day = qvt::EncodeDateTime(Year, Month, Day, 0, 0, 0);
  charts.InitDailyBarChart(day);
  charts.InitSNandFPeakChart(day, 600, 800);
  for (const qvt::TDetectionPoint& point : today.Points)
    charts.Series3().AddXY(point.Start, point.PeakFrequency);
  for (int h = 0; h < 23; ++h)
    charts.Series6().AddXY(day + (h + 0.5) / 24, today.PerHour[static_cast<size_t>(h)]);
  if (size % 16 == 0) {
    charts.Chart2.Picture(qvt::TDetectorCharts::Chart2Size);
    charts.Chart5.Picture(qvt::TDetectorCharts::Chart5Size);
  }
  return 0;
}
