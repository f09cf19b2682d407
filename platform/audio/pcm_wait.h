// What the capture and playback threads share: waiting on a PCM that a second descriptor (the
// stream's wake-up eventfd) can interrupt, ending such a thread even when ALSA itself holds it,
// and the text of an ALSA failure.
#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <string>
#include <thread>

namespace platform {

// Waits until the PCM is ready for `Events` (POLLIN or POLLOUT) or has an error (1), the wake-up
// descriptor is written or Stopping is set (0), or polling fails (a negative errno).
int PcmWait(snd_pcm_t* Pcm, int WakeFd, unsigned short Events, const std::atomic<bool>& Stopping);

// A PCM can hold a thread inside ALSA where neither the wake-up descriptor nor a dropped PCM
// reaches it: the "file" PCM reads its input file with a plain read(), which waits for ever on a
// FIFO that nothing writes to (a stalled feed). A signal breaks such a wait (EINTR). The stream
// threads call AcceptPcmWakeSignal first; JoinPcmThread, once Stopping is set and the wake-up
// descriptor written, sends the signal until the thread has set Ended, then joins it, so that
// stopping a stream does not wait on its device.
void AcceptPcmWakeSignal();
void JoinPcmThread(std::thread& Thread, const std::atomic<bool>& Ended);

// "<What>: <ALSA's text of Err>".
std::string AlsaText(const std::string& What, int Err);

}  // namespace platform
