#include "audio_io.h"

#include <QMetaObject>
#include <algorithm>
#include <new>

#include "capture_devices.h"
#include "capture_stream.h"
#include "platform/threads/queued_call.h"

namespace platform {

TAudioIO::TAudioIO() {
  MakeWaveFmtConsistent();
  AllocPCMBuffers();
}

void TAudioIO::MakeWaveFmtConsistent() {
  FWaveFmtEx.BlockAlign =
      static_cast<uint16_t>((FWaveFmtEx.BitsPerSample / 8) * FWaveFmtEx.Channels);
  FWaveFmtEx.AvgBytesPerSec = FWaveFmtEx.SamplesPerSec * FWaveFmtEx.BlockAlign;
  FBufferSize = FRequestedBufferSize - (FRequestedBufferSize % FWaveFmtEx.BlockAlign);
}

bool TAudioIO::AllocPCMBuffers() {
  try {
    for (int i = 0; i < FNumBuffers; ++i) {
      WaveBuffer[i].assign(static_cast<size_t>(FBufferSize), 0);
    }
  } catch (const std::bad_alloc&) {
    FreePCMBuffers();
    ErrorMessage = "Error allocating wave buffer memory";
    return false;
  }
  return true;
}

void TAudioIO::FreePCMBuffers() {
  for (auto& buffer : WaveBuffer) std::vector<uint8_t>().swap(buffer);
}

// Every buffer of the ring gets exactly FBufferSize bytes: a format changed after the buffers were
// made can have made the frames larger than what was allocated, or more buffers were asked for.
// False, with the reason in ErrorMessage, when they cannot be made.
bool TAudioIO::InitWaveHeaders() {
  MakeWaveFmtConsistent();
  for (int i = 0; i < FNumBuffers; ++i) {
    if (WaveBuffer[i].size() != static_cast<size_t>(FBufferSize)) {
      FreePCMBuffers();
      return AllocPCMBuffers();
    }
  }
  return true;
}

void TAudioIO::SetBufferSize(int32_t Bytes) {
  FRequestedBufferSize = std::max(Bytes, 512);
  MakeWaveFmtConsistent();
  FreePCMBuffers();
  AllocPCMBuffers();
}

void TAudioIO::SetNumBuffers(int32_t Count) { FNumBuffers = std::clamp(Count, 2, 4); }

void TAudioIO::SetStereo(bool Stereo) {
  FWaveFmtEx.Channels = Stereo ? 2 : 1;
  MakeWaveFmtConsistent();
}

void TAudioIO::SetBits(int32_t Bits) {
  FWaveFmtEx.BitsPerSample = Bits > 8 ? 16 : 8;
  MakeWaveFmtConsistent();
}

void TAudioIO::SetFrameRate(int32_t SamplesPerSec) {
  FWaveFmtEx.SamplesPerSec = static_cast<uint32_t>(std::max(SamplesPerSec, 0));
  MakeWaveFmtConsistent();
}

void TAudioIO::StopAtOnce() {
  Active = false;
  ContinueProcessing = false;
}

void TAudioIO::StopGracefully() { ContinueProcessing = false; }

TAudioIn::TAudioIn() = default;

TAudioIn::~TAudioIn() { StopAtOnce(); }

bool TAudioIn::Start() { return Setup() && StartIt(); }

bool TAudioIn::Setup() {
  if (WaveDeviceOpen) {
    ErrorMessage = "Wave Input device is already open";
    return false;
  }
  BufIndex = 0;
  const uint64_t open = ++OpenNumber;
  std::string error;
  const auto pcmName = CaptureDeviceName(FWaveDevice, error);
  if (pcmName) {
    const TCaptureFormat format{FWaveFmtEx.SamplesPerSec, FWaveFmtEx.Channels,
                                FWaveFmtEx.BitsPerSample};
    WaveHandle = TCaptureStream::Open(
        *pcmName, format, static_cast<uint32_t>(FBufferSize / FWaveFmtEx.BlockAlign), error);
  }
  if (!WaveHandle) {
    ErrorMessage = error;
    return false;
  }
  WaveHandle->OnFilled = [this, open](int Index) {
    threads::queue_call(&CallBackWin, [this, open, Index] { BufferFinished(open, Index); });
  };
  WaveDeviceOpen = true;
  if (OnStart) {
    QMetaObject::invokeMethod(
        &CallBackWin,
        [this] {
          if (OnStart) OnStart(this);
        },
        Qt::QueuedConnection);
  }
  if (!InitWaveHeaders()) {
    CloseWaveDevice();
    return false;
  }
  if (!WaveHandle->Prepare(error)) {
    ErrorMessage = error;
    CloseWaveDevice();
    return false;
  }
  QueuedBuffers = 0;
  ProcessedBuffers = 0;
  FilledBuffers = 0;
  ContinueProcessing = true;
  Active = true;
  return true;
}

bool TAudioIn::StartIt() {
  std::string error = "no device is open";
  if (!WaveHandle || !WaveHandle->StartRecording(error)) {
    CloseWaveDevice();
    ErrorMessage = "Error starting wave record: " + error;
    return false;
  }
  Active = true;
  for (int i = 0; i < FNumBuffers; ++i) {
    if (!QueueBuffer()) {
      CloseWaveDevice();
      return false;
    }
  }
  return true;
}

bool TAudioIn::QueueBuffer() {
  std::string error = "no device is open";
  if (!WaveHandle ||
      !WaveHandle->Queue(BufIndex, WaveBuffer[BufIndex].data(), FBufferSize, error)) {
    ErrorMessage = error;
    StopGracefully();
    return false;
  }
  BufIndex = (BufIndex + 1) % FNumBuffers;
  QueuedBuffers += 1;
  return true;
}

// A buffer came back from the device.
void TAudioIn::BufferFinished(uint64_t Open, int Index) {
  if (Open != OpenNumber || !WaveDeviceOpen) return;  // a notice of an earlier open
  // The buffer handed on is the one that came back: after a handler declined a buffer the ring
  // has a gap, and the next buffer to come back is no longer the one after the last queued.
  BufIndex = Index;
  ProcessedBuffers += 1;
  QueuedBuffers -= 1;
  Active = QueuedBuffers > 0;
  const bool consumed = ProcessBuffer(WaveBuffer[BufIndex].data(), FBufferSize);
  if (Open != OpenNumber || !WaveDeviceOpen) return;  // the handler stopped the recorder
  if (consumed) QueueBuffer();
  if (!Active) {
    ContinueProcessing = false;
    CloseWaveDevice();
  }
}

bool TAudioIn::ProcessBuffer(uint8_t* B, int32_t N) {
  if (!ContinueProcessing) return false;
  int32_t size = N;
  const bool result = OnBufferFilled ? OnBufferFilled(B, size) : true;
  if (result) FilledBuffers += 1;
  return result;
}

void TAudioIn::CloseWaveDevice() {
  Active = false;
  const bool wasOpen = WaveHandle != nullptr;
  WaveHandle.reset();  // stops the capture thread, drops the queued buffers, closes the PCM
  WaveDeviceOpen = false;
  if (wasOpen && OnStop) {
    QMetaObject::invokeMethod(
        &CallBackWin,
        [this] {
          if (OnStop) OnStop(this);
        },
        Qt::QueuedConnection);
  }
}

void TAudioIn::StopAtOnce() {
  if (!WaveDeviceOpen) return;
  Active = false;
  ContinueProcessing = false;
  WaveHandle->Reset();
  CloseWaveDevice();
}

void TAudioIn::StopGracefully() {
  if (WaveDeviceOpen) ContinueProcessing = false;
}

}  // namespace platform
