// One open ALSA playback PCM and the thread that plays the buffers queued at it.
//
// The stream opens paused: queued buffers wait until Restart. The thread then takes them in the
// order they were queued, writes each one completely into the PCM (an underrun is recovered and
// playback goes on) and reports it through OnDone from the playback thread, after which the buffer
// is the caller's again.
#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
  struct TSlot {
    int Index;
    const uint8_t* Data;
    int32_t Bytes;
  };
  TPlaybackStream(snd_pcm_t* Pcm, uint32_t FrameBytes);
  void Run();
  bool NextSlot(TSlot& Slot);
  bool Play(const TSlot& Slot);
  bool WaitWritable();
  void Fail(const std::string& Reason, int Code);

  snd_pcm_t* Pcm;
  const uint32_t FrameBytes;  // bytes of one frame
  int WakeFd;                 // eventfd that interrupts the thread's poll
  std::thread Thread;
  std::mutex Lock;  // guards Slots, Paused, Failure and FailureCode
  std::condition_variable Changed;
  std::deque<TSlot> Slots;
  bool Paused = true;
  std::string Failure;  // why playback stopped; empty while it runs
  int FailureCode = 0;  // ALSA's code of that failure
  std::atomic<bool> Stopping{false};
};

}  // namespace platform
