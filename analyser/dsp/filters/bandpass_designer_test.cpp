/*
 * Designs bandpass filters into a T_DspFilter record and judges them by the coefficients found
 * there. Most checks use one operating point, 1000 Hz centre, 100 Hz width and 8000 Hz rate, and
 * start from a record full of garbage, so that fields set and fields left alone can both be seen.
 * Gains are evaluated from the section polynomials, and resonators are read back from their poles.
 * Two tests compare with numbers printed by a Python script, so they fail where python3 with scipy
 * does not run. The rest cover refused arguments, preserved state, the block runner and the menu
 * labels.
 */
#include "analyser/dsp/filters/bandpass_designer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "analyser/dsp/filters/dsp_filter.h"
#include "analyser/testing/python_reference.h"

namespace {

using Complex = std::complex<double>;

constexpr double kFc = 1000.0, kBw = 100.0, kFs = 8000.0;

// Every byte is non-zero, so a count, kind or coefficient that the designer fails to write does
// not pass for a plausible zero.
T_DspFilter Garbage() {
  T_DspFilter f;
  std::memset(&f, 0x5A, sizeof f);
  return f;
}

// Gain of section s at frequency f (Hz); the recursion is y = sum a x - sum b y.
double SectionGain(const T_DspFilter& filter, int s, double f, double fs) {
  // Three coefficients per section. b[0] is not read: the recursion has an implied leading 1,
  // which stands in the denominator below.
  const float* a = filter.a + 3 * s;
  const float* b = filter.b + 3 * s;
  const Complex z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / fs), z2 = z1 * z1;
  return std::abs((Complex(a[0]) + (double)a[1] * z1 + (double)a[2] * z2) /
                  (1.0 + (double)b[1] * z1 + (double)b[2] * z2));
}

// The section count comes from the record: count 29 gives 30 / 3 = 10 sections, count 23 gives 8.
double CascadeGain(const T_DspFilter& filter, double f, double fs) {
  double g = 1.0;
  for (int s = 0; s < (filter.count + 1) / 3; s++) g *= SectionGain(filter, s, f, fs);
  return g;
}

// Centre frequency and quality of a resonator section, read back from its pole:
// R^2 = b2, cos(phi) = -b1 / (2 R), f0 = phi fs / (2 pi), and its bandwidth from R = 1 - 3 bw/fs.
struct Resonator {
  double f0, q;
};

Resonator ReadResonator(const T_DspFilter& filter, int s, double fs) {
  const double r = std::sqrt((double)filter.b[3 * s + 2]);
  const double f0 = std::acos(-filter.b[3 * s + 1] / (2.0 * r)) * fs / (2.0 * std::numbers::pi);
  return {f0, f0 / ((1.0 - r) * fs / 3.0)};
}

}  // namespace

TEST(BandpassDesigner, EveryTypeGivesOneUnitGainSectionPerPole) {
  for (int type = 0; type < BANDPASS_TYPE_COUNT; type++) {
    SCOPED_TRACE(type);
    T_DspFilter filter = Garbage();
    ASSERT_EQ(DesignBandpassResonators(kFc, kBw, kFs, type, &filter), 1);
    const int poles = BandpassPrototype(type)->poles;
    EXPECT_EQ(filter.count, 3 * poles - 1);
    EXPECT_EQ(filter.kind, 1);
    EXPECT_EQ(filter.sectionLength, 3);
    for (int s = 0; s < poles; s++) {
      EXPECT_EQ(filter.b[3 * s], 0.0f);
      // unit gain by the ideal resonator; the R = 1 - 3 bw/fs resonator is a few per cent off
      EXPECT_NEAR(SectionGain(filter, s, kFc, kFs), 1.0, 0.06) << "section " << s;
    }
    // the two resonators of a prototype pole lie geometrically around fc: f1 f2 = fc^2
    for (int k = 0; k < poles / 2; k++) {
      // Sections 2k and 2k + 1 must come from the same prototype pole, the lower one first, so
      // this also fixes their order in the cascade.
      const Resonator low = ReadResonator(filter, 2 * k, kFs);
      const Resonator high = ReadResonator(filter, 2 * k + 1, kFs);
      EXPECT_LT(low.f0, kFc);
      EXPECT_GT(high.f0, kFc);
      EXPECT_NEAR(low.f0 * high.f0 / (kFc * kFc), 1.0, 1e-4) << "pair " << k;
    }
  }
}

// The resonators are the analog bandpass poles that scipy's lp2bp_zpk makes of the prototype:
// same centre frequencies |p| / 2 pi and qualities |p| / (2 |Re p|), in the same order.
TEST(BandpassDesigner, ResonatorsAreTheLowpassToBandpassPolesOfScipy) {
  std::string script = "import numpy as np\nfrom scipy import signal\n";
  for (int type = 0; type < BANDPASS_TYPE_COUNT; type++) {
    const T_BandpassPrototype* p = BandpassPrototype(type);
    // The transform makes four poles of each conjugate pair. Keeping those with positive imaginary
    // part leaves two, and sorting by magnitude puts the lower resonator first, as in the cascade.
    script += "sigma = np.array(" + PythonList(p->sigma, p->poles / 2) + ")\n" +
              "omega = np.array(" + PythonList(p->omega, p->poles / 2) + ")\n" +
              "for s, w in zip(sigma, omega):\n"
              "    _, poles, _ = signal.lp2bp_zpk([], [complex(-s, w), complex(-s, -w)], 1,\n"
              "                                   wo=2 * np.pi * 1000, bw=2 * np.pi * 100)\n"
              "    poles = sorted(poles[poles.imag > 0], key=abs)\n"
              "    for q in poles:\n"
              "        print(abs(q) / (2 * np.pi), abs(q) / (2 * abs(q.real)))\n";
  }
  const std::vector<double> reference = RunPythonForNumbers(script);
  // Six types with 10 sections and two with 8, two numbers each: 152. The check must precede the
  // loop, which indexes the reference without a bound; a new type or another pole count changes
  // this sum.
  ASSERT_EQ(reference.size(), 2u * (10 * 6 + 8 * 2)) << "python3 with scipy did not run";
  size_t at = 0;
  for (int type = 0; type < BANDPASS_TYPE_COUNT; type++) {
    SCOPED_TRACE(type);
    T_DspFilter filter = Garbage();
    ASSERT_EQ(DesignBandpassResonators(kFc, kBw, kFs, type, &filter), 1);
    // The index at runs on across the types, so this loop has to visit sections in the order the
    // script printed them.
    for (int s = 0; s < BandpassPrototype(type)->poles; s++, at += 2) {
      const Resonator r = ReadResonator(filter, s, kFs);
      EXPECT_NEAR(r.f0 / reference[at], 1.0, 1e-5) << "section " << s;
      // The quality gets the wider tolerance because it divides by 1 - R, a small difference that
      // magnifies the rounding of the float coefficient.
      EXPECT_NEAR(r.q / reference[at + 1], 1.0, 1e-3) << "section " << s;
    }
  }
}

// The tables hold the well-known prototypes: Butterworth and, normalised to their 3 dB point,
// the Chebyshev filters as scipy makes them; the Bessel filter is scipy's (normalised to -3 dB
// at 1 rad/s) scaled by about 1.003.
TEST(BandpassDesigner, PrototypeTablesAreThoseOfScipy) {
  // cheb1ap puts the cutoff at the edge of the ripple band. Dividing by the cosh term moves it to
  // the 3 dB point; for 1 dB ripple and 8 poles the divisor is about 1.013.
  const std::vector<double> reference = RunPythonForNumbers(R"(import numpy as np
from scipy import signal
def show(p):
    p = sorted(p[p.imag > 0], key=lambda x: -x.real)
    print(*[v for x in p for v in (-x.real, x.imag)])
show(signal.besselap(10, norm='mag')[1])
show(signal.buttap(10)[1])
for ripple in (0.1, 1.0):
    p = signal.cheb1ap(8, ripple)[1]
    eps = np.sqrt(10 ** (ripple / 10) - 1)
    show(p / np.cosh(np.arccosh(1 / eps) / 8))
)");
  ASSERT_EQ(reference.size(), 10u + 10u + 8u + 8u) << "python3 with scipy did not run";
  size_t at = 0;
  // Types 4 to 7 have no scipy reference in this test.
  for (int type = 0; type < 4; type++) {
    SCOPED_TRACE(type);
    const T_BandpassPrototype* p = BandpassPrototype(type);
    const double scale = type == 0 ? 1.003 : 1.0, tolerance = type == 0 ? 6e-4 : 1.5e-4;
    std::vector<std::pair<double, double>> ours;
    for (int k = 0; k < p->poles / 2; k++) ours.push_back({p->sigma[k], p->omega[k]});
    // The tables are in the designer's order, while the script prints by rising sigma, so a sorted
    // copy is compared.
    std::sort(ours.begin(), ours.end());
    for (auto [sigma, omega] : ours) {
      EXPECT_NEAR(sigma, scale * reference[at++], tolerance);
      EXPECT_NEAR(omega, scale * reference[at++], tolerance);
    }
  }
}

// A NaN width is expected to count as a bad width and a NaN centre as a bad quality. An infinite
// centre has a quality above 0 and is expected to fail only at the pole split.
TEST(BandpassDesigner, InvalidArgumentsAreRefusedAndLeaveTheFilterAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double fc, bw, fs;
    int type, result;
  } const cases[] = {
      {kFc, kBw, kFs, 8, BANDPASS_UNKNOWN_TYPE},    {kFc, kBw, kFs, -1, BANDPASS_UNKNOWN_TYPE},
      {kFc, 0, kFs, 1, BANDPASS_BAD_WIDTH_OR_RATE}, {kFc, -5, kFs, 1, BANDPASS_BAD_WIDTH_OR_RATE},
      {kFc, kBw, 0, 1, BANDPASS_BAD_WIDTH_OR_RATE}, {kFc, nan, kFs, 1, BANDPASS_BAD_WIDTH_OR_RATE},
      {0, kBw, kFs, 1, BANDPASS_BAD_QUALITY},       {-10, kBw, kFs, 1, BANDPASS_BAD_QUALITY},
      {nan, kBw, kFs, 1, BANDPASS_BAD_QUALITY},     {inf, kBw, kFs, 1, BANDPASS_NO_POLE_SPLIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fc << " " << c.bw << " " << c.fs << " " << c.type);
    T_DspFilter filter = Garbage();
    const T_DspFilter before = filter;
    EXPECT_EQ(DesignBandpassResonators(c.fc, c.bw, c.fs, c.type, &filter), c.result);
    EXPECT_EQ(std::memcmp(&filter, &before, sizeof filter), 0);
  }
}

TEST(BandpassDesigner, KeepsTheDelayLineAndTheUnusedCoefficients) {
  T_DspFilter filter = Garbage();
  const T_DspFilter before = filter;
  ASSERT_EQ(DesignBandpassResonators(kFc, kBw, kFs, 2, &filter), 1);
  EXPECT_EQ(std::memcmp(filter.state, before.state, sizeof filter.state), 0);
  EXPECT_EQ(filter.ringIndex, before.ringIndex);
  // Type 2 has 8 poles, so its sections fill a[0] to a[23]; the 105 floats after them must be
  // untouched.
  EXPECT_EQ(std::memcmp(filter.a + 24, before.a + 24, sizeof(float) * 105), 0);
}

// The quality is 1/3, still above 0, so the design is accepted. Success does not promise unit gain
// here: the cascade's gain at the centre is expected to be off by more than a factor of 2.
TEST(BandpassDesigner, BandWiderThanItsCentreIsStillDesigned) {
  T_DspFilter filter = Garbage();
  EXPECT_EQ(DesignBandpassResonators(1000, 3000, kFs, 1, &filter), 1);
  EXPECT_EQ(filter.count, 29);
  const double gain = CascadeGain(filter, 1000, kFs);
  EXPECT_TRUE(gain < 0.5 || gain > 2.0) << gain;
}

// A cosine at fc through the block runner comes out at the cascade's designed gain.
TEST(BandpassDesigner, BlockRunnerPassesTheCentreFrequency) {
  T_DspFilter filter;
  ASSERT_EQ(DesignBandpassResonators(kFc, kBw, kFs, 1, &filter), 1);
  // The designer keeps the delay line, so a new record has to be reset before it is run.
  FilterBlock_Reset(&filter, false);
  const double w = 2.0 * std::numbers::pi * kFc / kFs;
  std::vector<float> x(16000);
  for (size_t n = 0; n < x.size(); n++) x[n] = (float)std::cos(w * n);
  FilterBlock_Float(x.data(), x.data(), (int)x.size(), &filter);
  Complex sum = 0.0;
  // The first second is left out to let the transient die away. The remaining 8000 samples hold
  // 1000 whole periods of 8 samples, so the mirror term cancels and 2 |sum| / 8000 is the
  // amplitude.
  for (size_t n = 8000; n < x.size(); n++) sum += (double)x[n] * std::polar(1.0, -w * n);
  EXPECT_NEAR(2.0 * std::abs(sum) / 8000.0, CascadeGain(filter, kFc, kFs), 1e-3);
}

TEST(BandpassDesigner, MenuLabels) {
  EXPECT_STREQ(BandpassPrototype(1)->label, "10th order Butterworth");
  // The degree sign is the single byte B0; a UTF-8 sign of two bytes would not match.
  EXPECT_STREQ(BandpassPrototype(4)->label, "10th order linear phase, 0.5 \xB0 phase ripple");
  EXPECT_EQ(BandpassPrototype(5)->label, nullptr);
  EXPECT_EQ(BandpassPrototype(8), nullptr);
}
