#include "pcm_worker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "pcm_wait.h"

namespace platform {

template <typename TByte>
TPcmWorker<TByte>::TPcmWorker(snd_pcm_t* Pcm, bool Paused, TTransfer Transfer, TFinished Finished)
    : Pcm(Pcm),
      Transfer(std::move(Transfer)),
      Finished(std::move(Finished)),
      WakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      Paused(Paused) {}

template <typename TByte>
TPcmWorker<TByte>::~TPcmWorker() {
  Stop();
  if (WakeFd >= 0) close(WakeFd);
}

template <typename TByte>
void TPcmWorker<TByte>::Start() {
  // The wake-up of an earlier stop is still counted in the eventfd; a new thread must not see it.
  uint64_t pending = 0;
  [[maybe_unused]] const ssize_t n = read(WakeFd, &pending, sizeof pending);
  StopRequested = false;
  Ended = false;
  Thread = std::thread(&TPcmWorker::Run, this);
}

template <typename TByte>
bool TPcmWorker<TByte>::Queue(const TSlot& Slot, std::string& Error, int* Code) {
  {
    std::lock_guard<std::mutex> guard(Lock);
    if (!Failure.empty()) {
      Error = Failure;
      if (Code) *Code = FailureCode;
      return false;
    }
    Slots.push_back(Slot);
  }
  Changed.notify_one();
  return true;
}

template <typename TByte>
void TPcmWorker<TByte>::Resume() {
  {
    std::lock_guard<std::mutex> guard(Lock);
    Paused = false;
  }
  Changed.notify_one();
}

template <typename TByte>
bool TPcmWorker<TByte>::Stop() {
  const bool running = Thread.joinable();
  if (running) {
    {
      // Set under the lock: a thread between its test of the predicate and its wait would
      // otherwise miss the notification and never end.
      std::lock_guard<std::mutex> guard(Lock);
      StopRequested = true;
    }
    Changed.notify_one();
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(WakeFd, &one, sizeof one);
    JoinPcmThread(Thread, Ended);
  }
  std::lock_guard<std::mutex> guard(Lock);
  Slots.clear();
  return running;
}

template <typename TByte>
void TPcmWorker<TByte>::Fail(const std::string& Reason, int Code) {
  std::lock_guard<std::mutex> guard(Lock);
  if (!Failure.empty()) return;
  Failure = Reason;
  FailureCode = Code;
}

template <typename TByte>
int TPcmWorker<TByte>::Wait(unsigned short Events) {
  return PcmWait(Pcm, WakeFd, Events, StopRequested);
}

template <typename TByte>
void TPcmWorker<TByte>::Run() {
  AcceptPcmWakeSignal();
  TSlot slot{};
  while (NextSlot(slot) && Transfer(slot)) {
    {
      std::lock_guard<std::mutex> guard(Lock);
      Slots.pop_front();  // only now is the buffer the caller's again
    }
    Finished(slot.Index);
  }
  Ended = true;
}

// The oldest queued slot, once there is one and the worker is not paused; false when stopping.
template <typename TByte>
bool TPcmWorker<TByte>::NextSlot(TSlot& Slot) {
  std::unique_lock<std::mutex> guard(Lock);
  Changed.wait(guard, [this] { return StopRequested || (!Paused && !Slots.empty()); });
  if (StopRequested) return false;
  Slot = Slots.front();
  return true;
}

template class TPcmWorker<uint8_t>;
template class TPcmWorker<const uint8_t>;

}  // namespace platform
