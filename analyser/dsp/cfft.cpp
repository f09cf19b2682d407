#include "analyser/dsp/cfft.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/common/debug_breakpoint.h"
#include "analyser/dsp/fft_kernels.h"
#include "analyser/dsp/fft_window.h"
#include "analyser/dsp/radix4_fft.h"

namespace {

constexpr int kMinSize = 4;
constexpr int kMaxSize = 2097152;
constexpr float kInputLimit = 1e10f;  // I/Q values beyond this are treated as garbage

float CheckedComponent(float v) {
  if (std::fabs(v) <= kInputLimit) return v;  // false for NaN too
  DEBUG_Breakpoint();
  return 0.0f;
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
  for (int i = 0; i < n; i++) {
    const double w = window[i] * scale;
    data[2 * i] = (float)(CheckedComponent(data[2 * i]) * w);
    data[2 * i + 1] = (float)(CheckedComponent(data[2 * i + 1]) * w);
  }
  FFT4_ComplexForward(2 * n, data, indexTable.get(), tables.get());
  // The engine's point e - i (mod N) is the usual forward transform at frequency i - e.
  const int bins = std::min(outCount, n), centre = bins / 2;
  for (int i = 0; i < bins; i++) {
    const int point = i <= centre ? centre - i : n + centre - i;
    const float re = data[2 * point], im = data[2 * point + 1];
    if (complexOutput) {
      out[2 * i] = re;
      out[2 * i + 1] = im;
    } else {
      PutMagnitude(i, std::sqrt((double)re * re + (double)im * im), out);
    }
  }
}

void Cfft::RealInputSpectrum(float* data, double scale, float* out, int outCount) {
  const int n = fftSize;
  for (int i = 0; i < n; i++) data[i] = (float)(window[i] * (data[i] * scale));
  FFT4_RealForward(n, data, indexTable.get(), tables.get());
  if (complexOutput) {
    // The packed layout as it is: (DC, Nyquist), then (cosine sum, sine sum) per bin.
    const long values = std::min<long>(n, 2L * std::max(outCount, 0));
    std::memcpy(out, data, sizeof(float) * values);
    return;
  }
  for (int i = 0; i < outCount && 2 * i < n; i++) {
    const double re = data[2 * i], im = data[2 * i + 1];
    PutMagnitude(i, std::sqrt(re * re + im * im), out);
  }
}

void Cfft::PutMagnitude(int bin, double magnitude, float* out) {
  if (averagingActive) {
    const double k = 1.0 / avgCount;
    currentAvgBuffer[bin] = (float)((1.0 - k) * currentAvgBuffer[bin] + k * magnitude);
    out[bin] = currentAvgBuffer[bin];
  } else {
    out[bin] = (float)magnitude;
  }
}
