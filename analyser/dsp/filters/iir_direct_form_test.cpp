#include "analyser/dsp/filters/iir_direct_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "analyser/dsp/filters/iir_designer.h"
#include "analyser/testing/python_reference.h"

namespace {

T_IirDirectForm TenPoleLowpass() {
  T_IirDirectForm record;
  IIR_DesignDirectForm(0.1, 26, &record);
  return record;
}

std::vector<float> TestSignal(int n) {
  std::vector<float> x(n);
  for (int i = 0; i < n; i++)
    x[i] = (float)(std::sin(0.05 * i) + 0.5 * std::sin(1.3 * i) + 0.25 * ((i * 7919) % 13 - 6));
  return x;
}

// A record of one pole with the given coefficients: y = a0 x + a1 x[n-1] - q1 y[n-1].
T_IirDirectForm OnePole(double a0, double a1, double q1) {
  T_IirDirectForm record{};
  record.n = 4;
  record.coef[0] = a0;
  record.coef[2] = a1;
  record.coef[3] = q1;
  return record;
}

bool StateIsClear(const T_IirDirectForm& r) {
  for (double s : r.state)
    if (s != 0.0) return false;
  return true;
}

}  // namespace

// scipy's lfilter with our coefficients (b = a_k, a = 1, q_1 ...) on the same samples; we filter
// in three blocks, the middle one in place.
TEST(IirDirectForm, FiltersLikeScipyLfilterAcrossBlocks) {
  T_IirDirectForm record = TenPoleLowpass();
  const int poles = record.n / 2 - 1;
  std::vector<double> b, a;
  for (int k = 0; k <= poles; k++) {
    b.push_back(record.coef[2 * k]);
    a.push_back(k == 0 ? 1.0 : record.coef[2 * k + 1]);
  }
  const std::vector<float> x = TestSignal(1000);
  const std::vector<double> xd(x.begin(), x.end());
  const std::vector<double> reference = RunPythonForNumbers(
      "from scipy import signal\nfor v in signal.lfilter(" + PythonList(b.data(), (int)b.size()) +
      ", " + PythonList(a.data(), (int)a.size()) + ", " + PythonList(xd.data(), (int)xd.size()) +
      "):\n    print(repr(v))\n");
  ASSERT_EQ(reference.size(), x.size()) << "python3 with scipy did not run";

  std::vector<float> y(x.size());
  EXPECT_EQ(IIR_FilterDirectForm(x.data(), y.data(), 300, &record), 1);
  std::copy(x.begin() + 300, x.begin() + 700, y.begin() + 300);
  EXPECT_EQ(IIR_FilterDirectForm(y.data() + 300, y.data() + 300, 400, &record), 1);
  EXPECT_EQ(IIR_FilterDirectForm(x.data() + 700, y.data() + 700, 300, &record), 1);
  for (size_t i = 0; i < x.size(); i++) EXPECT_NEAR(y[i], reference[i], 1e-6) << i;
}

// An intermediate value beyond 1e30 clears the delay line; from the next sample on the filter
// runs from the cleared state.
TEST(IirDirectForm, RunawayIntermediateClearsTheDelayLine) {
  T_IirDirectForm record = TenPoleLowpass();
  const float spike = 3e38f;
  float out;
  EXPECT_EQ(IIR_FilterDirectForm(&spike, &out, 1, &record), 0);
  EXPECT_TRUE(std::isfinite(out));
  EXPECT_TRUE(StateIsClear(record));

  T_IirDirectForm fresh = TenPoleLowpass();
  const std::vector<float> x = TestSignal(200);
  std::vector<float> y(200), expected(200);
  EXPECT_EQ(IIR_FilterDirectForm(x.data(), y.data(), 200, &record), 1);
  IIR_FilterDirectForm(x.data(), expected.data(), 200, &fresh);
  EXPECT_EQ(y, expected);
}

TEST(IirDirectForm, OutputAbove1e100IsLimited) {
  T_IirDirectForm record = OnePole(1e90, 0.0, 1e-90);
  const float x = 1e20f;
  float y;
  EXPECT_EQ(IIR_FilterDirectForm(&x, &y, 1, &record), 0);
  EXPECT_EQ(y, x);  // a float cannot hold 1e100: the sample is passed through
  EXPECT_DOUBLE_EQ(record.state[0], -1e-90 * 1e100);
}

// Samples that cannot be filtered are passed through unchanged and reported; the filter goes on.
TEST(IirDirectForm, NonFiniteValuesArePassedThroughAndDoNotStick) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const float bad : {nan, inf, -inf}) {
    SCOPED_TRACE(bad);
    T_IirDirectForm record = TenPoleLowpass(), undisturbed = TenPoleLowpass();
    const std::vector<float> x = TestSignal(100);
    std::vector<float> y(100), expected(100);
    IIR_FilterDirectForm(x.data(), y.data(), 50, &record);
    IIR_FilterDirectForm(x.data(), expected.data(), 50, &undisturbed);
    float out;
    EXPECT_EQ(IIR_FilterDirectForm(&bad, &out, 1, &record), 0);
    EXPECT_EQ(std::memcmp(&out, &bad, sizeof out), 0);
    // the delay line is as before the sample: the rest comes out as if it had not been there
    EXPECT_EQ(IIR_FilterDirectForm(x.data() + 50, y.data() + 50, 50, &record), 1);
    IIR_FilterDirectForm(x.data() + 50, expected.data() + 50, 50, &undisturbed);
    EXPECT_EQ(y, expected);
  }

  // an output beyond double range: passed through, and the delay line starts again clear
  T_IirDirectForm record = OnePole(-1e300, 1.0, 0.5);
  const float x[3] = {1e10f, 0.0f, 0.0f};
  float y[3];
  EXPECT_EQ(IIR_FilterDirectForm(x, y, 1, &record), 0);
  EXPECT_EQ(y[0], x[0]);
  EXPECT_TRUE(StateIsClear(record));
  EXPECT_EQ(IIR_FilterDirectForm(x + 1, y + 1, 2, &record), 1);
  EXPECT_EQ(y[1], 0.0f);
  EXPECT_EQ(y[2], 0.0f);
}

TEST(IirDirectForm, RecordWithoutUsablePolesPassesTheBlockThrough) {
  for (const int n : {0, 2, 3, 64, -10}) {
    SCOPED_TRACE(n);
    T_IirDirectForm record = TenPoleLowpass();
    record.n = n;
    const std::vector<float> x = TestSignal(10);
    std::vector<float> y(10);
    EXPECT_EQ(IIR_FilterDirectForm(x.data(), y.data(), 10, &record), 0);
    EXPECT_EQ(y, x);
  }
}
