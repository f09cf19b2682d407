// The time-stamp-driven resampler: block filtering in the frequency domain, the UTC
// output grid with its checks, and the output ring.
#include "analyser/dsp/rate/sinc_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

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

// The windowed input block into x[0 .. 4095].
void WindowBlock(const T_Resampler* r, const T_ResamplerChannel& channel, float* x) {
  for (int i = 0; i < RESAMPLER_BLOCK; ++i) x[i] = channel.Input[i] * r->Window[i];
}

// The oversampled block's first half := its new stretch plus the last block's tail; its
// second half becomes the tail. On the even and on the odd samples.
void OverlapAdd(T_ResamplerChannel& channel) {
  for (auto [x, tail] :
       {std::pair{channel.Even, channel.EvenTail}, std::pair{channel.Odd, channel.OddTail}}) {
    x += RESAMPLER_PHASE_HISTORY;
    for (int i = 0; i < RESAMPLER_HALF_BLOCK; ++i) x[i] += tail[i];
    std::memcpy(tail, x + RESAMPLER_HALF_BLOCK, sizeof channel.EvenTail);
  }
}

// A spectrum on separate real and imaginary arrays.
struct T_Spectrum {
  float* re;
  float* im;
};

// Bins 0 .. count-1 (mirrored: bins 0, -1, .. -(count-1), turned the other way) of z and o,
// with the weights w and the turns c + i s of the same index.
template <bool Mirrored>
void WeighBins(float* __restrict zr, float* __restrict zi, float* __restrict outRe,
               float* __restrict outIm, const float* __restrict w, const float* __restrict c,
               const float* __restrict s, int count) {
  for (int k = 0; k < count; ++k) {
    const int bin = Mirrored ? -k : k;
    const float a = w[k] * c[k], b = w[k] * s[k];
    const float x = zr[bin], y = zi[bin];
    outRe[bin] = Mirrored ? x * a + y * b : x * a - y * b;
    outIm[bin] = Mirrored ? y * a - x * b : x * b + y * a;
    zr[bin] = x * w[k];
    zi[bin] = y * w[k];
  }
}

// The low-passed spectrum X at twice the rate has 8192 bins, which are 0 from bin stop (f, at
// most 2048) up to bin 8192 - stop. Its even samples are the 4096-point inverse transform of
// E[k] = X[k] + X[k + 4096], its odd ones that of O[k] = (X[k] - X[k + 4096]) e^(i pi k/4096).
// Of each such pair of bins at most one is not 0, so E and O come straight from the 4096-point
// spectrum Z: for 0 <= k < stop, with weight w[k], E[k] = w[k] Z[k] and
// O[k] = w[k] Z[k] e^(i pi k/4096); at bin 4096 - k, E = w[k] Z[4096 - k] and
// O = w[k] Z[4096 - k] e^(-i pi k/4096). The bins between are 0. z: Z in place, o: O.
// pair: z is the whole spectrum of two channels, else bins 0 .. 2048 of a real signal's.
void EvenAndOddSpectra(const T_Resampler* r, T_Spectrum z, T_Spectrum o, const float* weights,
                       int stop, bool pair) {
  const float* c = r->HalfStepCos;
  const float* s = r->HalfStepSin;
  WeighBins<false>(z.re, z.im, o.re, o.im, weights, c, s, stop);
  int stoppedEnd = RESAMPLER_HALF_BLOCK + 1;
  if (pair) {
    const int top = RESAMPLER_BLOCK - 1;  // bin 4096 - k for k = 1 .. stop-1
    WeighBins<true>(z.re + top, z.im + top, o.re + top, o.im + top, weights + 1, c + 1, s + 1,
                    stop - 1);
    stoppedEnd = RESAMPLER_BLOCK + 1 - stop;
  }
  const size_t stopped = sizeof(float) * (stoppedEnd - stop);
  for (float* x : {z.re, z.im, o.re, o.im}) std::memset(x + stop, 0, stopped);
}

// One channel: real transform, low-pass, two inverse real transforms for the even and the
// odd samples (the second channel's arrays serve as work areas).
void FilterChannel(T_Resampler* r, int f) {
  T_ResamplerChannel& channel = r->Channel[0];
  const T_Spectrum z{channel.Even + RESAMPLER_PHASE_HISTORY,
                     r->Channel[1].Even + RESAMPLER_PHASE_HISTORY};
  const T_Spectrum o{channel.Odd + RESAMPLER_PHASE_HISTORY,
                     r->Channel[1].Odd + RESAMPLER_PHASE_HISTORY};
  WindowBlock(r, channel, z.re);
  RealFFT_Float(RESAMPLER_BLOCK, z.re, z.im);
  float weights[RESAMPLER_HALF_BLOCK];
  const int stop = LowPassWeights(r, f, weights);
  // The 4096-point inverse transforms scale by 1/4096 where the 8192-point one would take
  // 1/8192: a power of two, exact.
  for (int k = 0; k < stop; ++k) weights[k] *= 0.5f;
  EvenAndOddSpectra(r, z, o, weights, stop, false);
  InverseRealFFT_Float(RESAMPLER_BLOCK, z.re, z.im);
  InverseRealFFT_Float(RESAMPLER_BLOCK, o.re, o.im);
  OverlapAdd(channel);
}

// Both channels in one complex transform, the left block as its real part and the right as
// its imaginary part. For two real signals the low-passed spectrum of the pair at twice the
// rate is w[k] Z[k] at bin k and w[k] Z[4096 - k] at bin 8192 - k (0 < k < f), so the
// inverse transforms give the left channel in the real part and the right in the imaginary
// part: the same values as two FilterChannel calls, up to rounding, for half the passes.
void FilterPair(T_Resampler* r, int f) {
  const T_Spectrum z{r->Channel[0].Even + RESAMPLER_PHASE_HISTORY,
                     r->Channel[1].Even + RESAMPLER_PHASE_HISTORY};
  const T_Spectrum o{r->Channel[0].Odd + RESAMPLER_PHASE_HISTORY,
                     r->Channel[1].Odd + RESAMPLER_PHASE_HISTORY};
  WindowBlock(r, r->Channel[0], z.re);
  WindowBlock(r, r->Channel[1], z.im);
  ComplexFFT_Float(RESAMPLER_BLOCK, z.re, z.im);
  float weights[RESAMPLER_HALF_BLOCK];
  const int stop = LowPassWeights(r, f, weights);
  // The inverse transforms' 1/8192 goes into the weights: a power of two, so the results
  // are those of scaling afterwards, without the extra pass.
  for (int k = 0; k < stop; ++k) weights[k] *= 1.0f / RESAMPLER_OVERSAMPLED;
  EvenAndOddSpectra(r, z, o, weights, stop, true);
  // The forward transform on the exchanged arrays is the inverse one without its 1/n.
  ComplexFFT_Float(RESAMPLER_BLOCK, z.im, z.re);
  ComplexFFT_Float(RESAMPLER_BLOCK, o.im, o.re);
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
    FilterChannel(r, f);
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
  WriteOutput(r, &scan);
  r->NextOutputTime = r->OutputIndex * P;
  r->OutputDay = r->DayNumber;
  for (int c = 0; c < r->Channels; ++c) {
    T_ResamplerChannel& channel = r->Channel[c];
    for (float* x : {channel.Even, channel.Odd})
      std::memcpy(x, x + RESAMPLER_HALF_BLOCK, RESAMPLER_PHASE_HISTORY * sizeof(float));
    std::memcpy(channel.Input, channel.Input + RESAMPLER_HALF_BLOCK,
                RESAMPLER_HALF_BLOCK * sizeof(float));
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
  for (int k = 0; k < RESAMPLER_HALF_BLOCK; ++k) {
    const double angle = std::numbers::pi * k / RESAMPLER_BLOCK;
    r->HalfStepCos[k] = static_cast<float>(std::cos(angle));
    r->HalfStepSin[k] = static_cast<float>(std::sin(angle));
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
    std::memcpy(r->Channel[0].Input + r->InputCount, left + i, bytes);
    if (stereo) std::memcpy(r->Channel[1].Input + r->InputCount, right + i, bytes);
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
