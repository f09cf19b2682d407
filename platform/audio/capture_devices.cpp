/*
 * Binds the shared PCM enumeration and name lookup to the capture direction, keeping no state
 * itself.
 */
#include "capture_devices.h"

namespace platform {

std::vector<TCaptureDevice> CaptureDevices() { return PcmDevices(TPcmDirection::Capture); }

std::optional<std::string> CaptureDeviceName(uint32_t DeviceNumber, std::string& Error) {
  return PcmDeviceName(TPcmDirection::Capture, DeviceNumber, Error);
}

}  // namespace platform
