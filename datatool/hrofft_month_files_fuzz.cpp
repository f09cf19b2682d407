// libFuzzer target of HROFFT's day data files (NAME_mmmDDYYYY.dat), which the HROFFT month files
// are built from: the input is read as a day's file, and its sums are written as the cells of the
// month files.
#include <cstdint>
#include <string>

#include "datatool/hrofft_month_files.h"
#include "platform/files/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = platform::files::write_fuzz_input("NAME_mar092031.dat", data, size);
  const varigon::HrofftDay day = varigon::read_day_data(path);
  for (const auto& hour : day.sums)
    for (int32_t sum : hour) varigon::hrofft_cell_text(sum);
  return 0;
}
