#include "analyser/digimodes/fsk_bandpass.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "analyser/dsp/filters/dsp_filter.h"

namespace {

using Complex = std::complex<double>;
constexpr int kSections = 2;

// The section with the digital pole z (and its conjugate), one zero at 0 Hz and one at half the
// rate, scaled to gain 1 at the normalised angular frequency w.
void StoreSection(T_DspFilter& f, int s, Complex z, double w) {
  const double b1 = -2.0 * z.real(), b2 = std::norm(z);
  const Complex e1 = std::polar(1.0, -w), e2 = e1 * e1;
  const double gain = std::abs((1.0 - e2) / (1.0 + b1 * e1 + b2 * e2));
  const int j = 3 * s;
  f.a[j] = static_cast<float>(1.0 / gain);
  f.a[j + 1] = 0.0f;
  f.a[j + 2] = static_cast<float>(-1.0 / gain);
  f.b[j] = 0.0f;
  f.b[j + 1] = static_cast<float>(b1);
  f.b[j + 2] = static_cast<float>(b2);
}

}  // namespace

bool DesignFskBandpass(double centre, double bandwidth, double rate, T_DspFilter* filter) {
  if (filter == nullptr || !(rate > 0.0) || !(bandwidth > 0.0)) return false;
  const double low = centre - bandwidth / 2.0, high = centre + bandwidth / 2.0;
  if (!(low > 0.0) || !(high < rate / 2.0)) return false;
  // Band edges pre-warped, so that the digital filter has them where the analog one does.
  const double warp = 2.0 * rate;
  const double w1 = warp * std::tan(std::numbers::pi * low / rate);
  const double w2 = warp * std::tan(std::numbers::pi * high / rate);
  const double w0 = std::sqrt(w1 * w2), width = w2 - w1;
  // The prototype's upper pole; the lowpass-to-band-pass transform splits it into two, each a
  // section together with its conjugate.
  const Complex p = std::polar(1.0, 0.75 * std::numbers::pi);
  const Complex half = p * width / 2.0;
  const Complex root = std::sqrt(half * half - w0 * w0);
  const Complex poles[kSections] = {half + root, half - root};
  T_DspFilter work{};
  work.kind = 1;
  work.sectionLength = 3;
  work.count = 3 * kSections - 1;
  const double w = 2.0 * std::numbers::pi * centre / rate;
  for (int s = 0; s < kSections; ++s) {
    const Complex z = (warp + poles[s]) / (warp - poles[s]);
    StoreSection(work, s, z, w);
  }
  *filter = work;
  return true;
}
