/*
 * Prepares the scope for a test, feeds its buffers from a second thread and polls it for completed
 * arrays. TdsTest_Reset comes first, then a TdsTestWriter is created on the same buffers, and
 * TdsTest_AcquireArrays watches that writer's done flag.
 */
#include "analyser/plots/scopes/tds_test_support.h"

#include <cstring>

#include "analyser/plots/scopes/tds_acquisition.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/ring_stress.h"

void TdsTest_Reset(T_BigBufferRef* buffers, int displaySize, double rate) {
  TDS_Release();
  TDS_SetBuffers(&buffers[0], &buffers[1]);
  // Settings not listed below stay zero, including the trigger mode and the pre-trigger share.
  std::memset(&UConfig.TDScope, 0, sizeof UConfig.TDScope);
  UConfig.SampleRate = static_cast<int32_t>(rate);
  UConfig.SampleRateDivisor = 1;
  T_TDScopeConfig& c = UConfig.TDScope;
  c.Active = 1;
  c.NrOfChannels = 2;
  c.Decimation = 1;
  c.Averages = 1;
  c.HorzScalePercent = 100;
  c.DispBufSamples = displaySize;
  c.DispPhaseRange = 360;
  for (int ch = 0; ch < 2; ++ch) {
    c.Channels[ch].ConnectTo = ch + 1;
    c.Channels[ch].ZeroDecibelValue = 100;
    c.Channels[ch].AmplMin = -100;
    c.Channels[ch].AmplMax = 100;
  }
  TDS.readPosition = 0;
  TDS.front = 0;
  TDS.triggerEvents = TDS.acquisitionErrors = 0;
  TDS.triggerState = TDS_TRIG_COLLECTING;
  TDS.statusCode = TDS_STATUS_STOPPED;
  TDS.forceTrigger = 0;
  TDS.previousTriggerValue = 0;
}

// The thread is the last member declared, so it starts after the samples, the flags and the
// counters it uses are initialised.
TdsTestWriter::TdsTestWriter(T_BigBufferRef* buffers, std::vector<float> left,
                             std::vector<float> right, double rate, int block,
                             std::chrono::microseconds period)
    : buffers_(buffers),
      left_(std::move(left)),
      right_(std::move(right)),
      rate_(rate),
      block_(block),
      period_(period),
      thread_([this] { run(); }) {}

// Waits until the whole feed is written, so the buffers must outlive the writer.
TdsTestWriter::~TdsTestWriter() { thread_.join(); }

void TdsTestWriter::run() {
  T_BigBuffer* a = buffers_[0].load();
  T_BigBuffer* b = buffers_[1].load();
  auto next = std::chrono::steady_clock::now();
  // Only whole blocks are written: 1000 frames in blocks of 480 end at 960. The right channel
  // needs at least as many frames as the left, and the block size must be positive.
  for (size_t first = 0; first + block_ <= left_.size(); first += block_) {
    T_ChunkInfo info = StressBlockInfo(static_cast<int64_t>(first), block_, rate_);
    info.FullScaleValue = 1.0;
    BigBuf_WriteSamples(a, BIGBUF_PART_FIRST, left_.data() + first, block_, &info);
    BigBuf_WriteSamples(b, BIGBUF_PART_FIRST, right_.data() + first, block_, &info);
    // Stored after both channels, so a reader of the count never sees a half-written block
    // included.
    written_.store(static_cast<int64_t>(first) + block_);
    if (period_.count() > 0) {
      // Deadlines advance from the start time, so the time spent writing does not add up as drift.
      next += period_;
      std::this_thread::sleep_until(next);
    }
  }
  done_.store(true);
}

int TdsTest_AcquireArrays(const TdsTestWriter& writer, int arrays, void (*onArray)(void*),
                          void* user) {
  int completed = 0;
  int idleAfterDone = 0;
  while (completed < arrays && idleAfterDone < 3) {
    // Read before acquiring: if the writer finished in between, an empty result could otherwise be
    // counted as idle although samples had just arrived.
    const bool finished = writer.done();
    if (TDS_Acquire() == 1) {
      ++completed;
      if (onArray != nullptr) onArray(user);
    } else if (finished) {
      ++idleAfterDone;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return completed;
}
