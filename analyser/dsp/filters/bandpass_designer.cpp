/*
 * Turns a table of normalised lowpass pole pairs into a bandpass made of cascaded two-pole
 * resonators. Each pole pair is split into two resonators placed geometrically around the centre
 * frequency, and each resonator becomes one three-coefficient section. The sections are scaled to
 * compensate for their detuning from the centre. The design is built in a working copy and handed
 * over only after the last section succeeds.
 */
#include "analyser/dsp/filters/bandpass_designer.h"

#include <cmath>
#include <numbers>

#include "analyser/dsp/filters/dsp_filter.h"

namespace {

// Indexed by type. Entry k of sigma and of omega together describe one conjugate pole pair, so
// poles / 2 entries are used. A name can be null, so check it before display.
const T_BandpassPrototype kPrototypes[BANDPASS_TYPE_COUNT] = {
    {"10th order Bessel",
     10,
     {1.9335, 0.8684, 1.8478, 1.6669, 1.3649},
     {0.2424, 2.2996, 0.7295, 1.2248, 1.7388}},
    {"10th order Butterworth",
     10,
     {0.9877, 0.891, 0.7071, 0.454, 0.1564},
     {0.1564, 0.454, 0.7071, 0.891, 0.9877}},
    {"8th order Chebyshev, 0.1 dB passband ripple",
     8,
     {0.3058, 0.2592, 0.1732, 0.06082},
     {0.1952, 0.5558, 0.8319, 0.9812}},
    {"8th order Chebyshev, 1 dB passband ripple",
     8,
     {0.1737, 0.1473, 0.0984, 0.03456},
     {0.1956, 0.5571, 0.8337, 0.9836}},
    {"10th order linear phase, 0.5 \xB0 phase ripple",
     10,
     {0.5249, 0.5193, 0.5051, 0.4741, 0.3708},
     {0.3487, 1.0429, 1.7261, 2.385, 2.994}},
    {nullptr,
     10,
     {0.7592, 0.7467, 0.7159, 0.6475, 0.4777},
     {0.3413, 1.0195, 1.6836, 2.3198, 2.9128}},
    {"10th order Gaussian response to - 6 dB",
     10,
     {0.3384, 0.3164, 0.2677, 0.1849, 0.06706},
     {0.2101, 0.618, 0.9852, 1.2745, 1.4389}},
    {"10th order Gaussian response to - 12 dB",
     10,
     {0.4535, 0.4352, 0.3886, 0.2908, 0.1136},
     {0.2794, 0.8289, 1.3448, 1.7837, 2.0599}},
};

constexpr int kSectionLimit = 126;  // a section may not start at this coefficient or beyond

// Writes the two-pole resonator at f0 with bandwidth b0 as section s, scaled by the inverse of
// the ideal resonator's relative response at fc.
void StoreResonator(T_DspFilter& filter, int s, double f0, double b0, double fc, double fs) {
  const double g =
      std::sqrt((fc * b0) * (fc * b0) + (f0 * f0 - fc * fc) * (f0 * f0 - fc * fc)) / (fc * b0);
  const double phi = 2.0 * std::numbers::pi * f0 / fs;
  // The radius approaches 1 as the bandwidth shrinks: 100 Hz at a rate of 8000 gives 0.9625.
  const double radius = 1.0 - 3.0 * b0 / fs;
  const double cosPhi = std::cos(phi);
  // This k2 makes the numerator sum to zero, which blocks 0 Hz, and gives unit gain at f0 before g
  // is applied. It divides by zero at f0 = 0, so f0 must be positive.
  const double k2 = (1.0 - 2.0 * radius * cosPhi + radius * radius) / (2.0 - 2.0 * cosPhi);
  const int j = 3 * s;
  filter.a[j] = (float)((1.0 - k2) * g);
  filter.a[j + 1] = (float)(2.0 * (k2 - radius) * cosPhi * g);
  filter.a[j + 2] = (float)((radius * radius - k2) * g);
  filter.b[j] = 0.0f;
  filter.b[j + 1] = (float)(-2.0 * radius * cosPhi);
  filter.b[j + 2] = (float)(radius * radius);
}

}  // namespace

const T_BandpassPrototype* BandpassPrototype(int type) {
  return type >= 0 && type < BANDPASS_TYPE_COUNT ? &kPrototypes[type] : nullptr;
}

int DesignBandpassResonators(double fc, double bw, double fs, int type, T_DspFilter* filter) {
  // Written as negated comparisons so that NaN is rejected as well.
  if (!(bw > 0.0) || !(fs > 0.0)) return BANDPASS_BAD_WIDTH_OR_RATE;
  const double qbp = fc / bw;
  if (!(qbp > 0.0)) return BANDPASS_BAD_QUALITY;
  const T_BandpassPrototype* prototype = BandpassPrototype(type);
  if (!prototype) return BANDPASS_UNKNOWN_TYPE;
  const T_BandpassPrototype& proto = *prototype;

  // Designed on a copy, so that a failing design leaves the caller's filter as it was.
  T_DspFilter work = *filter;
  // One section per pole, and count is the highest coefficient index: 10 poles fill 0 ... 29, so
  // count is 29.
  work.count = 3 * proto.poles - 1;
  work.kind = 1;
  work.sectionLength = 3;
  for (int k = 0; k < proto.poles / 2; k++) {
    const double sigma = proto.sigma[k], omega = proto.omega[k];
    const double c = sigma * sigma + omega * omega;
    const double d = 2.0 * sigma / qbp;
    const double e = c / (qbp * qbp) + 4.0;
    const double g2 = e * e - 4.0 * d * d;
    if (g2 < 0.0) return BANDPASS_NO_POLE_QUALITY;
    const double q = std::sqrt((e + std::sqrt(g2)) / (2.0 * d * d));
    const double kk = sigma * q / qbp;
    // At kk = 1 both resonators would coincide at fc, and below it the square root has no real
    // value.
    if (!(kk * kk - 1.0 > 0.0)) return BANDPASS_NO_POLE_SPLIT;
    const double w = kk + std::sqrt(kk * kk - 1.0);
    // With fc 1000, bw 100 and the Butterworth pair 0.7071 / 0.7071, q is about 14.15 and w about
    // 1.036, giving 965 and 1036 Hz. Both share q, so the upper resonator is the wider one.
    const double f[2] = {fc / w, fc * w};
    for (int i = 0; i < 2; i++) {
      const int s = 2 * k + i;
      if (3 * s >= kSectionLimit) return BANDPASS_BAD_QUALITY;
      StoreResonator(work, s, f[i], f[i] / q, fc, fs);
    }
  }
  *filter = work;
  return 1;
}
