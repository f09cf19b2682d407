// Test support: a capture component that the test feeds itself, buffer by buffer, and that can
// be told to fail its start. It keeps count of what the controller asked of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "capture_backend.h"

namespace qvt::testing {

class TFakeCapture : public TCaptureBackEnd {
 public:
  void Configure(const TCaptureSetup& NewSetup, THandler OnBufferFilled) override;
  bool Start() override;
  void StopAtOnce() override;
  void StopGracefully() override { Graceful = true; }
  std::string ErrorMessage() const override { return Error; }
  uint32_t WaveDevice() const override { return Device; }
  void SetWaveDevice(uint32_t NewDevice) override { Device = NewDevice; }
  int32_t FrameRate() const override { return Setup.SamplesPerSec; }
  std::vector<std::string> DeviceNames() const override { return Names; }

  // Hands Buffer to the handler as a filled buffer, when recording and not stopping
  // gracefully; gives whether it was handed on.
  bool Deliver(std::vector<uint8_t> Buffer);

  bool FailStart = false;  // the next starts fail with Error
  std::string Error;
  std::vector<std::string> Names{"Default capture device", "Test card: Test capture"};
  TCaptureSetup Setup{};
  int Starts = 0;  // starts asked for, failed ones included
  std::vector<std::chrono::steady_clock::time_point> StartTimes;  // of every start asked for
  int StopsAtOnce = 0;
  std::chrono::milliseconds StopTakes{0};  // how long each stop holds its caller
  bool Recording = false;
  bool Graceful = false;
  std::vector<uint32_t> StartedDevices;  // the device of every start that succeeded

 private:
  uint32_t Device = 0;
  THandler Handler;
};

}  // namespace qvt::testing
