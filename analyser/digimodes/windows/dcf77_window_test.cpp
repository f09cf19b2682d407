// The time-signal window's logic over a decoded time and an injected clock: the PC clock's
// difference across midnight, setting the clock only after two agreeing minutes (and "Failed"
// when the clock refuses), the calibration handed to the clock module, and the time_dec
// component.
#include <gtest/gtest.h>

#include <cmath>

#include "analyser/common/calendar.h"
#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/digimodes/dcf77_test_support.h"
#include "analyser/digimodes/windows/dcf77_window_logic.h"
#include "analyser/digimodes/windows/time_dec_object.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_value.h"
#include "analyser/settings/user_config.h"

namespace {

// A computer clock that the test moves and that records (or refuses) being set.
struct TestComputerClock {
  static inline int64_t now_ns = 0;
  static inline int64_t set_to_ns = 0;
  static inline int sets = 0;
  static inline bool refuse = false;
  static const T_ClockSource* Source() {
    static const T_ClockSource source = {[] { return now_ns; }, [] { return now_ns; },
                                         [] { return int64_t{1000000000}; },
                                         [](int64_t ns) {
                                           if (refuse) return 0;
                                           set_to_ns = ns;
                                           ++sets;
                                           return 1;
                                         }};
    return &source;
  }
};

class Dcf77Window : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDcf77();
    TestComputerClock::sets = 0;
    TestComputerClock::refuse = false;
    TIM_SetClockSource(TestComputerClock::Source());
    TIM_SystemClockSettingEnabled = 1;
    TIM_PrimaryTimeSource = 1;
  }
  void TearDown() override {
    TIM_SetClockSource(nullptr);
    TIM_SystemClockSettingEnabled = 0;
    UConfig.Dcf77.Active = 0;
  }
  static void SetPc(double unixSeconds) {
    TestComputerClock::now_ns = static_cast<int64_t>(std::llround(unixSeconds * 1e9));
  }
  // The decoder has decoded the minute (UTC) and counted `second` seconds into it, the second
  // having begun at the PC time `stepAt`.
  static void Decoded(double minuteUtc, int second, double stepAt) {
    int y, mo, d, h, mi;
    double s;
    UTL_UnixSecondsToCalendar(minuteUtc, &y, &mo, &d, &h, &mi, &s);
    T_Dcf77Time& t = Dcf77Time;
    t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.utc_offset = 0;
    t.second = second;
    t.utc_of_second_step = stepAt;
    t.state = DCF77_STATE_VALID;
    ++t.update_counter;
  }
  CDcf77WindowLogic logic;
};

TEST(Dcf77PcError, AcrossMidnight) {
  const double midnight = UTL_CalendarToUnixSeconds(2026, 12, 28, 0, 0, 0);
  struct Case {
    double pc, decoded, error;
  };
  for (const Case& c :
       {Case{midnight + 10, midnight - 10, 20}, Case{midnight - 10, midnight + 10, -20},
        Case{midnight + 3.5, midnight + 3.0, 0.5}, Case{midnight + 43200, midnight, 43200}}) {
    EXPECT_NEAR(CDcf77WindowLogic::PcError(c.pc, c.decoded), c.error, 1e-6) << c.pc - midnight;
  }
  EXPECT_EQ(CDcf77WindowLogic::FormatError(20.0), "+00:00:20.0");
  EXPECT_EQ(CDcf77WindowLogic::FormatError(-20.0), "-00:00:20.0");
}

TEST_F(Dcf77Window, SetsTheClockOnlyWhenTwoMinutesAgree) {
  const double minute = UTL_CalendarToUnixSeconds(2026, 12, 27, 23, 59, 0);
  const double pcOffset = 20.0;  // the PC runs 20 s fast
  SetPc(minute + 5 + pcOffset);
  logic.OnShow();
  logic.ToggleSetClock();
  Decoded(minute, 5, minute + 5 + pcOffset);
  logic.Tick(300);
  EXPECT_EQ(logic.SetClockState(), DCF77_SET_REQUESTED);  // one minute: not yet
  EXPECT_EQ(logic.View().set_caption, "Setting");
  EXPECT_EQ(logic.View().pc_error, "+00:00:20.0");
  EXPECT_EQ(TestComputerClock::sets, 0);
  // The next minute across midnight agrees: the clock is set to the decoded time.
  SetPc(minute + 65.3 + pcOffset);
  Decoded(minute + 60, 5, minute + 65 + pcOffset);
  logic.Tick(300);
  EXPECT_EQ(logic.SetClockState(), DCF77_SET_DONE);
  EXPECT_EQ(logic.View().set_caption, "Done");
  ASSERT_EQ(TestComputerClock::sets, 1);
  EXPECT_NEAR(TestComputerClock::set_to_ns / 1e9, minute + 65.3, 0.1);
  EXPECT_EQ(logic.View().date, "2026-12-28");
}

TEST_F(Dcf77Window, AMinuteThatDoesNotFollowIsNoAgreement) {
  const double minute = UTL_CalendarToUnixSeconds(2026, 6, 1, 10, 0, 0);
  SetPc(minute + 1);
  logic.OnShow();
  logic.ToggleSetClock();
  Decoded(minute, 1, minute + 1);
  logic.Tick(300);
  SetPc(minute + 62);
  Decoded(minute + 180, 1, minute + 62);  // misread: three minutes later
  logic.Tick(300);
  EXPECT_EQ(TestComputerClock::sets, 0);
  EXPECT_EQ(logic.SetClockState(), DCF77_SET_REQUESTED);
}

TEST_F(Dcf77Window, ARefusedClockShowsFailed) {
  TestComputerClock::refuse = true;
  const double minute = UTL_CalendarToUnixSeconds(2026, 6, 1, 10, 0, 0);
  logic.OnShow();
  logic.ToggleSetClock();
  for (int m = 0; m < 2; ++m) {
    SetPc(minute + 60 * m + 2);
    Decoded(minute + 60 * m, 2, minute + 60 * m + 2);
    logic.Tick(300);
  }
  EXPECT_EQ(logic.SetClockState(), DCF77_SET_FAILED);
  EXPECT_EQ(logic.View().set_caption, "Failed");
  EXPECT_TRUE(logic.View().set_failed);
  logic.ToggleSetClock();  // back to idle
  SetPc(minute + 63);
  logic.Tick(300);
  EXPECT_EQ(logic.View().set_caption, "Set Clock");
}

TEST_F(Dcf77Window, TheCalibrationGoesToTheClockModule) {
  EXPECT_EQ(logic.ApplyCalibration(), -1);  // nothing measured
  Dcf77Time.cal_time_start = 1000.0;
  Dcf77Time.cal_time_now = 1100.0;
  Dcf77Time.cal_counter_start = 0.0;
  Dcf77Time.cal_counter_now = 100.0 * 1000000100.0;  // 100 ppb fast against the nominal 1 GHz
  EXPECT_EQ(logic.ApplyCalibration(), 1);
  EXPECT_NEAR(TIM_CounterPeriod_sec.load(), 1.0 / 1000000100.0, 1e-18);
  Dcf77Time.cal_counter_now = 100.0 * 2e9;  // 100 % off: refused, the nominal one stays
  EXPECT_EQ(logic.ApplyCalibration(), 0);
}

TEST_F(Dcf77Window, TheComponentGivesTheDecodedTime) {
  struct Case {
    const char* text;
    bool value;
    int result;
  };
  const double minute = UTL_CalendarToUnixSeconds(2026, 6, 1, 10, 0, 0);
  SetPc(minute + 2);
  Decoded(minute, 2, minute + 2);
  for (const Case& c : {Case{"time", true, CLI_OK}, Case{"Time", true, CLI_ERR_SYNTAX},
                        Case{"tim", true, CLI_ERR_SYNTAX}, Case{"date", true, CLI_ERR_CMD_UNKNOWN},
                        Case{"time", false, CLI_ERR_READ_ONLY}}) {
    T_CLI_Context* context = CLI_GetContext(15, c.text);
    T_CLI_Value value{};
    EXPECT_EQ(EvalTimeDecObject(context, c.value ? &value : nullptr), c.result) << c.text;
    if (c.result == CLI_OK) {
      EXPECT_NEAR(value.dbl, minute + 2, 0.01);
    }
  }
}

}  // namespace
