#include "analyser/dsp/filters/iir_designer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "analyser/dsp/filters/dsp_filter.h"
#include "analyser/testing/python_reference.h"

namespace {

using Complex = std::complex<double>;

Complex UnitDelay(double f) { return std::polar(1.0, -2.0 * std::numbers::pi * f); }

// H(f) of the direct form y[n] = sum A x[n-i] + sum B y[n-i].
Complex Response(const T_IirPolynomials& d, double f) {
  Complex num = 0.0, den = 1.0, zi = 1.0;
  for (int i = 0; i <= 20; i++, zi *= UnitDelay(f)) {
    num += d.A[i] * zi;
    den -= d.B[i] * zi;
  }
  return num / den;
}

// H(f) of one second-order section of a cascade (denominator 1 + b1 z^-1 + b2 z^-2).
Complex SectionResponse(const T_DspFilter& filter, int s, double f) {
  const float* a = filter.a + 3 * s;
  const float* b = filter.b + 3 * s;
  const Complex z1 = UnitDelay(f), z2 = z1 * z1;
  return (Complex(a[0]) + (double)a[1] * z1 + (double)a[2] * z2) /
         (1.0 + (double)b[1] * z1 + (double)b[2] * z2);
}

int SectionCount(const T_DspFilter& filter) { return (filter.count + 1) / 3; }

Complex Response(const T_DspFilter& filter, double f) {
  Complex h = 1.0;
  for (int s = 0; s < SectionCount(filter); s++) h *= SectionResponse(filter, s, f);
  return h;
}

struct Design {
  int np;
  double fc;
  bool highpass;
  double ripple;
  double directTolerance = 1e-9;  // against scipy; the direct form of many poles is
                                  // ill-conditioned, its double coefficients lose digits
};

struct Designed {
  T_DspFilter sections;
  T_IirPolynomials direct;
};

bool Same(const Designed& x, const Designed& y) {
  return std::memcmp(&x.sections, &y.sections, sizeof x.sections) == 0 &&
         std::memcmp(&x.direct, &y.direct, sizeof x.direct) == 0;
}

Designed DesignBoth(const Design& d) {
  Designed out;
  std::memset(&out, 0x5A, sizeof out);  // garbage the design must overwrite
  IIR_DesignChebyshev(d.np, d.fc, d.highpass, d.ripple, &out.sections, &out.direct);
  return out;
}

const std::vector<Design> kDesigns = {
    {2, 0.1, false, 0},        {4, 0.25, false, 0.5},      {6, 0.05, false, 10},
    {10, 0.25, false, 0},      {10, 0.25, false, 10},      {10, 0.25, true, 10},
    {8, 0.4, true, 0},         {10, 0.1, true, 20},        {12, 0.45, false, 29, 1e-7},
    {16, 0.05, true, 1, 2e-5}, {20, 0.15, false, 5, 1e-4},
};

constexpr int kFrequencies = 101;  // 0 .. 0.5 in steps of 0.005

// scipy's design of the same filter: butter for ripple 0, else cheby1 with the ripple in dB
// and its ripple-band edge placed so that the 3 dB point lies at fc; the gain is 1 at 0 Hz
// (lowpass) or at half the rate (highpass).
std::string ScipyScript(const std::vector<Design>& designs) {
  std::string s = R"(import math
import numpy as np
from scipy import signal
f = np.linspace(0, 0.5, 101)
def response(n, fc, hp, ripple):
    btype = 'highpass' if hp else 'lowpass'
    if ripple == 0:
        z, p, k = signal.butter(n, 2 * fc, btype, output='zpk')
    else:
        h = 100 / (100 - ripple)
        c = math.cosh(math.acosh(1 / math.sqrt(h * h - 1)) / n)
        t = math.tan(math.pi * fc)
        edge = math.atan(t * c if hp else t / c) / math.pi
        z, p, k = signal.cheby1(n, 20 * math.log10(h), 2 * edge, btype, output='zpk')
    _, H = signal.freqz_zpk(z, p, k, worN=2 * np.pi * f)
    _, ref = signal.freqz_zpk(z, p, k, worN=[np.pi if hp else 0.0])
    return abs(H) / abs(ref[0])
)";
  for (const Design& d : designs)
    s += "print(*map(repr, response(" + std::to_string(d.np) + ", " + std::to_string(d.fc) + ", " +
         (d.highpass ? "True" : "False") + ", " + std::to_string(d.ripple) + ")))\n";
  return s;
}

}  // namespace

// The bilinear transform followed by the frequency transform is the same filter as scipy's
// prewarped bilinear design, so the responses agree to rounding: in double for the direct form
// and to the precision of float coefficients for the sections.
TEST(IirDesigner, ResponsesMatchScipyOnTableOfDesigns) {
  const std::vector<double> reference = RunPythonForNumbers(ScipyScript(kDesigns));
  ASSERT_EQ(reference.size(), kDesigns.size() * kFrequencies) << "python3 with scipy did not run";
  for (size_t k = 0; k < kDesigns.size(); k++) {
    const Design& d = kDesigns[k];
    SCOPED_TRACE(testing::Message() << "np " << d.np << " fc " << d.fc << " highpass " << d.highpass
                                    << " ripple " << d.ripple);
    const Designed got = DesignBoth(d);
    EXPECT_EQ(SectionCount(got.sections), d.np / 2);
    for (int i = 0; i < kFrequencies; i++) {
      const double f = 0.005 * i, theirs = reference[k * kFrequencies + i];
      EXPECT_NEAR(std::abs(Response(got.direct, f)), theirs, d.directTolerance)
          << "direct, f " << f;
      EXPECT_NEAR(std::abs(Response(got.sections, f)), theirs, 1e-5) << "sections, f " << f;
    }
  }
}

TEST(IirDesigner, TenPoleLowpassesAtQuarterRate) {
  const Designed butterworth = DesignBoth({10, 0.25, false, 0});
  EXPECT_NEAR(std::abs(Response(butterworth.direct, 0.25)), std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(std::abs(Response(butterworth.sections, 0.25)), std::sqrt(0.5), 1e-5);

  const Designed chebyshev = DesignBoth({10, 0.25, false, 10});
  EXPECT_NEAR(std::abs(Response(chebyshev.direct, 0.25)), 0.786, 0.0005);
  EXPECT_LT(std::abs(Response(chebyshev.direct, 0.3)), 0.001);
  EXPECT_LT(std::abs(Response(chebyshev.sections, 0.3)), 0.001);
  // the pass band (up to where the ripple band ends, just below fc) ripples between 1 and 1/0.9
  double low = 2.0, high = 0.0;
  for (double f = 0.0; f <= 0.248; f += 0.0001) {
    low = std::min(low, std::abs(Response(chebyshev.direct, f)));
    high = std::max(high, std::abs(Response(chebyshev.direct, f)));
  }
  EXPECT_NEAR(low, 1.0, 1e-6);
  EXPECT_NEAR(high, 1.0 / 0.9, 1e-4);
}

TEST(IirDesigner, EverySectionAndTheWholeHaveUnitGainInThePassBand) {
  for (const bool highpass : {false, true}) {
    SCOPED_TRACE(highpass ? "highpass" : "lowpass");
    const double edge = highpass ? 0.5 : 0.0;
    const Designed got = DesignBoth({10, 0.25, highpass, 10});
    EXPECT_NEAR(Response(got.direct, edge).real(), 1.0, 1e-12);
    for (int s = 0; s < 5; s++) EXPECT_NEAR(Response(got.sections, edge).real(), 1.0, 1e-6) << s;
  }
}

TEST(IirDesigner, FillsTheSectionRecord) {
  const Designed got = DesignBoth({10, 0.25, false, 10});
  const T_DspFilter& f = got.sections;
  EXPECT_EQ(f.count, 14);
  EXPECT_EQ(f.kind, 1);
  EXPECT_EQ(f.sectionLength, 3);
  for (int i = 0; i <= kDspFilterMaxOrder; i++) {
    EXPECT_EQ(f.state[i], 0.0f) << i;
    if (i % 3 == 0 || i >= 15) {
      EXPECT_EQ(f.b[i], 0.0f) << i;
    }
    if (i >= 15) {
      EXPECT_EQ(f.a[i], 0.0f) << i;
    }
  }
  int untouched;
  std::memset(&untouched, 0x5A, sizeof untouched);
  EXPECT_EQ(f.ringIndex, untouched);
}

TEST(IirDesigner, OutOfRangeArgumentsAreClamped) {
  struct Clamped {
    Design given, meant;
  } const cases[] = {
      {{10, 0.2, false, 35}, {10, 0.2, false, 29}},
      {{10, 0.2, false, -1}, {10, 0.2, false, 0}},
      {{10, 0.2, false, std::numeric_limits<double>::quiet_NaN()}, {10, 0.2, false, 0}},
      {{1, 0.2, true, 5}, {2, 0.2, true, 5}},
      {{-3, 0.2, false, 5}, {2, 0.2, false, 5}},
  };
  for (const Clamped& c : cases) {
    SCOPED_TRACE(testing::Message() << "np " << c.given.np << " ripple " << c.given.ripple);
    const Designed given = DesignBoth(c.given), meant = DesignBoth(c.meant);
    EXPECT_TRUE(Same(given, meant));
  }
}

// The analog pole of a section, found back from its digital poles through the prewarped bilinear
// transform (the cutoff maps to 1 rad/s). An odd pole count keeps the angles of its own count
// and leaves out the pole on the real axis.
TEST(IirDesigner, SectionPolesLieOnTheButterworthCircleAtTheirAngles) {
  for (const int np : {10, 5}) {
    SCOPED_TRACE(np);
    const double fc = 0.2;
    const Designed got = DesignBoth({np, fc, false, 0});
    ASSERT_EQ(SectionCount(got.sections), np / 2);
    for (int s = 0; s < np / 2; s++) {
      const double b1 = got.sections.b[3 * s + 1], b2 = got.sections.b[3 * s + 2];
      const Complex z = (-b1 + std::sqrt(Complex(b1 * b1 - 4.0 * b2))) / 2.0;
      const Complex analog = (z - 1.0) / ((z + 1.0) * std::tan(std::numbers::pi * fc));
      EXPECT_NEAR(std::abs(analog), 1.0, 1e-5) << s;
      EXPECT_NEAR(std::atan2(std::fabs(analog.imag()), -analog.real()),
                  (2 * s + 1) * std::numbers::pi / (2 * np), 1e-5)
          << s;
    }
  }
}

TEST(IirDesigner, LongDesignsStopAt43Sections) {
  const Designed got = DesignBoth({100, 0.3, false, 0});
  EXPECT_EQ(got.sections.count, 128);
  for (int s = 0; s < 43; s++) EXPECT_NEAR(SectionResponse(got.sections, s, 0.0).real(), 1.0, 1e-5);
  for (int i = 0; i <= kDspFilterMaxOrder; i++) EXPECT_EQ(got.sections.state[i], 0.0f);
}

// A cosine at fc through the cascade runner comes out at the Butterworth's 3 dB gain.
TEST(IirDesigner, SectionsRunByTheBlockRunnerHaveTheDesignedGain) {
  T_DspFilter filter;
  IIR_DesignChebyshev(10, 0.25, false, 0, &filter);
  FilterBlock_Reset(&filter, false);
  const double w = 0.5 * std::numbers::pi;
  std::vector<float> x(4000);
  for (size_t n = 0; n < x.size(); n++) x[n] = (float)std::cos(w * n + 0.3);
  FilterBlock_Float(x.data(), x.data(), (int)x.size(), &filter);
  Complex sum = 0.0;  // the output's component at fc, after the transient
  for (size_t n = 2000; n < x.size(); n++) sum += (double)x[n] * std::polar(1.0, -w * n);
  EXPECT_NEAR(2.0 * std::abs(sum) / 2000.0, std::sqrt(0.5), 1e-4);
}

TEST(IirDesigner, DirectFormRecordFromRequestedLength) {
  struct Case {
    int length, poles;
  } const cases[] = {{26, 10}, {30, 10}, {34, 10}, {62, 10}, {22, 10},
                     {20, 8},  {4, 2},   {0, 2},   {-7, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    T_IirDirectForm record;
    std::memset(&record, 0x5A, sizeof record);
    IIR_DesignDirectForm(0.1, c.length, &record);
    T_IirPolynomials design;
    IIR_DesignChebyshev(c.poles, 0.1, false, 10, nullptr, &design);
    EXPECT_EQ(record.n, 2 * c.poles + 2);
    for (int k = 0; k <= c.poles; k++) {
      EXPECT_EQ(record.coef[2 * k], design.A[k]) << k;
      EXPECT_EQ(record.coef[2 * k + 1], -design.B[k]) << k;
    }
    for (int i = 2 * c.poles + 2; i < 62; i++) EXPECT_EQ(record.coef[i], 0.0) << i;
    for (double s : record.state) EXPECT_EQ(s, 0.0);
  }
}

// Every design works on its own arrays: designs in two threads at once give what they give
// alone.
TEST(IirDesigner, DesignsInTwoThreadsDoNotDisturbEachOther) {
  const Design lowpass{10, 0.25, false, 10}, highpass{16, 0.05, true, 1};
  const Designed lowRef = DesignBoth(lowpass), highRef = DesignBoth(highpass);
  auto repeat = [](const Design& d, const Designed& ref, bool& same) {
    for (int i = 0; i < 20000 && same; i++) {
      T_IirDirectForm record;
      IIR_DesignDirectForm(d.fc, 22, &record);
      same = Same(ref, DesignBoth(d));
    }
  };
  bool lowSame = true, highSame = true;
  std::thread a(repeat, std::cref(lowpass), std::cref(lowRef), std::ref(lowSame));
  std::thread b(repeat, std::cref(highpass), std::cref(highRef), std::ref(highSame));
  a.join();
  b.join();
  EXPECT_TRUE(lowSame);
  EXPECT_TRUE(highSame);
}
