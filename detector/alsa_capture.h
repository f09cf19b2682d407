// The detector's capture component: the ALSA recorder of platform/audio.
#pragma once

#include "audio_io.h"
#include "capture_backend.h"

namespace qvt {

class TAlsaCapture : public TCaptureBackEnd {
 public:
  void Configure(const TCaptureSetup& Setup, THandler OnBufferFilled) override;
  bool Start() override { return AudioIn1.Start(); }
  void StopAtOnce() override { AudioIn1.StopAtOnce(); }
  void StopGracefully() override { AudioIn1.StopGracefully(); }
  std::string ErrorMessage() const override { return AudioIn1.ErrorMessage; }
  uint32_t WaveDevice() const override { return AudioIn1.WaveDevice(); }
  void SetWaveDevice(uint32_t Device) override { AudioIn1.SetWaveDevice(Device); }
  int32_t FrameRate() const override { return AudioIn1.GetFrameRate(); }
  std::vector<std::string> DeviceNames() const override;

 private:
  platform::TAudioIn AudioIn1;
};

}  // namespace qvt
