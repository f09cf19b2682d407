#include "alsa_capture.h"

#include <utility>

#include "capture_devices.h"

namespace qvt {

void TAlsaCapture::Configure(const TCaptureSetup& Setup, THandler OnBufferFilled) {
  AudioIn1.SetNumBuffers(Setup.NumBuffers);
  AudioIn1.SetBufferSize(Setup.BufferSize);
  AudioIn1.SetWaveDevice(Setup.WaveDevice);
  AudioIn1.SetFrameRate(Setup.SamplesPerSec);
  AudioIn1.SetStereo(false);
  AudioIn1.SetBits(Setup.Bits);
  AudioIn1.OnBufferFilled = std::move(OnBufferFilled);
}

std::vector<std::string> TAlsaCapture::DeviceNames() const {
  std::vector<std::string> names;
  for (const platform::TCaptureDevice& device : platform::CaptureDevices()) {
    names.push_back(device.Description);
  }
  return names;
}

}  // namespace qvt
