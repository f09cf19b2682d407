// The hum filter: the comb over several hum periods, its period tracking and status texts.
#include "analyser/dsp/filters/hum_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/common/tracked_heap.h"

namespace {

constexpr float kPowerSmoothing = 0.9999f;  // per sample, for the three probe powers
constexpr float kOutputLeak = 0.999f;       // per sample, for the leaky sums of algorithm 12
constexpr int kMaxLine = 1 << 26;           // samples; a longer line is refused
constexpr float kMinWidth = 0.1f;
constexpr float kMaxWidth = 100.0f;

// The smallest power of two >= needed (1 for needed <= 1), or 0 when it would exceed kMaxLine.
int LineLengthFor(double needed) {
  if (!(needed <= kMaxLine)) return 0;  // also a length that is not a number
  int length = 1;
  while (length < needed) length *= 2;
  return length;
}

}  // namespace

CHumFilter::CHumFilter() = default;

CHumFilter::~CHumFilter() { Stop(); }

void CHumFilter::FreeLine() {
  UTL_free(line);
  line = nullptr;
  line_len = 0;
  mask = 0;
}

void CHumFilter::Stop() {
  std::lock_guard<std::mutex> guard(lock);
  stopped = 1;
  FreeLine();
}

int CHumFilter::Init(double newFs, int trackAlgo, int newStages, double trkCycle,
                     double endStopPercent, double newSlew, double periodSeconds) {
  std::lock_guard<std::mutex> guard(lock);
  stopped = 1;
  if (!(newFs >= 1.0) || !(periodSeconds > 0.0)) return 0;
  fs = static_cast<float>(newFs);
  track_algo = trackAlgo;
  stages = newStages;
  trk_cycle = static_cast<float>(trkCycle);
  slew = static_cast<float>(newSlew);
  period_s = static_cast<float>(periodSeconds);
  ext_freq = 0;
  write_pos = 0;
  subtract = 1;
  adj = 0.0f;
  pow_lo = pow_mid = pow_hi = 0.0f;
  width = 1.0f;
  out_lo = out_mid = out_hi = 0.0f;
  cur_sumsq = cur_peak = 0.0f;
  cycle_count = 0;
  cycle_len = static_cast<int>(std::clamp(newFs * trkCycle, 0.0, 2147483647.0));
  stat_sumsq = stat_peak = 0.0f;

  const double e = endStopPercent / 100.0;
  period = static_cast<float>(periodSeconds * newFs);
  period_max = static_cast<float>((1.0 + e) * periodSeconds * newFs);
  period_min = static_cast<float>((1.0 - e) * periodSeconds * newFs);

  const int length = LineLengthFor(std::floor(stages * (static_cast<double>(period_max) + 101.0)));
  if (length != line_len) FreeLine();
  if (length <= 1) return 0;
  if (line == nullptr) {
    line =
        static_cast<float*>(UTL_NamedMalloc("HumFilt", length * static_cast<int>(sizeof(float))));
    if (line == nullptr) return 0;
    line_len = length;
    mask = length - 1;
  }
  std::memset(line, 0, sizeof(float) * line_len);
  stopped = 0;
  return 1;
}

int CHumFilter::UpdateSampleRate(double rate) {
  std::lock_guard<std::mutex> guard(lock);
  if (rate < 0.9 * fs || rate > 1.1 * fs) {
    fs = static_cast<float>(rate);
    return 1;
  }
  return 0;
}

// Mean of the line values k * delay samples back, k = 1 ... stages, each interpolated linearly
// between its two neighbours (s[0] is the sample just written).
float CHumFilter::CombAverage(double delay) const {
  float sum = 0.0f;
  for (int k = 1; k <= stages; ++k) {
    const double back = k * delay;
    const int c = static_cast<int>(back);
    const float f = static_cast<float>(back - c);
    const float s0 = line[(write_pos - c) & mask];
    const float s1 = line[(write_pos - c - 1) & mask];
    sum += s0 + f * (s1 - s0);
  }
  return sum / static_cast<float>(stages);
}

int CHumFilter::Process(const float* in, float* out, int n) {
  std::lock_guard<std::mutex> guard(lock);
  if (stopped != 0 || line == nullptr || line_len <= 0) return 0;
  const bool v11 = track_algo == HUM_TRACK_V11;
  for (int i = 0; i < n; ++i) {
    const float x = in[i];
    line[write_pos] = x;
    cur_sumsq += x * x;
    cur_peak = std::max(cur_peak, std::fabs(x));

    const float lo = CombAverage(static_cast<double>(period) - width);
    const float hi = CombAverage(static_cast<double>(period) + width);
    const float mid = CombAverage(period);
    if (v11) {  // power of the change from sample to sample
      const float dLo = lo - out_lo, dHi = hi - out_hi, dMid = mid - out_mid;
      out_lo = lo;
      out_hi = hi;
      out_mid = mid;
      pow_lo = kPowerSmoothing * pow_lo + (1.0f - kPowerSmoothing) * dLo * dLo;
      pow_hi = kPowerSmoothing * pow_hi + (1.0f - kPowerSmoothing) * dHi * dHi;
      pow_mid = kPowerSmoothing * pow_mid + (1.0f - kPowerSmoothing) * dMid * dMid;
    } else {  // power of a leaky sum
      out_lo = kOutputLeak * (out_lo + lo);
      out_hi = kOutputLeak * (out_hi + hi);
      out_mid = kOutputLeak * (out_mid + mid);
      pow_lo = kPowerSmoothing * pow_lo + (1.0f - kPowerSmoothing) * out_lo * out_lo;
      pow_hi = kPowerSmoothing * pow_hi + (1.0f - kPowerSmoothing) * out_hi * out_hi;
      pow_mid = kPowerSmoothing * pow_mid + (1.0f - kPowerSmoothing) * out_mid * out_mid;
    }
    if (track_algo != HUM_TRACK_OFF && ++cycle_count > cycle_len) EndOfCycle();
    write_pos = (write_pos + 1) & mask;
    out[i] = subtract == 1 ? x - mid : x;
  }
  return 1;
}

void CHumFilter::EndOfCycle() {
  if (pow_mid != 0.0f && ext_freq == 0) {
    const float before = period;
    if (track_algo == HUM_TRACK_V11) {
      TrackingStepV11();
    } else {
      TrackingStepOther();
    }
    if (!std::isfinite(period)) period = before;  // powers that gave no usable ratio
  }
  stat_peak = cur_peak;
  stat_sumsq = cur_sumsq;
  cur_peak = 0.0f;
  cur_sumsq = 0.0f;
  cycle_count = 0;
}

// Moves the period by a fixed step toward the stronger probe, halving the step (and adapting
// the probe width) once both probes are weaker than the centre.
void CHumFilter::TrackingStepV11() {
  const float a = pow_hi / pow_mid;
  const float b = pow_lo / pow_mid;
  const float step = 1000.0f / (stages * fs) * slew;  // ms
  adj = a > b ? step : -step;
  if (a >= 1.0f || b >= 1.0f) {
    width = 1.0f;
  } else {
    adj *= 0.5f;
    if (a < 0.7f && b < 0.7f) {
      width *= 0.5f;
    } else if (a > 0.9f && b > 0.9f) {
      width *= 2.0f;
    }
    width = std::clamp(width, kMinWidth, kMaxWidth);
  }
  period = std::clamp(period + adj * fs * 0.001f, period_min, period_max);
}

// Moves the period by a step that grows with the imbalance of the two probes.
void CHumFilter::TrackingStepOther() {
  float r = pow_hi / pow_lo;
  const float q = pow_hi * pow_lo / (pow_mid * pow_mid);
  if (r > 1.0f) {
    adj = 1.0f;
  } else {
    adj = -1.0f;
    r = 1.0f / r;
  }
  adj *= std::min(std::pow(r, 10.0f), 10.0f) * slew / stages;  // ms
  if (q < 0.5f) {
    width *= 0.5f;
  } else if (q > 0.8f) {
    width *= 2.0f;
  }
  width = std::clamp(width, kMinWidth, kMaxWidth);
  period = std::clamp(period + adj * fs * 0.001f, period_min, period_max);
}

void CHumFilter::SetHumFrequency(double f) {
  std::lock_guard<std::mutex> guard(lock);
  if (!(f >= 10.0)) return;
  const double p = fs / f;
  if (p >= period_min && p <= period_max) {
    period = static_cast<float>(p);
    ext_freq = 1;
  }
}

double CHumFilter::GetHumFrequency() {
  std::lock_guard<std::mutex> guard(lock);
  return period > 0.0f ? fs / period : 0.0;
}

const char* CHumFilter::GetStatsText() {
  std::lock_guard<std::mutex> guard(lock);
  if (track_algo != HUM_TRACK_OFF && cycle_len > 0) {
    std::snprintf(stats_text, sizeof stats_text, "peak=%.3f rms=%0.3f adj=%+.4fms", stat_peak,
                  std::sqrt(stat_sumsq / cycle_len), adj);
  }
  return stats_text;
}

const char* CHumFilter::GetTrackingText() {
  std::lock_guard<std::mutex> guard(lock);
  if (track_algo != HUM_TRACK_OFF && cycle_len > 0 && pow_mid > 0.0f && fs > 0.0f) {
    const double balance = pow_lo > 0.0f ? 100.0 * pow_hi / pow_lo - 100.0 : 0.0;
    std::snprintf(tracking_text, sizeof tracking_text, "low=%.3f high=%.3f bal=%+.2f%% wid=%.2f\n",
                  pow_lo / pow_mid, pow_hi / pow_mid, balance, width);
  }
  return tracking_text;
}

int CHumFilter::GetLineLength() {
  std::lock_guard<std::mutex> guard(lock);
  return line_len;
}
