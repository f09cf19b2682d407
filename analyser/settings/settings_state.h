// The settings store's state beside its two records (MConfig, machine_config.h; UConfig,
// user_config.h): the checksums of the last load or save, the requests that changes raise, and
// the values it keeps for modules that have not registered (settings_peers.h). The CFG_ names and
// TempOutputSampleRate stand for its fields.
#pragma once

#include <atomic>
#include <cstdint>

// The values the store keeps while their module has not registered.
struct T_CfgCarried {
  char HtmlBrowser[512];
  char AllowedWinampPlugins[1024];
  char PlaylistName[256];
  char AnalysedFileName[260];
};

struct T_CfgState {
  // CRC-16 over the whole machine record, the whole user record and the four audio device
  // texts, as taken after the last load or save.
  uint16_t machineConfigChecksum = 0;
  uint16_t userConfigChecksum = 0;
  uint16_t storedDeviceNamesChecksum = 0;
  int machineConfigChanged = 0;  // the machine part changed since it was saved
  // Format version of the file read last: 2 for files of this program, 0 for old files whose
  // texts may be quoted.
  int formatVersion = 2;
  // Bits by which other modules ask the main window for display and settings updates.
  std::atomic<uint32_t> updateRequest{0};
  T_CfgCarried carried = {};
  // The engine's temporary output rate: above 0 while the output device has to run at a rate
  // other than the configured one; never saved.
  std::atomic<int32_t> tempOutputSampleRate{0};
};

extern T_CfgState CFG_State;

inline uint16_t& CFG_MachineConfigChecksum = CFG_State.machineConfigChecksum;
inline uint16_t& CFG_UserConfigChecksum = CFG_State.userConfigChecksum;
inline uint16_t& CFG_StoredDeviceNamesChecksum = CFG_State.storedDeviceNamesChecksum;
inline int& CFG_MachineConfigChanged = CFG_State.machineConfigChanged;
inline int& CFG_FormatVersion = CFG_State.formatVersion;
inline std::atomic<uint32_t>& CFG_UpdateRequest = CFG_State.updateRequest;
inline T_CfgCarried& CFG_Carried = CFG_State.carried;
inline std::atomic<int32_t>& TempOutputSampleRate = CFG_State.tempOutputSampleRate;
