// The impulse noise blanker of the black box: average power detector, trigger, gain ramp
// and the delay line that lets the gate close before an impulse reaches the output.
#include "analyser/dsp/filters/noise_blanker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/common/tracked_heap.h"

namespace {

constexpr double kPeakInterval = 60.0;  // seconds

// Samples in t seconds at rate fs, truncated and kept within lo ... hi. The product is a float
// product, so 0.01 s at 8000 Hz are 80 samples, not 79.
int SamplesIn(float t, float fs, int lo, int hi) {
  const float n = t * fs;
  if (!(n >= lo)) return lo;  // also a time that is not a number
  return n >= hi ? hi : static_cast<int>(n);
}

// Smoothing factor of the average detector for time constant tc (negative counts as 0).
double SmoothingFactor(double tc, double dt) { return dt / (std::max(tc, 0.0) + dt); }

}  // namespace

CNoiseBlanker::~CNoiseBlanker() { FreeBuffer(); }

int CNoiseBlanker::Init(int /*unused*/, double sampleRate) {
  fs = static_cast<float>(sampleRate >= 1.0 ? sampleRate : 1.0);
  delay_pos = 0;
  ramp_pos = 0;
  hold = 0;
  ramp_time = 0.01f;
  delay_len = 0;  // a fresh (cleared) line even when its length stays
  UpdateDelayLine();
  return 1;
}

int CNoiseBlanker::SetRampTime(float seconds) {
  ramp_time = seconds;
  UpdateDelayLine();
  return 1;
}

int CNoiseBlanker::SetAvrgDetTimeConst(float seconds) {
  rise_tc = seconds;
  return 1;
}

int CNoiseBlanker::SetAvrgDetFallTimeConst(float seconds) {
  fall_tc = seconds;
  return 1;
}

int CNoiseBlanker::SetPreTriggerTime(float seconds) {
  pre_time = seconds;
  UpdateDelayLine();
  return 1;
}

int CNoiseBlanker::SetPostTriggerTime(float seconds) {
  post_time = seconds;
  return 1;
}

int CNoiseBlanker::SetTriggerLevel_dB(float dB) {
  trig_factor = static_cast<float>(std::pow(10.0, dB / 10.0));
  return 1;
}

// The line holds ramp + pre-trigger samples, so an impulse leaves it only after the closing
// ramp has brought the gain to 0.
void CNoiseBlanker::UpdateDelayLine() {
  ramp_len = SamplesIn(ramp_time, fs, 1, NOISE_BLANKER_MAX_LINE);
  pre_len = SamplesIn(pre_time, fs, 0, NOISE_BLANKER_MAX_LINE);
  const int length = std::clamp(ramp_len + pre_len, NOISE_BLANKER_MIN_LINE, NOISE_BLANKER_MAX_LINE);
  if (length != delay_len) FreeBuffer();
  if (delay == nullptr) {
    delay =
        static_cast<float*>(UTL_NamedMalloc("NoiseBlk", length * static_cast<int>(sizeof(float))));
    if (delay != nullptr) {
      std::memset(delay, 0, sizeof(float) * length);
      delay_len = length;
    }
    delay_pos = 0;
    ramp_pos = 0;
  }
}

void CNoiseBlanker::FreeBuffer() {
  UTL_free(delay);
  delay = nullptr;
  delay_len = 0;
}

int CNoiseBlanker::Process(const float* input, float* output, const T_ChunkInfo* chunkInfo) {
  if (chunkInfo == nullptr) return 0;
  full_scale.store(chunkInfo->FullScaleValue, std::memory_order_relaxed);
  const int n = static_cast<int>(chunkInfo->NrSamplePoints);
  if (delay == nullptr) {
    if (output != input && n > 0) std::memmove(output, input, sizeof(float) * n);
    return 0;
  }
  post_len = SamplesIn(post_time, fs, 0, NOISE_BLANKER_MAX_LINE);
  if (delay_pos >= delay_len) delay_pos = 0;
  ramp_pos = std::min(ramp_pos, ramp_len - 1);
  const double dt = 1.0 / fs;
  const double riseAlpha = SmoothingFactor(rise_tc, dt);
  const double fallAlpha = fall_tc > 0.0f ? SmoothingFactor(fall_tc, dt) : riseAlpha;

  double average = avrg.load(std::memory_order_relaxed);
  const double averageBefore = average;
  double peak = peak_cur.load(std::memory_order_relaxed);
  for (int i = 0; i < n; ++i) {
    const float x = input[i];
    delay[delay_pos] = x;
    if (++delay_pos >= delay_len) delay_pos = 0;

    const double p = static_cast<double>(x) * x + 1e-10;
    peak = std::max(peak, p);
    average += (p - average) * (p > average ? riseAlpha : fallAlpha);
    average -= average * 1e-30;

    if (p > average * trig_factor) {
      ramp_dir = -1;
      hold = ramp_len + pre_len + post_len;
    } else if (ramp_dir == 0) {
      if (hold > 0) --hold;
      if (hold == 0) ramp_dir = +1;
    }
    if (ramp_dir != 0) {
      ramp_pos += ramp_dir;
      if (ramp_pos <= 0) {
        ramp_pos = 0;
        ramp_dir = 0;
        gain = 0.0f;
      } else if (ramp_pos >= ramp_len) {
        ramp_pos = ramp_len - 1;
        ramp_dir = 0;
        gain = 1.0f;
      } else {
        gain = static_cast<float>(ramp_pos) / static_cast<float>(ramp_len);
      }
    }
    output[i] = delay[delay_pos] * gain;  // the oldest sample in the line
  }
  // A level set from another thread during the block wins over the block's own result.
  double expected = averageBefore;
  avrg.compare_exchange_strong(expected, average, std::memory_order_relaxed);

  double previous = std::max(peak_prev.load(std::memory_order_relaxed), peak);
  peak_time += n * dt;
  if (peak_time >= kPeakInterval) {
    peak_time -= kPeakInterval;
    previous = peak;
    peak = 0.0;
  }
  peak_prev.store(previous, std::memory_order_relaxed);
  peak_cur.store(peak, std::memory_order_relaxed);
  return 1;
}

double CNoiseBlanker::GetAverage() const { return avrg.load(std::memory_order_relaxed); }

void CNoiseBlanker::SetAverage(double value) { avrg.store(value, std::memory_order_relaxed); }

double CNoiseBlanker::GetAverage_dBfs() const {
  const double scale = full_scale.load(std::memory_order_relaxed);
  const double average = avrg.load(std::memory_order_relaxed);
  if (!(scale > 0.0) || !(average > 0.0)) return 0.0;
  return 10.0 * std::log10(average / (scale * scale));
}

void CNoiseBlanker::SetAverage_dBfs(double dB) {
  const double scale = full_scale.load(std::memory_order_relaxed);
  if (scale > 0.0) avrg.store(std::pow(10.0, dB / 10.0) * scale * scale, std::memory_order_relaxed);
}

double CNoiseBlanker::GetPeak_dBfs() const {
  const double scale = full_scale.load(std::memory_order_relaxed);
  double peak = peak_prev.load(std::memory_order_relaxed);
  if (!(peak > 0.0)) peak = peak_cur.load(std::memory_order_relaxed);
  if (!(scale > 0.0) || !(peak > 0.0)) return 0.0;
  return 10.0 * std::log10(peak / (scale * scale));
}
