// The open of an ALSA PCM as both streams make it: non-blocking, interleaved frames of a format,
// periods of one buffer each and a device buffer of a given number of periods.
#pragma once

#include <alsa/asoundlib.h>

#include <cstdint>
#include <string>

namespace platform {

struct TPcmSetup {
  uint32_t SamplesPerSec;    // frames per second
  uint16_t Channels;         // 1 or more, interleaved
  uint16_t BitsPerSample;    // a width PcmSampleFormat knows
  uint32_t FramesPerBuffer;  // frames of one period
  uint32_t Periods;          // periods the device's buffer is asked to hold
};

// Opens PcmName for Stream and sets it up: the PCM, with the buffer size the device gave in
// BufferFrames; or null, with the reason in Error ("Cannot open capture device ..." or "Capture
// format not accepted: ...", likewise for playback) and ALSA's negative code in *AlsaCode (when
// not null).
snd_pcm_t* OpenPcm(const std::string& PcmName, snd_pcm_stream_t Stream, const TPcmSetup& Setup,
                   snd_pcm_uframes_t& BufferFrames, std::string& Error, int* AlsaCode);

}  // namespace platform
