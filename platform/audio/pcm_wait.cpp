#include "pcm_wait.h"

#include <poll.h>

#include <cerrno>
#include <vector>

#include "capture_stream.h"

namespace platform {

int PcmWait(snd_pcm_t* Pcm, int WakeFd, unsigned short Events, const std::atomic<bool>& Stopping) {
  const int count = snd_pcm_poll_descriptors_count(Pcm);
  if (count <= 0) return count < 0 ? count : -EIO;
  std::vector<pollfd> fds(static_cast<size_t>(count) + 1);
  snd_pcm_poll_descriptors(Pcm, fds.data(), static_cast<unsigned>(count));
  fds[static_cast<size_t>(count)] = {WakeFd, POLLIN, 0};
  for (;;) {
    if (Stopping) return 0;
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return -errno;
    }
    if (fds[static_cast<size_t>(count)].revents & POLLIN) return Stopping ? 0 : 1;
    unsigned short revents = 0;
    snd_pcm_poll_descriptors_revents(Pcm, fds.data(), static_cast<unsigned>(count), &revents);
    if (revents & (Events | POLLERR)) return 1;  // the next transfer moves frames or gives the error
  }
}

std::string AlsaText(const std::string& What, int Err) {
  return What + ": " + TWaveInGetErrorText(Err);
}

}  // namespace platform
