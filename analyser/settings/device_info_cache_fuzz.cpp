// libFuzzer target of "audio_stream_info_cache.txt", what the analyser found out about the streams
// and devices it opened (written at exit, read at start-up; the file may be edited or damaged):
// the input is loaded as that file, every name must end within its field, and the table saved and
// loaded again must hold the same entries in the same order. The format does not write entries
// whose name is empty (a line "" counts as an entry when read), so those are passed over. It
// carries a sample rate with 12 significant digits, so rates are compared as written; it reads
// no exponent, so a rate written with one (below 1e-4 or from 1e12 S/s, far from any device)
// does not come back, nor the fields behind it: such inputs are not compared. Built with clang
// by scripts/fuzz.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/settings/device_info_cache.h"
#include "analyser/settings/settings_values.h"
#include "analyser/settings/shell_values.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// An entry as the file carries it.
struct Carried {
  std::string name, rate;
  int32_t channels, type, iq;
  bool operator==(const Carried&) const = default;
};

std::vector<Carried> NamedEntries() {
  std::vector<Carried> entries;
  for (const T_AudioDeviceInfo& e : CFG_DeviceInfoCache) {
    Require(std::memchr(e.Name, '\0', sizeof e.Name) != nullptr);
    if (e.Name[0] == '\0') continue;
    entries.push_back({e.Name, CFG_FormatFloat(e.SampleRate), e.Channels, e.DeviceType, e.IQInfo});
  }
  return entries;
}

// The data-files folder is the fuzzer's own, with its "configurations" folder.
bool UseFuzzFolder() {
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s",
                platform::files::fuzz_folder().c_str());
  return ::mkdir((platform::files::fuzz_folder() + "/configurations").c_str(), 0700) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool folder = UseFuzzFolder();
  Require(folder);
  const std::string path =
      platform::files::write_fuzz_input("configurations/audio_stream_info_cache.txt", data, size);
  Require(path == CFG_DeviceInfoCacheFileName());
  CFG_LoadDeviceInfoCache();
  Require(CFG_DeviceInfoCacheModified == 0);
  const std::vector<Carried> loaded = NamedEntries();
  Require(loaded.size() <= CFG_DEVICE_INFO_ENTRIES);
  for (const Carried& entry : loaded)
    if (entry.rate.find('e') != std::string::npos) return 0;
  CFG_SaveDeviceInfoCache();
  Require(CFG_LoadDeviceInfoCache() == !loaded.empty());
  Require(NamedEntries() == loaded);
  return 0;
}
