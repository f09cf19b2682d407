// One open ALSA capture PCM and the thread that fills the buffers queued at it.
//
// The thread takes the queued buffers in the order they were queued, fills each one completely
// (a short read is continued, an overrun is recovered and the recording goes on), and reports it
// through OnFilled from the capture thread. While no buffer is queued nothing is read, and ALSA
// drops what it cannot hold, as a sound card does when it has no buffer to fill. A stop does not
// wait for a device that stalls: the thread is woken wherever it waits, in its poll or inside
// ALSA's own read (pcm_wait.h).
#pragma once

#include <alsa/asoundlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "pcm_worker.h"

namespace platform {

struct TCaptureFormat {
  uint32_t SamplesPerSec;  // frames per second
  uint16_t Channels;       // 1 or more, interleaved
  // 8 (unsigned), 16, 24 (three bytes) or 32: the wider ones signed little-endian
  uint16_t BitsPerSample;
};

// The ALSA sample format of a width of TCaptureFormat (8, 16, 24, 32 bits); unknown for others.
snd_pcm_format_t PcmSampleFormat(uint16_t BitsPerSample);

// The capture service's text for an error code (a negative ALSA code), at most 256 characters.
std::string TWaveInGetErrorText(int Code);

class TCaptureStream {
 public:
  // Opens PcmName for capture in Format with periods of FramesPerBuffer frames (and room for at
  // least four of them). Nothing, with the reason in Error (and ALSA's negative code in AlsaCode
  // when one is given), when ALSA refuses.
  static std::unique_ptr<TCaptureStream> Open(const std::string& PcmName,
                                              const TCaptureFormat& Format,
                                              uint32_t FramesPerBuffer, std::string& Error,
                                              int* AlsaCode = nullptr);
  ~TCaptureStream();  // Reset, then close the PCM
  TCaptureStream(const TCaptureStream&) = delete;
  TCaptureStream& operator=(const TCaptureStream&) = delete;

  // Makes the PCM ready to record; false with the reason in Error.
  bool Prepare(std::string& Error);
  // Starts recording and the capture thread; false with the reason in Error.
  bool StartRecording(std::string& Error);
  // Hands a buffer of Bytes bytes (whole frames) to the thread; it is reported through OnFilled
  // once full. False with the reason in Error when the recording has failed.
  bool Queue(int Index, uint8_t* Data, int32_t Bytes, std::string& Error);
  // Stops the thread, forgets every queued buffer and stops the PCM. The buffers are the caller's
  // again when this returns; a device that delivers nothing does not hold it.
  void Reset();

  // Called in the capture thread with the index of every buffer that is full.
  std::function<void(int Index)> OnFilled;

 private:
  using TSlot = TPcmWorker<uint8_t>::TSlot;
  TCaptureStream(snd_pcm_t* Pcm, uint32_t FrameBytes, uint32_t MaxReadFrames);
  bool Fill(const TSlot& Slot);
  bool WaitReadable();

  snd_pcm_t* Pcm;
  const uint32_t FrameBytes;     // bytes of one frame
  const uint32_t MaxReadFrames;  // ALSA buffer size; no read asks for more
  // The capture thread and the buffers queued at it; why recording stopped is its failure.
  TPcmWorker<uint8_t> Worker;
};

}  // namespace platform
