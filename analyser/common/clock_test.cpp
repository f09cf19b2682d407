/*
 * Checks the clock module against hand-set clocks, so that expected times can be worked out
 * exactly. The Clock fixture installs the fake source before each test and afterwards restores the
 * system clocks and the shared settings that the tests change. The ring tests need no fake clocks,
 * since the caller passes the time stamp; they drain the ring first because it is shared by the
 * whole process.
 */
#include "analyser/common/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "analyser/common/clock_source.h"

namespace {

// Clocks that the test sets by hand.
struct FakeClocks {
  static inline int64_t systemTime_ns = 0;
  static inline int64_t counter = 0;
  static inline int64_t frequency = 1000000000;
  // -1 marks that Set has not been called.
  static inline int64_t setTo_ns = -1;
  static inline int setResult = 1;

  static int64_t System() { return systemTime_ns; }
  static int64_t Counter() { return counter; }
  static int64_t Frequency() { return frequency; }
  static int Set(int64_t ns) {
    setTo_ns = ns;
    return setResult;
  }
};

const T_ClockSource kFake = {FakeClocks::System, FakeClocks::Counter, FakeClocks::Frequency,
                             FakeClocks::Set};

class Clock : public testing::Test {
 protected:
  void SetUp() override {
    FakeClocks::systemTime_ns = 1703442605000000000;  // 2023-12-24 18:30:05 UTC
    // Must not be 0: the refinement reads a stored counter of 0 as "no tick seen yet" and would
    // add nothing.
    FakeClocks::counter = 5000000000;
    FakeClocks::frequency = 1000000000;
    FakeClocks::setTo_ns = -1;
    FakeClocks::setResult = 1;
    TIM_SetClockSource(&kFake);
  }
  void TearDown() override {
    TIM_SetClockSource(nullptr);
    TIM_SystemClockSettingEnabled = 0;
    TIM_PrimaryTimeSource = 0;
    TIM_SetReferenceTime(0.0);
    TIM_CounterPeriod_sec = 1.0;
    TIM_UtcAtCounterZero = 0.0;
  }
};

// Walks through one tick, the refinement within it, the 1 s limit, the next tick and a missing
// counter. The order matters, because each reading is compared with the state that the previous
// one left in TIM_State.
TEST_F(Clock, NowIsRefinedByTheCounterBetweenTicks) {
  FakeClocks::systemTime_ns += 15600000;  // a new tick
  double tick = 1703442605.0156;
  EXPECT_DOUBLE_EQ(TIM_GetCurrentUnixDateAndTime(), tick);
  FakeClocks::counter += 5000000;  // 5 ms within the same tick
  // Doubles near 1.7e9 lie about 0.24 microseconds apart, so the rounded sum needs this tolerance.
  EXPECT_NEAR(TIM_GetCurrentUnixDateAndTime(), tick + 0.005, 1e-6);
  // The counter is now 3.005 s past the tick, which is cut to 1.0.
  FakeClocks::counter += 3000000000;  // the system clock stalls: at most 1 s ahead
  EXPECT_DOUBLE_EQ(TIM_GetCurrentUnixDateAndTime(), tick + 1.0);
  FakeClocks::systemTime_ns += 15600000;  // the next tick snaps back to the system clock
  EXPECT_DOUBLE_EQ(TIM_GetCurrentUnixDateAndTime(), tick + 0.0156);
  FakeClocks::frequency = 0;  // without a counter: the bare system time
  FakeClocks::counter += 1000000;
  EXPECT_DOUBLE_EQ(TIM_GetCurrentUnixDateAndTime(), tick + 0.0156);
}

TEST_F(Clock, UtcHasMillisecondResolution) {
  FakeClocks::systemTime_ns = 1703442605123456789;
  EXPECT_DOUBLE_EQ(TIM_GetCurrentUTC_sec(), 1703442605.123);
}

TEST_F(Clock, SettingTheSystemClockIsOffUnlessEnabled) {
  EXPECT_EQ(TIM_SetSystemTimeUTC(1703442605.1239), 0);
  // The fake still holds its marker, so the refusal came before the clock source was called.
  EXPECT_EQ(FakeClocks::setTo_ns, -1);
  TIM_SystemClockSettingEnabled = 1;
  EXPECT_EQ(TIM_SetSystemTimeUTC(1703442605.1239), 1);
  EXPECT_EQ(FakeClocks::setTo_ns, 1703442605123000000);  // whole milliseconds
  FakeClocks::setResult = 0;                             // refused by the system
  EXPECT_EQ(TIM_SetSystemTimeUTC(1703442605.0), 0);
}

TEST_F(Clock, TimeZoneOffsetFollowsTheSystemZoneAndDaylightSaving) {
  const char* old = std::getenv("TZ");
  // A copy is needed, since the setenv below may invalidate the pointer from getenv.
  std::string saved = old ? old : "";
  // POSIX counts the offset westwards, so CET-1 is one hour ahead of UTC. Summer time runs from
  // the last Sunday of March to the last Sunday of October, hence 3600 s in December and 7200 s in
  // July.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  // localtime_r is not required to look at TZ again by itself, so each change of the variable is
  // followed by tzset.
  tzset();
  EXPECT_EQ(TIM_GetLocalTimeZoneOffset_sec(), 3600.0);
  FakeClocks::systemTime_ns = 1688212800000000000;  // 2023-07-01 12:00 UTC
  EXPECT_EQ(TIM_GetLocalTimeZoneOffset_sec(), 7200.0);
  TIM_TimeZoneFromOS = 1;
  TIM_Init();
  EXPECT_EQ(TIM_TimeZoneOffset_sec.load(), 7200.0);
  // With the flag off, TIM_Init must leave an offset set by hand alone.
  TIM_TimeZoneFromOS = 0;
  TIM_TimeZoneOffset_sec = 1800.0;
  TIM_Init();
  EXPECT_EQ(TIM_TimeZoneOffset_sec.load(), 1800.0);
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  TIM_TimeZoneFromOS = 1;
}

TEST_F(Clock, InitTiesTheCounterToUtc) {
  FakeClocks::systemTime_ns = 1703442605500000000;
  TIM_Init();
  EXPECT_DOUBLE_EQ(TIM_CounterPeriod_sec.load(), 1e-9);
  // The counter stands at 5 s, so zero belongs to 1703442605.5 - 5.
  EXPECT_DOUBLE_EQ(TIM_UtcAtCounterZero.load(), 1703442600.5);
  FakeClocks::counter = 7500000000;
  EXPECT_DOUBLE_EQ(TIM_ReadHighResTimer_sec(), 7.5);
}

TEST_F(Clock, CalibratedFrequencyMustLieWithinTenPercent) {
  struct Case {
    double frequency;
    int result;
    double period;
  };
  // With a nominal 1 GHz the exact limits 1.1e9 and 0.9e9 are refused, and a refusal stores the
  // nominal period 1e-9.
  for (const Case& c : {Case{1.05e9, 1, 1 / 1.05e9}, Case{0.95e9, 1, 1 / 0.95e9},
                        Case{1.1e9, 0, 1e-9}, Case{0.9e9, 0, 1e-9}, Case{-1.0, 0, 1e-9}}) {
    EXPECT_EQ(TIM_SetCalibratedCounterFrequency(c.frequency), c.result) << c.frequency;
    EXPECT_DOUBLE_EQ(TIM_CounterPeriod_sec.load(), c.period) << c.frequency;
  }
  FakeClocks::frequency = 0;
  // A value that no calculation here would give, to show that an unknown nominal frequency leaves
  // the period untouched.
  TIM_CounterPeriod_sec = 0.5;
  EXPECT_EQ(TIM_SetCalibratedCounterFrequency(1e9), 0);
  EXPECT_EQ(TIM_CounterPeriod_sec.load(), 0.5);
}

TEST_F(Clock, StopwatchesTruncateAndHold64BitValues) {
  int64_t stopwatch = 0;
  EXPECT_EQ(TIM_StartStopwatch(&stopwatch), 1);
  FakeClocks::counter += 1999900;  // 1.9999 ms
  EXPECT_EQ(TIM_ReadStopwatch_ms(&stopwatch), 1);
  EXPECT_EQ(TIM_ReadStopwatch_us(&stopwatch), 1999);
  EXPECT_DOUBLE_EQ(TIM_ReadStopwatch_sec(&stopwatch), 0.0019999);

  FakeClocks::counter += int64_t{3} * 3600 * 1000000000;  // three hours more
  // Three hours are 10800000000 microseconds, more than 32 bits hold; the earlier 1999 are still
  // included because reading does not restart the stopwatch.
  EXPECT_EQ(TIM_ReadStopwatch_us(&stopwatch), int64_t{10800001999});
  EXPECT_EQ(TIM_ReadStopwatch_ms(&stopwatch), int64_t{10800001});
  EXPECT_EQ(TIM_ReadAndRestartStopwatch_us(&stopwatch), int64_t{10800001999});
  FakeClocks::counter += 250000;
  EXPECT_EQ(TIM_ReadAndRestartStopwatch_us(&stopwatch), 250);

  FakeClocks::frequency = 0;  // no counter: nothing elapses
  FakeClocks::counter += 1000000;
  EXPECT_EQ(TIM_ReadStopwatch_ms(&stopwatch), 0);
  EXPECT_EQ(TIM_ReadStopwatch_sec(&stopwatch), 0.0);
}

TEST_F(Clock, DisciplinedTimeAndCounterTicks) {
  TIM_SetReferenceTime(100.0);
  EXPECT_EQ(TIM_ToDisciplinedTime(5.0), 105.0);
  EXPECT_EQ(TIM_FromDisciplinedTime(105.0), 5.0);
  TIM_UtcAtCounterZero = 100.0;
  TIM_CounterPeriod_sec = 1e-9;
  // (10.5 + 100 + 0 - 100) / 1e-9: the offset and the UTC at counter zero cancel out.
  EXPECT_EQ(TIM_TimeToCounterTicks(10.5), int64_t{10500000000});  // beyond 32 bits
}

// The error is the reference minus (stamp + offset + correction), so the first step gives 1010 -
// (4 + 1000 + 0) = 6. The steps build on each other: each stamp is chosen to fit the correction
// reached so far, and dt is the distance from the previous reference.
TEST_F(Clock, SteeringStepsSmallErrorsAndLeavesLargeOnes) {
  TIM_PrimaryTimeSource = 1;
  TIM_SetReferenceTime(1000.0);
  TIM_DisciplineClock(1010.0, 4.0);  // error 6 s: the correction jumps by it
  EXPECT_EQ(TIM_DiscCorrection.load(), 6.0);
  EXPECT_EQ(TIM_DiscIntegrator.load(), 0.0);
  EXPECT_EQ(TIM_DiscLastError.load(), 6.0);

  TIM_DisciplineClock(1020.0, -186.0);  // error 200 s: only the integrator (cleared) and error
  EXPECT_EQ(TIM_DiscCorrection.load(), 6.0);
  EXPECT_EQ(TIM_DiscIntegrator.load(), 0.0);
  EXPECT_EQ(TIM_DiscLastError.load(), 200.0);

  // 1030 - (23 + 1000 + 6) = 1. The dt of 10 s counts from 1020, so the step with the large error
  // still moved the time base. The correction grows by 0.1 from the integrator and 0.3 from the
  // error, to 6.4.
  TIM_DisciplineClock(1030.0, 23.0);  // error 1 s over dt 10 s: steered
  EXPECT_DOUBLE_EQ(TIM_DiscIntegrator.load(), 10.0);
  EXPECT_DOUBLE_EQ(TIM_DiscCorrection.load(), 6.0 + 0.001 * 10.0 * 10.0 + 0.03 * 1.0 * 10.0);

  // 1050 - (39.6 + 1000 + 6.4) = 4; the integrator would reach 10 + 4 * 20 = 90 without its limit.
  TIM_DisciplineClock(1050.0, 39.6);  // error 4 s over dt 20 s: the integrator stops at 50
  EXPECT_DOUBLE_EQ(TIM_DiscIntegrator.load(), 50.0);
  EXPECT_NEAR(TIM_DiscCorrection.load(), 6.4 + 0.001 * 50.0 * 20.0 + 0.03 * 4.0 * 20.0, 1e-9);

  TIM_PrimaryTimeSource = 0;  // steering off: only the integrator is cleared
  double correction = TIM_DiscCorrection.load();
  TIM_DisciplineClock(1060.0, 0.0);
  EXPECT_EQ(TIM_DiscCorrection.load(), correction);
  EXPECT_EQ(TIM_DiscIntegrator.load(), 0.0);

  // The time source is still 0 here, so the first reference is taken even with steering off.
  TIM_SetReferenceTime(0.0);  // an offset that is not positive takes the first reference
  TIM_DisciplineClock(2000.0, 0.0);
  EXPECT_EQ(TIM_DiscOffset.load(), 2000.0);
  EXPECT_EQ(TIM_DiscLastError.load(), 0.0);
}

void DrainRing() {
  while (TIM_GetNextRingMessage()) {
  }
}

TEST(ClockMessageRing, DeliversUpToFifteenLinesInOrder) {
  DrainRing();
  for (int i = 0; i < 15; ++i) TIM_PrintfToMessageRing(1703442605.25, "line %d", i);
  for (int i = 0; i < 15; ++i) {
    const char* line = TIM_GetNextRingMessage();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line), "2023-12-24 18:30:05.25 line " + std::to_string(i));
  }
  EXPECT_EQ(TIM_GetNextRingMessage(), nullptr);
}

TEST(ClockMessageRing, AFullRingDropsItsOldestLine) {
  DrainRing();
  for (int i = 0; i < 17; ++i) TIM_PrintfToMessageRing(0.0, "line %d", i);
  for (int i = 2; i < 17; ++i) {
    const char* line = TIM_GetNextRingMessage();
    ASSERT_NE(line, nullptr) << i;
    // Skips the 23 characters of the time stamp.
    EXPECT_STREQ(line + 23, ("line " + std::to_string(i)).c_str());
  }
  EXPECT_EQ(TIM_GetNextRingMessage(), nullptr);
}

TEST(ClockMessageRing, CutsLongTextsToTheSlot) {
  DrainRing();
  TIM_PrintfToMessageRing(1703442605.0, "Resampler: bad TS, d=%.3lf samples", 1.5);
  TIM_PrintfToMessageRing(1703442605.0, "%s", std::string(100, 'x').c_str());
  EXPECT_STREQ(TIM_GetNextRingMessage(),
               "2023-12-24 18:30:05.00 Resampler: bad TS, d=1.500 samples");
  const char* longLine = TIM_GetNextRingMessage();
  ASSERT_NE(longLine, nullptr);
  // 88 bytes less the NUL leave 87, of which the stamp takes 23 and the text 64.
  EXPECT_EQ(std::strlen(longLine), 87u);
  EXPECT_EQ(std::string(longLine + 23), std::string(64, 'x'));
}

}  // namespace
