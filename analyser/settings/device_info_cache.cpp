/*
 * Keeps audio device records in a fixed table keyed by name, an empty name marking a free slot; an
 * update overwrites the record of that name, else takes the first free slot, else pushes out index
 * 0.
 */
#include "analyser/settings/device_info_cache.h"

#include <cstring>

constinit T_DeviceInfoCacheState CFG_DeviceInfoCacheState;

const T_AudioDeviceInfo* CFG_FindDeviceInfo(const char* name) {
  if (name == nullptr) return nullptr;
  for (const T_AudioDeviceInfo& entry : CFG_DeviceInfoCache) {
    if (entry.Name[0] != '\0' && std::strcmp(entry.Name, name) == 0) return &entry;
  }
  return nullptr;
}

namespace {

bool SameInfo(const T_AudioDeviceInfo& a, const T_AudioDeviceInfo& b) {
  return std::strcmp(a.Name, b.Name) == 0 && a.SampleRate == b.SampleRate &&
         a.Channels == b.Channels && a.DeviceType == b.DeviceType && a.IQInfo == b.IQInfo;
}

}  // namespace

void CFG_UpdateDeviceInfoCache(const T_AudioDeviceInfo* entry) {
  if (entry == nullptr) return;
  // Ending the name in a local copy bounds the strcmp calls and leaves the caller's record
  // unchanged.
  T_AudioDeviceInfo copy = *entry;
  copy.Name[sizeof(copy.Name) - 1] = '\0';
  if (T_AudioDeviceInfo* same = const_cast<T_AudioDeviceInfo*>(CFG_FindDeviceInfo(copy.Name))) {
    if (!SameInfo(*same, copy)) CFG_DeviceInfoCacheModified = 1;
    *same = copy;
    return;
  }
  CFG_DeviceInfoCacheModified = 1;
  for (T_AudioDeviceInfo& slot : CFG_DeviceInfoCache) {
    if (slot.Name[0] == '\0') {
      slot = copy;
      return;
    }
  }
  // Overwritten records keep their place, so index 0 drops out even if it was just updated.
  std::memmove(&CFG_DeviceInfoCache[0], &CFG_DeviceInfoCache[1],
               sizeof(T_AudioDeviceInfo) * (CFG_DEVICE_INFO_ENTRIES - 1));
  CFG_DeviceInfoCache[CFG_DEVICE_INFO_ENTRIES - 1] = copy;
}
