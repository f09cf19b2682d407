#include "datatool/upload_schedule.h"

#include <gtest/gtest.h>

#include "datatool/test_support.h"

namespace varigon {
namespace {

ColorSettings connected(TransferStep step, int daily_hour = 0) {
  ColorSettings settings;
  settings.connection = Connection::Dsl;
  settings.transfer_step = step;
  settings.transfer_hour = daily_hour;
  return settings;
}

ClockReading at(int hour, int minute, int day = 9) {
  return read_clock(testing::fixed_clock(2031, 3, day, hour, minute));
}

TEST(VarigonUploadSchedule, TimeStepTable) {
  struct Case {
    TransferStep step;
    int daily_hour, hour, minute;
    bool due;
  };
  const Case cases[] = {
      {TransferStep::SixHours, 0, 6, 4, true},
      {TransferStep::SixHours, 0, 6, 5, false},
      {TransferStep::SixHours, 0, 7, 4, false},
      {TransferStep::SixHours, 0, 18, 4, true},
      {TransferStep::TwelveHours, 0, 12, 4, true},
      {TransferStep::TwelveHours, 0, 6, 4, false},
      {TransferStep::Hourly, 0, 13, 4, true},
      {TransferStep::Hourly, 0, 13, 14, false},
      {TransferStep::TenMinutes, 0, 13, 54, true},
      {TransferStep::TenMinutes, 0, 13, 55, false},
      // The daily upload runs at minute 4 of the hour chosen for it.
      {TransferStep::Daily, 7, 7, 4, true},
      {TransferStep::Daily, 7, 0, 4, false},
      {TransferStep::Daily, 0, 0, 4, true},
      {TransferStep::Daily, 0, 0, 5, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(transfer_due(connected(c.step, c.daily_hour), c.hour, c.minute), c.due)
        << static_cast<int>(c.step) << " " << c.hour << ":" << c.minute;

  ColorSettings offline = connected(TransferStep::TenMinutes);
  offline.connection = Connection::NoInternet;
  for (int minute : {4, 14, 54}) EXPECT_FALSE(transfer_due(offline, 0, minute));
}

// One success per scheduled minute, re-armed at minute 5; until it succeeds, the upload is due at
// every tick of the scheduled minute, and not after it.
TEST(VarigonUploadSchedule, LatchReArmsAtMinuteFiveAndRetriesWithinTheMinute) {
  ColorSettings every_10 = connected(TransferStep::TenMinutes);
  UploadLatch latch;
  int successes = 0;
  EXPECT_FALSE(latch.upload_now(at(10, 3), every_10, successes));
  EXPECT_TRUE(latch.upload_now(at(10, 4), every_10, successes));
  EXPECT_TRUE(latch.upload_now(at(10, 4), every_10, successes)) << "the first one failed";
  ++successes;  // the second succeeded
  EXPECT_FALSE(latch.upload_now(at(10, 4), every_10, successes));
  EXPECT_EQ(latch.armed_at(), 0);
  EXPECT_FALSE(latch.upload_now(at(10, 5), every_10, successes));
  EXPECT_EQ(latch.armed_at(), 1) << "re-armed at minute 5";
  EXPECT_TRUE(latch.upload_now(at(10, 14), every_10, successes));
  // Failing through minute 14: no attempt after it before the next slot.
  for (int minute : {15, 20, 23})
    EXPECT_FALSE(latch.upload_now(at(10, minute), every_10, successes)) << minute;
  EXPECT_TRUE(latch.upload_now(at(10, 24), every_10, successes));
  // An upload outside the schedule leaves the slot's upload to come.
  latch.keep_armed(successes, successes + 1);
  EXPECT_TRUE(latch.upload_now(at(10, 24), every_10, successes + 1));
}

}  // namespace
}  // namespace varigon
