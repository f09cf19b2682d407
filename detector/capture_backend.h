// The capture component as the detector's controller uses it: a recorder set up once, started and
// stopped many times, which hands every filled buffer to the handler in the GUI thread. The
// program uses the ALSA recorder (alsa_capture.h); tests use a fake they feed themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qvt {

struct TCaptureSetup {
  int32_t NumBuffers;     // 2..4
  int32_t BufferSize;     // bytes per buffer
  uint32_t WaveDevice;    // device number
  int32_t SamplesPerSec;  // of the capture
  int32_t Bits;           // per sample, mono
};

class TCaptureBackEnd {
 public:
  // Gets every filled buffer; true when the buffer is to be queued again.
  using THandler = std::function<bool(uint8_t* Buffer, int32_t& Size)>;

  virtual ~TCaptureBackEnd() = default;

  virtual void Configure(const TCaptureSetup& Setup, THandler OnBufferFilled) = 0;
  // Opens the device and starts recording; false with the reason in ErrorMessage().
  virtual bool Start() = 0;
  // Stops and closes the device at once; queued buffers are dropped.
  virtual void StopAtOnce() = 0;
  // No further buffer is handed on.
  virtual void StopGracefully() = 0;
  virtual std::string ErrorMessage() const = 0;

  virtual uint32_t WaveDevice() const = 0;
  virtual void SetWaveDevice(uint32_t Device) = 0;  // used by the next start
  virtual int32_t FrameRate() const = 0;

  // The names of the capture devices; the index is the device number.
  virtual std::vector<std::string> DeviceNames() const = 0;
};

}  // namespace qvt
