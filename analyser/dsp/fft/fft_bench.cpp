// Our float transforms against FFTW (single precision, one thread) from 2^6 to 2^21 points.
// Every row of ours also runs the same job through fftwf with an FFTW_ESTIMATE and an
// FFTW_MEASURE plan, interleaved in the same loop, and reports the ratios of the times
// (vs_estimate, vs_measure: ours / FFTW's, below 1 is faster), so load on the machine
// touches both sides alike. Complex rows race FFTW's interleaved transform, its fastest
// layout, whatever layout ours takes. Each iteration refreshes a batch of buffers (at least
// 4096 points in all, so the clock's own cost stays below 1 % at small sizes) and times the
// transforms of the batch; the time shown is per transform, `points` is the transform size n
// in every row. Every row transforms about 2^24 points (fixed iteration counts, so a small
// size does not run for minutes): run with --benchmark_repetitions and read the medians.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "analyser/dsp/fft/cfft.h"
#include "analyser/dsp/fft/fft_functions.h"
#include "analyser/dsp/fft/fft_kernels.h"
#include "analyser/dsp/fft/radix4_fft.h"

extern const FftKernels kFftKernelsBaseline;

namespace {

constexpr int kBatchPoints = 4096;

int Points(const benchmark::State& state) { return 1 << state.range(0); }

// `count` buffers of `floats` values in each of `planes` arrays (1 interleaved, 2 for separate
// real and imaginary parts), 64-byte aligned, refreshed from one random source block.
class Batch {
 public:
  Batch(int floats, int planes, int count)
      : m_floats(floats), m_stride((floats + 15) / 16 * 16), m_count(count) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int p = 0; p < planes; ++p) {
      m_source.emplace_back(floats);
      for (float& x : m_source.back()) x = d(gen);
      m_planes.push_back(fftwf_alloc_real(static_cast<size_t>(m_stride) * count));
    }
  }
  ~Batch() {
    for (float* p : m_planes) fftwf_free(p);
  }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  int count() const { return m_count; }
  float* At(int plane, int b) { return m_planes[plane] + static_cast<size_t>(m_stride) * b; }

  // Seconds for transform(b) over the batch, after refreshing every buffer.
  double Time(const std::function<void(int)>& transform) {
    for (size_t p = 0; p < m_planes.size(); ++p) {
      for (int b = 0; b < m_count; ++b)
        std::memcpy(At(static_cast<int>(p), b), m_source[p].data(), m_floats * sizeof(float));
    }
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < m_count; ++b) transform(b);
    const auto end = std::chrono::steady_clock::now();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(end - start).count();
  }

 private:
  int m_floats;
  int m_stride;
  int m_count;
  std::vector<std::vector<float>> m_source;
  std::vector<float*> m_planes;
};

int BatchCount(int n) { return std::max(1, kBatchPoints / n); }

// The layouts FFTW is asked to transform, each matching one of ours.
enum class Layout { Interleaved, Split, RealToComplex };

int FloatsPerPlane(Layout layout, int n) {
  switch (layout) {
    case Layout::Interleaved:
      return 2 * n;
    case Layout::Split:
      return n;
    case Layout::RealToComplex:
      return n + 2;
  }
  return 0;
}

// An FFTW plan for buffer 0 of a batch; Run(b) executes it on buffer b (same alignment).
class FftwJob {
 public:
  FftwJob(Layout layout, int n, unsigned flags)
      : m_layout(layout),
        m_batch(FloatsPerPlane(layout, n), layout == Layout::Split ? 2 : 1, BatchCount(n)) {
    float* a = m_batch.At(0, 0);
    switch (layout) {
      case Layout::Interleaved:
        m_plan = fftwf_plan_dft_1d(n, (fftwf_complex*)a, (fftwf_complex*)a, FFTW_FORWARD, flags);
        break;
      case Layout::Split: {
        fftwf_iodim dim = {n, 1, 1};
        float* im = m_batch.At(1, 0);
        m_plan = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, a, im, a, im, flags);
        break;
      }
      case Layout::RealToComplex:
        m_plan = fftwf_plan_dft_r2c_1d(n, a, (fftwf_complex*)a, flags);
        break;
    }
  }
  ~FftwJob() { fftwf_destroy_plan(m_plan); }
  FftwJob(const FftwJob&) = delete;
  FftwJob& operator=(const FftwJob&) = delete;

  int count() const { return m_batch.count(); }
  double Time() {
    return m_batch.Time([this](int b) {
      float* a = m_batch.At(0, b);
      switch (m_layout) {
        case Layout::Interleaved:
          fftwf_execute_dft(m_plan, (fftwf_complex*)a, (fftwf_complex*)a);
          break;
        case Layout::Split:
          fftwf_execute_split_dft(m_plan, a, m_batch.At(1, b), a, m_batch.At(1, b));
          break;
        case Layout::RealToComplex:
          fftwf_execute_dft_r2c(m_plan, a, (fftwf_complex*)a);
          break;
      }
    });
  }

 private:
  Layout m_layout;
  Batch m_batch;
  fftwf_plan m_plan;
};

// Times ours (the row's time) and both FFTW plans of the same layout, interleaved.
void RaceFftw(benchmark::State& state, Layout layout, Batch& ours,
              const std::function<void(int)>& transform) {
  const int n = Points(state);
  FftwJob estimate(layout, n, FFTW_ESTIMATE);
  FftwJob measure(layout, n, FFTW_MEASURE);
  double oursTotal = 0.0;
  double estimateTotal = 0.0;
  double measureTotal = 0.0;
  for (auto _ : state) {
    const double t = ours.Time(transform) / ours.count();
    oursTotal += t;
    estimateTotal += estimate.Time() / estimate.count();
    measureTotal += measure.Time() / measure.count();
    state.SetIterationTime(t);
  }
  state.counters["points"] = n;
  state.counters["vs_estimate"] = oursTotal / estimateTotal;
  state.counters["vs_measure"] = oursTotal / measureTotal;
}

void BM_Ours_ComplexFFT_Float(benchmark::State& state) {
  const int n = Points(state);
  Batch batch(n, 2, BatchCount(n));
  RaceFftw(state, Layout::Interleaved, batch,
           [&](int b) { ComplexFFT_Float(n, batch.At(0, b), batch.At(1, b)); });
}

// The x86-64 baseline (SSE2) kernels, whatever this processor offers.
void BM_Baseline_ComplexFFT_Float(benchmark::State& state) {
  const int n = Points(state);
  Batch batch(n, 2, BatchCount(n));
  RaceFftw(state, Layout::Interleaved, batch, [&](int b) {
    kFftKernelsBaseline.complexForwardSplit(batch.At(1, b), batch.At(0, b), n);
  });
}

void FFT4_ComplexRow(benchmark::State& state, const FftKernels& kernels) {
  const int n = Points(state);
  std::vector<int> index((int)std::ceil(std::sqrt((double)n)) + 2000);
  std::vector<double> w(n);
  FFT4_MakeTwiddleTable(n / 2, index.data(), w.data());
  Batch batch(2 * n, 1, BatchCount(n));
  RaceFftw(state, Layout::Interleaved, batch, [&](int b) {
    FFT4_ComplexForwardOn(kernels, 2 * n, batch.At(0, b), index.data(), w.data());
  });
}

void RealFFT_FloatRow(benchmark::State& state, const FftKernels& kernels) {
  const int n = Points(state);
  Batch batch(n, 2, BatchCount(n));
  RaceFftw(state, Layout::RealToComplex, batch,
           [&](int b) { RealFFT_FloatOn(kernels, n, batch.At(0, b), batch.At(1, b)); });
}

void FFT4_RealRow(benchmark::State& state, const FftKernels& kernels) {
  const int n = Points(state);
  std::vector<int> index((int)std::ceil(std::sqrt((double)n)) + 2000);
  std::vector<double> w(n / 2);
  FFT4_MakeTwiddleTable(n / 4, index.data(), w.data());
  FFT4_MakeCosineTable(n / 4, index.data(), w.data() + index[0]);
  Batch batch(n, 1, BatchCount(n));
  RaceFftw(state, Layout::RealToComplex, batch,
           [&](int b) { FFT4_RealForwardOn(kernels, n, batch.At(0, b), index.data(), w.data()); });
}

void BM_Ours_FFT4_ComplexForward(benchmark::State& state) {
  FFT4_ComplexRow(state, FftKernelsForThisCpu());
}
void BM_Ours_RealFFT_Float(benchmark::State& state) {
  RealFFT_FloatRow(state, FftKernelsForThisCpu());
}
void BM_Ours_FFT4_RealForward(benchmark::State& state) {
  FFT4_RealRow(state, FftKernelsForThisCpu());
}
// The x86-64 baseline (SSE2) kernels, whatever this processor offers.
void BM_Baseline_FFT4_ComplexForward(benchmark::State& state) {
  FFT4_ComplexRow(state, kFftKernelsBaseline);
}
void BM_Baseline_RealFFT_Float(benchmark::State& state) {
  RealFFT_FloatRow(state, kFftKernelsBaseline);
}
void BM_Baseline_FFT4_RealForward(benchmark::State& state) {
  FFT4_RealRow(state, kFftKernelsBaseline);
}

// The FFT object as the analysers call it: window, scale, transform and magnitudes.
void BM_Ours_Cfft_Transform(benchmark::State& state) {
  const int n = Points(state);
  const bool complexInput = state.range(1) != 0;
  Cfft fft(n, complexInput, false, 2, 1);
  const int values = complexInput ? 2 * n : n;
  Batch batch(values, 1, BatchCount(n));
  std::vector<float> out(n);
  for (auto _ : state) {
    state.SetIterationTime(batch.Time([&](int b) {
      fft.Transform(batch.At(0, b), 1, 0, 1.0f, out.data(), complexInput ? n : n / 2);
    }) / batch.count());
  }
  state.counters["points"] = n;
}

// FFTW alone, for its absolute figures.
void BM_Fftw(benchmark::State& state, Layout layout) {
  FftwJob job(layout, Points(state), state.range(1) ? FFTW_MEASURE : FFTW_ESTIMATE);
  for (auto _ : state) state.SetIterationTime(job.Time() / job.count());
  state.counters["points"] = Points(state);
}

constexpr int kSizes[] = {6, 8, 10, 12, 14, 16, 17, 21};

// Every size runs batches of about 2^24 points in all.
int64_t Iterations(int lg) {
  return std::max<int64_t>(4, (1 << 24) / std::max(1 << lg, kBatchPoints));
}

using BenchFunction = void (*)(benchmark::State&);

void Register(const char* name, BenchFunction function, const char* variant = nullptr) {
  for (int lg : kSizes) {
    for (int v = 0; v <= (variant != nullptr ? 1 : 0); ++v) {
      benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, function);
      if (variant != nullptr) {
        b->Args({lg, v})->ArgNames({"lg", variant});
      } else {
        b->Arg(lg)->ArgNames({"lg"});
      }
      b->Iterations(Iterations(lg))->UseManualTime();
    }
  }
}

void BM_Fftw_Complex(benchmark::State& state) { BM_Fftw(state, Layout::Interleaved); }
void BM_Fftw_ComplexSplit(benchmark::State& state) { BM_Fftw(state, Layout::Split); }
void BM_Fftw_Real(benchmark::State& state) { BM_Fftw(state, Layout::RealToComplex); }

const bool kRegistered = [] {
  Register("BM_Ours_ComplexFFT_Float", BM_Ours_ComplexFFT_Float);
  Register("BM_Baseline_ComplexFFT_Float", BM_Baseline_ComplexFFT_Float);
  Register("BM_Ours_FFT4_ComplexForward", BM_Ours_FFT4_ComplexForward);
  Register("BM_Ours_RealFFT_Float", BM_Ours_RealFFT_Float);
  Register("BM_Ours_FFT4_RealForward", BM_Ours_FFT4_RealForward);
  Register("BM_Baseline_FFT4_ComplexForward", BM_Baseline_FFT4_ComplexForward);
  Register("BM_Baseline_RealFFT_Float", BM_Baseline_RealFFT_Float);
  Register("BM_Baseline_FFT4_RealForward", BM_Baseline_FFT4_RealForward);
  Register("BM_Ours_Cfft_Transform", BM_Ours_Cfft_Transform, "complex");
  Register("BM_Fftw_Complex", BM_Fftw_Complex, "measure");
  Register("BM_Fftw_ComplexSplit", BM_Fftw_ComplexSplit, "measure");
  Register("BM_Fftw_Real", BM_Fftw_Real, "measure");
  return true;
}();

}  // namespace
