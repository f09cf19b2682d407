/*
 * Turns a block of samples into a calibrated spectrum. The constructor prepares window, twiddle
 * tables and averaging buffers for one size; Transform then picks the averaging buffer and the
 * scale and hands over to the complex or the real path. Each path windows and transforms the
 * caller's data, then reads the bins into out. Averages persist between calls, so magnitudes
 * averaged into the same buffer depend on the calls before.
 */
#include "analyser/dsp/fft/cfft.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/common/debug_breakpoint.h"
#include "analyser/dsp/fft/fft_kernels.h"
#include "analyser/dsp/fft/fft_window.h"
#include "analyser/dsp/fft/radix4_fft.h"

namespace {

constexpr int kMinSize = 4;
constexpr int kMaxSize = 2097152;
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
  // For a refused size the tables stay zero and Transform uses a zero scale.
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
    // Must follow the call above: the cosines go behind the twiddles, at the offset in
    // indexTable[0], which is zero until the table is made.
    FFT4_MakeCosineTable(n / 4, indexTable.get(), tables.get() + indexTable[0]);
  }
  windowMean = MakeWindow_Float(window.get(), n, windowType);
}

Cfft::~Cfft() = default;

bool Cfft::Transform(float* data, int avgCount_, int avgBufferIndex, float gain, float* out,
                     int outCount) {
  averagingActive = false;
  currentAvgBuffer = avgBuffer[0].get();
  // The range test comes before the subscript, and buffer 1 is null unless two were asked for.
  if (avgCount_ > 1 && (avgBufferIndex == 0 || avgBufferIndex == 1) && avgBuffer[avgBufferIndex]) {
    currentAvgBuffer = avgBuffer[avgBufferIndex].get();
    averagingActive = true;
  }
  avgCount = avgCount_;

  // With 1024 points and a window mean of 0.5 the norm is 512, so gain 1 gives a scale of 2 / 512.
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
  const FftKernels& kernels = FftKernelsForThisCpu();
  const int n = fftSize;
  // Runs before the transform, where one NaN would spread to the bins; the breakpoint is hit once
  // per replaced value.
  for (int replaced = kernels.replaceBadValues(data, 2 * n); replaced > 0; replaced--)
    DEBUG_Breakpoint();
  kernels.windowIq(data, window.get(), n, scale);
  FFT4_ComplexForward(2 * n, data, indexTable.get(), tables.get());
  // The engine's point e - i (mod N) is the usual forward transform at frequency i - e.
  const int bins = std::min(outCount, n), centre = bins / 2;
  // By now data is already overwritten, though out is untouched.
  if (bins <= 0) return;
  if (complexOutput) {
    for (int i = 0; i < bins; i++) {
      // For n = 1024 and 100 bins, centre is 50: i = 0 reads point 50, i = 50 point 0 and i = 51
      // point 1023.
      const int point = i <= centre ? centre - i : n + centre - i;
      out[2 * i] = data[2 * point];
      out[2 * i + 1] = data[2 * point + 1];
    }
    return;
  }
  // Bins 0 ... e from the points e down to 0, the bins above from the points N-1 downwards.
  kernels.magnitudes(data, centre + 1, out);
  std::reverse(out, out + centre + 1);
  const int upper = bins - centre - 1;
  // For n = bins = 8 this reads points 5, 6, 7, which the reversal turns into 7, 6, 5 behind
  // points 4 to 0.
  kernels.magnitudes(data + 2 * (n - upper), upper, out + centre + 1);
  std::reverse(out + centre + 1, out + bins);
  if (averagingActive) kernels.averageInto(out, currentAvgBuffer, bins, 1.0 / avgCount);
}

void Cfft::RealInputSpectrum(float* data, double scale, float* out, int outCount) {
  const FftKernels& kernels = FftKernelsForThisCpu();
  const int n = fftSize;
  kernels.windowReal(data, window.get(), n, scale);
  FFT4_RealForward(n, data, indexTable.get(), tables.get());
  if (complexOutput) {
    // The packed layout as it is: (DC, Nyquist), then (cosine sum, sine sum) per bin.
    const long values = std::min<long>(n, 2L * std::max(outCount, 0));
    // An outCount of 100 copies 200 floats; a negative one copies nothing.
    std::memcpy(out, data, sizeof(float) * values);
    return;
  }
  // Bin 0 shows sqrt(DC^2 + Nyquist^2), as packed.
  const int bins = std::min(outCount, n / 2);
  if (bins <= 0) return;
  kernels.magnitudes(data, bins, out);
  if (averagingActive) kernels.averageInto(out, currentAvgBuffer, bins, 1.0 / avgCount);
}
