// libFuzzer target of Hourly.dat as the Huegrid month chart reads it (ReadHourlyCounts) and of
// the chart painted from it for the month of its first count, as at every start and hour.
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "huegrid_chart.h"
#include "platform/fonts/testing/fuzz_application.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::fonts::start_fuzz_application();
  const qvt::THourlyCounts counts =
      qvt::ReadHourlyCounts(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const qvt::THourlyCount& line : counts.Lines) {
    Require(line.Month >= 1 && line.Month <= 12 && line.Day >= 1 && line.Day <= 31);
    Require(line.Hour >= 0 && line.Hour <= 23 && line.Count >= 0);
  }
  const int year = counts.Lines.empty() ? 2031 : counts.Lines.front().Year;
  const int month = counts.Lines.empty() ? 3 : counts.Lines.front().Month;
  QImage image;
  const int32_t maximum = qvt::DrawZAVLColoredChart(image, year, month, counts);
  Require(maximum >= 0 && image.width() == qvt::Image1Width && image.height() == qvt::Image1Height);
  return 0;
}
