// libFuzzer target of the month count file NAME_MMYYYYzavl.TXT: the input is loaded into a month
// table as the tool loads a month, written back and loaded again, which must give the same table
// (a negative count and "???" both being no data), and the Huegrid chart is drawn from it. The
// chart paints text, which costs far more than the reading: it is drawn for one input in four
// (its length a multiple of 4).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datatool/huegrid_chart.h"
#include "datatool/month_count_file.h"
#include "platform/files/fuzz_input.h"
#include "platform/fonts/testing/fuzz_application.h"

namespace {

using namespace varigon;

void Require(bool condition) {
  if (!condition) std::abort();
}

MonthTable Load(const std::string& path) {
  MonthTable table = MonthTable::no_data();
  read_month_count_file(path, table);
  for (int day = 1; day <= MonthTable::kDays; ++day)
    for (int hour = 0; hour < MonthTable::kHours; ++hour)
      if (table.at(day, hour) < 0) table.set(day, hour, MonthTable::kNoData);
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::fonts::start_fuzz_application();
  const std::string path = platform::files::write_fuzz_input("NAME_032031zavl.TXT", data, size);
  const MonthTable table = Load(path);
  const std::string saved = platform::files::fuzz_folder() + "/SAVED_032031zavl.TXT";
  write_month_count_file(saved, table, 3, ObserverSettings{});
  Require(Load(saved) == table);
  if (size % 4 == 0) {
    QImage picture = new_chart_picture();
    draw_chart(picture, table, chart_maximum(table));
  }
  return 0;
}
