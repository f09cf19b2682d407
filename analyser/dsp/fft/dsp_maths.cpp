/*
 * Computes angles, runs a complex FIR filter one sample at a time, and resamples or clears float
 * arrays in place. No function keeps state of its own: the filter's history and position live in
 * the caller's ring and index, which must be passed back unchanged for the next sample.
 */
#include "analyser/dsp/fft/dsp_maths.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr float kQuarterPi = (float)(std::numbers::pi / 4);
constexpr float kThreeQuarterPi = (float)(3 * std::numbers::pi / 4);

}  // namespace

void SoundMaths_Init() {}
void SoundMaths_Exit() {}

double SafeAtan2(double x, double y) {
  constexpr double kPi = std::numbers::pi;
  if (y > 0) {
    if (x > 0) return std::atan(y / x);
    if (x == 0) return kPi / 2;
    // atan covers only the right half plane, so points with x < 0 are shifted by pi towards the
    // sign of y: (-1, 1) gives -pi/4 + pi = 3 pi/4.
    return std::atan(y / x) + kPi;
  }
  if (y < 0) {
    if (x > 0) return std::atan(y / x);
    if (x == 0) return -kPi / 2;
    return std::atan(y / x) - kPi;
  }
  return x < 0 ? kPi : 0.0;
}

float FastAtan2f(float x, float y) {
  // The tiny offset keeps the divisions below defined at the origin, where r becomes -1 and the
  // angle pi/4 + 0.9817 - 0.1963, about pi/2.
  float ay = std::fabs(y) + 1e-30f;
  const float s = std::fabs(x) + ay;
  if (s > 1.0f) {  // keeps r's terms in range for huge inputs
    x /= s;
    y /= s;
    ay = std::fabs(y) + 1e-30f;
  }
  float r, angle;
  if (x >= 0) {
    r = (x - ay) / (x + ay);
    angle = kQuarterPi - 0.9817f * r + 0.1963f * r * r * r;
  } else {
    r = (x + ay) / (ay - x);
    angle = kThreeQuarterPi - 0.9817f * r + 0.1963f * r * r * r;
  }
  return y < 0 ? -angle : angle;
}

void ComplexFIR_Step(int n, const float* coef, T_ComplexFloat* ring, int* index,
                     T_ComplexFloat* io) {
  if (n <= 0) return;
  // The position moves downwards, so older samples follow the newest at rising indices.
  int i = *index - 1;
  if (i < 0 || i >= n) i = n - 1;
  *index = i;
  ring[i] = *io;
  float re = 0, im = 0;
  // Splitting the sum where the ring wraps avoids a modulo per term: with n = 4 and i = 3, coef[0]
  // meets ring[3] and coef[1 ... 3] meet ring[0 ... 2].
  const int tail = n - i;
  for (int k = 0; k < tail; k++) re += coef[k] * ring[i + k].re, im += coef[k] * ring[i + k].im;
  for (int k = tail; k < n; k++) {
    re += coef[k] * ring[k - tail].re;
    im += coef[k] * ring[k - tail].im;
  }
  io->re = re;
  io->im = im;
}

void ResampleArrayLinear_Float(float* p, int oldCount, int newCount) {
  if (oldCount <= 0 || newCount <= 0) return;
  const float ratio = (float)oldCount / (float)newCount;
  auto resample = [&](int b) {
    float pos = b * ratio;
    if (!(pos >= 0)) pos = 0;
    if (pos >= oldCount) pos = (float)(oldCount - 1);
    const int j = (int)pos;
    const float f = pos - j;
    const float p0 = p[j];
    const float p1 = j + 1 < oldCount ? p[j + 1] : p0;
    p[b] = (1 - f) * p0 + f * p1;
  };
  // Growing runs from the top and shrinking from the bottom, so no unread source is
  // overwritten.
  if (oldCount < newCount) {
    for (int b = newCount - 1; b >= 0; b--) resample(b);
  } else {
    for (int b = 0; b < newCount; b++) resample(b);
  }
}

void ZeroFloatArray(float* p, int n) {
  if (p && n > 0) std::memset(p, 0, sizeof(float) * n);
}
