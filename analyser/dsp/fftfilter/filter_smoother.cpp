/*
 * Smooths a curve by scaling the FFT bins of a padded copy with Gain and taking the middle of the
 * inverse transform. The float version widens the points, runs the double version in place on them
 * and narrows the result. out is written last, so a false return leaves it unchanged.
 */
#include "analyser/dsp/fftfilter/filter_smoother.h"

#include <algorithm>
#include <new>
#include <vector>

#include "analyser/dsp/fft/fft_functions.h"

namespace {

constexpr int kMaxPoints = 1048576;

int WorkSize(int n) {
  int m = 4;
  while (m < n) m *= 2;
  return m;
}

// The gain of bin j.
double Gain(int j, int b, int w) {
  const int half = w / 2;
  // With w = 0 both limits are b, so one of these two returns is taken and the division by w is
  // not reached. For bin b itself the order decides: it is kept, so cutoff 0 leaves the mean.
  if (j <= b - half) return 1.0;
  if (j >= b + half) return 0.0;
  return 1.0 - static_cast<double>(j - (b - half)) / w;
}

}  // namespace

bool FilterCtrl_SmoothPointsDouble(const double* in, double* out, int n, double cutoff,
                                   double transition) {
  if (n < 4 || n > kMaxPoints) return false;
  const int m = WorkSize(n);
  std::vector<double> re, im;
  try {
    re.resize(m);
    im.assign(m, 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const int start = (m - n) / 2;
  std::fill(re.begin(), re.begin() + start, in[0]);
  std::copy(in, in + n, re.begin() + start);
  std::fill(re.begin() + start + n, re.end(), in[n - 1]);
  RealFFT_Double(m, re.data(), im.data());
  const int h = m / 2;
  const int w = static_cast<int>(h * std::min(2.0 * cutoff, transition));
  const int b = static_cast<int>(cutoff * h);
  for (int j = 0; j <= h; ++j) {
    const double g = Gain(j, b, w);
    re[j] *= g;
    im[j] *= g;
  }
  InverseRealFFT_Double(m, re.data(), im.data());
  std::copy(re.begin() + start, re.begin() + start + n, out);
  return true;
}

bool FilterCtrl_SmoothPoints(const float* in, float* out, int n, double cutoff, double transition) {
  if (n < 4 || n > kMaxPoints) return false;
  std::vector<double> work;
  try {
    work.assign(in, in + n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!FilterCtrl_SmoothPointsDouble(work.data(), work.data(), n, cutoff, transition)) return false;
  for (int i = 0; i < n; ++i) out[i] = static_cast<float>(work[i]);
  return true;
}
