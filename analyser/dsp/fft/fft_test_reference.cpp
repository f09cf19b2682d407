/*
 * Produces seeded test signals and their unscaled DFTs. ReferenceDft rebuilds the signal from its
 * arguments, so a test that calls RandomSignal with the same ones holds the input of that
 * spectrum. Its cache spares tests with equal arguments the repeated transform.
 */
#include "analyser/dsp/fft/fft_test_reference.h"

#include <fftw3.h>

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <random>
#include <tuple>

ComplexVector RandomSignal(std::size_t n, unsigned seed, bool real) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  ComplexVector x(n);
  for (auto& v : x) {
    // Both draws happen even for a real signal, so one seed gives the same real parts either way.
    const double r = d(gen), i = d(gen);
    v = {r, real ? 0.0 : i};
  }
  return x;
}

ComplexVector NaiveDft(const ComplexVector& x, int sign) {
  const std::size_t n = x.size();
  std::vector<std::complex<long double>> root(n);
  const long double pi = std::numbers::pi_v<long double>;
  for (std::size_t m = 0; m < n; m++) {
    const long double a = 2 * pi * (long double)m / (long double)n;
    root[m] = {std::cos(a), sign * std::sin(a)};
  }
  ComplexVector out(n);
  for (std::size_t k = 0; k < n; k++) {
    std::complex<long double> acc = 0;
    for (std::size_t j = 0; j < n; j++) {
      // Reducing j * k modulo n reuses the n stored roots: n = 8, j = 3, k = 5 takes root 7.
      acc += std::complex<long double>(x[j].real(), x[j].imag()) * root[(j * k) % n];
    }
    out[k] = {(double)acc.real(), (double)acc.imag()};
  }
  return out;
}

ComplexVector FftwDft(const ComplexVector& x, int sign) {
  static std::mutex planner;  // FFTW's planner is not thread-safe
  const int n = (int)x.size();
  ComplexVector out(x);
  auto* data = reinterpret_cast<fftw_complex*>(out.data());
  fftw_plan plan;
  {
    std::lock_guard<std::mutex> lock(planner);
    // The array already holds the input here; FFTW_ESTIMATE plans without overwriting it.
    plan = fftw_plan_dft_1d(n, data, data, sign < 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
  }
  fftw_execute(plan);
  std::lock_guard<std::mutex> lock(planner);
  fftw_destroy_plan(plan);
  return out;
}

const ComplexVector& ReferenceDft(std::size_t n, unsigned seed, bool real, int sign) {
  static std::mutex guard;
  static std::map<std::tuple<std::size_t, unsigned, bool, int>, ComplexVector> cache;
  std::lock_guard<std::mutex> lock(guard);
  auto key = std::make_tuple(n, seed, real, sign);
  auto it = cache.find(key);
  if (it == cache.end()) {
    const ComplexVector x = RandomSignal(n, seed, real);
    it = cache.emplace(key, n <= 4096 ? NaiveDft(x, sign) : FftwDft(x, sign)).first;
  }
  // Map nodes never move and none is erased, so the reference stays valid after the lock is
  // released.
  return it->second;
}
