#include "analyser/dsp/filters/dsp_filter.h"

#include "analyser/dsp/filters/bandpass_designer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

T_DspFilter ZeroFilter() {
  T_DspFilter f{};
  FilterBlock_Reset(&f, true);
  return f;
}

std::vector<float> Noise(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> x(n);
  for (float& v : x) v = d(gen);
  return x;
}

// y[n] = sum a[k] x[n-k] - sum_{k>=1} b[k] y[n-k], in long double: the textbook difference
// equation, independent of the transposed form the runner uses.
std::vector<double> DifferenceEquation(const std::vector<double>& x, const float* a, const float* b,
                                       int order) {
  std::vector<double> y(x.size());
  for (size_t n = 0; n < x.size(); n++) {
    long double acc = 0;
    for (int k = 0; k <= order && k <= (int)n; k++) acc += (long double)a[k] * x[n - k];
    for (int k = 1; k <= order && k <= (int)n; k++) acc -= (long double)b[k] * y[n - k];
    y[n] = (double)acc;
  }
  return y;
}

TEST(DspFilter, FirIdentityAndDelay) {
  const std::vector<float> x = {1, 2, 3, 4, 5, 6};
  T_DspFilter f = ZeroFilter();
  f.count = 2;
  f.a[0] = 1;
  std::vector<float> y(x.size());
  FilterBlock_Float(x.data(), y.data(), (int)x.size(), &f);
  EXPECT_EQ(y, x);

  f = ZeroFilter();
  f.count = 2;
  f.a[2] = 1;
  FilterBlock_Float(x.data(), y.data(), (int)x.size(), &f);
  EXPECT_EQ(y, (std::vector<float>{0, 0, 1, 2, 3, 4}));
}

TEST(DspFilter, FirMatchesConvolutionAcrossBlocksInPlaceAndAfterCopy) {
  const std::vector<float> x = Noise(1000, 1);
  T_DspFilter f = ZeroFilter();
  f.count = 36;
  const std::vector<float> taps = Noise(37, 2);
  for (int k = 0; k <= 36; k++) f.a[k] = taps[k];

  std::vector<float> y = x;  // in place, in uneven blocks
  int done = 0;
  for (int block : {1, 7, 100, 333, 559}) {
    FilterBlock_Float(y.data() + done, y.data() + done, block, &f);
    done += block;
  }
  for (int n = 0; n < 1000; n++) {
    double ref = 0;
    for (int k = 0; k <= 36 && k <= n; k++) ref += (double)taps[k] * x[n - k];
    ASSERT_NEAR(y[n], ref, 1e-5) << n;
  }

  // A copy carries its own delay line: both continue identically.
  T_DspFilter copy = f;
  float a = 0.5f, b = 0.5f;
  FilterBlock_Float(&a, &a, 1, &f);
  FilterBlock_Float(&b, &b, 1, &copy);
  EXPECT_EQ(a, b);
  EXPECT_EQ(f.ringIndex, copy.ringIndex);
}

TEST(DspFilter, ZeroFilledRecordOutputsZeroAndBadCountsAreMended) {
  T_DspFilter f{};
  std::vector<float> x = {1, -2, 3}, y(3, 9.0f);
  FilterBlock_Float(x.data(), y.data(), 3, &f);
  EXPECT_EQ(y, (std::vector<float>{0, 0, 0}));

  f.count = 300;
  FilterBlock_Float(x.data(), y.data(), 3, &f);
  EXPECT_EQ(f.count, 128);

  f.count = -5;
  f.ringIndex = 77;
  f.a[0] = 2;
  FilterBlock_Float(x.data(), y.data(), 3, &f);
  EXPECT_EQ(f.count, 0);
  EXPECT_EQ(y, (std::vector<float>{2, -4, 6}));
}

// A cascade of two sections of the given length (section length 3 is the biquad mode).
T_DspFilter TwoSections(int length, const float* a1, const float* b1, const float* a2,
                        const float* b2) {
  T_DspFilter f = ZeroFilter();
  f.kind = 1;
  f.sectionLength = length;
  f.count = 2 * length - 1;
  for (int k = 0; k < length; k++) {
    f.a[k] = a1[k], f.b[k] = b1[k];
    f.a[length + k] = a2[k], f.b[length + k] = b2[k];
  }
  return f;
}

TEST(DspFilter, RecursiveFormsMatchTheDifferenceEquation) {
  // A stable 4th-order lowpass as one direct form, as two biquads, and as two second-order
  // sections of the general cascade (section length 3 is the biquad mode; length 4 gives
  // third-order sections, tested with a pole pair plus a real pole).
  const std::vector<float> xf = Noise(400, 3);
  const std::vector<double> x(xf.begin(), xf.end());
  const float s1a[3] = {0.2f, 0.4f, 0.2f}, s1b[3] = {1, -0.5f, 0.3f};
  const float s2a[3] = {0.1f, -0.2f, 0.1f}, s2b[3] = {1, 0.2f, 0.4f};

  auto cascaded = [&](const float* a1, const float* b1, int o1, const float* a2, const float* b2,
                      int o2) {
    return DifferenceEquation(DifferenceEquation(x, a1, b1, o1), a2, b2, o2);
  };

  T_DspFilter biquads = TwoSections(3, s1a, s1b, s2a, s2b);
  std::vector<float> y(400);
  FilterBlock_Float(xf.data(), y.data(), 400, &biquads);
  std::vector<double> ref = cascaded(s1a, s1b, 2, s2a, s2b, 2);
  for (int n = 0; n < 400; n++) ASSERT_NEAR(y[n], ref[n], 1e-5) << n;

  // Direct form of the product polynomials.
  float a[5] = {}, b[5] = {};
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++) a[i + j] += s1a[i] * s2a[j], b[i + j] += s1b[i] * s2b[j];
  }
  T_DspFilter direct = ZeroFilter();
  direct.kind = 1;
  direct.count = 4;
  for (int k = 0; k < 5; k++) direct.a[k] = a[k], direct.b[k] = b[k];
  FilterBlock_Float(xf.data(), y.data(), 400, &direct);
  ref = DifferenceEquation(x, a, b, 4);
  for (int n = 0; n < 400; n++) ASSERT_NEAR(y[n], ref[n], 1e-4) << n;

  const float t1a[4] = {0.3f, 0.1f, -0.2f, 0.05f}, t1b[4] = {1, -0.4f, 0.2f, 0.1f};
  const float t2a[4] = {1, 0.5f, 0, 0}, t2b[4] = {1, -0.6f, 0, 0};
  T_DspFilter third = TwoSections(4, t1a, t1b, t2a, t2b);
  FilterBlock_Float(xf.data(), y.data(), 400, &third);
  ref = cascaded(t1a, t1b, 3, t2a, t2b, 3);
  for (int n = 0; n < 400; n++) ASSERT_NEAR(y[n], ref[n], 1e-5) << n;
}

// A block runs the biquad cascade with its sections in step; it must give, to the bit, what the
// same filter gives one value at a time: every section count the prototypes can have and some
// beyond, blocks split unevenly (the state carries over), in place and beside, with a value that
// runs into the limit and a NaN.
TEST(DspFilter, BiquadCascadeBlocksEqualSampleBySample) {
  T_DspFilter bandpass = ZeroFilter();
  ASSERT_EQ(DesignBandpassResonators(12000.0, 3000.0, 192000.0, 0, &bandpass), 1);
  ASSERT_EQ((bandpass.count + 1) / 3, 10);
  std::vector<T_DspFilter> filters = {bandpass};
  for (int sections : {1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 16, 17}) {
    T_DspFilter f = ZeroFilter();
    f.kind = 1;
    f.sectionLength = 3;
    f.count = 3 * sections - 1;
    for (int s = 0; s < sections; s++) {  // stable sections with poles of radius 0.9
      const float r = 0.9f, w = 0.3f + 0.1f * s;
      f.a[3 * s] = 0.3f, f.a[3 * s + 1] = -0.1f * s, f.a[3 * s + 2] = 0.05f;
      f.b[3 * s + 1] = -2.0f * r * std::cos(w), f.b[3 * s + 2] = r * r;
    }
    filters.push_back(f);
  }
  std::vector<float> x = Noise(5000, 11);
  x[700] = 3e20f;  // runs into the limit
  x[4100] = std::numeric_limits<float>::quiet_NaN();
  const int splits[] = {1, 31, 32, 33, 1000, 17, 2900, 5000};
  for (const T_DspFilter& original : filters) {
    T_DspFilter one = original, block = original, inPlace = original;
    std::vector<float> expected(x.size()), beside(x.size()), same = x;
    for (size_t i = 0; i < x.size(); i++) FilterBlock_Float(&x[i], &expected[i], 1, &one);
    for (size_t done = 0, k = 0; done < x.size(); k++) {
      const int n = std::min<int>(splits[k % 8], static_cast<int>(x.size() - done));
      FilterBlock_Float(x.data() + done, beside.data() + done, n, &block);
      FilterBlock_Float(same.data() + done, same.data() + done, n, &inPlace);
      done += n;
    }
    const int sections = (original.count + 1) / 3;
    for (size_t i = 0; i < x.size(); i++) {
      ASSERT_EQ(std::bit_cast<uint32_t>(beside[i]), std::bit_cast<uint32_t>(expected[i]))
          << sections << " sections, value " << i;
      ASSERT_EQ(std::bit_cast<uint32_t>(same[i]), std::bit_cast<uint32_t>(expected[i]))
          << sections << " sections, in place, value " << i;
    }
    EXPECT_TRUE(std::isnan(expected[4100 + sections - 1]) || sections == 1);
    for (int k = 0; k <= kDspFilterMaxOrder; k++) {
      ASSERT_EQ(std::bit_cast<uint32_t>(block.state[k]), std::bit_cast<uint32_t>(one.state[k]))
          << sections << " sections, state " << k;
    }
  }
}

TEST(DspFilter, DirectFormLimitsRunAwayAndNaN) {
  T_DspFilter f = ZeroFilter();
  f.kind = 1;
  f.count = 1;
  f.a[0] = 1e15f;
  float x[3] = {1e10f, -1e10f, std::numeric_limits<float>::quiet_NaN()}, y[3];
  FilterBlock_Float(x, y, 3, &f);
  EXPECT_EQ(y[0], 1e20f);
  EXPECT_EQ(y[1], -1e20f);
  EXPECT_EQ(y[2], -1e20f);
}

TEST(DspFilter, UnusableSectionLengthLeavesOutputAndResetKeepsCoefficients) {
  T_DspFilter f = ZeroFilter();
  f.kind = 1;
  f.sectionLength = 1;
  f.count = 2;
  f.a[0] = 1;
  float x[2] = {1, 2}, y[2] = {7, 8};
  FilterBlock_Float(x, y, 2, &f);
  EXPECT_EQ(y[0], 7);
  EXPECT_EQ(y[1], 8);

  f.sectionLength = 0;
  f.state[0] = 5;
  FilterBlock_Reset(&f, false);
  EXPECT_EQ(f.a[0], 1);
  EXPECT_EQ(f.count, 2);
  EXPECT_EQ(f.kind, 1);
  EXPECT_EQ(f.state[0], 0);
  FilterBlock_Reset(nullptr, true);
}

}  // namespace
