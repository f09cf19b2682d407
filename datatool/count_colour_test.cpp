#include "datatool/count_colour.h"

#include <gtest/gtest.h>

namespace varigon {
namespace {

TEST(VarigonCountColour, RampTable) {
  struct Case {
    int32_t count;
    int maximum;
    Rgb colour;
  };
  const Case cases[] = {
      {8, 23, {71, 255, 241}},                          // second third: towards green
      {16, 23, {255, 227, 0}},                          // last third: yellow falling to orange
      {22, 23, {255, 80, 0}},  {0, 23, {0, 67, 255}},   // the bottom of the ramp
      {23, 23, {255, 0, 0}},                            // the maximum itself is red
      {40, 23, {255, 0, 0}},   {-1, 23, {0, 0, 0}},     // no data
      {-1, 0, {0, 0, 0}},      {-7, 23, {255, 0, 0}},   // any other negative value
      {0, 0, {255, 0, 0}},                              // a maximum of 0 makes every count red
      {5, 0, {255, 0, 0}},     {1, 3, {67, 255, 255}},  // exactly a third
      {2, 3, {255, 255, 0}},                            // exactly two thirds
  };
  for (const Case& c : cases)
    EXPECT_EQ(count_colour(c.count, c.maximum), c.colour) << c.count << " of " << c.maximum;
}

}  // namespace
}  // namespace varigon
