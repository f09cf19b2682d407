#include "analyser/dsp/filters/dsp_filter.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kDirectFormLimit = 1e20f;  // output limit of the direct form against run-away

float RunFir(T_DspFilter& f, float x) {
  const int size = f.count + 1;
  if (f.ringIndex < 0 || f.ringIndex >= size) f.ringIndex = 0;
  f.ringIndex = f.ringIndex == 0 ? size - 1 : f.ringIndex - 1;
  f.state[f.ringIndex] = x;
  // a[k] weights the input of k samples ago, found k places after the newest one.
  const int tail = size - f.ringIndex;
  const float* newest = f.state + f.ringIndex;
  float y = 0.0f;
  for (int k = 0; k < tail; k++) y += f.a[k] * newest[k];
  for (int k = tail; k < size; k++) y += f.a[k] * f.state[k - tail];
  return y;
}

float RunDirectForm(T_DspFilter& f, float x) {
  const int order = f.count > 1 ? f.count : 1;
  float y = f.a[0] * x + f.state[0];
  if (y > kDirectFormLimit) {
    y = kDirectFormLimit;
  } else if (!(y >= -kDirectFormLimit)) {  // also catches NaN
    y = -kDirectFormLimit;
  }
  for (int k = 1; k < order; k++) f.state[k - 1] = f.state[k] + f.a[k] * x - f.b[k] * y;
  f.state[order - 1] = f.a[order] * x - f.b[order] * y;
  return y;
}

float RunBiquadCascade(T_DspFilter& f, float x) {
  const int sections = (f.count + 1) / 3;
  float v = x;
  for (int s = 0; s < sections; s++) {
    const int j = 3 * s;
    float y = f.a[j] * v + f.state[j];
    if (y > kDirectFormLimit) y = kDirectFormLimit;
    f.state[j] = f.a[j + 1] * v + f.state[j + 1] - f.b[j + 1] * y;
    f.state[j + 1] = f.a[j + 2] * v - f.b[j + 2] * y;
    v = y;
  }
  return v;
}

float RunSectionCascade(T_DspFilter& f, float x) {
  const int length = f.sectionLength;
  const int sections = (f.count + 1) / length;
  float v = x;
  for (int s = 0; s < sections; s++) {
    const int j = s * length;
    const float y = f.a[j] * v + f.state[j];
    for (int l = 1; l <= length - 2; l++) {
      f.state[j + l - 1] = f.a[j + l] * v + f.state[j + l] - f.b[j + l] * y;
    }
    f.state[j + length - 2] = f.a[j + length - 1] * v - f.b[j + length - 1] * y;
    v = y;
  }
  return v;
}

template <class Step>
void RunSamples(const float* in, float* out, int n, T_DspFilter& f, Step step) {
  for (int i = 0; i < n; i++) out[i] = step(f, in[i]);
}

}  // namespace

void FilterBlock_Reset(T_DspFilter* filter, bool clearCoefficients) {
  if (!filter) return;
  if (clearCoefficients) {
    filter->count = 0;
    filter->kind = 0;
    filter->sectionLength = 0;
    std::memset(filter->a, 0, sizeof filter->a);
    std::memset(filter->b, 0, sizeof filter->b);
  }
  std::memset(filter->state, 0, sizeof filter->state);
  filter->ringIndex = 0;
}

void FilterBlock_Float(const float* in, float* out, int n, T_DspFilter* filter) {
  T_DspFilter& f = *filter;
  if (f.count > kDspFilterMaxOrder) f.count = kDspFilterMaxOrder;
  if (f.count < 0) f.count = 0;
  if (f.kind == 0) {
    RunSamples(in, out, n, f, RunFir);
  } else if (f.sectionLength == 0) {
    RunSamples(in, out, n, f, RunDirectForm);
  } else if (f.sectionLength == 3) {
    RunSamples(in, out, n, f, RunBiquadCascade);
  } else if (f.sectionLength >= 2) {
    RunSamples(in, out, n, f, RunSectionCascade);
  }
}
