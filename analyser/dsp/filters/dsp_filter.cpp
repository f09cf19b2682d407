#include "analyser/dsp/filters/dsp_filter.h"

#include <emmintrin.h>  // SSE2, part of every x86-64

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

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

// One biquad section s of the cascade on one value.
float RunBiquad(T_DspFilter& f, int s, float v) {
  const int j = 3 * s;
  float y = f.a[j] * v + f.state[j];
  if (y > kDirectFormLimit) y = kDirectFormLimit;
  f.state[j] = f.a[j + 1] * v + f.state[j + 1] - f.b[j + 1] * y;
  f.state[j + 1] = f.a[j + 2] * v - f.b[j + 2] * y;
  return y;
}

float RunBiquadCascade(T_DspFilter& f, float x) {
  const int sections = (f.count + 1) / 3;
  float v = x;
  for (int s = 0; s < sections; s++) v = RunBiquad(f, s, v);
  return v;
}

// The biquad cascade over a block of n >= N values with its N sections in step: in each step
// section s takes the value that section s - 1 gave in the step before, so the N recursions run
// side by side, four to a vector, instead of one after the other. Every section computes every
// value with the same operations in the same order as RunBiquad, so the results are the same to
// the bit. In the first and the last N - 1 steps not every section has a value: there the
// sections run one after the other.
template <int N>
void RunBiquadCascadeInStep(const float* in, float* out, int n, T_DspFilter& f) {
  constexpr int V = (N + 3) / 4;  // vectors; the lanes beyond N compute zeros, unused
  constexpr int K = (N - 1) / 4, L = (N - 1) % 4;  // where the last section sits
  // Start: section s takes the values 0 .. N - 2 - s; what each gives is the next one's input.
  float chain[N];
  for (int i = 0; i < N - 1; i++) chain[i] = in[i];
  for (int s = 0; s < N - 1; s++) {
    for (int i = 0; i <= N - 2 - s; i++) chain[i] = RunBiquad(f, s, chain[i]);
  }
  alignas(16) float lanes[7][4 * V] = {};  // a0 a1 a2 b1 b2 state0 state1, by section
  alignas(16) float input[4 * V] = {};     // the value each section takes in the next step
  for (int s = 0; s < N; s++) {
    const int j = 3 * s;
    lanes[0][s] = f.a[j], lanes[1][s] = f.a[j + 1], lanes[2][s] = f.a[j + 2];
    lanes[3][s] = f.b[j + 1], lanes[4][s] = f.b[j + 2];
    lanes[5][s] = f.state[j], lanes[6][s] = f.state[j + 1];
    input[s] = s == 0 ? in[N - 1] : chain[N - 1 - s];
  }
  __m128 a0[V], a1[V], a2[V], b1[V], b2[V], st0[V], st1[V], v[V], y[V];
  for (int k = 0; k < V; k++) {
    a0[k] = _mm_load_ps(lanes[0] + 4 * k), a1[k] = _mm_load_ps(lanes[1] + 4 * k);
    a2[k] = _mm_load_ps(lanes[2] + 4 * k), b1[k] = _mm_load_ps(lanes[3] + 4 * k);
    b2[k] = _mm_load_ps(lanes[4] + 4 * k), st0[k] = _mm_load_ps(lanes[5] + 4 * k);
    st1[k] = _mm_load_ps(lanes[6] + 4 * k), v[k] = _mm_load_ps(input + 4 * k);
  }
  const __m128 limit = _mm_set1_ps(kDirectFormLimit);
  for (int t = N - 1; t < n; t++) {
#pragma GCC unroll 4
    for (int k = 0; k < V; k++) {
      // min(limit, y) keeps a NaN as the scalar comparison does.
      y[k] = _mm_min_ps(limit, _mm_add_ps(_mm_mul_ps(a0[k], v[k]), st0[k]));
      st0[k] = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(a1[k], v[k]), st1[k]), _mm_mul_ps(b1[k], y[k]));
      st1[k] = _mm_sub_ps(_mm_mul_ps(a2[k], v[k]), _mm_mul_ps(b2[k], y[k]));
    }
    out[t - (N - 1)] = _mm_cvtss_f32(_mm_shuffle_ps(y[K], y[K], _MM_SHUFFLE(L, L, L, L)));
    // Each section's result becomes the next one's input: lanes move up by one.
    __m128 below = _mm_set1_ps(t + 1 < n ? in[t + 1] : 0.0f);
#pragma GCC unroll 4
    for (int k = 0; k < V; k++) {
      const __m128 edge = _mm_shuffle_ps(below, y[k], _MM_SHUFFLE(0, 0, 3, 3));
      below = y[k];
      v[k] = _mm_shuffle_ps(edge, y[k], _MM_SHUFFLE(2, 1, 2, 0));
    }
  }
  for (int k = 0; k < V; k++) {
    _mm_store_ps(lanes[5] + 4 * k, st0[k]), _mm_store_ps(lanes[6] + 4 * k, st1[k]);
    _mm_store_ps(input + 4 * k, v[k]);
  }
  for (int s = 0; s < N; s++) f.state[3 * s] = lanes[5][s], f.state[3 * s + 1] = lanes[6][s];
  // End: section s still owes the last s values; chain[d] holds the value d before the end.
  for (int s = 1; s < N; s++) {
    for (int d = s - 1; d >= 0; d--) chain[d] = RunBiquad(f, s, d == s - 1 ? input[s] : chain[d]);
  }
  for (int d = 0; d < N - 1; d++) out[n - 1 - d] = chain[d];
}

using T_BlockRunner = void (*)(const float*, float*, int, T_DspFilter&);

template <int... I>
constexpr auto InStepRunners(std::integer_sequence<int, I...>) {
  return std::array<T_BlockRunner, sizeof...(I)>{&RunBiquadCascadeInStep<I + 2>...};
}
// For 2 .. 16 sections (the bandpass prototypes have 8 and 10).
constexpr auto kInStepRunners = InStepRunners(std::make_integer_sequence<int, 15>());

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
    const int sections = (f.count + 1) / 3;
    if (sections >= 2 && sections <= 16 && n >= 2 * sections) {
      kInStepRunners[sections - 2](in, out, n, f);
    } else {
      RunSamples(in, out, n, f, RunBiquadCascade);
    }
  } else if (f.sectionLength >= 2) {
    RunSamples(in, out, n, f, RunSectionCascade);
  }
}
