#include "datatool/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "datatool/test_support.h"

namespace varigon {
namespace {

// The computer may run in any time zone; the tool's dates stay UTC. Nine hours east of UTC,
// 23:30 UTC on the last day of March is already April there.
TEST(VarigonClock, ReadingsAreUtcWhateverTheTimeZone) {
  ::setenv("TZ", "JST-9", 1);
  ::tzset();
  ClockReading reading = read_clock(testing::fixed_clock(2031, 3, 31, 23, 30));
  ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(reading.year, 2031);
  EXPECT_EQ(reading.month, 3);
  EXPECT_EQ(reading.day, 31);
  EXPECT_EQ(reading.hour, 23);
  EXPECT_EQ(reading.minute, 30);
  EXPECT_EQ(
      reading.yyyy() + reading.yy() + reading.mm() + reading.dd() + reading.hh() + reading.mn(),
      "2031310331"
      "2330");
}

TEST(VarigonClock, MillisecondsOfTheReading) {
  auto moment = std::chrono::system_clock::from_time_t(0) +
                std::chrono::milliseconds(5 * 3600000 + 7 * 60000 + 9 * 1000 + 250);
  ClockReading reading = read_clock([moment] { return moment; });
  EXPECT_EQ(reading.year, 1970);
  EXPECT_EQ(reading.mm() + reading.dd() + reading.hh() + reading.mn(), "01010507");
  EXPECT_EQ(reading.second, 9);
  EXPECT_EQ(reading.millisecond, 250);
}

}  // namespace
}  // namespace varigon
