// The colour ramp of the Huegrid chart: blue for few echoes, through cyan, green and yellow, to
// red at the chart maximum; black for an hour without data.
#pragma once

#include <cstdint>

namespace varigon {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour of a cell holding `count` (-1: no data) on a chart whose top is `maximum`.
Rgb count_colour(int32_t count, int maximum);

}  // namespace varigon
