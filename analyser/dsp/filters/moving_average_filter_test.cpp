#include "analyser/dsp/filters/moving_average_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>

#include "analyser/testing/tracked_heap_filler.h"

TEST(MovingAvrgFilter, AveragesTheLastFewSamples) {
  CMovingAvrgFilter filter;
  const double expected[] = {1.0, 1.5, 2.0, 2.5, 3.5};
  for (int i = 0; i < 5; ++i) {
    const double y = filter.Process(i + 1.0, 4);
    EXPECT_NEAR(y, expected[i], 1e-5);
    EXPECT_LT(y, expected[i]);  // the sum leaks a little
  }
  filter.Clear();
  EXPECT_NEAR(filter.Process(8.0, 4), 8.0, 1e-5);
}

TEST(MovingAvrgFilter, LengthBelowTwoPassesTheInput) {
  CMovingAvrgFilter filter;
  EXPECT_EQ(filter.Process(3.0, 4), 3.0 * 0.9999999);
  for (double x : {5.0, -2.0, 1e9}) {
    EXPECT_EQ(filter.Process(x, 1), x);
    EXPECT_EQ(filter.Process(x, 0), x);
  }
  EXPECT_NEAR(filter.Process(5.0, 4), 4.0, 1e-5);  // the state was left alone
}

// Above 256 samples the history keeps bins; the result must still follow the true moving
// average over about n samples, long after the first samples have left it.
TEST(MovingAvrgFilter, BinnedHistoryFollowsTheTrueAverage) {
  for (int n : {257, 1000, 1001, 5000}) {
    CMovingAvrgFilter filter;
    std::deque<double> window;
    double windowSum = 0.0;
    double worst = 0.0;
    for (int i = 0; i < 40000; ++i) {
      const double x = i < 2000 ? 10.0 : std::cos(2.0 * std::numbers::pi * i / 20000.0);
      const double y = filter.Process(x, n);
      window.push_back(x);
      windowSum += x;
      if (static_cast<int>(window.size()) > n) {
        windowSum -= window.front();
        window.pop_front();
      }
      if (i > 3 * n + 2000) worst = std::max(worst, std::fabs(y - windowSum / window.size()));
    }
    EXPECT_LT(worst, 0.01) << n;
  }
}

TEST(MovingAvrgFilter, WithoutHistoryTheInputPasses) {
  CMovingAvrgFilter filter;
  CTrackedHeapFiller full;
  for (double x : {1.0, 2.0, 7.0}) EXPECT_EQ(filter.Process(x, 10), x);
}
