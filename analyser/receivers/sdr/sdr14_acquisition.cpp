// CSDR14Ctrl: the start and stop of acquisition, the sample ring and the sound thread's reader.
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "analyser/common/error_history.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"

namespace {

constexpr float kScale = 1.0f / 32768.0f;  // one 16-bit step; full scale +-1.0

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// Polls for at most 50 x 50 ms, about 2.5 s, and blocks the caller meanwhile; the link workers
// open the connection in the background.
bool CSDR14Ctrl::WaitUntilConnected() {
  for (int i = 0; i < 50 && !IsConnected(); ++i) Sleep(50);
  return IsConnected();
}

// Gives true once the start command has been handed on, without waiting for the receiver to report
// that it runs. When it already runs, blocks and capture are ignored and the ring stays as it is.
bool CSDR14Ctrl::Start(int blocks, int capture) {
  if (!WaitUntilConnected()) {
    {
      std::lock_guard<std::mutex> guard(hostLock_);
      // A text that is already set is kept, since it may name the cause more closely than this
      // general one.
      if (errorText_.empty())
        errorText_ =
            std::string("START failed, ") + (tcpMode_.load() ? "TCP/IP" : "USB") + " not open";
    }
    LogBudget(10, ERROR_LEVEL_ERROR, "SDR : Tried to 'Start' but port not open.");
    return false;
  }
  if (running_.load()) {
    if (!acquisitionRequested_.load()) SendStartAcquisition();
    return true;
  }
  blocks_ = blocks;
  PrepareAcquisition(capture);
  // The ring is made before the start command goes out, because AppendSamples discards samples
  // while there is none.
  AllocSampleRing(blocks);
  SendStartAcquisition();
  return true;
}

// Steps 3 to 6 of Start but the ring: filter, settings, capture byte, acknowledges.
void CSDR14Ctrl::PrepareAcquisition(int capture) {
  capture_ = capture;
  // With bit 0x80 set the output rate is that of the AD6620 preset. Otherwise it equals the clock,
  // and the preset is marked as not loaded, with the settings sent again below.
  if ((mode_.load() & 0x80) != 0) {
    LoadAd6620Preset(rateIndex_.load());
    outputRate_ = GetSampleRate(rateIndex_.load());
  } else {
    outputRate_ = clock_.load();
    loadedPreset_ = -1;
    resendPending_ = true;
  }
  if (resendPending_.load()) {
    SetIfGain(ifGain_.load());
    SetRfGain(rfGain_.load());
    SetClockFrequency(clock_.load());
    SetFrequency(ncoFrequency_.load());
    // Cleared after the setters, because each setter that sends raises the flag again.
    resendPending_ = false;
  }
  const double rate = outputRate_.load();
  if (capture_.load() == 0 && rate > 197000) capture_ = 1;
  // Up to 197000 the interval follows the rate: 111111 / 2048 gives 54 calls of Acknowledge for
  // each message sent.
  ackInterval_ = rate > 197000 ? 60 : static_cast<int>(rate / 2048);
  ackCountdown_ = ackInterval_.load();
  dcOffset_ = ComputeDcOffset();
}

// Uses the stored capture value and leaves the sample ring alone, so a reader can carry on with
// the same buffer.
void CSDR14Ctrl::ResumeAcquisition() {
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0,
                          "SDR : Link re-opened, resuming acquisition .");
  PrepareAcquisition(capture_.load());
  SendStartAcquisition();
}

void CSDR14Ctrl::StopAndWait() {
  // Cleared before the early return, so IsRunning turns false even when the link is down.
  acquisitionRequested_ = false;
  if (!running_.load() || !IsConnected()) return;
  SendStopAcquisition();
  // Waits at most 50 x 10 ms for running_ to drop, then returns either way.
  for (int i = 0; i < 50 && running_.load(); ++i) Sleep(10);
}

void CSDR14Ctrl::StopIfRunning() {
  if (running_.load() && IsConnected()) SendStopAcquisition();
}

void CSDR14Ctrl::AllocSampleRing(int blocks) {
  std::lock_guard<std::mutex> guard(ringLock_);
  ringValid_ = false;
  const uint32_t b = static_cast<uint32_t>(blocks < 1 ? 1 : blocks);
  // The size counts 16-bit values and stays a power of two, as the index masks require. Three
  // blocks need 393216 values and get 524288, which is twice that in bytes.
  uint32_t size = 262144;
  while (size < b * 131072) size *= 2;
  // A buffer of the right size is reused; only its positions are reset below.
  if (ring_ != nullptr && size != ringSize_) {
    UTL_free(ring_);
    ring_ = nullptr;
  }
  if (ring_ == nullptr) {
    ring_ = static_cast<int16_t*>(UTL_NamedMalloc("SDRbuf", static_cast<int>(2 * size)));
    ringSize_ = ring_ != nullptr ? size : 0;
  }
  ringWrite_ = 0;
  ringRead_ = 0;
  ringValid_ = ring_ != nullptr;
}

// The writer's side: a whole item or nothing, so unread samples are never overwritten.
void CSDR14Ctrl::AppendSamples(const uint8_t* values, int pairs) {
  std::lock_guard<std::mutex> guard(ringLock_);
  if (ring_ == nullptr || pairs <= 0) return;
  const uint32_t mask = ringSize_ - 1;
  const uint32_t w = ringWrite_.load(std::memory_order_relaxed);
  // The mask makes the unsigned difference right across the wrap: with size 262144, write 10 and
  // read 262140 it gives 14.
  const uint32_t used = (w - ringRead_.load(std::memory_order_relaxed)) & mask;
  const uint32_t count = 2u * static_cast<uint32_t>(pairs);
  // One value always stays free, because equal positions mean an empty ring and a full one would
  // look the same.
  if (ringSize_ - 1 - used < count) {
    ++lostFrames_;
    SetFirstError(SDR14_ERROR_FIFO_OVERFLOW, __LINE__);
    return;
  }
  // An item that crosses the end is copied in two parts: 10 values at position 262140 of 262144
  // put 4 at the end and 6 at the start.
  const uint32_t first = std::min(count, ringSize_ - w);
  std::memcpy(ring_ + w, values, 2 * first);
  std::memcpy(ring_, values + 2 * first, 2 * (count - first));
  ringWrite_.store((w + count) & mask, std::memory_order_release);
}

void CSDR14Ctrl::DropUnreadSamples() {
  std::lock_guard<std::mutex> guard(ringLock_);
  // Taken under the ring lock, since a read in progress would otherwise store its own older
  // position afterwards and bring the samples back.
  ringRead_.store(ringWrite_.load());
}

void CSDR14Ctrl::Acknowledge() {
  // fetch_sub gives the old value, hence the extra - 1: from a countdown of 3 the calls leave 2, 1
  // and 0, and the third one sends.
  if (ackCountdown_.fetch_sub(1) - 1 > 0) return;
  ackCountdown_ = ackInterval_.load();
  SendASCP(Ascp_AcknowledgeData());
}

int CSDR14Ctrl::ReadSamples(float* iOut, float* qOut, int count, uint8_t flags) {
  std::lock_guard<std::mutex> guard(ringLock_);
  if (!ringValid_.load() || ring_ == nullptr) return -1;
  const uint32_t mask = ringSize_ - 1;
  uint32_t r = ringRead_.load(std::memory_order_relaxed) & mask;
  // Counts single values, two to a pair. The acquire load matches the writer's release store, so
  // the samples behind the position are visible.
  const uint32_t values = (ringWrite_.load(std::memory_order_acquire) - r) & mask;
  const int available = static_cast<int>(values / 2);
  if ((flags & 1) != 0) {
    if (available < count) return 0;
  } else {
    if (values < 2) return 0;
    count = std::min(count, available);
  }
  T_Sdr14Module& m = Sdr14Module;
  const bool test = m.testSignal.load(std::memory_order_relaxed) != 0;
  const float offset = static_cast<float>(dcOffset_.load());
  for (int k = 0; k < count; ++k) {
    // The test signal replaces only the values; the read position still advances, so output keeps
    // the pace of the received samples.
    if (test) {
      iOut[k] = static_cast<float>(0.5 * std::cos(m.testPhase));
      qOut[k] = static_cast<float>(0.5 * std::sin(m.testPhase));
      m.testPhase += m.testStep;
      if (m.testPhase > 6.283185308) m.testPhase -= 6.283185308;
      // The phase step grows with each pair, so the tone sweeps in frequency; above 2 radians it
      // jumps to about -2 and climbs again.
      m.testStep += 0.00001;
      if (m.testStep > 2) m.testStep -= 4;
    } else {
      // The offset is in 16-bit steps and is added before scaling: a sample of 16384 with offset 0
      // gives 0.5.
      iOut[k] = (ring_[r] + offset) * kScale;
      qOut[k] = (ring_[r + 1] + offset) * kScale;
    }
    r = (r + 2) & mask;
  }
  ringRead_.store(r, std::memory_order_release);
  return count;
}
