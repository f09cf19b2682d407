// CFftFilter: Process, the steps of one block and the spectral helpers.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "analyser/common/clock.h"
#include "analyser/common/floor_division.h"
#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fft/fft_functions.h"

// ---- Process ------------------------------------------------------------------------------

void CFftFilter::Bypass(const float* in, const float* inQ, float* out, float* outQ, int n) const {
  if (in != nullptr && out != nullptr && in != out) std::memmove(out, in, sizeof(float) * n);
  if (outQ == nullptr) return;
  if (inQ == nullptr)
    std::memset(outQ, 0, sizeof(float) * n);
  else if (inQ != outQ)
    std::memmove(outQ, inQ, sizeof(float) * n);
}

// The record of the output, which lags the input by N samples: the description in force at
// input index `lagIndex`; t is the time that index had when the ring does not know it.
void CFftFilter::DescribeOutput(T_ChunkInfo* ci, int64_t lagIndex, long double t, double r0) const {
  const uint32_t count = ci->NrSamplePoints;
  if (!ChunkInfoRing_Find(&ChunkRing, ci, lagIndex)) {
    ci->UnixDateAndTime = t;
    ci->SampleIndex = lagIndex;
  }
  ci->NrSamplePoints = count;
  const bool rateJumped = ci->PrecSamplingRate < 0.9 * r0 || ci->PrecSamplingRate > 1.1 * r0;
  const uint32_t timeFlags = CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE;
  if (rateJumped && (ci->ValidityFlags & timeFlags) == timeFlags) {
    ci->UnixDateAndTime = t;
    ci->PrecSamplingRate = r0;
  }
}

int CFftFilter::Process(const float* in, const float* inQ, float* out, float* outQ,
                        T_ChunkInfo* ci) {
  if (ci == nullptr || in == nullptr || out == nullptr) return 0;
  const double r0 = ci->PrecSamplingRate;
  if (!(r0 >= 1.0)) return 0;
  if (ci->FullScaleValue > 0.0) Gain = static_cast<float>(ci->FullScaleValue);
  if (ci->NrSamplePoints == 0 || ci->NrSamplePoints > static_cast<uint32_t>(INT_MAX)) return 0;
  if (Busy.exchange(1) != 0) return 0;  // a second entry
  const int n = static_cast<int>(ci->NrSamplePoints);

  std::lock_guard<std::mutex> guard(Lock);
  ComplexInput = inQ != nullptr;
  ComplexOutput = outQ != nullptr;
  if (PluginOk) UpdatePluginInfoLocked();
  const int N = FftSize;
  if (!Running || N <= 0 || !FrameReady()) {
    Bypass(in, inQ, out, outQ, n);
    Busy = 0;
    return 0;
  }

  BlockDuration = N / r0;
  const long double t0 = ci->UnixDateAndTime;
  const long double dt = 1.0L / r0;
  const int64_t inIndex = ci->SampleIndex;
  ChunkInfoRing_Store(&ChunkRing, ci, BlockDuration);
  if (PluginOk) Plugin.AuxValue = ci->AuxValue2;

  float* const Re = Arrays.Re;
  float* const Im = Arrays.Im;
  const int H = HalfSize;
  const int D = EffectiveDecimation();
  int i = std::max(static_cast<int>(FillIndex), 0);
  int delivered = 0;
  int firstDelivered = -1;
  for (int k = 0; k < n; ++k) {
    if (i >= H) {
      RunBlock(t0 + k * dt, dt);  // the time of input sample k
      i = 0;
    }
    // The input sample is read before an output sample is written, so in may be out.
    Re[H + i] = in[k];
    if (inQ != nullptr) Im[H + i] = inQ[k];
    if (D == 1) {
      out[k] = Re[i];
      if (outQ != nullptr) outQ[k] = Im[i];
    } else if (i % D == 0) {
      if (firstDelivered < 0) firstDelivered = k;
      out[delivered] = Re[i / D];
      if (outQ != nullptr) outQ[delivered] = Im[i / D];
      ++delivered;
    }
    ++i;
  }
  FillIndex = i;

  if (D == 1) {
    DescribeOutput(ci, inIndex - N, t0 - BlockDuration, r0);
  } else {
    std::fill(out + delivered, out + n, 0.0f);
    if (outQ != nullptr) std::fill(outQ + delivered, outQ + n, 0.0f);
    const int first = firstDelivered < 0 ? 0 : firstDelivered;
    const int64_t lagIndex = inIndex + first - N;
    DescribeOutput(ci, lagIndex, t0 + first * dt - BlockDuration, r0);
    ci->NrSamplePoints = static_cast<uint32_t>(delivered);
    ci->PrecSamplingRate /= D;
    ci->SampleIndex = FloorDiv(lagIndex, D);
  }
  if ((Options & FFTFILT_OPT_IQ_OUTPUT) && ComplexOutput)
    ci->ProcessingFlags |= CHUNK_INFO_COMPLEX;
  else
    ci->ProcessingFlags &= ~CHUNK_INFO_COMPLEX;
  Busy = 0;
  return 1;
}

// ---- one block ----------------------------------------------------------------------------

void CFftFilter::RunBlock(long double t, long double dt) {
  const int N = FftSize;
  const int H = HalfSize;
  float* const Re = Arrays.Re;
  float* const Im = Arrays.Im;
  const bool complexIn = ComplexInput;
  const int options = Options;
  const int K = (complexIn || ComplexOutput) ? N : H + 1;

  ++BlockCounter;
  if (PluginOk) {
    // The time of the first sample of the newest half-frame.
    const long double tb = t - H * dt;
    const long double seconds = std::floor(tb);
    Plugin.BlockCounter = BlockCounter;
    Plugin.TimeSec = static_cast<int32_t>(seconds);
    Plugin.TimeNanosec = static_cast<int32_t>((tb - seconds) * 1e9L);
  }
  PluginTimeDomainBefore();

  // The frame: the previous half-frame of input, then the current one.
  for (int j = 0; j < H; ++j) {
    Re[j] = Arrays.OverlapRe[j];
    Arrays.OverlapRe[j] = Re[H + j];
  }
  if (complexIn) {
    for (int j = 0; j < H; ++j) {
      Im[j] = Arrays.OverlapIm[j];
      Arrays.OverlapIm[j] = Im[H + j];
    }
  }
  if (!(options & FFTFILT_OPT_WINDOW_ON_OUTPUT)) {
    const float* w = Arrays.Window;
    for (int j = 0; j < N; ++j) Re[j] *= w[j];
    if (complexIn)
      for (int j = 0; j < N; ++j) Im[j] *= w[j];
  }

  int64_t stopwatch = 0;
  TIM_StartStopwatch(&stopwatch);
  ForwardTransform(K);
  double seconds = TIM_ReadStopwatch_sec(&stopwatch);
  SpectralSteps(K);
  TIM_StartStopwatch(&stopwatch);
  const int M = InverseTransform();
  seconds += TIM_ReadStopwatch_sec(&stopwatch);
  LastProcessingTime.store(seconds, std::memory_order_relaxed);

  if (options & FFTFILT_OPT_WINDOW_ON_OUTPUT) {
    const int stride = N / M;  // the window over M points
    for (int j = 0; j < M; ++j) Re[j] *= Arrays.Window[j * stride];
    if (ComplexOutput)
      for (int j = 0; j < M; ++j) Im[j] *= Arrays.Window[j * stride];
  }
  OverlapAdd(M);
  PluginTimeDomainAfter(M / 2);
}

void CFftFilter::ForwardTransform(int K) {
  const int N = FftSize;
  const int H = HalfSize;
  float* const Re = Arrays.Re;
  float* const Im = Arrays.Im;
  if (ComplexInput) {
    ComplexFFT_Float(N, Re, Im);
    SwapHalves2_Float(N, Re, Im);  // bin 0 = -fs/2, bin N/2 = 0 Hz
    return;
  }
  RealFFT_Float(N, Re, Im);
  if (K == N) {
    // Complex output of a real input: the positive frequencies go up to their centred places.
    for (int j = 0; j < H; ++j) {
      Re[H + j] = Re[j];
      Re[j] = 0.0f;
      Im[H + j] = Im[j];
      Im[j] = 0.0f;
    }
  }
}

void CFftFilter::SpectralSteps(int K) {
  float* const Re = Arrays.Re;
  float* const Im = Arrays.Im;
  const int options = Options;
  const float gain = Gain;
  if (InputSpectrumHook != nullptr) InputSpectrumHook(Re, Im, K, gain);
  PluginSpectrum(FFP_CALL_FIRST, K);
  for (const T_FftFilterSpecialRange& r : SpecialRanges) {
    switch (r.Type & 0xF) {
      case FFTFILT_RANGE_SHIFTER:
        ShiftBinsStep(K, FreqToBin(r.F1Hz), FreqToBin(r.F2Hz), FreqDiffToBins(r.P[0]),
                      static_cast<float>(r.P[1]), static_cast<float>(r.P[2]),
                      static_cast<float>(r.P[3]));
        break;
      case FFTFILT_RANGE_AMPLIFIER:
        GainRamp(K, FreqToBin(r.F1Hz), FreqToBin(r.F2Hz), static_cast<float>(r.P[0]),
                 static_cast<float>(r.P[1]));
        break;
      default:
        break;
    }
  }
  if (ShiftBins != 0 && !(options & FFTFILT_OPT_SHIFT_AFTER))
    ShiftBinsStep(K, 0, K - 1, -ShiftBins, 1, 0, 0);
  if ((options & FFTFILT_OPT_INVERT) && InvertFromHz != InvertToHz) InvertSpectrum(K);
  if ((options & FFTFILT_OPT_LIMITER) && LimiterCurve != nullptr) ApplyLimiter(K);
  if ((options & FFTFILT_OPT_AUTO_NOTCH) && Arrays.NotchAvgPower && Arrays.NotchThreshold &&
      Arrays.NotchPower)
    ApplyAutoNotch(K);
  if (options & FFTFILT_OPT_DENOISER) ApplyDenoiser(K);

  // The response: a complex gain per bin. A short response of an I/Q output starts at 0 Hz.
  int start = 0;
  int end = K;
  if (ResponseLength < K) {
    end = ResponseLength;
    if (options & FFTFILT_OPT_IQ_OUTPUT) {
      start = K / 2;
      end = std::min(K, K / 2 + ResponseLength);
    }
  }
  const float* R = Arrays.ResponseRe - start;
  const float* I = Arrays.ResponseIm - start;
  for (int b = start; b < end; ++b) {
    const float re = Re[b];
    const float im = Im[b];
    Re[b] = re * R[b] - im * I[b];
    Im[b] = re * I[b] + im * R[b];
  }

  if (ShiftBins != 0 && (options & FFTFILT_OPT_SHIFT_AFTER))
    ShiftBinsStep(K, 0, K - 1, ShiftBins, 1, 0, 0);
  if (ComplexOutput && (options & FFTFILT_OPT_REJECT_NEGATIVE)) {
    std::fill(Re, Re + FftSize / 2, 0.0f);
    std::fill(Im, Im + FftSize / 2, 0.0f);
  }
  PluginSpectrum(FFP_CALL_LAST, K);
  if (OutputSpectrumHook != nullptr) OutputSpectrumHook(Re, Im, K, gain);
}

// The inverse transform of the frame, or with decimation of the M = N / D bins around 0 Hz,
// leaving M output values at the front of the frame. Gives M.
int CFftFilter::InverseTransform() {
  const int N = FftSize;
  const int H = HalfSize;
  const int D = EffectiveDecimation();
  const int M = N / D;
  float* const Re = Arrays.Re;
  float* const Im = Arrays.Im;
  // An M-point inverse of bins from an N-point transform gives D times the amplitude.
  const float scale = 1.0f / static_cast<float>(D);
  if (ComplexOutput) {
    if (D == 1) {
      SwapHalves2_Float(N, Re, Im);
    } else {
      // Centred bin H + f is frequency f; the M-point transform wants f >= 0 at f and f < 0 at
      // M + f. The two moves never overwrite bins they still need.
      for (int p = 0; p < M / 2; ++p) {
        Re[p] = Re[H + p];
        Im[p] = Im[H + p];
      }
      for (int p = M / 2; p < M; ++p) {
        Re[p] = Re[H + p - M];
        Im[p] = Im[H + p - M];
      }
    }
    InverseComplexFFT_Float(M, Re, Im);
    // The Q output carries the negated imaginary part.
    for (int j = 0; j < M; ++j) {
      Re[j] *= scale;
      Im[j] *= -scale;
    }
    return M;
  }
  if (ComplexInput) {
    // Real output of complex data: the positive half comes down; 0 Hz, now at bin 0, must not
    // also stand at the Nyquist bin.
    for (int j = 0; j < H; ++j) {
      Re[j] = Re[H + j];
      Im[j] = Im[H + j];
    }
    Re[H] = Im[H] = 0.0f;
  }
  // A real signal has real DC and Nyquist bins.
  Im[0] = 0.0f;
  Im[M / 2] = 0.0f;
  InverseRealFFT_Float(M, Re, Im);
  if (D > 1)
    for (int j = 0; j < M; ++j) Re[j] *= scale;
  return M;
}

void CFftFilter::OverlapAdd(int M) {
  const int H = HalfSize;
  const int h = M / 2;
  auto add = [&](float* y, float* tail) {
    for (int j = h; j < M; ++j) {
      y[j - h] += tail[j - h];
      tail[j - h] = y[j];
    }
  };
  add(Arrays.Re, Arrays.OverlapRe + H);
  if (ComplexOutput) add(Arrays.Im, Arrays.OverlapIm + H);
}

// ---- spectral helpers -----------------------------------------------------------------------

void CFftFilter::ShiftBinsStep(int K, int first, int last, int shift, float moved, float source,
                               float dest) {
  if (K <= 1) return;
  first = std::clamp(first, 0, K - 1);
  last = std::clamp(last, 0, K - 1);
  if (first > last) std::swap(first, last);
  const int m = shift < 0 ? -shift : shift;
  // A shift by an odd number of bins turns the phase by pi from one hop to the next.
  if ((m & 1) && (BlockCounter & 1)) moved = -moved;
  float* const Re = Arrays.Re;
  float* const Im = Arrays.Im;
  auto move = [&](int b, int d) {
    if (d > 0 && d < K) {
      Re[d] = dest * Re[d] + moved * Re[b];
      Im[d] = dest * Im[d] + moved * Im[b];
    }
    Re[b] *= source;
    Im[b] *= source;
  };
  if (shift <= 0) {
    for (int b = first; b <= last; ++b) move(b, b - m);
  } else {
    for (int b = last; b >= first; --b) move(b, b + m);
  }
}

void CFftFilter::GainRamp(int K, int first, int last, float g1, float g2) {
  if (K < 2) return;
  first = std::clamp(first, 0, K - 1);
  last = std::clamp(last, 0, K - 1);
  if (first > last) std::swap(first, last);
  for (int b = first; b <= last; ++b) {
    const float x =
        last == first ? 0.5f : static_cast<float>(b - first) / static_cast<float>(last - first);
    const float g = (1.0f - x) * g1 + x * g2;
    Arrays.Re[b] *= g;
    Arrays.Im[b] *= g;
  }
}

void CFftFilter::InvertSpectrum(int K) {
  const int lo = std::clamp(FreqToBin(InvertFromHz), 0, K - 1);
  const int hi = std::clamp(FreqToBin(InvertToHz), 0, K - 1);
  if (lo > hi) return;
  float sRe = 1.0f;
  float sIm = -1.0f;
  if (((hi - lo) & 1) && (BlockCounter & 1)) {
    sRe = -1.0f;
    sIm = 1.0f;
  }
  float* const Re = Arrays.Re;
  float* const Im = Arrays.Im;
  for (int a = lo, b = hi; b >= a; ++a, --b) {
    const float reA = Re[a], imA = Im[a];
    Re[a] = sRe * Re[b];
    Im[a] = sIm * Im[b];
    Re[b] = sRe * reA;
    Im[b] = sIm * imA;
  }
}
