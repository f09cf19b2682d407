// libFuzzer target of the analyser's settings files: the input is read as a file that holds both
// parts (every section, CFG_LoadSettings) over the records of the inputs before it, as a load of
// settings over the running ones. The records are large, so this target is slow; the INI parser
// under it has a fast target of its own (mem_ini_file_fuzz.cpp).
#include <cstdint>
#include <string>

#include "analyser/settings/default_settings.h"
#include "analyser/settings/settings_file.h"
#include "platform/files/fuzz_input.h"

namespace {

constexpr uint8_t kAllSections = CFG_MASK_MACHINE | CFG_MASK_USER | 4 | CFG_MASK_RECENT_FILES |
                                 CFG_MASK_WINDOWS | CFG_MASK_LAYOUT;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool defaults = (CFG_SetMachineDefaults(), true);
  (void)defaults;
  const std::string path = platform::files::write_fuzz_input("SETTINGS.INI", data, size);
  CFG_LoadSettings(path.c_str(), kAllSections);
  return 0;
}
