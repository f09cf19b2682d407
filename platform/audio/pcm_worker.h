// The thread of one open PCM stream and the queue of buffers (slots) it works through: the part
// that the capture and the playback stream share.
//
// The thread takes the queued slots in the order they were queued and hands each one to the
// stream's transfer, which moves all its frames; only then is the slot taken off the queue and
// reported through Finished, in the worker's thread, and only then is the buffer the caller's
// again. A paused worker takes no slot until Resume. Stop wakes the thread wherever it waits: in
// its poll (Wait), and inside ALSA's own transfer by a signal (pcm_wait.h), which ends a capture
// read that a stalled feed holds.
#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// TByte is uint8_t for a stream that fills its buffers, const uint8_t for one that reads them.
template <typename TByte>
class TPcmWorker {
 public:
  struct TSlot {
    int Index;      // the caller's number of the buffer
    TByte* Data;    // its first byte
    int32_t Bytes;  // whole frames
  };
  // Moves the frames of a slot; false when the thread is to end (the worker stops, or the
  // transfer failed and said so through Fail).
  using TTransfer = std::function<bool(const TSlot& Slot)>;
  // Takes the index of every slot that the transfer has finished, in the worker's thread.
  using TFinished = std::function<void(int Index)>;

  TPcmWorker(snd_pcm_t* Pcm, bool Paused, TTransfer Transfer, TFinished Finished);
  ~TPcmWorker();  // Stop, then close the wake-up descriptor
  TPcmWorker(const TPcmWorker&) = delete;
  TPcmWorker& operator=(const TPcmWorker&) = delete;

  // False when the wake-up descriptor could not be made; the thread must not be started then.
  bool CanStart() const { return WakeFd >= 0; }
  // Starts the thread.
  void Start();
  // Hands a slot to the thread. False, with the reason in Error and ALSA's code in *Code (when
  // not null), once the stream has failed.
  bool Queue(const TSlot& Slot, std::string& Error, int* Code = nullptr);
  // Lets a paused worker take slots.
  void Resume();
  // Ends the thread and forgets every queued slot; true when a thread was running. The buffers
  // are the caller's again when this returns.
  bool Stop();
  // Marks the stream failed with the reason and ALSA's code, unless it has failed already; from
  // then on Queue refuses.
  void Fail(const std::string& Reason, int Code);

  // For the transfer, in the worker's thread: whether the worker is told to stop.
  bool Stopping() const { return StopRequested; }
  // For the transfer: waits until the PCM is ready for Events (POLLIN or POLLOUT) or has an
  // error (1), the worker is told to stop (0), or polling fails (a negative errno).
  int Wait(unsigned short Events);

 private:
  void Run();
  bool NextSlot(TSlot& Slot);

  snd_pcm_t* const Pcm;
  const TTransfer Transfer;
  const TFinished Finished;
  const int WakeFd;  // eventfd that interrupts the thread's poll
  std::thread Thread;
  std::mutex Lock;  // guards Slots, Paused, Failure and FailureCode
  std::condition_variable Changed;
  std::deque<TSlot> Slots;
  bool Paused;
  std::string Failure;  // why the stream stopped working; empty while it works
  int FailureCode = 0;  // ALSA's code of that failure
  std::atomic<bool> StopRequested{false};
  std::atomic<bool> Ended{false};  // the thread has left its loop and touches nothing more
};

extern template class TPcmWorker<uint8_t>;
extern template class TPcmWorker<const uint8_t>;

}  // namespace platform
