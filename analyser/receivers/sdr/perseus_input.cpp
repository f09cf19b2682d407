// CPerseusCtrl: asynchronous input, the byte ring and the sound thread's reader.
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

#include "analyser/common/debug_breakpoint.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/receivers/sdr/perseus_ctrl.h"
#include "analyser/receivers/sdr/perseus_library.h"

namespace {

// One I/Q pair takes six bytes: a 24-bit value for I, then one for Q, as ReadSamples picks them
// up.
constexpr int kPairBytes = 6;
// Transfer and ring sizes are multiples of this, so a pair is never split between two transfers or
// across the end of the ring, and ReadSamples needs a wrap test only after a whole pair.
constexpr int kBlockBytes = 1020;  // 170 pairs

// The steady clock does not jump when the system time is set, so differences between two readings
// are real elapsed time.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A 24-bit little-endian signed value as a float of 2^-15 per step.
float Sample24(const uint8_t* p) {
  // The three bytes go to the top of the word so that the sample's sign bit becomes the sign of v.
  // Bytes 00 00 80 give -2^31, which the division by 2^23 turns into -256.0.
  const int32_t v =
      static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                           static_cast<uint32_t>(p[2]) << 24);
  return static_cast<float>(v) * (1.0f / 8388608.0f);
}

}  // namespace

int CPerseusCtrl::RingSize() const {
  std::lock_guard<std::mutex> guard(const_cast<std::mutex&>(ringLock_));
  return ringSize_;
}

// Sizes the ring by output rate: 500000 gives 64 blocks, a transfer of 65280 bytes and a ring of
// 16 transfers, 1044480 bytes.
void CPerseusCtrl::AllocRing(int rate) {
  const int blocks = rate >= 2000000   ? 256
                     : rate >= 1000000 ? 128
                     : rate >= 500000  ? 64
                     : rate >= 250000  ? 32
                                       : 16;
  std::lock_guard<std::mutex> guard(ringLock_);
  // A ring with the right transfer size is kept, indices and unread data included; 125 and 192
  // kSamples/sec both use 16 blocks, for example.
  if (ring_ != nullptr && blocks * kBlockBytes != transferSize_.load()) {
    UTL_free(ring_);
    ring_ = nullptr;
    ringSize_ = 0;
    transferSize_ = 0;
  }
  if (ring_ != nullptr) return;
  ringWrite_ = 0;
  ringRead_ = 0;
  ring_ = static_cast<uint8_t*>(UTL_NamedMalloc("PerseusF", blocks * 16 * kBlockBytes));
  // After a failed allocation both sizes are 0, which makes InputCallback refuse data and
  // ReadSamples return -1.
  ringSize_ = ring_ != nullptr ? blocks * 16 * kBlockBytes : 0;
  transferSize_ = ring_ != nullptr ? blocks * kBlockBytes : 0;
}

int CPerseusCtrl::InputCallback(const void* buffer, int size, void* object) {
  // Stamped before the enable test, so WaitCallbacksStopped also notices callbacks that are turned
  // away.
  PerseusModule.lastCallbackNs = NowNs();
  if (!PerseusModule.callbackEnable.load()) return 0;
  auto* self = static_cast<CPerseusCtrl*>(object);
  std::lock_guard<std::mutex> guard(self->ringLock_);
  const int transfer = self->transferSize_.load();
  if (!self->inputRunning_.load() || self->ring_ == nullptr || transfer == 0 || size != transfer)
    return 1;
  const int w = self->ringWrite_.load(std::memory_order_relaxed);
  // Adding the ring size keeps the difference positive after the writer has wrapped: w 16320, r
  // 244800 and size 261120 give a fill of 32640.
  const int fill = (w - self->ringRead_.load() + self->ringSize_) % self->ringSize_;
  // Equality counts as full too, because a completely filled ring would have equal indices and
  // look empty.
  if (fill + transfer >= self->ringSize_) {  // no room: the whole transfer is dropped
    ++self->overflows_;
    return 1;
  }
  // Transfers divide the ring, so one never wraps.
  std::memcpy(self->ring_ + w, buffer, static_cast<size_t>(transfer));
  self->ringWrite_.store((w + transfer) % self->ringSize_, std::memory_order_release);
  return 1;
}

bool CPerseusCtrl::StartInput() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!IsOpen()) return false;
  if (inputRunning_.load()) return true;
  PerseusModule.callbackEnable = true;
  inputRunning_ = true;  // before the first callback can come
  const int started = lib_->StartAsyncInput != nullptr
                          ? lib_->StartAsyncInput(transferSize_.load(), InputCallback, this)
                          : 0;
  if (started != 0) {
    // Bit 0 is set only after the library has accepted the start; StopAsyncInput clears it again.
    PerseusModule.controlBlock[0] |= 0x01;
    SendControlBlock();
    return true;
  }
  inputRunning_ = false;
  PerseusModule.callbackEnable = false;
  // A more specific error text recorded earlier is kept.
  if (GetLastErrorString().empty())
    SetError("Unexpected error: unable to start input with Perseus API");
  ReportOpenFailure();
  return false;
}

// Gives true once no callback has come for 100 ms, and gives up after 50 naps of 10 ms, about half
// a second.
bool CPerseusCtrl::WaitCallbacksStopped() {
  for (int i = 0; i < 50; ++i) {
    if (NowNs() - PerseusModule.lastCallbackNs.load() > 100000000) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void CPerseusCtrl::StopAsyncInput() {
  // InputCallback takes ringLock_ but not lock_, so holding lock_ through the waits below does not
  // block it.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  PerseusModule.callbackEnable = false;
  // The exchange lets only one caller carry out the stop; a repeated call ends here.
  if (!inputRunning_.exchange(false) || !IsOpen()) return;
  PerseusModule.usbLine = __LINE__;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int stopped = lib_->StopAsyncInput != nullptr ? lib_->StopAsyncInput() : 0;
  if (stopped == 0 && GetLastErrorString().empty()) SetError("PerseusStopAsyncInput() failed !!!");
  if (!WaitCallbacksStopped() && GetLastErrorString().empty())
    SetError("Perseus-DLL doesn't stop 'async input' after PerseusStopAsyncInput() !");
  PerseusModule.controlBlock[0] &= static_cast<uint8_t>(~0x01);
  SendControlBlock();
}

int CPerseusCtrl::ReadSamples(float* iOut, float* qOut, int count, uint8_t flags) {
  std::lock_guard<std::mutex> guard(ringLock_);
  if (ring_ == nullptr || ringSize_ == 0) {
    DEBUG_Breakpoint();
    return -1;
  }
  int r = ringRead_.load(std::memory_order_relaxed);
  if (r >= ringSize_) r = 0;
  const int w = ringWrite_.load(std::memory_order_acquire);
  const int available = ((w - r + ringSize_) % ringSize_) / kPairBytes;
  // With bit 0 the caller gets all or nothing: 100 pairs ready and 170 wanted give 0. Without it
  // the call returns the 100.
  if ((flags & 1) != 0) {
    if (available < count) return 0;
  } else {
    if (available == 0) return 0;
    count = std::min(count, available);
  }
  const double tone = testTone_.load();
  // Phase advance per pair: 1000 Hz at 125000 pairs per second is 0.0503 rad, a full turn in 125
  // pairs.
  const double step = 2 * std::numbers::pi * tone / outputRate_.load();
  for (int k = 0; k < count; ++k) {
    // The tone replaces the samples, but the read index still moves on, so received data sets its
    // pace. The phase lives in a member and runs on smoothly from call to call.
    if (tone != 0) {
      iOut[k] = static_cast<float>(128.0 * std::cos(tonePhase_));
      qOut[k] = static_cast<float>(128.0 * std::sin(tonePhase_));
      tonePhase_ = std::fmod(tonePhase_ + step, 2 * std::numbers::pi);
    } else {
      iOut[k] = Sample24(ring_ + r);
      qOut[k] = Sample24(ring_ + r + 3);
    }
    r += kPairBytes;
    if (r >= ringSize_) r = 0;
  }
  ringRead_.store(r, std::memory_order_release);
  return count;
}
