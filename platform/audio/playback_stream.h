// One open ALSA playback PCM and the thread that plays the buffers queued at it.
//
// The stream opens paused: queued buffers wait until Restart. The thread then takes them in the
// order they were queued, writes each one completely into the PCM (an underrun is recovered and
// playback goes on) and reports it through OnDone from the playback thread, after which the buffer
// is the caller's again.
#pragma once

#include <alsa/asoundlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "pcm_worker.h"

namespace platform {

struct TPlaybackFormat {
  uint32_t SamplesPerSec;  // frames per second
  uint16_t Channels;       // 1 or more, interleaved
  // 8 (unsigned), 16, 24 (three bytes) or 32: the wider ones signed little-endian
  uint16_t BitsPerSample;
};

class TPlaybackStream {
 public:
  // Opens PcmName for playback in Format with periods of FramesPerBuffer frames. Nothing, with the
  // reason in Error (and ALSA's negative code in AlsaCode when one is given), when ALSA refuses.
  static std::unique_ptr<TPlaybackStream> Open(const std::string& PcmName,
                                               const TPlaybackFormat& Format,
                                               uint32_t FramesPerBuffer, std::string& Error,
                                               int* AlsaCode = nullptr);
  ~TPlaybackStream();  // Reset, then close the PCM
  TPlaybackStream(const TPlaybackStream&) = delete;
  TPlaybackStream& operator=(const TPlaybackStream&) = delete;

  // Hands a buffer of Bytes bytes (whole frames) to the thread. False with the reason in Error
  // (and ALSA's negative code in AlsaCode when one is given) when playback has failed.
  bool Queue(int Index, const uint8_t* Data, int32_t Bytes, std::string& Error,
             int* AlsaCode = nullptr);
  // Starts playing what is queued and what will be.
  void Restart();
  // Stops the thread at once, forgets every queued buffer (without OnDone) and stops the PCM. The
  // buffers are the caller's again when this returns; the stream plays nothing more.
  void Reset();

  // Called in the playback thread with the index of every buffer that has been written.
  std::function<void(int Index)> OnDone;

 private:
  using TSlot = TPcmWorker<const uint8_t>::TSlot;
  TPlaybackStream(snd_pcm_t* Pcm, uint32_t FrameBytes);
  bool Play(const TSlot& Slot);
  bool WaitWritable();

  snd_pcm_t* Pcm;
  const uint32_t FrameBytes;  // bytes of one frame
  // The playback thread and the buffers queued at it, paused until Restart; why playback stopped
  // is its failure.
  TPcmWorker<const uint8_t> Worker;
};

}  // namespace platform
