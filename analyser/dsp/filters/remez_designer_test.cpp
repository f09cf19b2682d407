#include "analyser/dsp/filters/remez_designer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "analyser/common/tracked_heap.h"
#include "analyser/testing/python_reference.h"

namespace {

struct RemezCase {
  const char* name;
  int numtaps;
  std::vector<double> bands, desired, weights;
  int type;
  double tolerance = 1e-9;  // of taps and responses against scipy
};

const char* ScipyType(int type) {
  return type == REMEZ_BANDPASS         ? "bandpass"
         : type == REMEZ_DIFFERENTIATOR ? "differentiator"
                                        : "hilbert";
}

double FirMagnitude(const std::vector<double>& h, double f) {
  std::complex<double> sum = 0.0;
  for (size_t n = 0; n < h.size(); n++)
    sum += h[n] * std::polar(1.0, -2.0 * std::numbers::pi * f * (double)n);
  return std::abs(sum);
}

std::vector<double> Design(const RemezCase& c, int* result = nullptr) {
  std::vector<double> h(c.numtaps, 0.0);
  const int r = RemezDesign(h.data(), c.numtaps, (int)c.desired.size(), c.bands.data(),
                            c.desired.data(), c.weights.data(), c.type);
  if (result) *result = r;
  return h;
}

// The Part's lowpass: N = 63, pass band 0 .. 0.1, stop band 0.15 .. 0.5, weight 10 in the stop.
const RemezCase kLowpass63{"lowpass63", 63, {0, 0.1, 0.15, 0.5}, {1, 0}, {1, 10}, REMEZ_BANDPASS};

// scipy keeps the upper edge of the last band in the grid of an odd-symmetric design whose first
// band starts above the first grid step, where we drop the last point: those designs agree to
// a few 1e-4 only.
const std::vector<RemezCase> kScipyTable = {
    kLowpass63,
    {"lowpass64", 64, {0, 0.2, 0.25, 0.5}, {1, 0}, {1, 1}, REMEZ_BANDPASS},
    {"bandpass31", 31, {0, 0.1, 0.2, 0.3, 0.35, 0.5}, {0, 1, 0}, {10, 1, 10}, REMEZ_BANDPASS},
    {"highpass41", 41, {0, 0.2, 0.3, 0.5}, {0, 1}, {1, 1}, REMEZ_BANDPASS},
    {"digimode_lowpass",
     65,
     {0, 0.05, 0.05 + 3.0 / 65, 0.5},
     {1, 0.00005},
     {1, 20},
     REMEZ_BANDPASS},
    {"hilbert31", 31, {0.05, 0.45}, {1}, {1}, REMEZ_HILBERT},
    {"hilbert32", 32, {0.05, 0.5}, {1}, {1}, REMEZ_HILBERT, 5e-4},
    {"differentiator32", 32, {0, 0.4}, {1}, {1}, REMEZ_DIFFERENTIATOR},
    {"differentiator33", 33, {0, 0.45}, {1}, {1}, REMEZ_DIFFERENTIATOR},
    {"differentiator_two_bands", 32, {0, 0.3, 0.35, 0.5}, {2, 0}, {1, 5}, REMEZ_DIFFERENTIATOR},
};

std::string ScipyScript(const std::vector<RemezCase>& cases) {
  std::string s = "from scipy import signal\n";
  for (const RemezCase& c : cases) {
    s += "for v in signal.remez(" + std::to_string(c.numtaps) + ", " +
         PythonList(c.bands.data(), (int)c.bands.size()) + ", " +
         PythonList(c.desired.data(), (int)c.desired.size()) +
         ", weight=" + PythonList(c.weights.data(), (int)c.weights.size()) + ", type='" +
         ScipyType(c.type) + "', maxiter=40, grid_density=16, fs=1.0):\n    print(repr(v))\n";
  }
  return s;
}

}  // namespace

// Same algorithm, independently written: taps and responses agree with scipy's. scipy writes
// an odd-symmetric impulse response the other way round (its h[N-1-n] is our h[n]).
TEST(RemezDesign, MatchesScipyOnTableOfDesigns) {
  const std::vector<double> reference = RunPythonForNumbers(ScipyScript(kScipyTable));
  size_t expected = 0;
  for (const RemezCase& c : kScipyTable) expected += c.numtaps;
  ASSERT_EQ(reference.size(), expected) << "python3 with scipy did not run";

  size_t offset = 0;
  for (const RemezCase& c : kScipyTable) {
    SCOPED_TRACE(c.name);
    int result = 0;
    const std::vector<double> h = Design(c, &result);
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(RemezMessage, "");
    std::vector<double> theirs(reference.begin() + offset, reference.begin() + offset + c.numtaps);
    offset += c.numtaps;
    if (c.type != REMEZ_BANDPASS) std::reverse(theirs.begin(), theirs.end());
    for (int n = 0; n < c.numtaps; n++) EXPECT_NEAR(h[n], theirs[n], c.tolerance) << "tap " << n;
    for (double f = 0.0; f <= 0.5; f += 0.005)
      EXPECT_NEAR(FirMagnitude(h, f), FirMagnitude(theirs, f), c.tolerance) << "f " << f;
  }
}

// A differentiator's desired gain is its slope: |H(f)| = 2 f in the pass band.
TEST(RemezDesign, DifferentiatorResponseRisesWithFrequency) {
  const std::vector<double> h = Design(kScipyTable.back());
  for (double f : {0.05, 0.1, 0.2, 0.3})
    EXPECT_NEAR(FirMagnitude(h, f), 2.0 * f, 0.05 * 2.0 * f) << f;
  EXPECT_LT(FirMagnitude(h, 0.4), 0.01);
}

TEST(RemezDesign, LowpassOf63TapsIsSymmetricWithFlatBands) {
  int result = 0;
  const std::vector<double> h = Design(kLowpass63, &result);
  ASSERT_EQ(result, 1);
  for (int n = 0; n < 63; n++) EXPECT_DOUBLE_EQ(h[n], h[62 - n]) << n;
  double passMin = 2, passMax = 0, stopMax = 0;
  for (double f = 0.0; f <= 0.1; f += 0.001) {
    passMin = std::min(passMin, FirMagnitude(h, f));
    passMax = std::max(passMax, FirMagnitude(h, f));
  }
  for (double f = 0.15; f <= 0.5; f += 0.001) stopMax = std::max(stopMax, FirMagnitude(h, f));
  EXPECT_GT(passMin, 0.99);
  EXPECT_LT(passMax, 1.01);
  EXPECT_LT(stopMax, 0.001);
}

TEST(RemezDesign, EvenLengthHilbertIsOddSymmetric) {
  const RemezCase hilbert{"h", 32, {0.05, 0.5}, {1}, {1}, REMEZ_HILBERT};
  const std::vector<double> h = Design(hilbert);
  for (int n = 0; n < 32; n++) EXPECT_DOUBLE_EQ(h[n], -h[31 - n]) << n;
  EXPECT_NEAR(FirMagnitude(h, 0.25), 1.0, 0.01);
}

// The grid holds sum over the bands of trunc(32 r (upper - lower) + 0.5) points, at most 2000.
TEST(RemezDesign, RefusesGridsOutsideTheirLimitsAndLeavesTapsAlone) {
  struct Refusal {
    int numtaps;
    std::vector<double> bands;
    int result;
    const char* message;
  } const cases[] = {
      // r = 128: 2048 points
      {255, {0, 0.5}, REMEZ_GRID_TOO_LARGE, "Suspiciously large gridsize. Results are invalid."},
      // r = 126: 2016 points
      {251, {0, 0.5}, REMEZ_GRID_TOO_LARGE, "Suspiciously large gridsize. Results are invalid."},
      {63,
       {0.2, 0.2},
       REMEZ_GRID_TOO_SMALL,
       "Suspiciously small gridsize (0). Results may be invalid."},
      // one point from the first band (0.6 / 1024 wide), none from the second: fewer than bands
      {63,
       {0.1, 0.1 + 0.6 / 1024, 0.3, 0.3},
       REMEZ_GRID_TOO_SMALL,
       "Suspiciously small gridsize (1). Results may be invalid."},
      {0,
       {0, 0.5},
       REMEZ_GRID_TOO_SMALL,
       "Suspiciously small gridsize (0). Results may be invalid."},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.message + std::to_string(c.numtaps));
    const int numband = (int)c.bands.size() / 2;
    const std::vector<double> ones(numband, 1.0);
    std::vector<double> h(std::max(c.numtaps, 1), 12345.0);
    std::strcpy(RemezMessage, "previous");
    EXPECT_EQ(RemezDesign(h.data(), c.numtaps, numband, c.bands.data(), ones.data(), ones.data(),
                          REMEZ_BANDPASS),
              c.result);
    EXPECT_STREQ(RemezMessage, c.message);
    for (double v : h) EXPECT_EQ(v, 12345.0);
  }
}

TEST(RemezDesign, GridOfExactly2000PointsIsDesigned) {
  // N = 249 bandpass: r = 125, 32 r 0.5 = 2000 points
  const RemezCase c{"2000", 249, {0, 0.2, 0.22, 0.5}, {1, 0}, {1, 1}, REMEZ_BANDPASS};
  int result = 0;
  Design(c, &result);
  EXPECT_EQ(result, 1);
}

// An empty band adds no grid point and moves no point of another band.
TEST(RemezDesign, EmptyFirstBandLeavesTheOtherBandsAsTheyAre) {
  const RemezCase withEmpty{"e",       31,        {0.1, 0.1, 0, 0.1, 0.2, 0.5},
                            {0, 1, 0}, {1, 1, 1}, REMEZ_BANDPASS};
  const RemezCase plain{"p", 31, {0, 0.1, 0.2, 0.5}, {1, 0}, {1, 1}, REMEZ_BANDPASS};
  int result = 0;
  const std::vector<double> h = Design(withEmpty, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(h, Design(plain));
}

TEST(RemezDesign, WarnsWhenTheExchangeDoesNotConverge) {
  // Pass and stop band overlap: no equiripple solution exists.
  const RemezCase c{"overlap", 31, {0, 0.3, 0.2, 0.5}, {1, 0}, {1, 1}, REMEZ_BANDPASS};
  int result = 0;
  Design(c, &result);
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(RemezMessage, "Reached maximum iteration count. Results may be bad.");
}

TEST(RemezDesign, FreesItsWorkArraysOnEveryPath) {
  const int before = UTL_GetAllocatedBlockCount();
  Design(kLowpass63);
  EXPECT_EQ(UTL_GetAllocatedBlockCount(), before);

  // Fill the tracked heap's table so that a work array cannot be had.
  std::vector<void*> blocks;
  while (void* p = UTL_NamedMalloc("filler", 1)) blocks.push_back(p);
  for (int i = 0; i < 5; i++) {  // a few free slots: some arrays are allocated, then refused
    UTL_free(blocks.back());
    blocks.pop_back();
  }
  int result = 0;
  std::vector<double> h(63, 7.0);
  result = RemezDesign(h.data(), 63, 2, kLowpass63.bands.data(), kLowpass63.desired.data(),
                       kLowpass63.weights.data(), REMEZ_BANDPASS);
  EXPECT_EQ(result, REMEZ_NO_MEMORY);
  EXPECT_STREQ(RemezMessage, "Not enough memory for the work arrays.");
  for (double v : h) EXPECT_EQ(v, 7.0);
  const int withFillers = UTL_GetAllocatedBlockCount();
  for (void* p : blocks) UTL_free(p);
  EXPECT_EQ(withFillers - (int)blocks.size(), before);
}

TEST(RemezDesign, EachThreadReadsTheMessageOfItsOwnDesign) {
  bool refusedSawItsMessage = true, designedSawEmpty = true;
  std::thread refusing([&] {
    for (int i = 0; i < 200; i++) {
      const RemezCase big{"big", 255, {0, 0.5}, {1}, {1}, REMEZ_BANDPASS};
      Design(big);
      refusedSawItsMessage &=
          std::strcmp(RemezMessage, "Suspiciously large gridsize. Results are invalid.") == 0;
    }
  });
  std::thread designing([&] {
    for (int i = 0; i < 20; i++) {
      Design(kLowpass63);
      designedSawEmpty &= RemezMessage[0] == '\0';
    }
  });
  refusing.join();
  designing.join();
  EXPECT_TRUE(refusedSawItsMessage);
  EXPECT_TRUE(designedSawEmpty);
}
