// libFuzzer target of the count sources: the input is read as the detector's Hourly.dat and as
// the analyser's count export for one month, as the live modes read them, and the Huegrid chart
// is drawn from the month table each gives. The chart paints text, which costs far more than
// the reading: it is drawn for one input in four (its length a multiple of 4).
#include <cstdint>
#include <string>

#include "datatool/count_sources.h"
#include "datatool/huegrid_chart.h"
#include "platform/files/fuzz_input.h"
#include "platform/fonts/testing/fuzz_application.h"

namespace {

using namespace varigon;

constexpr int kYear = 2031, kMonth = 3;  // as the seed files have them

void Draw(const MonthTable& table) {
  QImage picture = new_chart_picture();
  draw_chart(picture, table, chart_maximum(table));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::fonts::start_fuzz_application();
  const std::string path = platform::files::write_fuzz_input("Hourly.dat", data, size);
  MonthTable hourly, exported;
  read_hourly_dat(path, kYear, kMonth, hourly);
  read_count_export(path, kYear, kMonth, exported);
  if (size % 4 == 0) {
    Draw(hourly);
    Draw(exported);
  }
  return 0;
}
