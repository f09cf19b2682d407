#include "noise_calculation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

namespace qvt {
namespace {

TEST(QvtNoiseCalculation, BubbleSortSortsAscending) {
  std::mt19937 random(7);
  std::normal_distribution<double> level(-10, 6);
  for (const size_t size : {0u, 1u, 2u, 819u}) {
    std::vector<double> values(size);
    for (double& v : values) v = level(random);
    if (size > 2) values[size / 2] = values[1];  // a tie
    std::vector<double> expected = values;
    std::sort(expected.begin(), expected.end());
    BubbleSort(values);
    EXPECT_EQ(values, expected) << size;
  }
  // Equal entries keep their order, as the passes over adjacent pairs leave them: +0 before -0
  // stays so, and -0 before +0.
  std::vector<double> zeros = {1.0, 0.0, -0.0, -1.0, -0.0, 0.0};
  BubbleSort(zeros);
  ASSERT_EQ(zeros, (std::vector<double>{-1.0, 0.0, -0.0, -0.0, 0.0, 1.0}));
  EXPECT_FALSE(std::signbit(zeros[1]));
  EXPECT_TRUE(std::signbit(zeros[2]));
  EXPECT_TRUE(std::signbit(zeros[3]));
  EXPECT_FALSE(std::signbit(zeros[4]));
  // A NaN (a broken band) is passed over as the pairs' comparisons leave it: it stays where the
  // passes put it and the sort ends.
  const double nan = std::nan("");
  std::vector<double> broken = {3.0, nan, 2.0, 1.0};
  BubbleSort(broken);
  EXPECT_EQ(broken[0], 3.0);
  EXPECT_TRUE(std::isnan(broken[1]));
  EXPECT_EQ(broken[2], 1.0);
  EXPECT_EQ(broken[3], 2.0);
}

// The mean of the k + 1 lowest entries, k = Round(0.9 × L) with halves to even.
TEST(QvtNoiseCalculation, MeanOfTheLowestNinetyPerCent) {
  struct Case {
    size_t Length;
    size_t Averaged;
  };
  const Case cases[] = {{819, 738}, {5, 5}, {6, 6}, {10, 10}, {15, 15}, {20, 19}, {205, 185}};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> level(-30, 30);
  for (const Case& c : cases) {
    std::vector<double> band(c.Length);
    for (double& v : band) v = level(random);
    const std::vector<double> unsorted = band;
    std::vector<double> sorted = band;
    std::sort(sorted.begin(), sorted.end());
    const double expected =
        std::accumulate(sorted.begin(), sorted.begin() + static_cast<long>(c.Averaged), 0.0) /
        static_cast<double>(c.Averaged);
    double noise = 0;
    CalculateNoiseLevel(band, noise);
    EXPECT_NEAR(noise, expected, 1e-12) << c.Length;
    EXPECT_EQ(band, unsorted) << "the band itself stays as it is";
  }
}

TEST(QvtNoiseCalculation, BandUnderFiveEntriesHasNoNoiseLevel) {
  for (const size_t length : {0u, 1u, 4u}) {
    const std::vector<double> band(length, 1.0);
    double noise = 0;
    EXPECT_THROW(CalculateNoiseLevel(band, noise), std::out_of_range) << length;
  }
}

}  // namespace
}  // namespace qvt
