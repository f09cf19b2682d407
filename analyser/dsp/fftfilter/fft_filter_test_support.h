// Test helpers of the FFT filter: signals, a whole stream run through a filter block by block,
// and the complex amplitude of a tone in a stretch of output.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/filter_curve.h"
#include "analyser/dsp/filters/test_block_record.h"
#include "analyser/settings/user_config.h"

struct T_FilterRun {
  std::vector<float> i;              // every value delivered, in order
  std::vector<float> q;              // with I/Q output
  std::vector<T_ChunkInfo> records;  // the output record of each block
  std::vector<int> results;          // what Process gave for each block
};

// Runs x (and xq as Q input when given) through the filter in blocks of `block` samples; with
// complexOut a Q output is asked for. Keeps what each block delivered (its record's count).
inline T_FilterRun RunFilter(CFftFilter& filter, const std::vector<float>& x,
                             const std::vector<float>* xq, bool complexOut, int block,
                             double rate) {
  T_FilterRun run;
  std::vector<float> out(block), outQ(block);
  for (size_t start = 0; start < x.size(); start += block) {
    const int n = static_cast<int>(std::min<size_t>(block, x.size() - start));
    T_ChunkInfo ci = TestBlockRecord(rate, static_cast<int64_t>(start), n);
    const int result = filter.Process(x.data() + start, xq ? xq->data() + start : nullptr,
                                      out.data(), complexOut ? outQ.data() : nullptr, &ci);
    run.results.push_back(result);
    run.records.push_back(ci);
    const int delivered = result == 1 ? static_cast<int>(ci.NrSamplePoints) : n;
    run.i.insert(run.i.end(), out.begin(), out.begin() + delivered);
    if (complexOut) run.q.insert(run.q.end(), outQ.begin(), outQ.begin() + delivered);
  }
  return run;
}

inline std::vector<float> Tone(int n, double cyclesPerSample, double amplitude,
                               double phase = 0.0) {
  std::vector<float> x(n);
  for (int k = 0; k < n; ++k)
    x[k] = static_cast<float>(amplitude *
                              std::cos(2.0 * std::numbers::pi * cyclesPerSample * k + phase));
  return x;
}

inline std::vector<float> WhiteNoise(int n, double amplitude, unsigned seed) {
  std::mt19937 generator(seed);
  std::normal_distribution<double> normal(0.0, amplitude);
  std::vector<float> x(n);
  for (float& v : x) v = static_cast<float>(normal(generator));
  return x;
}

inline void AddTo(std::vector<float>* x, const std::vector<float>& y) {
  for (size_t k = 0; k < x->size() && k < y.size(); ++k) (*x)[k] += y[k];
}

// (1/L) sum z[k] e^(-i 2 pi f k) over k = from .. from + L - 1, z = i + j q (q may be empty):
// for a real cosine of amplitude A at f this is A/2, for a complex exponential A.
inline std::complex<double> ToneAt(const std::vector<float>& i, const std::vector<float>& q,
                                   double cyclesPerSample, size_t from, size_t length) {
  std::complex<double> sum = 0.0;
  for (size_t k = from; k < from + length; ++k) {
    const std::complex<double> z(i[k], q.empty() ? 0.0 : q[k]);
    sum += z * std::polar(1.0, -2.0 * std::numbers::pi * cyclesPerSample * static_cast<double>(k));
  }
  return sum / static_cast<double>(length);
}

// An all-pass response for the filter's real (n/2 + 1 points) or I/Q (n points) layout.
inline std::vector<float> FlatResponse(int n, bool iq, float gain = 1.0f) {
  return std::vector<float>(iq ? n : n / 2 + 1, gain);
}

// A fresh curve for an FFT size, reset as the settings loader does (the settings unchanged).
inline std::unique_ptr<T_FilterCurve> NewFilterCurve(int fftSize) {
  auto c = std::make_unique<T_FilterCurve>();
  const int32_t kept = UConfig.FftFilter[0].FilterFftSize;
  UConfig.FftFilter[0].FilterFftSize = fftSize;
  FftFilter_InitCurve(c.get(), 0);
  UConfig.FftFilter[0].FilterFftSize = kept;
  return c;
}
