// What the capture and playback threads share: waiting on a PCM that a second descriptor (the
// stream's wake-up eventfd) can interrupt, and the text of an ALSA failure.
#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <string>

namespace platform {

// Waits until the PCM is ready for `Events` (POLLIN or POLLOUT) or has an error (1), the wake-up
// descriptor is written or Stopping is set (0), or polling fails (a negative errno).
int PcmWait(snd_pcm_t* Pcm, int WakeFd, unsigned short Events, const std::atomic<bool>& Stopping);

// "<What>: <ALSA's text of Err>".
std::string AlsaText(const std::string& What, int Err);

}  // namespace platform
