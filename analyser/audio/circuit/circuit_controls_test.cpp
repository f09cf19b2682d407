// The rules of the circuit window's slider, switches and Hilbert length.
#include "analyser/audio/circuit/circuit_controls.h"

#include <gtest/gtest.h>

namespace {

// A span of 0.1 grows by 2 and 5 in turn to 1000 units at scale 10000. The equal bounds 5, 5 never
// enter the loop, and the range of 1e-9 is stopped by the scale limit long before it spans 500
// units.
TEST(CircuitControls, SliderScaleSpansFiveHundredUnits) {
  const struct {
    double lo, hi, scale, min, max;
  } cases[] = {{-10, 10, 100, -1000, 1000},    {0, 10000, 1, 0, 10000}, {0, 1, 1000, 0, 1000},
               {0, 0.1, 10000, 0, 1000},       {5, 5, 1, 5, 5},         {0, 100, 10, 0, 1000},
               {-1e-9, 1e-9, 1e6, -1e-3, 1e-3}};
  for (const auto& c : cases) {
    const T_CircuitSliderRange r = Circuit_ScaleSliderRange(c.lo, c.hi);
    // Repeated multiplication can leave rounding in the last digits, hence the comparison with a
    // tolerance.
    EXPECT_DOUBLE_EQ(r.Scale, c.scale) << c.lo << ".." << c.hi;
    EXPECT_DOUBLE_EQ(r.Min, c.min) << c.lo << ".." << c.hi;
    EXPECT_DOUBLE_EQ(r.Max, c.max) << c.lo << ".." << c.hi;
  }
  T_CircuitSliderRange r{};
  EXPECT_TRUE(Circuit_FixedSliderRange(37, 48000.0, &r));
  EXPECT_EQ(r.Max, 24000.0);
  EXPECT_TRUE(Circuit_FixedSliderRange(42, 48000.0, &r));
  EXPECT_EQ(r.Min, -200.0);
  EXPECT_FALSE(Circuit_FixedSliderRange(11, 48000.0, &r));
  EXPECT_TRUE(Circuit_SliderShowsDecibels(40));
  EXPECT_FALSE(Circuit_SliderShowsDecibels(11));
}

TEST(CircuitControls, SwitchesCycle) {
  // The last row has side 1 at position 3, which a step of side 0 must leave alone.
  const int left[][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 1}, {0xC, 0xD}};
  for (const auto& c : left) EXPECT_EQ(Circuit_CycleDacSwitch(c[0], 0), c[1]) << c[0];
  const int right[][2] = {{0, 4}, {4, 8}, {8, 0}, {12, 4}, {3, 7}};
  for (const auto& c : right) EXPECT_EQ(Circuit_CycleDacSwitch(c[0], 1), c[1]) << c[0];
  // Bit 2 belongs to another channel and has to survive every step, while bit 1 goes from none to
  // input, output, none and input again.
  int in = 0, out = 2;
  const int expectIn[] = {1, 0, 0, 1}, expectOut[] = {2, 3, 2, 2};
  for (int i = 0; i < 4; ++i) {
    Circuit_CycleGeneratorSwitch(&in, &out, 1);
    EXPECT_EQ(in, expectIn[i]) << i;
    EXPECT_EQ(out, expectOut[i]) << i;
  }
}

TEST(CircuitControls, HilbertLengthIsFourKPlusOne) {
  // The limits apply to the adjusted number: 203 becomes 201 and is kept, 7 becomes 5 and is
  // refused.
  const int cases[][2] = {{40, 41},   {42, 41}, {5, 37}, {300, 37},  {37, 37},
                          {201, 201}, {7, 37},  {9, 9},  {203, 201}, {-5, 37}};
  for (const auto& c : cases) EXPECT_EQ(Circuit_HilbertLengthFromAnswer(c[0]), c[1]) << c[0];
}

}  // namespace
