// The Goertzel filter bank: set-up, the windowed recursion over segments of the input and the
// bin values at each block end.
#include "analyser/dsp/filters/goertzel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "analyser/dsp/rate/nco.h"

namespace {

// The recursion s0 = coef * s1 - s2 + x over `samples` inputs for G neighbouring filters at
// once: the filters' states stay in registers for the whole segment, and the G independent
// chains hide the latency of each one (x - s2 does not wait for the previous step). kImag
// selects the state of the imaginary part.
template <bool kImag, int G>
[[gnu::always_inline]] inline void RecurseGroup(T_GoertzelFilter* f, const double* x, int samples) {
  double c[G], a[G], b[G];
  for (int j = 0; j < G; ++j) {
    c[j] = f[j].coef;
    a[j] = kImag ? f[j].s1q : f[j].s1;
    b[j] = kImag ? f[j].s2q : f[j].s2;
  }
  for (int t = 0; t < samples; ++t) {
    const double v = x[t];
#pragma GCC unroll 8
    for (int j = 0; j < G; ++j) {
      const double s0 = c[j] * a[j] + (v - b[j]);
      b[j] = a[j];
      a[j] = s0;
    }
  }
  for (int j = 0; j < G; ++j) {
    (kImag ? f[j].s1q : f[j].s1) = a[j];
    (kImag ? f[j].s2q : f[j].s2) = b[j];
  }
}

template <bool kImag>
[[gnu::always_inline]] inline void RecurseAll(T_GoertzelFilter* f, int count, const double* x,
                                              int samples) {
  constexpr int kGroup = 8;
  int i = 0;
  for (; i + kGroup <= count; i += kGroup) RecurseGroup<kImag, kGroup>(f + i, x, samples);
  for (; i < count; ++i) RecurseGroup<kImag, 1>(f + i, x, samples);
}

// The recursion over all filters, built for the baseline and for AVX2 with FMA, where the
// groups run in vector registers at about four times the speed; chosen once, on first use.
typedef void (*T_Recursion)(T_GoertzelFilter* f, int count, const double* x, int samples);

void RecurseReal(T_GoertzelFilter* f, int count, const double* x, int samples) {
  RecurseAll<false>(f, count, x, samples);
}
void RecurseImag(T_GoertzelFilter* f, int count, const double* x, int samples) {
  RecurseAll<true>(f, count, x, samples);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2,fma"))) void RecurseRealAvx2(T_GoertzelFilter* f, int count,
                                                         const double* x, int samples) {
  RecurseAll<false>(f, count, x, samples);
}
__attribute__((target("avx2,fma"))) void RecurseImagAvx2(T_GoertzelFilter* f, int count,
                                                         const double* x, int samples) {
  RecurseAll<true>(f, count, x, samples);
}
#endif

struct T_Recursions {
  T_Recursion real;
  T_Recursion imag;
};

const T_Recursions& RecursionsForThisCpu() {
  static const T_Recursions chosen = [] {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();  // a bank may run before the static constructors
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
      return T_Recursions{RecurseRealAvx2, RecurseImagAvx2};
#endif
    return T_Recursions{RecurseReal, RecurseImag};
  }();
  return chosen;
}

// Runs count filters over `samples` weighted inputs; im null for real input.
void RunBank(T_GoertzelFilter* f, int count, const double* re, const double* im, int samples) {
  const T_Recursions& recursions = RecursionsForThisCpu();
  recursions.real(f, count, re, samples);
  if (im != nullptr) recursions.imag(f, count, im, samples);
}

void TuneFilter(T_GoertzelFilter* f, int bin, int N) {
  const double omega = 2.0 * std::numbers::pi * bin / N;
  f->bin = bin;
  f->cos_w = std::cos(omega);
  f->sin_w = std::sin(omega);
  f->coef = 2.0 * f->cos_w;
}

}  // namespace

float TaperWindowValue(int flags, double x) {
  x = std::clamp(x, 0.0, 1.0);  // also maps a value that is not a number to 0
  if ((flags & GOERTZEL_HANN) != 0) {
    const int index = static_cast<int>(x * 32767.0);
    return 0.5f * (1.0f - NcoCosineTable[index]);
  }
  if ((flags & GOERTZEL_TAPER) != 0) {
    const double y = x >= 0.75 ? 1.0 - x : x;
    if (y > 0.25) return 1.0f;
    return 0.5f * (1.0f - NcoCosineTable[static_cast<int>(y * 65535.0) & (NCO_TABLE_SIZE - 1)]);
  }
  return 1.0f;
}

void GoertzelBank_Step(T_GoertzelFilter* first, int count, double x_re, double x_im) {
  RunBank(first, count, &x_re, &x_im, 1);
}

CGoertzel::CGoertzel() { Clear(); }

CGoertzel::~CGoertzel() = default;

void CGoertzel::Clear() {
  std::memset(filters, 0, sizeof filters);
  std::memset(results, 0, sizeof results);
  N = 0;
  phase[0] = phase[1] = 0;
  num_filters = 0;
  flags = 0;
  fs = f0 = df = 0.0;
}

int CGoertzel::Init(int newN, int numFilters, int newFlags, double newFs, double newF0,
                    double newDf) {
  if (!(newFs > 0.0) || numFilters < 1 || numFilters > GOERTZEL_MAX_FILTERS) return 0;
  InitNcoCosineTable();
  N = newN;
  num_filters = numFilters;
  flags = newFlags;
  fs = newFs;
  f0 = newF0;
  df = newDf;
  phase[0] = 0;
  phase[1] = N / 2;
  SetUpBank(0);
  SetUpBank(1);
  return 1;
}

// Bins are rounded with 0.4999 here (SetFrequency uses 0.5).
void CGoertzel::SetUpBank(int bank) {
  for (int j = 0; j < num_filters; ++j) {
    T_GoertzelFilter& f = filters[bank][j];
    TuneFilter(&f, static_cast<int>(N * (df * j + f0) / fs + 0.4999), N);
    f.s1 = f.s2 = f.s1q = f.s2q = 0.0;
  }
}

void CGoertzel::SetSampleRate(double newFs) {
  if (newFs != fs) Init(N, num_filters, flags, newFs, f0, df);
}

int CGoertzel::SetFrequency(int i, double f) {
  if (i < 0 || i >= num_filters || !(fs > 0.0) || N <= 0) return 0;
  const int bin = static_cast<int>(N * f / fs + 0.5);
  TuneFilter(&filters[0][i], bin, N);
  TuneFilter(&filters[1][i], bin, N);
  return 1;
}

double CGoertzel::GetFrequency(int i) const {
  if (i < 0 || i >= num_filters || N <= 0) return 0.0;
  return filters[0][i].bin * fs / N;
}

void CGoertzel::FinishBlock(int bank, bool complexInput) {
  for (int j = 0; j < num_filters; ++j) {
    T_GoertzelFilter& f = filters[bank][j];
    double re = f.s1 - f.s2 * f.cos_w;
    double im = f.s2 * f.sin_w;
    if (complexInput) {
      re -= f.s2q * f.sin_w;
      im += f.s1q - f.s2q * f.cos_w;
      f.s1q = f.s2q = 0.0;
    }
    results[bank][j] = {static_cast<float>(re), static_cast<float>(im)};
    f.s1 = f.s2 = 0.0;
  }
}

int CGoertzel::Process(const float* re, const float* im, int count, T_GoertzelCallback callback,
                       void* userData) {
  if (N <= 0) return 0;
  const bool complexInput = im != nullptr;
  const bool windowed = (flags & (GOERTZEL_HANN | GOERTZEL_TAPER)) != 0;
  int blocks = 0;
  int done = 0;
  while (done < count && N > 0) {
    // A segment never crosses a block end of either bank.
    int segment = std::min(count - done, kSegment);
    for (int b = 0; b < ActiveBanks(); ++b) segment = std::min(segment, N - phase[b]);
    for (int b = 0; b < ActiveBanks(); ++b) {
      for (int t = 0; t < segment; ++t) {
        const double w =
            windowed ? TaperWindowValue(flags, static_cast<double>(phase[b] + t) / N) : 1.0;
        weighted_re[t] = w * re[done + t];
        if (complexInput) weighted_im[t] = w * im[done + t];
      }
      RunBank(filters[b], num_filters, weighted_re, complexInput ? weighted_im : nullptr, segment);
      phase[b] += segment;
    }
    done += segment;
    for (int b = 0; b < ActiveBanks(); ++b) {
      if (phase[b] < N) continue;
      FinishBlock(b, complexInput);
      phase[b] = 0;
      ++blocks;
      if (callback != nullptr) callback(userData, results[b], num_filters);
    }
  }
  return blocks;
}
