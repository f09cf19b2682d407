#include "capture_stream.h"

#include <poll.h>

#include <algorithm>

#include "pcm_open.h"
#include "pcm_wait.h"

namespace platform {

std::string TWaveInGetErrorText(int Code) { return std::string(snd_strerror(Code)).substr(0, 256); }

snd_pcm_format_t PcmSampleFormat(uint16_t BitsPerSample) {
  switch (BitsPerSample) {
    case 8:
      return SND_PCM_FORMAT_U8;
    case 16:
      return SND_PCM_FORMAT_S16_LE;
    case 24:
      return SND_PCM_FORMAT_S24_3LE;
    case 32:
      return SND_PCM_FORMAT_S32_LE;
    default:
      return SND_PCM_FORMAT_UNKNOWN;
  }
}

std::unique_ptr<TCaptureStream> TCaptureStream::Open(const std::string& PcmName,
                                                     const TCaptureFormat& Format,
                                                     uint32_t FramesPerBuffer, std::string& Error,
                                                     int* AlsaCode) {
  // Periods of one buffer, at least four of them.
  const TPcmSetup setup{Format.SamplesPerSec, Format.Channels, Format.BitsPerSample,
                        FramesPerBuffer, 4};
  snd_pcm_uframes_t bufferFrames = 0;
  snd_pcm_t* pcm = OpenPcm(PcmName, SND_PCM_STREAM_CAPTURE, setup, bufferFrames, Error, AlsaCode);
  if (!pcm) return nullptr;
  const uint32_t frameBytes = Format.Channels * (Format.BitsPerSample / 8);
  return std::unique_ptr<TCaptureStream>(
      new TCaptureStream(pcm, frameBytes, static_cast<uint32_t>(bufferFrames)));
}

TCaptureStream::TCaptureStream(snd_pcm_t* Pcm, uint32_t FrameBytes, uint32_t MaxReadFrames)
    : Pcm(Pcm),
      FrameBytes(FrameBytes),
      MaxReadFrames(MaxReadFrames),
      Worker(
          Pcm, false, [this](const TSlot& Slot) { return Fill(Slot); },
          [this](int Index) {
            if (OnFilled) OnFilled(Index);
          }) {}

TCaptureStream::~TCaptureStream() {
  Reset();
  snd_pcm_close(Pcm);
}

bool TCaptureStream::Prepare(std::string& Error) {
  const int err = snd_pcm_prepare(Pcm);
  if (err < 0) Error = AlsaText("Cannot prepare capture", err);
  return err >= 0;
}

bool TCaptureStream::StartRecording(std::string& Error) {
  if (!Worker.CanStart()) {
    Error = "Cannot create the capture thread's wake-up event";
    return false;
  }
  const int err = snd_pcm_start(Pcm);
  if (err < 0) {
    Error = TWaveInGetErrorText(err);
    return false;
  }
  Worker.Start();
  return true;
}

bool TCaptureStream::Queue(int Index, uint8_t* Data, int32_t Bytes, std::string& Error) {
  return Worker.Queue({Index, Data, Bytes}, Error);
}

void TCaptureStream::Reset() {
  Worker.Stop();
  snd_pcm_drop(Pcm);
}

// Runs in the capture thread: fills the buffer completely; false when the stream stops or the
// recording has failed.
bool TCaptureStream::Fill(const TSlot& Slot) {
  const uint32_t frames = static_cast<uint32_t>(Slot.Bytes) / FrameBytes;
  uint32_t done = 0;
  while (done < frames) {
    if (Worker.Stopping()) return false;
    const snd_pcm_uframes_t ask = std::min(frames - done, MaxReadFrames);
    const snd_pcm_sframes_t got = snd_pcm_readi(Pcm, Slot.Data + done * FrameBytes, ask);
    if (got > 0) {
      done += static_cast<uint32_t>(got);
    } else if (got == -EINTR) {
      continue;  // woken to see whether the stream stops
    } else if (got == -EAGAIN || got == 0) {
      if (!WaitReadable()) return false;
    } else if (got == -EPIPE || got == -ESTRPIPE) {
      // An overrun (or a suspend) lost samples; the recording goes on from the present.
      const int err = snd_pcm_recover(Pcm, static_cast<int>(got), 1);
      if (err < 0 || (snd_pcm_state(Pcm) == SND_PCM_STATE_PREPARED && snd_pcm_start(Pcm) < 0)) {
        const int code = err < 0 ? err : -EIO;
        Worker.Fail(AlsaText("Capture could not recover from an overrun", code), code);
        return false;
      }
    } else {
      Worker.Fail(AlsaText("Capture failed", static_cast<int>(got)), static_cast<int>(got));
      return false;
    }
  }
  // A read that a stop broke off still counts its frames, but not all of them hold samples: the
  // buffer is not handed on.
  return !Worker.Stopping();
}

// Waits until the PCM has frames or the stream is told to stop; false when stopping or on error.
bool TCaptureStream::WaitReadable() {
  const int result = Worker.Wait(POLLIN);
  if (result < 0) Worker.Fail(AlsaText("Capture cannot be polled", result), result);
  return result > 0;
}

}  // namespace platform
