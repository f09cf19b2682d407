// The slicer driven block by block at 1000 blocks a second with the carrier present or not:
// symbols by drop length, the mode decision, the phase lock of the second clock, and DCF77
// minutes of known bits decoded into date and time (parity, leap second, a minute without its
// mark, rollovers of day and year).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/common/calendar.h"
#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/digimodes/dcf77_test_support.h"
#include "analyser/digimodes/digimode_test_support.h"

namespace {

class Dcf77Slicer : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDcf77();
    Dcf77Decoder.block_rate = 1000.0;
  }
  void TearDown() override { RestoreClock(); }

  // One second whose carrier drops for dropMs from its start (0: no drop), offsetMs late.
  void Second(int dropMs, int offsetMs = 0) {
    for (int ms = 0; ms < 1000; ++ms) {
      const int at = ms - offsetMs;
      Dcf77Dec_ProcessBlock(&Dcf77Decoder, !(at >= 0 && at < dropMs), utc + ms / 1000.0);
    }
    utc += 1.0;
  }
  // A minute of DCF77 keying: bit n as 100 or 200 ms, no drop in the last second.
  void Minute(const std::vector<int>& bits) {
    for (size_t s = 0; s < bits.size(); ++s) Second(s + 1 == bits.size() ? 0 : bits[s] ? 200 : 100);
  }
  std::string Symbols() {
    std::string text;
    for (int c = Dcf77Dec_ReadChar(); c != 0; c = Dcf77Dec_ReadChar()) text += static_cast<char>(c);
    return text;
  }
  double utc = 1.8e9;
};

void Bcd(std::vector<int>& bits, int first, int count, int value) {
  const int digits = value % 10 + (value / 10) * 16;
  for (int i = 0; i < count; ++i) bits[first + i] = (digits >> i) & 1;
}

int Ones(const std::vector<int>& bits, int first, int last) {
  int n = 0;
  for (int i = first; i <= last; ++i) n += bits[i];
  return n;
}

// The 60 (61 in a leap minute) bits that announce local time `local` (CET, offset 1 hour).
std::vector<int> DcfBits(double localUnix, bool leap = false) {
  int year, month, day, hour, minute;
  UTL_UnixSecondsToCalendar(localUnix, &year, &month, &day, &hour, &minute, nullptr);
  const int weekday =
      static_cast<int>((static_cast<int64_t>(localUnix / 86400) + 3) % 7) + 1;  // 1 Monday
  std::vector<int> bits(leap ? 61 : 60, 0);
  bits[18] = 1;  // CET
  bits[20] = 1;  // start of the time
  Bcd(bits, 21, 7, minute);
  bits[28] = Ones(bits, 21, 27) & 1;
  Bcd(bits, 29, 6, hour);
  bits[35] = Ones(bits, 29, 34) & 1;
  Bcd(bits, 36, 6, day);
  Bcd(bits, 42, 3, weekday);
  Bcd(bits, 45, 5, month);
  Bcd(bits, 50, 8, year % 100);
  bits[58] = Ones(bits, 36, 57) & 1;
  return bits;
}

TEST_F(Dcf77Slicer, DropsAreSlicedByTheirLengthAndAFullRingDropsSymbols) {
  for (int drop : {800, 100, 200, 100, 500}) Second(drop);
  EXPECT_EQ(Symbols(), "m010m");
  Second(0);
  Second(100);  // a second without a drop: a minute mark at the next drop
  EXPECT_EQ(Symbols(), "m0");
  for (int i = 0; i < 12; ++i) Second(i % 2 ? 200 : 100);
  EXPECT_EQ(Symbols(), "010101010");  // nine fit into the ring of ten
}

TEST_F(Dcf77Slicer, ModeStaysUnknownForTheFirstHundredThousandBlocks) {
  const double start = UTL_CalendarToUnixSeconds(2026, 6, 1, 10, 0, 0);
  for (int m = 0; m < 2; ++m) Minute(DcfBits(start + 60 * (m + 1)));
  EXPECT_EQ(Dcf77Decoder.mode,
            DCF77_MODE_UNKNOWN);  // marks at 60 s and at 120 s, the second too early
  EXPECT_EQ(Dcf77Time.year, 0);
  EXPECT_FALSE(DecodedTimeAt(utc));
  Second(100);
  EXPECT_EQ(Dcf77Decoder.mode, DCF77_MODE_DCF77);
  EXPECT_EQ(Dcf77Time.state, DCF77_STATE_VALID);
  EXPECT_EQ(Dcf77Time.minute, 2);  // announced by the second minute
  EXPECT_EQ(Dcf77Time.hour, 10);
  EXPECT_EQ(Dcf77Time.utc_offset, 1);
  EXPECT_EQ(Dcf77Time.weekday, 1);  // 2026-06-01 is a Monday
}

TEST_F(Dcf77Slicer, ADropOffTheSecondLowersThePhaseQualityUntilTheReferenceJumps) {
  for (int i = 0; i < 60; ++i) Second(100);
  EXPECT_GE(Dcf77Decoder.phase_quality, 59);
  const int quality = Dcf77Decoder.phase_quality;
  const int64_t reference = Dcf77Decoder.second_ref;
  Second(100, 300);
  EXPECT_EQ(Dcf77Decoder.phase_quality, quality - 1);
  Second(100, 300);
  EXPECT_EQ(Dcf77Decoder.phase_quality, quality - 2);
  EXPECT_EQ((Dcf77Decoder.second_ref - reference) % 1000, 0);  // still on the old seconds
  Dcf77Decoder.phase_quality = 0;
  Second(100, 300);
  EXPECT_EQ((Dcf77Decoder.second_ref - reference) % 1000, 300);
}

// Three minutes from 10:00 UTC: the third mark decodes 10:03.
class Dcf77Decoded : public Dcf77Slicer {
 protected:
  void SetUp() override {
    Dcf77Slicer::SetUp();
    const double start = UTL_CalendarToUnixSeconds(2026, 6, 1, 10, 0, 0);
    utc = start;
    for (int m = 0; m < 3; ++m) Minute(DcfBits(start + 60 * (m + 1) + 3600));
    Second(100);
    ASSERT_EQ(Dcf77Time.state, DCF77_STATE_VALID);
    ASSERT_EQ(Dcf77Time.minute, 3);
  }
};

TEST_F(Dcf77Decoded, CalibrationTakesTheDecodedTimeAtInPhaseDrops) {
  // The counter of each in-phase second is the clock module's.
  SetTestCounter(1234);
  Dcf77Time.cal_state = 1;
  Second(100);
  EXPECT_EQ(Dcf77Time.cal_state, 2);
  const double expected =
      UTL_CalendarToUnixSeconds(2026, 6, 1, 10, 3, 1);  // at the drop of second 1
  EXPECT_DOUBLE_EQ(Dcf77Time.cal_time_start, expected);
  EXPECT_DOUBLE_EQ(Dcf77Time.cal_counter_start, 1234.0);
  SetTestCounter(5678);
  Second(100);
  EXPECT_DOUBLE_EQ(Dcf77Time.cal_time_now, expected + 1.0);
  EXPECT_DOUBLE_EQ(Dcf77Time.cal_counter_now, 5678.0);
  EXPECT_DOUBLE_EQ(Dcf77Time.cal_counter_start, 1234.0);
  EXPECT_DOUBLE_EQ(Dcf77Time.cal_time_start, expected);
  Dcf77Time.cal_state = 3;
  Second(100);
  EXPECT_EQ(Dcf77Time.cal_state, 4);
  Second(100);
  EXPECT_EQ(Dcf77Time.cal_state, 4);
  EXPECT_DOUBLE_EQ(Dcf77Time.cal_time_now, expected + 2.0);  // not taken in state 4
}

TEST_F(Dcf77Decoded, ResetRestartsTheSlicerOnly) {
  Second(100);
  Dcf77Dec_Reset(&Dcf77Decoder);
  EXPECT_EQ(Dcf77Decoder.block_counter, 0);
  EXPECT_EQ(Dcf77Decoder.second_ref, 0);
  EXPECT_EQ(Dcf77Decoder.minute_ref, 0);
  EXPECT_EQ(Dcf77Decoder.phase_quality, 0);
  EXPECT_EQ(Dcf77Decoder.bits[21], 0);
  EXPECT_EQ(Dcf77Dec_ReadChar(), 0);
  EXPECT_EQ(Dcf77Decoder.mode, DCF77_MODE_DCF77);
  EXPECT_EQ(Dcf77Time.minute, 3);
  EXPECT_EQ(Dcf77Time.state, DCF77_STATE_VALID);
}

// Minutes sent from one UTC minute on, each announcing the next in CET. From the first decoded
// minute on (the mode is decided at the first mark after 100 s), the decoded time is read at the
// end of every second and must be the true time.
struct MinuteCase {
  const char* name;
  int year, month, day, hour, minute;  // UTC of the first minute sent
  int leapMinute = -1;                 // this minute ends with a leap second (61 seconds)
  int unmarkedMinute = -1;             // this minute's last second has a drop: no mark at its end
  int corruptMinute = -1;              // one bit of this minute is wrong: its parity fails
  int64_t startBlock = 0;  // the block counter at the start (a decoder that ran for weeks)
};

class Dcf77Minutes : public Dcf77Slicer, public ::testing::WithParamInterface<MinuteCase> {};

TEST_P(Dcf77Minutes, DecodedTimeFollowsTheTrueTime) {
  const MinuteCase& c = GetParam();
  Dcf77Decoder.block_counter = c.startBlock;
  double unixMinute = UTL_CalendarToUnixSeconds(c.year, c.month, c.day, c.hour, c.minute, 0);
  utc = unixMinute;  // the test's own count of seconds, one ahead of Unix time after a leap second
  int checks = 0;
  for (int m = 0; m < 7; ++m) {
    const bool leap = m == c.leapMinute;
    std::vector<int> bits = DcfBits(unixMinute + 60 + 3600, leap);
    if (m == c.corruptMinute) bits[31] ^= 1;  // the hour off by 4
    for (size_t s = 0; s < bits.size(); ++s) {
      const bool last = s + 1 == bits.size();
      Second(last && m != c.unmarkedMinute ? 0 : bits[s] ? 200 : 100);
      if (Dcf77Time.year == 0 || (leap && last)) continue;  // 23:59:60 has no Unix time
      const double now = unixMinute + static_cast<double>(s) + 1.0;
      const std::optional<double> t = DecodedTimeAt(utc);
      ASSERT_TRUE(t);
      ASSERT_NEAR(*t, now, 0.1) << "minute " << m << " second " << s;
      ++checks;
    }
    unixMinute += 60;
  }
  EXPECT_GE(checks, 4 * 60);
  EXPECT_EQ(Dcf77Time.state, DCF77_STATE_VALID);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Dcf77Minutes,
    ::testing::Values(MinuteCase{"Plain", 2026, 6, 1, 10, 0},
                      MinuteCase{"DayRollover", 2026, 2, 28, 22, 57},
                      MinuteCase{"YearRollover", 2026, 12, 31, 22, 57},
                      MinuteCase{"LeapSecond", 2016, 12, 31, 23, 57, 2},
                      MinuteCase{"MinuteWithoutItsMark", 2026, 6, 1, 10, 0, -1, 3},
                      MinuteCase{"ParityError", 2026, 6, 1, 10, 0, -1, -1, 3},
                      MinuteCase{"AfterFiftyDays", 2026, 6, 1, 10, 0, -1, -1, -1,
                                 int64_t{50} * 86400 * 1000}),
    [](const ::testing::TestParamInfo<MinuteCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The window asks for a restart; the sound thread carries it out before its next block.
TEST(Dcf77Reset, ARequestedRestartRunsAtTheNextBlock) {
  ClearDcf77();
  Dcf77Decoder.block_counter = 5000;
  Dcf77Decoder.second_ref = 4000;
  Dcf77Dec_RequestReset();
  EXPECT_EQ(Dcf77Decoder.block_counter, 5000);  // nothing happens in the asking thread
  std::vector<float> block(80, 0.0f);
  T_ChunkInfo chunk = MakeChunk(80, 8000.0);
  Dcf77Dec_ProcessSamples(block.data(), &chunk);
  EXPECT_LT(Dcf77Decoder.block_counter, 100);
  EXPECT_EQ(Dcf77Decoder.second_ref, 0);
  EXPECT_EQ(Dcf77Decoder.reset_requested, 0);
}

}  // namespace
