#include "playback_stream.h"

#include <poll.h>

#include "pcm_open.h"
#include "pcm_wait.h"

namespace platform {

std::unique_ptr<TPlaybackStream> TPlaybackStream::Open(const std::string& PcmName,
                                                       const TPlaybackFormat& Format,
                                                       uint32_t FramesPerBuffer, std::string& Error,
                                                       int* AlsaCode) {
  // Two periods of one buffer each: the ring of the caller holds the rest.
  const TPcmSetup setup{Format.SamplesPerSec, Format.Channels, Format.BitsPerSample,
                        FramesPerBuffer, 2};
  snd_pcm_uframes_t bufferFrames = 0;
  snd_pcm_t* pcm = OpenPcm(PcmName, SND_PCM_STREAM_PLAYBACK, setup, bufferFrames, Error, AlsaCode);
  if (!pcm) return nullptr;
  const uint32_t frameBytes = Format.Channels * (Format.BitsPerSample / 8);
  std::unique_ptr<TPlaybackStream> stream(new TPlaybackStream(pcm, frameBytes));
  if (!stream->Worker.CanStart()) {
    Error = "Cannot create the playback thread's wake-up event";
    if (AlsaCode) *AlsaCode = -ENOMEM;
    return nullptr;
  }
  stream->Worker.Start();
  return stream;
}

TPlaybackStream::TPlaybackStream(snd_pcm_t* Pcm, uint32_t FrameBytes)
    : Pcm(Pcm),
      FrameBytes(FrameBytes),
      Worker(
          Pcm, true, [this](const TSlot& Slot) { return Play(Slot); },
          [this](int Index) {
            if (OnDone) OnDone(Index);
          }) {}

TPlaybackStream::~TPlaybackStream() {
  Reset();
  snd_pcm_close(Pcm);
}

bool TPlaybackStream::Queue(int Index, const uint8_t* Data, int32_t Bytes, std::string& Error,
                            int* AlsaCode) {
  return Worker.Queue({Index, Data, Bytes}, Error, AlsaCode);
}

void TPlaybackStream::Restart() { Worker.Resume(); }

void TPlaybackStream::Reset() {
  // Refused from now on, before the thread goes: a buffer queued meanwhile would never play.
  Worker.Fail("Playback was stopped", -EBADFD);
  if (Worker.Stop()) snd_pcm_drop(Pcm);
}

// Runs in the playback thread: writes the buffer completely; false when the stream stops or
// playback has failed.
bool TPlaybackStream::Play(const TSlot& Slot) {
  const uint32_t frames = static_cast<uint32_t>(Slot.Bytes) / FrameBytes;
  uint32_t done = 0;
  while (done < frames) {
    if (Worker.Stopping()) return false;
    const snd_pcm_sframes_t put = snd_pcm_writei(Pcm, Slot.Data + done * FrameBytes, frames - done);
    if (put > 0) {
      done += static_cast<uint32_t>(put);
    } else if (put == -EINTR) {
      continue;  // the stop's signal came into the write: the loop sees whether it stops
    } else if (put == -EAGAIN || put == 0) {
      if (!WaitWritable()) return false;
    } else if (put == -EPIPE || put == -ESTRPIPE) {
      // An underrun (or a suspend) left a gap; playback goes on with what comes now.
      const int err = snd_pcm_recover(Pcm, static_cast<int>(put), 1);
      if (err < 0) {
        Worker.Fail(AlsaText("Playback could not recover from an underrun", err), err);
        return false;
      }
    } else {
      Worker.Fail(AlsaText("Playback failed", static_cast<int>(put)), static_cast<int>(put));
      return false;
    }
  }
  return true;
}

// Waits until the PCM takes frames or the stream is told to stop; false when stopping or on error.
bool TPlaybackStream::WaitWritable() {
  const int result = Worker.Wait(POLLOUT);
  if (result < 0) Worker.Fail(AlsaText("Playback cannot be polled", result), result);
  return result > 0;
}

}  // namespace platform
