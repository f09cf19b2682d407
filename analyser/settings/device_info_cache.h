// What the analyser found out about the streams and devices it opened (sample rate, channels,
// device class, I/Q), at most 100 entries in the order they were added, kept in memory and in
// "audio_stream_info_cache.txt" of the "configurations" folder. Only the GUI thread uses it.
#pragma once

#include <cstdint>

inline constexpr int CFG_DEVICE_INFO_ENTRIES = 100;

struct T_AudioDeviceInfo {
  char Name[256];     // stream URL or device name as configured; empty = free entry
  double SampleRate;  // samples per second
  int32_t Channels;
  int32_t DeviceType;  // class code of CFG_ClassifyAudioDevice
  int32_t IQInfo;      // 2: the two channels are I and Q
};

// The module's whole state; the names below stand for its fields.
struct T_DeviceInfoCacheState {
  T_AudioDeviceInfo entries[CFG_DEVICE_INFO_ENTRIES] = {};
  int modified = 0;  // the table differs from the file
};

extern constinit T_DeviceInfoCacheState CFG_DeviceInfoCacheState;

inline T_AudioDeviceInfo (&CFG_DeviceInfoCache)[CFG_DEVICE_INFO_ENTRIES] =
    CFG_DeviceInfoCacheState.entries;
inline int& CFG_DeviceInfoCacheModified = CFG_DeviceInfoCacheState.modified;

// The entry of exactly that name (letter case counts), or null.
const T_AudioDeviceInfo* CFG_FindDeviceInfo(const char* name);

// Enters a complete entry: replaces the entry of the same name, else takes the first free one,
// else drops the oldest. A null entry is ignored.
void CFG_UpdateDeviceInfoCache(const T_AudioDeviceInfo* entry);

// The file of the cache.
const char* CFG_DeviceInfoCacheFileName();
// Reads the file into the cleared table: true when at least one entry was read.
bool CFG_LoadDeviceInfoCache();
// Writes the table to the file; a file that cannot be written is left as it was.
void CFG_SaveDeviceInfoCache();
