// Our transforms against FFTW (single precision, one thread, FFTW_ESTIMATE and FFTW_MEASURE
// plans) at 2^10, 2^14, 2^17 and 2^21 points. Every iteration transforms a fresh copy of the
// same random block; only the transform is timed (manual time), for ours and FFTW alike.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "analyser/dsp/fft/cfft.h"
#include "analyser/dsp/fft/fft_functions.h"
#include "analyser/dsp/fft/radix4_fft.h"

namespace {

std::vector<float> RandomFloats(std::size_t count) {
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(count);
  for (float& x : v) x = d(gen);
  return v;
}

// Runs transform() on buffers refreshed from their sources before each timed call.
template <class Transform>
void TimeFresh(benchmark::State& state, std::vector<std::pair<float*, const float*>> buffers,
               std::size_t count, Transform transform) {
  for (auto _ : state) {
    for (auto [dst, src] : buffers) std::memcpy(dst, src, count * sizeof(float));
    const auto start = std::chrono::steady_clock::now();
    transform();
    const auto end = std::chrono::steady_clock::now();
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["points"] = (double)count;
}

int Points(const benchmark::State& state) { return 1 << state.range(0); }

void BM_Ours_ComplexFFT_Float(benchmark::State& state) {
  const int n = Points(state);
  const std::vector<float> sre = RandomFloats(n), sim = RandomFloats(n);
  std::vector<float> re(n), im(n);
  TimeFresh(state, {{re.data(), sre.data()}, {im.data(), sim.data()}}, n,
            [&] { ComplexFFT_Float(n, re.data(), im.data()); });
}

void BM_Ours_FFT4_ComplexForward(benchmark::State& state) {
  const int n = Points(state);
  std::vector<int> index((int)std::ceil(std::sqrt((double)n)) + 2000);
  std::vector<double> w(n);
  FFT4_MakeTwiddleTable(n / 2, index.data(), w.data());
  const std::vector<float> src = RandomFloats(2 * n);
  std::vector<float> a(2 * n);
  TimeFresh(state, {{a.data(), src.data()}}, 2 * n,
            [&] { FFT4_ComplexForward(2 * n, a.data(), index.data(), w.data()); });
}

void BM_Ours_RealFFT_Float(benchmark::State& state) {
  const int n = Points(state);
  const std::vector<float> src = RandomFloats(n);
  std::vector<float> re(n), im(n);
  TimeFresh(state, {{re.data(), src.data()}}, n, [&] { RealFFT_Float(n, re.data(), im.data()); });
}

void BM_Ours_FFT4_RealForward(benchmark::State& state) {
  const int n = Points(state);
  std::vector<int> index((int)std::ceil(std::sqrt((double)n)) + 2000);
  std::vector<double> w(n / 2);
  FFT4_MakeTwiddleTable(n / 4, index.data(), w.data());
  FFT4_MakeCosineTable(n / 4, index.data(), w.data() + index[0]);
  const std::vector<float> src = RandomFloats(n);
  std::vector<float> a(n);
  TimeFresh(state, {{a.data(), src.data()}}, n,
            [&] { FFT4_RealForward(n, a.data(), index.data(), w.data()); });
}

// The FFT object as the analysers call it: window, scale, transform and magnitudes.
void BM_Ours_Cfft_Transform(benchmark::State& state) {
  const int n = Points(state);
  const bool complexInput = state.range(1) != 0;
  Cfft fft(n, complexInput, false, 2, 1);
  const int values = complexInput ? 2 * n : n;
  const std::vector<float> src = RandomFloats(values);
  std::vector<float> data(values), out(n);
  TimeFresh(state, {{data.data(), src.data()}}, values,
            [&] { fft.Transform(data.data(), 1, 0, 1.0f, out.data(), complexInput ? n : n / 2); });
}

unsigned Planning(const benchmark::State& state) {
  return state.range(1) ? FFTW_MEASURE : FFTW_ESTIMATE;
}

void BM_Fftw_Complex(benchmark::State& state) {
  const int n = Points(state);
  float* a = fftwf_alloc_real(2 * n);
  fftwf_plan plan =
      fftwf_plan_dft_1d(n, (fftwf_complex*)a, (fftwf_complex*)a, FFTW_FORWARD, Planning(state));
  const std::vector<float> src = RandomFloats(2 * n);
  TimeFresh(state, {{a, src.data()}}, 2 * n, [&] { fftwf_execute(plan); });
  fftwf_destroy_plan(plan);
  fftwf_free(a);
}

// FFTW on separate real and imaginary arrays, the layout of ComplexFFT_Float.
void BM_Fftw_ComplexSplit(benchmark::State& state) {
  const int n = Points(state);
  float* re = fftwf_alloc_real(n);
  float* im = fftwf_alloc_real(n);
  fftwf_iodim dim = {n, 1, 1};
  fftwf_plan plan = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, re, im, re, im, Planning(state));
  const std::vector<float> sre = RandomFloats(n), sim = RandomFloats(n);
  TimeFresh(state, {{re, sre.data()}, {im, sim.data()}}, n, [&] { fftwf_execute(plan); });
  fftwf_destroy_plan(plan);
  fftwf_free(re);
  fftwf_free(im);
}

void BM_Fftw_Real(benchmark::State& state) {
  const int n = Points(state);
  float* a = fftwf_alloc_real(n + 2);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, a, (fftwf_complex*)a, Planning(state));
  const std::vector<float> src = RandomFloats(n);
  TimeFresh(state, {{a, src.data()}}, n, [&] { fftwf_execute(plan); });
  fftwf_destroy_plan(plan);
  fftwf_free(a);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int lg : {10, 14, 17, 21}) b->Arg(lg);
  b->UseManualTime();
}
void SizesAndVariant(benchmark::internal::Benchmark* b) {
  for (int lg : {10, 14, 17, 21}) b->Args({lg, 0})->Args({lg, 1});
  b->UseManualTime();
}

BENCHMARK(BM_Ours_ComplexFFT_Float)->Apply(Sizes);
BENCHMARK(BM_Ours_FFT4_ComplexForward)->Apply(Sizes);
BENCHMARK(BM_Fftw_Complex)->Apply(SizesAndVariant)->ArgNames({"lg", "measure"});
BENCHMARK(BM_Fftw_ComplexSplit)->Apply(SizesAndVariant)->ArgNames({"lg", "measure"});
BENCHMARK(BM_Ours_RealFFT_Float)->Apply(Sizes);
BENCHMARK(BM_Ours_FFT4_RealForward)->Apply(Sizes);
BENCHMARK(BM_Fftw_Real)->Apply(SizesAndVariant)->ArgNames({"lg", "measure"});
BENCHMARK(BM_Ours_Cfft_Transform)->Apply(SizesAndVariant)->ArgNames({"lg", "complex"});

}  // namespace
