// Designs the RCF tables of the AD6620 presets once and prints them as the source file
// ad6620_coefficients.cpp (run: sdr_ad6620_design > ad6620_coefficients.cpp). Each filter is a
// Parks-McClellan low-pass at the RCF's input rate, its passband reaching half the preset's
// bandwidth; where the droop of the two CIC stages in front of it would bend that passband by
// more than 0.4 dB, a short rise of three or five taps cancels it. Its stopband begins where a
// frequency would fold into the passband after the RCF's decimation. The coefficients are scaled to
// the DC sum the chip's gain plan expects and rounded; rounding is evened out at the middle taps so
// the sum stays exact. Preset 12 and the quoted taps of preset 1 are the receiver's own values and
// are taken as they are.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "analyser/dsp/filters/remez_designer.h"

namespace {

constexpr double kClock = 66666667.0;
constexpr int kPassSteps = 8;

struct Spec {
  int bandwidth, cic2, cic5, rcf, taps;
  int dcSum;
  double stopHz = 0;  // stopband edge; 0: where frequencies begin to fold into the passband
};

constexpr Spec kSpecs[13] = {
    // Preset 1's quoted middle tap (26359) is that of a stopband from 4240 Hz on.
    {5000, 16, 32, 16, 256, 524288, 4240}, {10000, 8, 32, 16, 256, 524288},
    {25000, 7, 21, 12, 256, 524288},       {50000, 8, 30, 5, 256, 524288},
    {100000, 5, 30, 4, 256, 524288},       {150000, 5, 28, 3, 256, 524288},
    {250000, 5, 11, 4, 220, 524288},       {500000, 2, 29, 2, 116, 524288},
    {1000000, 2, 13, 2, 52, 524288},       {1500000, 2, 8, 2, 32, 524288},
    {2000000, 2, 5, 2, 20, 524288},        {4000000, 2, 4, 2, 16, 524288},
    {190000, 10, 17, 2, 256, 495600},
};

constexpr int32_t kPreset12[16] = {-30,    -9364, 2158,   31085,  -12771, -83607, 42342, 292332,
                                   292332, 42342, -83607, -12771, 31085,  2158,   -9364, -30};
constexpr int32_t kPreset1Edge[6] = {672, -502, 442, -232, 228, -117};
constexpr int32_t kPreset1Middle = 26359;

// Magnitude of a CIC filter of the order that decimates by m, at frequency f (Hz) of its input
// rate fs.
double CicGain(double f, int m, int order, double fs) {
  const double x = std::numbers::pi * f / fs;
  if (std::fabs(std::sin(x)) < 1e-15) return 1.0;
  return std::pow(std::fabs(std::sin(m * x) / (m * std::sin(x))), order);
}

struct Rates {
  double cic5In, rcfIn, out;
  explicit Rates(const Spec& s)
      : cic5In(kClock / s.cic2), rcfIn(cic5In / s.cic5), out(rcfIn / s.rcf) {}
};

// The whole chain's gain at f (Hz) against its DC gain.
double ChainGain(const Spec& s, const std::vector<double>& h, double f) {
  const Rates r(s);
  double re = 0, im = 0, sum = 0;
  for (size_t k = 0; k < h.size(); ++k) {
    re += h[k] * std::cos(2 * std::numbers::pi * f / r.rcfIn * k);
    im += h[k] * std::sin(2 * std::numbers::pi * f / r.rcfIn * k);
    sum += h[k];
  }
  return CicGain(f, s.cic2, 2, kClock) * CicGain(f, s.cic5, 5, r.cic5In) * std::hypot(re, im) /
         std::fabs(sum);
}

// The largest deviation from DC gain up to half the bandwidth, dB.
double PassbandDeviation(const Spec& s, const std::vector<double>& h) {
  double worst = 0;
  for (int i = 0; i <= 400; ++i) {
    const double g = ChainGain(s, h, s.bandwidth / 2.0 * i / 400);
    worst = std::max(worst, std::fabs(20 * std::log10(g)));
  }
  return worst;
}

// The smallest attenuation (dB) of what folds into the passband at the output rate.
double AliasAttenuation(const Spec& s, const std::vector<double>& h) {
  const Rates r(s);
  double worst = 1e9;
  for (int k = 1; k * r.out - s.bandwidth / 2.0 < kClock / 2; ++k) {
    for (int i = -20; i <= 20; ++i) {
      const double f = k * r.out + s.bandwidth / 2.0 * i / 20;
      if (f > 0 && f < kClock / 2) worst = std::min(worst, -20 * std::log10(ChainGain(s, h, f)));
    }
  }
  return worst;
}

// One Parks-McClellan design: `steps` passband bands (with small gaps between them) that each
// ask for the inverse CIC gain at their middle, and the stopband with its weight. Empty when the
// designer refuses.
std::vector<double> DesignOnce(const Spec& s, int steps, double stopWeight) {
  const Rates r(s);
  const double pass = s.bandwidth / 2.0 / r.rcfIn;
  double stop = (s.stopHz > 0 ? s.stopHz : r.out - s.bandwidth / 2.0) / r.rcfIn;
  std::vector<double> h(s.taps);
  for (;;) {
    std::vector<double> bands, desired, weights;
    for (int k = 0; k < steps; ++k) {
      const double lo = pass * k / steps;
      const double hi = steps == 1 ? pass : pass * (k + 0.8) / steps;
      const double f = (lo + hi) / 2 * r.rcfIn;
      bands.insert(bands.end(), {lo, hi});
      desired.push_back(1.0 / (CicGain(f, s.cic2, 2, kClock) * CicGain(f, s.cic5, 5, r.cic5In)));
      weights.push_back(1.0);
    }
    bands.insert(bands.end(), {stop, 0.5});
    desired.push_back(0.0);
    weights.push_back(stopWeight);
    const int result = RemezDesign(h.data(), s.taps, steps + 1, bands.data(), desired.data(),
                                   weights.data(), REMEZ_BANDPASS);
    if (result == 1) return h;
    if (result != REMEZ_GRID_TOO_LARGE) return {};
    stop += 0.0005;  // the grid of a long filter over the whole band is too fine: narrow it
  }
}

// A plain low-pass of 2L taps less, convolved with the 2L + 1 symmetric taps whose response
// c0 + 2 c1 cos w + ... + 2 cL cos Lw best matches (least squares over the passband) the inverse
// of the CIC droop.
std::vector<double> DesignCompensated(const Spec& s, int l, double stopWeight) {
  Spec shorter = s;
  shorter.taps -= 2 * l;
  const std::vector<double> h0 = DesignOnce(shorter, 1, stopWeight);
  if (h0.empty()) return {};
  const Rates r(s);
  double m[3][4] = {};  // normal equations of at most three unknowns, right side in column 3
  for (int i = 0; i <= 100; ++i) {
    const double f = s.bandwidth / 2.0 * i / 100;
    const double w = 2 * std::numbers::pi * f / r.rcfIn;
    const double want = 1.0 / (CicGain(f, s.cic2, 2, kClock) * CicGain(f, s.cic5, 5, r.cic5In));
    double basis[3];
    for (int j = 0; j <= l; ++j) basis[j] = j == 0 ? 1.0 : 2 * std::cos(j * w);
    for (int a = 0; a <= l; ++a) {
      for (int b = 0; b <= l; ++b) m[a][b] += basis[a] * basis[b];
      m[a][3] += basis[a] * want;
    }
  }
  for (int a = 0; a <= l; ++a) {  // Gauss-Jordan; the matrix is positive definite
    for (int b = 0; b <= l; ++b) {
      if (b == a) continue;
      const double q = m[b][a] / m[a][a];
      for (int c = 0; c < 4; ++c) m[b][c] -= q * m[a][c];
    }
  }
  std::vector<double> c(2 * l + 1);
  for (int j = 0; j <= l; ++j) c[l + j] = c[l - j] = m[j][3] / m[j][j];
  std::vector<double> h(s.taps, 0.0);
  for (size_t k = 0; k < h0.size(); ++k)
    for (size_t j = 0; j < c.size(); ++j) h[k + j] += h0[k] * c[j];
  return h;
}

// Of the candidate designs, the one flat within 0.4 dB to half the bandwidth that attenuates
// the folding frequencies most.
std::vector<double> Design(const Spec& s) {
  std::vector<double> best;
  double bestAlias = -1e9;
  auto consider = [&](std::vector<double> h) {
    if (h.empty() || PassbandDeviation(s, h) > 0.4) return;
    const double alias = AliasAttenuation(s, h);
    if (alias > bestAlias) {
      bestAlias = alias;
      best = std::move(h);
    }
  };
  for (double weight : {1.0, 3.0, 10.0, 30.0, 100.0}) {
    consider(DesignOnce(s, 1, weight));
    consider(DesignCompensated(s, 1, weight));
    consider(DesignCompensated(s, 2, weight));
  }
  if (best.empty()) {
    std::fprintf(stderr, "no design is flat for %d Hz\n", s.bandwidth);
    return best;
  }
  std::fprintf(stderr, "%7d Hz: deviation %.2f dB, alias attenuation %.1f dB\n", s.bandwidth,
               PassbandDeviation(s, best), bestAlias);
  return best;
}

// Rounds h scaled to the DC sum; the rounding error goes to the two middle taps.
std::vector<int32_t> Quantise(const std::vector<double>& h, int dcSum) {
  double sum = 0;
  for (double v : h) sum += v;
  std::vector<int32_t> q(h.size());
  long total = 0;
  for (size_t i = 0; i < h.size(); ++i) {
    q[i] = static_cast<int32_t>(std::nearbyint(h[i] * dcSum / sum));
    total += q[i];
  }
  const size_t mid = h.size() / 2;
  q[mid - 1] += static_cast<int32_t>((dcSum - total) / 2);
  q[mid] += static_cast<int32_t>((dcSum - total) / 2);
  return q;
}

// Preset 1 carries the receiver's quoted edge and middle taps; what they change in the sum is
// taken evenly off the eight taps on each side next to the middle.
void ImposeQuotedTaps(std::vector<int32_t>& q) {
  const int n = static_cast<int>(q.size());
  long change = 0;
  auto set = [&](int i, int32_t v) {
    change += 2L * (v - q[i]);
    q[i] = q[n - 1 - i] = v;
  };
  for (int i = 0; i < 6; ++i) set(i, kPreset1Edge[i]);
  set(n / 2 - 1, kPreset1Middle);
  long perSide = -change / 2;  // change is even: every tap counts twice
  for (int k = 0; k < 8; ++k) {
    const long part = k < 7 ? perSide / 8 : perSide - 7 * (perSide / 8);
    q[n / 2 - 2 - k] += static_cast<int32_t>(part);
    q[n / 2 + 1 + k] += static_cast<int32_t>(part);
  }
}

void Print(const char* name, const std::vector<int32_t>& q) {
  std::printf("constexpr int32_t %s[%zu] = {", name, q.size());
  for (size_t i = 0; i < q.size(); ++i)
    std::printf("%s%d%s", i % 10 == 0 ? "\n    " : " ", q[i], i + 1 < q.size() ? "," : "");
  std::printf("};\n\n");
}

}  // namespace

int main() {
  std::printf(
      "// The RCF tables of the AD6620 presets. Generated by ad6620_design_tool.cpp (see there);\n"
      "// not edited by hand.\n"
      "#include \"analyser/receivers/sdr/ad6620_coefficients.h\"\n\n"
      "namespace {\n\n");
  for (int p = 1; p <= 13; ++p) {
    if (p == 2) continue;  // shares preset 1's table
    char name[16];
    std::snprintf(name, sizeof name, "kPreset%d", p);
    std::vector<int32_t> q;
    if (p == 12) {
      q.assign(kPreset12, kPreset12 + 16);
    } else {
      const std::vector<double> h = Design(kSpecs[p - 1]);
      if (h.empty()) return 1;
      q = Quantise(h, kSpecs[p - 1].dcSum);
      if (p == 1) ImposeQuotedTaps(q);
    }
    Print(name, q);
  }
  std::printf("}  // namespace\n\nconst T_Ad6620Preset AD6620_Presets[13] = {\n");
  for (int p = 1; p <= 13; ++p) {
    const Spec& s = kSpecs[p - 1];
    std::printf("    {%d, %d, %d, %d, %d, kPreset%d},\n", s.bandwidth, s.cic2, s.cic5, s.rcf,
                s.taps, p == 2 ? 1 : p);
  }
  std::printf("};\n");
  return 0;
}
