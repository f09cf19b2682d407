// The pacing timer: ticks while it runs, none after it stopped, and a restart with another period.
#include "analyser/audio/device/pacing_timer.h"

#include <gtest/gtest.h>

TEST(PacingTimer, TicksWhileRunningAndStopsWhenAsked) {
  CSoundPacingTimer timer;
  EXPECT_FALSE(timer.WaitForTick(20));  // not started
  for (int period : {5, 2}) {
    SCOPED_TRACE(period);
    ASSERT_TRUE(timer.Start(period));
    EXPECT_TRUE(timer.IsRunning());
    int ticks = 0;
    for (int i = 0; i < 10; ++i) ticks += timer.WaitForTick(500);
    EXPECT_EQ(ticks, 10);
    EXPECT_GE(timer.MicrosecondsSinceTick(), 0);
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    timer.WaitForTick(0);  // a tick of just before the stop
    EXPECT_FALSE(timer.WaitForTick(3 * period + 20));
  }
}
