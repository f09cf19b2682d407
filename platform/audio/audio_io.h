// The wave-input recorder: a ring of two to four buffers queued at one capture device, each
// filled buffer handed to OnBufferFilled in the thread that made the recorder (the GUI thread)
// and queued again, with an immediate and a graceful stop.
//
// The device is an ALSA capture PCM (capture_devices.h says which number is which); a capture
// thread fills the queued buffers and posts each full one to the recorder's thread through the Qt
// event loop, tagged with the open it belongs to, so that a buffer of an earlier open is never
// handed on or counted. The recorder's thread must therefore run a Qt event loop.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TCaptureStream;

// The PCM wave format as the recorder keeps it.
struct TWaveFormat {
  uint16_t FormatTag = 1;  // 1: PCM
  uint16_t Channels = 1;   // 1 or 2
  uint32_t SamplesPerSec = 22050;
  uint32_t AvgBytesPerSec = 0;  // SamplesPerSec × BlockAlign
  uint16_t BlockAlign = 0;      // bytes of one frame
  uint16_t BitsPerSample = 16;  // 8 or 16
  uint16_t ExtraSize = 0;
};

// The format and buffer store.
class TAudioIO {
 public:
  TAudioIO();
  virtual ~TAudioIO() = default;
  TAudioIO(const TAudioIO&) = delete;
  TAudioIO& operator=(const TAudioIO&) = delete;

  // The format and size setters are for a closed recorder: they reallocate or re-describe the
  // buffers the device fills.
  void SetBufferSize(int32_t Bytes);  // at least 512; reallocates FNumBuffers buffers
  int32_t BufferSize() const { return FBufferSize; }
  void SetNumBuffers(int32_t Count);  // 2..4; set it before the buffer size
  int32_t NumBuffers() const { return FNumBuffers; }
  void SetStereo(bool Stereo);
  bool Stereo() const { return FWaveFmtEx.Channels == 2; }
  void SetBits(int32_t Bits);  // below 8 gives 8, above 8 gives 16
  int32_t Quantization() const { return FWaveFmtEx.BitsPerSample; }
  void SetFrameRate(int32_t SamplesPerSec);  // not negative
  int32_t GetFrameRate() const { return static_cast<int32_t>(FWaveFmtEx.SamplesPerSec); }
  void SetWaveDevice(uint32_t Device) { FWaveDevice = Device; }  // used by the next open
  uint32_t WaveDevice() const { return FWaveDevice; }
  const TWaveFormat& WaveFormat() const { return FWaveFmtEx; }

  virtual void StopAtOnce();      // clears Active and ContinueProcessing
  virtual void StopGracefully();  // clears ContinueProcessing

  std::function<void(TAudioIO* Sender)> OnStart;  // the device has opened
  std::function<void(TAudioIO* Sender)> OnStop;   // the device has closed

  std::string ErrorMessage;      // reason of the last failure
  bool Active = false;           // open, and a buffer is at the device
  int32_t FilledBuffers = 0;     // buffers accepted by the handler since the last open
  int32_t QueuedBuffers = 0;     // buffers now queued at the device
  int32_t ProcessedBuffers = 0;  // buffers returned by the device since the last open

 protected:
  void MakeWaveFmtConsistent();
  bool AllocPCMBuffers();
  void FreePCMBuffers();
  bool InitWaveHeaders();

  int32_t FBufferSize = 0;              // usable bytes per buffer: whole frames
  int32_t FRequestedBufferSize = 8192;  // bytes per buffer as asked for
  int32_t FNumBuffers = 4;              // buffers in the ring
  TWaveFormat FWaveFmtEx;
  uint32_t FWaveDevice = 0xFFFFFFFFu;  // -1: the system's choice, as device 0
  std::array<std::vector<uint8_t>, 4> WaveBuffer;
  int32_t BufIndex = 0;  // next buffer to queue, and so the next to come back
  bool ContinueProcessing = false;
};

// The recorder.
class TAudioIn : public TAudioIO {
 public:
  TAudioIn();
  ~TAudioIn() override;  // closes an open device before its buffers go

  bool Start();    // Setup, then StartIt
  bool Setup();    // opens the device and makes it ready
  bool StartIt();  // starts recording and queues every buffer
  bool QueueBuffer();
  bool ProcessBuffer(uint8_t* B, int32_t N);
  void CloseWaveDevice();
  void StopAtOnce() override;
  void StopGracefully() override;

  // Gets every filled buffer; true when it consumed the buffer and it is to be queued again.
  // What the handler writes into Size is not used.
  std::function<bool(uint8_t* Buffer, int32_t& Size)> OnBufferFilled;

  bool WaveDeviceOpen = false;

 private:
  void BufferFinished(uint64_t Open, int Index);

  QObject CallBackWin;                         // receives the capture thread's notices
  std::unique_ptr<TCaptureStream> WaveHandle;  // the open device
  uint64_t OpenNumber = 0;                     // counts the opens; tags their notices
};

}  // namespace platform
