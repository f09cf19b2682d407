// What the device layer reads of the main window: whether "A: " names use the ASIO (JACK)
// wrapper, and whether the system is about to suspend. The main window sets them.
#pragma once

#include <atomic>

#include "analyser/audio/device/sound_device_state.h"

// 1 unless the command line holds "/noasio" (or "\noasio").
inline std::atomic<int>& AsioEnabled = SOUND_DeviceModule.asioEnabled;

// 1 from the system's suspend notice until it has resumed: every polling wait of the device
// layer ends early meanwhile.
inline std::atomic<int>& SystemSuspended = SOUND_DeviceModule.systemSuspended;
