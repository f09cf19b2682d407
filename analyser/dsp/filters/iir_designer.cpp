#include "analyser/dsp/filters/iir_designer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analyser/dsp/filters/dsp_filter.h"

namespace {

constexpr int kWorkLength = 23;      // two leading zeros let each convolution read i - 2
constexpr int kMaxDirectPoles = 20;  // what the work arrays can carry
constexpr int kFilterLength = kDspFilterMaxOrder + 1;  // coefficients of a T_DspFilter

// +1 for a lowpass; alternating for a highpass, so that a sum of coefficients weighted by it is
// the response at half the sample rate.
double GainSign(bool highpass, int i) { return highpass && (i % 2 != 0) ? -1.0 : 1.0; }

void PrepareSections(T_DspFilter* filter, int pairs) {
  filter->count = std::min(3 * pairs - 1, kFilterLength - 1);
  filter->kind = 1;
  filter->sectionLength = 3;
  for (int i = 0; i < kFilterLength; i++) filter->a[i] = filter->b[i] = filter->state[i] = 0.0f;
}

// Stores a section at coefficient j and scales its numerator to unit gain in the pass band.
void StoreSection(T_DspFilter* filter, int j, bool highpass, double A0, double A1, double A2,
                  double B1, double B2) {
  float* a = filter->a + j;
  float* b = filter->b + j;
  a[0] = (float)A0;
  a[1] = (float)A1;
  a[2] = (float)A2;
  b[0] = 0.0f;
  b[1] = (float)-B1;
  b[2] = (float)-B2;
  double sa = 0.0, sp = 0.0;
  for (int i = 0; i < 3; i++) {
    sa += GainSign(highpass, i) * a[i];
    sp -= GainSign(highpass, i) * b[i];
  }
  if (sa != 0.0 && sp != 1.0) {
    const double gain = sa / (1.0 - sp);
    for (int i = 0; i < 3; i++) a[i] = (float)(a[i] / gain);
  }
}

// Multiplies the pair's polynomials into the running numerator and denominator.
void Convolve(double* A, double* B, double A0, double A1, double A2, double B1, double B2) {
  double ta[kWorkLength], tb[kWorkLength];
  for (int i = 0; i < kWorkLength; i++) {
    ta[i] = A[i];
    tb[i] = B[i];
  }
  for (int i = 2; i < kWorkLength; i++) {
    A[i] = A0 * ta[i] + A1 * ta[i - 1] + A2 * ta[i - 2];
    B[i] = tb[i] - B1 * tb[i - 1] - B2 * tb[i - 2];
  }
}

// Drops the two leading zeros, turns the denominator into recursion coefficients and scales
// the numerator to unit gain in the pass band.
void FinishDirectForm(const double* A, const double* B, bool highpass, T_IirPolynomials& out) {
  double sa = 0.0, sb = 0.0;
  for (int i = 0; i <= kMaxDirectPoles; i++) {
    out.A[i] = A[i + 2];
    out.B[i] = i == 0 ? 0.0 : -B[i + 2];
    sa += GainSign(highpass, i) * out.A[i];
    sb += GainSign(highpass, i) * out.B[i];
  }
  const double gain = sa / (1.0 - sb);
  if (gain != 0.0)
    for (double& a : out.A) a /= gain;
}

}  // namespace

void IIR_PolePairCoefficients(int np, int p, double fc, bool highpass, double ripple, double& A0,
                              double& A1, double& A2, double& B1, double& B2) {
  const double pi = std::numbers::pi;
  // a pole of the Butterworth circle
  const double theta = pi / (2.0 * np) + (p - 1) * pi / np;
  double rp = -std::cos(theta);
  double ip = std::sin(theta);

  if (ripple != 0.0) {  // warp the circle to the Chebyshev ellipse, 3 dB point kept at 1 rad/s
    const double h = 100.0 / (100.0 - ripple);
    const double es = std::sqrt(h * h - 1.0);
    const double vx = (1.0 / np) * std::log(1.0 / es + std::sqrt(1.0 / (es * es) + 1.0));
    double kx = (1.0 / np) * std::log(1.0 / es + std::sqrt(1.0 / (es * es) - 1.0));
    kx = (std::exp(kx) + std::exp(-kx)) / 2.0;
    rp = rp * ((std::exp(vx) - std::exp(-vx)) / 2.0) / kx;
    ip = ip * ((std::exp(vx) + std::exp(-vx)) / 2.0) / kx;
  }

  // bilinear transform of the analog pair, cutoff at 1 rad/s
  const double t = 2.0 * std::tan(0.5);
  const double m = rp * rp + ip * ip;
  const double d = 4.0 - 4.0 * rp * t + m * t * t;
  const double x0 = t * t / d;
  const double x1 = 2.0 * t * t / d;
  const double x2 = t * t / d;
  const double y1 = (8.0 - 2.0 * m * t * t) / d;
  const double y2 = (-4.0 - 4.0 * rp * t - m * t * t) / d;

  // move the cutoff from 1 rad/s to fc, to the other end of the band for a highpass
  const double w = 2.0 * pi * fc;
  const double k = highpass ? -std::cos(w / 2.0 + 0.5) / std::cos(w / 2.0 - 0.5)
                            : std::sin(0.5 - w / 2.0) / std::sin(w / 2.0 + 0.5);
  const double dd = 1.0 + y1 * k - y2 * k * k;
  A0 = (x0 - x1 * k + x2 * k * k) / dd;
  A1 = (-2.0 * x0 * k + x1 + x1 * k * k - 2.0 * x2 * k) / dd;
  A2 = (x0 * k * k - x1 * k + x2) / dd;
  B1 = (2.0 * k + y1 + y1 * k * k - 2.0 * y2 * k) / dd;
  B2 = (-k * k - y1 * k + y2) / dd;
  if (highpass) {
    A1 = -A1;
    B1 = -B1;
  }
}

void IIR_DesignChebyshev(int np, double fc, bool highpass, double ripple, T_DspFilter* filter,
                         T_IirPolynomials* directForm) {
  if (!(ripple >= 0.0)) ripple = 0.0;  // also a ripple that is not a number
  if (ripple > 29.0) ripple = 29.0;
  if (np < 2) np = 2;
  const int pairs = np / 2;
  if (filter) PrepareSections(filter, pairs);

  double A[kWorkLength] = {}, B[kWorkLength] = {};
  A[2] = B[2] = 1.0;
  for (int p = 1; p <= pairs; p++) {
    double A0, A1, A2, B1, B2;
    IIR_PolePairCoefficients(np, p, fc, highpass, ripple, A0, A1, A2, B1, B2);
    const int j = 3 * (p - 1);
    if (filter && j + 2 < kFilterLength) StoreSection(filter, j, highpass, A0, A1, A2, B1, B2);
    Convolve(A, B, A0, A1, A2, B1, B2);
  }
  if (directForm) FinishDirectForm(A, B, highpass, *directForm);
}

void IIR_DesignDirectForm(double fc, int length, T_IirDirectForm* record) {
  if (length > 22) length = 22;
  int poles = (length - 2) / 2;
  if (poles % 2 != 0) poles--;
  poles = std::clamp(poles, 2, kMaxDirectPoles);

  *record = T_IirDirectForm{};
  T_IirPolynomials design;
  IIR_DesignChebyshev(poles, fc, false, 10.0, nullptr, &design);
  record->n = 2 * poles + 2;
  for (int k = 0; k <= poles; k++) {
    record->coef[2 * k] = design.A[k];
    record->coef[2 * k + 1] = -design.B[k];
  }
}
