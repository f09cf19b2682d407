#include "pcm_wait.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <vector>

#include "capture_stream.h"

namespace platform {
namespace {

// A real-time signal that nothing else in the station uses; its handler does nothing, and it is
// installed without SA_RESTART, so the system call it arrives in returns EINTR.
int WakeSignal() { return SIGRTMIN + 2; }

void IgnoreWake(int) {}

void InstallWakeHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = IgnoreWake;
    sigemptyset(&action.sa_mask);
    sigaction(WakeSignal(), &action, nullptr);
  });
}

}  // namespace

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
    if (revents & (Events | POLLERR))
      return 1;  // the next transfer moves frames or gives the error
  }
}

void AcceptPcmWakeSignal() {
  InstallWakeHandler();
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, WakeSignal());
  pthread_sigmask(SIG_UNBLOCK, &wake, nullptr);
}

void JoinPcmThread(std::thread& Thread, const std::atomic<bool>& Ended) {
  InstallWakeHandler();
  // Sent again until the thread is out: one that arrives just before the thread enters its wait
  // interrupts nothing.
  while (!Ended) {
    pthread_kill(Thread.native_handle(), WakeSignal());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Thread.join();
}

std::string AlsaText(const std::string& What, int Err) {
  return What + ": " + TWaveInGetErrorText(Err);
}

}  // namespace platform
