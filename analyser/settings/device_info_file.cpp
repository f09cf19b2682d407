// The device information cache in its file "audio_stream_info_cache.txt".
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "analyser/common/line_scanner.h"
#include "analyser/common/qfile.h"
#include "analyser/settings/device_info_cache.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/settings_values.h"

namespace {

// The leading slashes are what makes the loader pass over these lines.
constexpr const char* Header =
    "// Audio Stream- and Device- Info saved by Audalyx.\r\n"
    "// Format: Stream URL or device name, sampling rate, channels, device type, I/Q info.\r\n"
    "// One line per device.  No need for bloated XML.  This file can safely be deleted.\r\n";

// Each further field stands behind a comma; a missing one keeps 0.
bool NextField(const char** cursor) { return SkipSpacesAndExpectChar(cursor, ',') != 0; }

// Only the quoted name is required; the first missing comma ends the line early with success. The
// entry is reset first because a slot is used again after a rejected line, whose remains must not
// reach the next entry.
bool ParseEntry(const char* line, T_AudioDeviceInfo* entry) {
  const char* cursor = line;
  *entry = T_AudioDeviceInfo{};
  if (!ParseQuotedString(&cursor, entry->Name, sizeof(entry->Name) - 1)) return false;
  if (!NextField(&cursor)) return true;
  entry->SampleRate = ParseDouble(&cursor, 0.0);
  if (!NextField(&cursor)) return true;
  entry->Channels = ParseIntWithBase(&cursor, 8, 10, 0);
  if (!NextField(&cursor)) return true;
  entry->DeviceType = ParseIntWithBase(&cursor, 8, 10, 0);
  if (!NextField(&cursor)) return true;
  entry->IQInfo = ParseIntWithBase(&cursor, 8, 10, 0);
  return true;
}

}  // namespace

// The text belongs to a static string that is rebuilt on each call, so the returned pointer should
// not be kept across another call.
const char* CFG_DeviceInfoCacheFileName() {
  static std::string name;
  name = std::string(CFG_GetSubdirPath("configurations")) + "audio_stream_info_cache.txt";
  return name.c_str();
}

bool CFG_LoadDeviceInfoCache() {
  // Cleared before the file is opened, so a missing file leaves an empty table rather than the
  // former entries.
  std::memset(CFG_DeviceInfoCache, 0, sizeof(CFG_DeviceInfoCache));
  auto file = std::make_unique<T_QFile>();
  int entries = 0;
  if (QFile_Open(file.get(), CFG_DeviceInfoCacheFileName(), QFILE_MODE_READ)) {
    char line[1024];
    int length = 0;
    // The count is tested first: with 100 entries no further line is read and the index stays in
    // range. A length of 0 is just an empty line; a negative one ends the loop.
    while (entries < CFG_DEVICE_INFO_ENTRIES &&
           (length = QFile_ReadLine(file.get(), line, sizeof(line) - 1)) >= 0) {
      line[length] = '\0';
      if (line[0] == '/') continue;
      // The slot is used up only by a line that parsed.
      if (ParseEntry(line, &CFG_DeviceInfoCache[entries])) ++entries;
    }
    QFile_Close(file.get());
  }
  CFG_DeviceInfoCacheModified = 0;
  return entries > 0;
}

void CFG_SaveDeviceInfoCache() {
  auto file = std::make_unique<T_QFile>();
  if (!QFile_Create(file.get(), CFG_DeviceInfoCacheFileName(), -1)) return;
  QFile_WriteText(file.get(), Header);
  for (const T_AudioDeviceInfo& entry : CFG_DeviceInfoCache) {
    // Free entries are passed over, so gaps in the table disappear in the file.
    if (entry.Name[0] == '\0') continue;
    const std::string line =
        "\"" + std::string(entry.Name) + "\"," + CFG_FormatFloat(entry.SampleRate) + "," +
        std::to_string(entry.Channels) + "," + std::to_string(entry.DeviceType) + "," +
        std::to_string(entry.IQInfo) + "\r\n";
    QFile_WriteText(file.get(), line.c_str());
  }
  QFile_Close(file.get());
}
