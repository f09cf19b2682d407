#include "analyser/dsp/cfft.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "analyser/common/debug_breakpoint.h"
#include "analyser/dsp/fft_kernels.h"
#include "analyser/dsp/fft_window.h"
#include "analyser/dsp/radix4_fft.h"

namespace {

constexpr int kMinSize = 4;
constexpr int kMaxSize = 2097152;
constexpr float kInputLimit = 1e10f;  // I/Q values beyond this are treated as garbage

// The per-point loops are built for AVX2 as well, chosen when the program loads.
#define CFFT_VECTOR_LOOP __attribute__((target_clones("avx2", "default")))

// Replaces the values that are not numbers or lie beyond the limit by 0 and returns how many
// there were. Compared as magnitude bits, which puts NaN above every number.
CFFT_VECTOR_LOOP int ReplaceBadValues(float* data, int count) {
  constexpr std::uint32_t kLimitBits = std::bit_cast<std::uint32_t>(kInputLimit);
  int replaced = 0;
  for (int i = 0; i < count; i++) {
    const bool bad = (std::bit_cast<std::uint32_t>(data[i]) & 0x7fffffffu) > kLimitBits;
    replaced += bad;
    data[i] = bad ? 0.0f : data[i];
  }
  return replaced;
}

CFFT_VECTOR_LOOP void WindowIq(float* data, const float* window, int n, double scale) {
  for (int i = 0; i < n; i++) {
    const double w = window[i] * scale;
    data[2 * i] = (float)(data[2 * i] * w);
    data[2 * i + 1] = (float)(data[2 * i + 1] * w);
  }
}

CFFT_VECTOR_LOOP void WindowReal(float* data, const float* window, int n, double scale) {
  for (int i = 0; i < n; i++) data[i] = (float)(window[i] * (data[i] * scale));
}

// out[k] = |point k| of the interleaved points, in double precision.
CFFT_VECTOR_LOOP void Magnitudes(const float* points, int count, float* out) {
  for (int k = 0; k < count; k++) {
    const double re = points[2 * k], im = points[2 * k + 1];
    out[k] = (float)std::sqrt(re * re + im * im);
  }
}

// avg = (1 - weight) avg + weight out, and out = avg.
CFFT_VECTOR_LOOP void AverageInto(float* out, float* avg, int count, double weight) {
  for (int k = 0; k < count; k++) {
    avg[k] = (float)((1.0 - weight) * avg[k] + weight * out[k]);
    out[k] = avg[k];
  }
}

}  // namespace

Cfft::Cfft(int fftSize_, bool complexInput_, bool complexOutput_, int windowType_,
           int avgBufferCount_)
    : averagingActive(false),
      complexInput(complexInput_),
      complexOutput(complexOutput_),
      fftSize(std::clamp(fftSize_, kMinSize, kMaxSize)),
      windowType(windowType_),
      windowMean(0),
      avgCount(1),
      avgBufferCount(std::clamp(avgBufferCount_, 0, 2)),
      currentAvgBuffer(nullptr) {
  const int n = fftSize;
  const bool usable = FftSizeAccepted(n);
  window = std::make_unique<float[]>(n);
  indexTable = std::make_unique<int[]>((int)std::ceil(std::sqrt((double)n)) + 2000);
  avgBuffer[0] = std::make_unique<float[]>(n);  // zero-filled
  if (avgBufferCount == 2) avgBuffer[1] = std::make_unique<float[]>(n);
  currentAvgBuffer = avgBuffer[0].get();
  tables = std::make_unique<double[]>(complexInput ? n : n / 2);
  if (usable && complexInput) {
    FFT4_MakeTwiddleTable(n / 2, indexTable.get(), tables.get());
  } else if (usable) {
    FFT4_MakeTwiddleTable(n / 4, indexTable.get(), tables.get());
    FFT4_MakeCosineTable(n / 4, indexTable.get(), tables.get() + indexTable[0]);
  }
  windowMean = MakeWindow_Float(window.get(), n, windowType);
}

Cfft::~Cfft() = default;

bool Cfft::Transform(float* data, int avgCount_, int avgBufferIndex, float gain, float* out,
                     int outCount) {
  averagingActive = false;
  currentAvgBuffer = avgBuffer[0].get();
  if (avgCount_ > 1 && (avgBufferIndex == 0 || avgBufferIndex == 1) && avgBuffer[avgBufferIndex]) {
    currentAvgBuffer = avgBuffer[avgBufferIndex].get();
    averagingActive = true;
  }
  avgCount = avgCount_;

  const double norm = (double)fftSize * windowMean;
  // A zero scale (also for a size the transforms refuse) gives all-zero spectra.
  const double scale = norm > 0 && FftSizeAccepted(fftSize) ? 2.0 * gain / norm : 0.0;
  if (complexInput) {
    ComplexInputSpectrum(data, scale, out, outCount);
  } else {
    RealInputSpectrum(data, scale, out, outCount);
  }
  return true;
}

void Cfft::ComplexInputSpectrum(float* data, double scale, float* out, int outCount) {
  const int n = fftSize;
  for (int replaced = ReplaceBadValues(data, 2 * n); replaced > 0; replaced--) DEBUG_Breakpoint();
  WindowIq(data, window.get(), n, scale);
  FFT4_ComplexForward(2 * n, data, indexTable.get(), tables.get());
  // The engine's point e - i (mod N) is the usual forward transform at frequency i - e.
  const int bins = std::min(outCount, n), centre = bins / 2;
  if (bins <= 0) return;
  if (complexOutput) {
    for (int i = 0; i < bins; i++) {
      const int point = i <= centre ? centre - i : n + centre - i;
      out[2 * i] = data[2 * point];
      out[2 * i + 1] = data[2 * point + 1];
    }
    return;
  }
  // Bins 0 ... e from the points e down to 0, the bins above from the points N-1 downwards.
  Magnitudes(data, centre + 1, out);
  std::reverse(out, out + centre + 1);
  const int upper = bins - centre - 1;
  Magnitudes(data + 2 * (n - upper), upper, out + centre + 1);
  std::reverse(out + centre + 1, out + bins);
  if (averagingActive) AverageInto(out, currentAvgBuffer, bins, 1.0 / avgCount);
}

void Cfft::RealInputSpectrum(float* data, double scale, float* out, int outCount) {
  const int n = fftSize;
  WindowReal(data, window.get(), n, scale);
  FFT4_RealForward(n, data, indexTable.get(), tables.get());
  if (complexOutput) {
    // The packed layout as it is: (DC, Nyquist), then (cosine sum, sine sum) per bin.
    const long values = std::min<long>(n, 2L * std::max(outCount, 0));
    std::memcpy(out, data, sizeof(float) * values);
    return;
  }
  // Bin 0 shows sqrt(DC^2 + Nyquist^2), as packed.
  const int bins = std::min(outCount, n / 2);
  if (bins <= 0) return;
  Magnitudes(data, bins, out);
  if (averagingActive) AverageInto(out, currentAvgBuffer, bins, 1.0 / avgCount);
}
