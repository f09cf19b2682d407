// libFuzzer target of the palette files ("*.pal"): the input is loaded over a fresh palette as the
// displays load one, saved and loaded again, which must give the same header and the same
// colours of the entries in use.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analyser/common/palette.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

T_LogPalette Load(const std::string& path) {
  T_LogPalette palette;
  Palette_Init(&palette);
  Require(Palette_LoadFromFile(path.c_str(), &palette) == 1);
  Require(palette.palNumEntries <= PALETTE_MAX_ENTRIES);
  return palette;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const T_LogPalette read = Load(platform::files::write_fuzz_input("colours.pal", data, size));
  const std::string saved = platform::files::fuzz_folder() + "/saved.pal";
  Require(Palette_SaveToIniFile(saved.c_str(), &read) == 1);
  const T_LogPalette again = Load(saved);
  Require(again.palVersion == read.palVersion && again.palNumEntries == read.palNumEntries);
  Require(std::memcmp(again.palPalEntry, read.palPalEntry, read.palNumEntries * sizeof(uint32_t)) ==
          0);
  return 0;
}
