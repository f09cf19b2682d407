// The time-stamp-driven resampler: block filtering in the frequency domain, the UTC
// output grid with its checks, and the output ring.
#include "analyser/dsp/rate/sinc_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "analyser/common/clock.h"
#include "analyser/common/debug_breakpoint.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/dsp/fft/fft_functions.h"
#include "analyser/dsp/rate/resampler_kernels.h"
#include "analyser/dsp/rate/sinc_table.h"

namespace {

constexpr long double kSecondsPerDay = 86400.0L;
// Time-stamp checks need rate and time both valid and precise.
constexpr uint32_t kLockedTiming = CHUNK_INFO_RATE_VALID | CHUNK_INFO_RATE_PRECISE |
                                   CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE;

void ClearChannels(T_Resampler* r) {
  for (T_ResamplerChannel& channel : r->Channel) std::memset(&channel, 0, sizeof channel);
}

// Deviations of the block's time stamp from where the last block ended, in input samples.
void CheckTimestamp(T_Resampler* r, long double stamp, double rate, uint32_t validityFlags) {
  if (!(r->ExpectedInputTime > stamp - 3.0L && stamp > 10.0L &&
        (validityFlags & kLockedTiming) == kLockedTiming)) {
    return;
  }
  const double e = static_cast<double>((stamp - r->ExpectedInputTime) * rate);
  const double now = static_cast<double>(stamp);
  if (std::fabs(e) > 0.0001) {
    if (now < r->DisturbanceStart || now - 61.0 > r->DisturbanceStart) r->DisturbanceStart = now;
    if (now - 60.0 > r->DisturbanceStart) r->DisturbanceStart = now - 60.0;
  }
  if (std::fabs(e) > 0.1) {
    DEBUG_Breakpoint();
    const double lasting = now - r->DisturbanceStart;
    if (lasting >= 10.0 && lasting < 100.0)
      TIM_PrintfToMessageRing(now, "Resampler: bad TS, d=%.3lf samples", e);
  }
}

// The low-pass at half the output rate, on the 4096-point spectrum whose bin f is half the
// output rate: 2 (the gain of the doubled rate) below bin f - 32, a cos^2 taper over the 32
// bins below f, 0 from f up. Bins from the input's Nyquist frequency (2048) up are the
// mirrored negative frequencies of the 4096-point transform, so they are 0 as well. Writes
// the weights of the bins below the first stopped one and returns that bin.
int LowPassWeights(const T_Resampler* r, int f, float* weights) {
  const int passEnd = std::min(f - 32, RESAMPLER_HALF_BLOCK);
  const int stopStart = std::min(f, RESAMPLER_HALF_BLOCK);
  for (int k = 0; k < passEnd; ++k) weights[k] = 2.0f;
  for (int k = f - 32; k < stopStart; ++k)
    weights[k] = 2.0f * r->Window[RESAMPLER_HALF_BLOCK + 64 * (k - (f - 32))];
  return stopStart;
}

// The window on block samples 0 .. 4095, after saving samples 2048 .. 4095 for the next.
void WindowBlock(const T_Resampler* r, T_ResamplerChannel& channel) {
  float* x = channel.Samples();
  std::memcpy(channel.SavedHalf, x + RESAMPLER_HALF_BLOCK, sizeof channel.SavedHalf);
  for (int i = 0; i < RESAMPLER_BLOCK; ++i) x[i] *= r->Window[i];
}

// Block samples 0 .. 4095 := the new stretch of the oversampled signal plus the tail of the
// last block; the rest becomes the tail.
void OverlapAdd(T_ResamplerChannel& channel) {
  float* x = channel.Samples();
  for (int i = 0; i < RESAMPLER_BLOCK; ++i) x[i] += channel.OverlapTail[i];
  std::memcpy(channel.OverlapTail, x + RESAMPLER_BLOCK, sizeof channel.OverlapTail);
}

// One channel: real transform, low-pass, inverse real transform at twice the rate.
void FilterChannel(const T_Resampler* r, T_ResamplerChannel& channel, int f) {
  float* re = channel.Samples();
  float* im = channel.BlockIm;
  WindowBlock(r, channel);
  RealFFT_Float(RESAMPLER_BLOCK, re, im);
  float weights[RESAMPLER_HALF_BLOCK];
  const int stop = LowPassWeights(r, f, weights);
  for (int k = 0; k < stop; ++k) re[k] *= weights[k], im[k] *= weights[k];
  const size_t stopped = sizeof(float) * (RESAMPLER_BLOCK + 1 - stop);
  std::memset(re + stop, 0, stopped);
  std::memset(im + stop, 0, stopped);
  InverseRealFFT_Float(RESAMPLER_OVERSAMPLED, re, im);
  OverlapAdd(channel);
}

// Both channels in one complex transform, the left block as its real part and the right as
// its imaginary part. For two real signals the low-passed spectrum of the pair at twice the
// rate is w[k] Z[k] at bin k and w[k] Z[4096 - k] at bin 8192 - k (0 < k < f), so the
// inverse transform gives the left channel in the real part and the right in the imaginary
// part: the same values as two FilterChannel calls, up to rounding, for half the passes.
void FilterPair(T_Resampler* r, int f) {
  float* re = r->Channel[0].Samples();
  float* im = r->Channel[1].Samples();
  WindowBlock(r, r->Channel[0]);
  WindowBlock(r, r->Channel[1]);
  ComplexFFT_Float(RESAMPLER_BLOCK, re, im);
  float weights[RESAMPLER_HALF_BLOCK];
  const int stop = LowPassWeights(r, f, weights);
  // The inverse transform's 1/8192 goes into the weights: a power of two, so the results
  // are those of scaling afterwards, without the extra pass.
  for (int k = 0; k < stop; ++k) weights[k] *= 1.0f / RESAMPLER_OVERSAMPLED;
  // The negative frequencies first: they are read from bins above 2048, which the zeros
  // overwrite next.
  for (int k = 1; k < stop; ++k) {
    re[RESAMPLER_OVERSAMPLED - k] = weights[k] * re[RESAMPLER_BLOCK - k];
    im[RESAMPLER_OVERSAMPLED - k] = weights[k] * im[RESAMPLER_BLOCK - k];
  }
  for (int k = 0; k < stop; ++k) re[k] *= weights[k], im[k] *= weights[k];
  const size_t stopped = sizeof(float) * (RESAMPLER_OVERSAMPLED + 1 - 2 * stop);
  std::memset(re + stop, 0, stopped);
  std::memset(im + stop, 0, stopped);
  // The forward transform on the exchanged arrays is the inverse one without its 1/n.
  ComplexFFT_Float(RESAMPLER_OVERSAMPLED, im, re);
  OverlapAdd(r->Channel[0]);
  OverlapAdd(r->Channel[1]);
}

// Writes the block's output points into the ring, in runs up to the ring's end. A full
// ring gives way: the oldest unread points are dropped (and counted), so the ring never
// looks empty; one place always stays free.
void WriteOutput(T_Resampler* r, T_OutputScan* scan) {
  const int c = r->Channels;
  int buffered = r->WritePos - r->ReadPos;
  if (buffered < 0) buffered += r->RingLength;
  buffered /= c;
  int written = 0;
  const ResamplerInterpolation interpolate = ResamplerInterpolationForThisCpu();
  while (scan->L < RESAMPLER_BLOCK && r->Gate.StillOpen()) {
    const int room = std::min((r->RingLength - r->WritePos) / c, 256);
    const int run = interpolate(r, scan, room, r->Ring + r->WritePos);
    written += run;
    r->WritePos += run * c;
    if (r->WritePos >= r->RingLength) r->WritePos = 0;
  }
  const int capacity = r->RingLength / c - 1;
  if (buffered + written > capacity) {
    DEBUG_Breakpoint();
    r->OutputOverflows.fetch_add(buffered + written - capacity, std::memory_order_relaxed);
    r->ReadPos = r->WritePos + c < r->RingLength ? r->WritePos + c : 0;
  }
  r->OutputIndex += written;
}

// t: time (seconds of the day) of block sample 4095; T: input sample period.
void ProcessBlock(T_Resampler* r, long double t, long double T) {
  const long double P = r->OutputPeriod;
  const long double v = T / 2.0L;      // spacing of the oversampled signal
  const long double u = 2.0L * P / T;  // output period in oversampled samples
  const long double w = t - (RESAMPLER_BLOCK - 1) * T;
  const int f = static_cast<int>(RESAMPLER_HALF_BLOCK * T / P);
  if (r->Channels == 2) {
    FilterPair(r, f);
  } else {
    FilterChannel(r, r->Channel[0], f);
  }

  const long double H = w - 24.0L * v;  // time of oversampled sample -24
  if (r->DayNumber != r->OutputDay) {
    // A new UTC day: the next output instant, counted from the new midnight, continues on
    // the first grid point of the new day at or after it, so no point is lost or repeated.
    const long double next = r->OutputIndex * P - (r->DayNumber - r->OutputDay) * kSecondsPerDay;
    r->OutputIndex = static_cast<int64_t>(std::ceil(next / P - 1e-3L));
  }
  long double lead = (r->OutputIndex * P - H) / v;
  if (lead < -1.5L || lead > u + 0.5L) {
    r->OutputIndex = static_cast<int64_t>(H / P + 0.5L);
    lead = (r->OutputIndex * P - H) / v;
  }
  T_OutputScan scan = OutputScan_Start(static_cast<double>(lead), static_cast<double>(P / v));
  ResamplerSplitPhases(r);
  WriteOutput(r, &scan);
  r->NextOutputTime = r->OutputIndex * P;
  r->OutputDay = r->DayNumber;
  for (int c = 0; c < r->Channels; ++c) {
    T_ResamplerChannel& channel = r->Channel[c];
    float* x = channel.Samples();
    std::memcpy(channel.Block, x + RESAMPLER_BLOCK - RESAMPLER_HISTORY,
                RESAMPLER_HISTORY * sizeof(float));
    std::memcpy(x, channel.SavedHalf, sizeof channel.SavedHalf);
  }
  r->InputCount = RESAMPLER_HALF_BLOCK;
}

// count points of c channel values from the ring into the left and right arrays (each may
// be null).
void CopyPoints(const float* ring, int c, int count, float* left, float* right) {
  if (c == 1) {
    if (left != nullptr) std::memcpy(left, ring, sizeof(float) * count);
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (left != nullptr) left[i] = ring[2 * i];
    if (right != nullptr) right[i] = ring[2 * i + 1];
  }
}

bool RatioSupported(const T_Resampler* r, double inputRate) {
  if (!(inputRate > 0.0) || !std::isfinite(inputRate)) return false;
  const double ratio = 1.0 / static_cast<double>(r->OutputPeriod * inputRate);
  return ratio >= RESAMPLER_MIN_RATIO && ratio <= RESAMPLER_MAX_RATIO;
}

}  // namespace

void Resampler_Init(T_Resampler* r, double outputRate, int channels, int ringSizePoints) {
  if (r == nullptr) return;
  r->Gate.Close();
  SincTable_Init();
  r->OutputIndex = 0;
  r->OutputTotal = 0;
  r->ExpectedInputTime = 0.0L;
  r->OutputPeriod = 1.0L / outputRate;
  if (r->Magic.load() == RESAMPLER_MAGIC) {
    r->Magic.store(0);
    r->RingLength = 0;
    UTL_free(r->Ring);
    r->Ring = nullptr;
  }
  if (ringSizePoints <= 0 || !(outputRate > 0.0)) return;
  r->Channels = std::clamp(channels, 1, 2);
  r->RingLength = 2 * ringSizePoints + RESAMPLER_OVERSAMPLED;
  r->Ring = static_cast<float*>(
      UTL_NamedMalloc("TResamp", static_cast<int>(r->Channels * r->RingLength * sizeof(float))));
  if (r->Ring == nullptr) {
    r->RingLength = 0;
    return;
  }
  r->Magic.store(RESAMPLER_MAGIC);
  ClearChannels(r);
  // Positions from an earlier set-up may not suit this ring: with one channel the write
  // position can be odd, and a stereo ring then never fills its last place (the writer spun).
  r->WritePos = 0;
  r->ReadPos = 0;
  r->InputCount = 0;
  for (int i = 0; i < RESAMPLER_BLOCK; ++i) {
    const double s = std::sin((i + 0.5) * std::numbers::pi / RESAMPLER_BLOCK);
    r->Window[i] = static_cast<float>(s * s);
  }
  r->Gate.Open();
}

bool Resampler_IsValid(T_Resampler* r) {
  return r != nullptr && r->Magic.load() == RESAMPLER_MAGIC;
}

int Resampler_ProcessTimestamped(T_Resampler* r, const float* left, const float* right,
                                 const T_ChunkInfo* chunkInfo) {
  if (r == nullptr || chunkInfo == nullptr) return 0;
  CUsageGate::Pass pass(r->Gate);
  if (!pass.Open() || r->Ring == nullptr) return 0;
  const double rate = chunkInfo->PrecSamplingRate;
  if (!RatioSupported(r, rate)) return 0;
  r->InputRate = rate;
  const long double T = 1.0L / rate;
  const long double stamp = chunkInfo->UnixDateAndTime;
  const long double t = std::fmod(stamp, kSecondsPerDay);  // of input sample 0
  r->DayNumber = static_cast<int>(stamp / kSecondsPerDay);
  CheckTimestamp(r, stamp, rate, chunkInfo->ValidityFlags);
  const int n = static_cast<int>(chunkInfo->NrSamplePoints);
  r->ExpectedInputTime = stamp + n / static_cast<long double>(rate);
  const bool stereo = right != nullptr && r->Channels == 2;
  for (int i = 0; i < n && r->Gate.StillOpen();) {
    const int run = std::min(n - i, RESAMPLER_BLOCK - r->InputCount);
    const size_t bytes = sizeof(float) * run;
    std::memcpy(r->Channel[0].Samples() + r->InputCount, left + i, bytes);
    if (stereo) std::memcpy(r->Channel[1].Samples() + r->InputCount, right + i, bytes);
    r->InputCount += run;
    i += run;
    if (r->InputCount >= RESAMPLER_BLOCK) ProcessBlock(r, t + (i - 1) * T, T);
  }
  return 1;
}

int Resampler_ReadSamples(T_Resampler* r, float* left, float* right, int count,
                          T_ChunkInfo* chunkInfo) {
  if (r == nullptr || chunkInfo == nullptr) return 0;
  CUsageGate::Pass pass(r->Gate);
  if (!pass.Open() || r->Ring == nullptr) return 0;
  if (count > chunkInfo->MaxSamplePoints) {
    DEBUG_Breakpoint();
    count = chunkInfo->MaxSamplePoints;
  }
  if (r->ReadPos >= r->RingLength) r->ReadPos = 0;
  if (r->WritePos >= r->RingLength) r->WritePos = 0;
  int buffered = r->WritePos - r->ReadPos;
  if (buffered < 0) buffered += r->RingLength;
  if (r->Channels > 1) buffered /= r->Channels;
  const long double P = r->OutputPeriod;
  chunkInfo->UnixDateAndTime = r->NextOutputTime - buffered * P + r->OutputDay * kSecondsPerDay;
  int read = 0;
  while (read < count && r->ReadPos != r->WritePos && r->Gate.StillOpen()) {
    const int c = r->Channels;
    const int end = r->WritePos > r->ReadPos ? r->WritePos : r->RingLength;
    const int run = std::min(count - read, (end - r->ReadPos) / c);
    CopyPoints(r->Ring + r->ReadPos, c, run, left != nullptr ? left + read : nullptr,
               right != nullptr && c == 2 ? right + read : nullptr);
    read += run;
    r->ReadPos += run * c;
    if (r->ReadPos >= r->RingLength) r->ReadPos = 0;
  }
  chunkInfo->NrSamplePoints = static_cast<uint32_t>(read);
  chunkInfo->SampleIndex = r->OutputTotal;
  r->OutputTotal += read;
  if (P > 0.0L) chunkInfo->PrecSamplingRate = static_cast<double>(1.0L / P);
  return read;
}

double Resampler_GetRatio(T_Resampler* r) {
  return Resampler_IsValid(r) ? static_cast<double>(r->InputRate * r->OutputPeriod) : 0.0;
}

double Resampler_GetOutputRate(T_Resampler* r) {
  return Resampler_IsValid(r) ? static_cast<double>(1.0L / r->OutputPeriod) : 0.0;
}

int64_t Resampler_GetOverflowCount(T_Resampler* r) {
  return r != nullptr ? r->OutputOverflows.load(std::memory_order_relaxed) : 0;
}

void Resampler_Free(T_Resampler* r) {
  if (!Resampler_IsValid(r) || r->Ring == nullptr) return;
  r->Gate.Close();
  r->Magic.store(0);
  r->RingLength = 0;
  UTL_free(r->Ring);
  r->Ring = nullptr;
}
