// libFuzzer target of the receivers' compensation files: the bytes behind the first are loaded
// as an ".fcf" file (one dB value a line) or, when the first byte is odd, as a ".ref" reference
// spectrum (a spectrum text file), and the table is applied to a few bins. A reference lifts no
// entry below 1 or by more than 3 dB. Built with clang by scripts/fuzz.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analyser/receivers/sdr/ripple_table.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RippleTable table;
  RippleTable_Flat(&table);
  if (size == 0) return 0;
  const bool reference = data[0] & 1;  // the file is the rest
  const std::string path = platform::files::write_fuzz_input(
      reference ? "ripple.ref" : "ripple.fcf", data + 1, size - 1);
  if (reference) {
    RippleTable_LoadRef(&table, path.c_str());
    const double most = std::pow(10.0, 3.0 / 20) * (1 + 1e-9);
    for (double factor : table.factor) Require(factor >= 1 - 1e-9 && factor <= most);
  } else {
    RippleTable_LoadFcf(&table, path.c_str());
  }
  float bins[333];
  for (float& bin : bins) bin = 1.0f;
  RippleTable_Apply(&table, bins, 333);
  return 0;
}
