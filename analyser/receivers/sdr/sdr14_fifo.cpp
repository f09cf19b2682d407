// CSDR14Ctrl: the 2 MiB byte FIFO between the link workers and the FIFO worker that cuts it into
// ASCP messages, and the recovery from a stream of unknown replies.
#include <chrono>
#include <thread>

#include "analyser/common/error_history.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"

namespace {

constexpr uint32_t kMask = SDR14_FIFO_SIZE - 1;

}  // namespace

int CSDR14Ctrl::FifoFree() const {
  return static_cast<int>(kMask - ((fifoWrite_.load() - fifoRead_.load()) & kMask));
}

bool CSDR14Ctrl::FifoPut(const uint8_t* bytes, int count) {
  if (fifo_ == nullptr || FifoFree() < count) return false;
  uint32_t w = fifoWrite_.load(std::memory_order_relaxed);
  for (int k = 0; k < count; ++k) {
    fifo_[w] = bytes[k];
    w = (w + 1) & kMask;
  }
  fifoWrite_.store(w, std::memory_order_release);
  SignalFifo();
  return true;
}

// The link's bytes found no room: they are dropped, never written over unread ones, and counted.
void CSDR14Ctrl::FifoOverflow(int place) {
  ++lostFrames_;
  SetFirstError(SDR14_ERROR_FIFO_OVERFLOW, place);
}

// Called by the writer: the reader drops the bytes up to the present write position and starts
// a fresh message there. Bytes written later are kept.
void CSDR14Ctrl::RequestFifoFlush() { fifoFlushTo_.store(fifoWrite_.load()); }

void CSDR14Ctrl::SignalFifo() {
  {
    std::lock_guard<std::mutex> guard(fifoEventLock_);
    fifoSignalled_ = true;
  }
  fifoEvent_.notify_one();
}

void CSDR14Ctrl::ParseFifoBytes() {
  const int64_t flush = fifoFlushTo_.exchange(-1);
  if (flush >= 0) {
    fifoRead_.store(static_cast<uint32_t>(flush));
    reassembly_.Reset();
  }
  uint32_t r = fifoRead_.load(std::memory_order_relaxed);
  const uint32_t w = fifoWrite_.load(std::memory_order_acquire);
  while (r != w) {
    const uint8_t* message = reassembly_.Feed(fifo_[r]);
    r = (r + 1) & kMask;
    if (message != nullptr) {
      fifoRead_.store(r, std::memory_order_release);  // room for the writer as early as possible
      ParseASCPmsg(message);
    }
  }
  fifoRead_.store(r, std::memory_order_release);
}

void CSDR14Ctrl::RecoverFromParserErrors() {
  if (recentParserErrors_.load() <= 20) return;
  if (Sdr14Module.recoveryTexts.fetch_add(1) < 10)
    ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0, "SDR : Too many parser errors (%d).",
                            recentParserErrors_.load());
  if (acquisitionRequested_.load()) {
    acquisitionRequested_ = false;
    SendASCP(Ascp_ReceiverIdle(mode_.load()));
    ++lostFrames_;
    DropUnreadSamples();
    fifoRead_.store(fifoWrite_.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    DropUnreadSamples();
    fifoRead_.store(fifoWrite_.load());
    reassembly_.Reset();
    acquisitionRequested_ = true;
    SendASCP(Ascp_ReceiverRun(mode_.load(), capture_.load()));
  }
  recentParserErrors_ = 0;
}

void CSDR14Ctrl::FifoWorker() {
  T_Sdr14Module& module = Sdr14Module;
  module.fifoLine = __LINE__;
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  fifoRead_.store(fifoWrite_.load());
  reassembly_.Reset();
  lastSystemError_ = 0;
  if (module.threadTexts.fetch_add(1) < 10)
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "SDR : FIFO thread function started.");
  while (runFlag_.load()) {
    module.fifoLine = __LINE__;
    if (fifoRead_.load() == fifoWrite_.load() && fifoFlushTo_.load() < 0) {
      std::unique_lock<std::mutex> lock(fifoEventLock_);
      fifoEvent_.wait_for(lock, std::chrono::milliseconds(100), [this] { return fifoSignalled_; });
      fifoSignalled_ = false;
    }
    module.fifoLine = __LINE__;
    ParseFifoBytes();
    RecoverFromParserErrors();
  }
  if (module.threadTexts.fetch_add(1) < 10)
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "SDR : FIFO thread function ended.");
}
