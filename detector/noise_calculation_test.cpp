#include "noise_calculation.h"

#include <gtest/gtest.h>

#include <algorithm>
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
