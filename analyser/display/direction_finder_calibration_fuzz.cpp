// libFuzzer target of the direction finder's calibration files (point lines of frequency,
// amplitude and phase of one or both channels, written by hand or by a measurement): the first
// three bytes choose the bin count (2 + 4 x byte), the bin width and the first bin's frequency
// (50 Hz steps from "0"), the rest is the file. The table must get one entry per bin, and the same
// file must give the same table again. Built with clang by scripts/fuzz.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/display/direction_finder.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr double kBinWidths[] = {0.25, 1.0, 5.859375, 100.0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int bins = 2 + data[0] * 4;
  const double width = kBinWidths[data[1] % 4];
  const double first = (data[2] - '0') * 50.0;
  const std::string path = platform::files::write_fuzz_input("calib.txt", data + 3, size - 3);
  Require(RDF_LoadCalibration(path.c_str(), bins, width, first) == 1);
  Require(RdfState.calibration.size() == static_cast<size_t>(bins));
  const std::vector<T_RdfCalibEntry> table = RdfState.calibration;
  Require(RDF_LoadCalibration(path.c_str(), bins, width, first) == 1);
  Require(std::memcmp(table.data(), RdfState.calibration.data(),
                      table.size() * sizeof(T_RdfCalibEntry)) == 0);
  RDF_Free();
  return 0;
}
