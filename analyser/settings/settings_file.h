// Loading and saving the settings records MConfig and UConfig as INI files, by section mask.
#pragma once

#include <cstdint>

#include "analyser/settings/settings_state.h"

// Bits of the section mask.
inline constexpr int CFG_MASK_MACHINE = 1;       // "ABOUT" and the machine sections
inline constexpr int CFG_MASK_USER = 2;          // "ABOUT", "GENERAL" and the user sections
inline constexpr int CFG_MASK_RECENT_FILES = 8;  // load only; saved with the machine part
inline constexpr int CFG_MASK_WINDOWS = 16;      // the window sections
inline constexpr int CFG_MASK_LAYOUT = 32;       // load only: "UserConfigAndMachineConfigInOneFile"

inline constexpr int CFG_LOAD_DONE = 3583;  // what CFG_LoadSettings gives for a file it read

// Reads the chosen sections of the file (relative names are in the data-files folder) into fresh
// copies of the records, which then replace the records at once; every key missing from the file
// takes its read default. Gives CFG_LOAD_DONE, or a negative program error code when the file is
// missing (its read defaults are still taken) or cannot be read (nothing changes). The failure
// is logged.
int CFG_LoadSettings(const char* fileName, uint8_t sectionMask);

// Writes the chosen sections into the file; every other section and key of the file stays as it
// was. Gives 0, or a negative program error code (logged) when the file could not be written.
int CFG_SaveSettings(const char* fileName, uint8_t sectionMask);

// The checksums of the last load or save (CFG_MachineConfigChecksum, CFG_UserConfigChecksum,
// CFG_StoredDeviceNamesChecksum) and CFG_MachineConfigChanged, which a save of the machine part
// clears, are fields of the store's state (settings_state.h).

// Fresh values of the checksums.
uint16_t CFG_MachineChecksum();
uint16_t CFG_UserChecksum();
// CRC16_String chained over "AudioInputDeviceOrDriver", "AudioInputDriverParamStr",
// "AudioOutputDeviceOrDriver" and "AudioOutputDriverParamStr", starting at 0.
uint16_t CFG_DeviceNamesChecksum();

// The program's build date as "Info2" names it ("Oct 12 2023").
const char* CFG_CompilationDate();
