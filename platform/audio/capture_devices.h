// Capture device numbers and their ALSA names (pcm_devices.h holds the numbering rule).
#pragma once

#include "pcm_devices.h"

namespace platform {

using TCaptureDevice = TPcmDevice;

// Device 0 first, then every hardware capture device; the index is the device number.
std::vector<TCaptureDevice> CaptureDevices();

// The ALSA name of a capture device number, or nothing (with the reason in Error) when there is
// no such device.
std::optional<std::string> CaptureDeviceName(uint32_t DeviceNumber, std::string& Error);

}  // namespace platform
