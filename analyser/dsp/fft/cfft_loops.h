// The per-point loops of the FFT object Cfft (input check, windowing, magnitudes, averaging),
// built with the FFT kernels for each instruction set. Internal to the FFT sources.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kCfftInputLimit = 1e10f;  // I/Q values beyond this are treated as garbage

// Replaces the values that are not numbers or lie beyond the limit by 0 and returns how many
// there were. Compared as magnitude bits, which puts NaN above every number.
inline int ReplaceBadValues(float* data, int count) {
  constexpr std::uint32_t kLimitBits = std::bit_cast<std::uint32_t>(kCfftInputLimit);
  int replaced = 0;
  for (int i = 0; i < count; i++) {
    const bool bad = (std::bit_cast<std::uint32_t>(data[i]) & 0x7fffffffu) > kLimitBits;
    replaced += bad;
    data[i] = bad ? 0.0f : data[i];
  }
  return replaced;
}

inline void WindowIq(float* data, const float* window, int n, double scale) {
  for (int i = 0; i < n; i++) {
    const double w = window[i] * scale;
    data[2 * i] = (float)(data[2 * i] * w);
    data[2 * i + 1] = (float)(data[2 * i + 1] * w);
  }
}

inline void WindowReal(float* data, const float* window, int n, double scale) {
  for (int i = 0; i < n; i++) data[i] = (float)(window[i] * (data[i] * scale));
}

// out[k] = |point k| of the interleaved points, in double precision.
inline void Magnitudes(const float* points, int count, float* out) {
  for (int k = 0; k < count; k++) {
    const double re = points[2 * k], im = points[2 * k + 1];
    out[k] = (float)std::sqrt(re * re + im * im);
  }
}

// avg = (1 - weight) avg + weight out, and out = avg.
inline void AverageInto(float* out, float* avg, int count, double weight) {
  for (int k = 0; k < count; k++) {
    avg[k] = (float)((1.0 - weight) * avg[k] + weight * out[k]);
    out[k] = avg[k];
  }
}

}  // namespace
