#include "analyser/digimodes/windows/dcf77_window_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analyser/common/calendar.h"
#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr double DAY = 86400.0;

std::string Clock(double unixSeconds) {
  char text[32];
  UTL_FormatDateAndTime("hh:mm:ss.s", unixSeconds, text);
  return text;
}

const char* ModeTitle(int mode) {
  switch (mode) {
    case 0:
      return "Time Signal Decoder";
    case 1:
      return "Time Sig Decoder: DCF";
    case 2:
      return "Time Sig Decoder: HBG";
    case 3:
      return "Time Sig Decoder: MSF";
    default:
      return "Time Sig Decoder: ???";
  }
}

const char* CalCaption(int state) {
  static const char* const captions[] = {"Start", "preparing", "Finish", "finishing", "Restart"};
  return state >= 0 && state <= 4 ? captions[state] : "";
}

double Smoothed(double smoothed, double e) {
  return std::fabs(smoothed - e) < 1.0 ? 0.9 * smoothed + 0.1 * e : e;
}

}  // namespace

double CDcf77WindowLogic::PcError(double pc, double decoded) {
  double e = std::fmod(std::fmod(pc, DAY) - std::fmod(decoded, DAY), DAY);
  if (e > DAY / 2) e -= DAY;
  if (e <= -DAY / 2) e += DAY;
  return e;
}

std::string CDcf77WindowLogic::FormatError(double seconds) {
  std::string text = "_" + Clock(std::fabs(seconds));
  text[0] = seconds >= 0 ? '+' : '-';
  return text;
}

std::string CDcf77WindowLogic::TimezoneCaption() {
  const int hours = static_cast<int>(-TIM_GetLocalTimeZoneOffset_sec()) / 3600;
  return "Info: Timezone (UTC-local) = " + std::to_string(hours) + " hour(s)";
}

void CDcf77WindowLogic::OnShow() {
  UConfig.Dcf77.Active = 0;
  Dcf77Dec_RequestReset();
  set_state_ = DCF77_SET_IDLE;
  pc_error_ = hr_error_ = 0.0;
  last_minute_ = 0.0;
  minutes_agree_ = false;
  UConfig.Dcf77.Active = 1;
}

void CDcf77WindowLogic::OnClose() { UConfig.Dcf77.Active = 0; }

void CDcf77WindowLogic::ToggleSetClock() {
  set_state_ = set_state_ == DCF77_SET_IDLE ? DCF77_SET_REQUESTED : 0;
}

void CDcf77WindowLogic::CalStartStop() {
  std::atomic<int32_t>& state = Dcf77Time.cal_state;
  const int s = state;
  state = (s == 0 || s == 4) ? 1 : s == 2 ? 3 : 0;
}

int CDcf77WindowLogic::ApplyCalibration() {
  const double seconds = Dcf77Time.cal_time_now - Dcf77Time.cal_time_start;
  const double ticks = Dcf77Time.cal_counter_now - Dcf77Time.cal_counter_start;
  if (!(seconds >= 1.0) || !(ticks > 0.0)) return -1;
  return TIM_SetCalibratedCounterFrequency(ticks / seconds);
}

void CDcf77WindowLogic::RestartDecoder() { Dcf77Dec_RequestReset(); }

// The decoded minute (its time at second 0); true while the last two decoded minutes were one
// minute apart.
bool CDcf77WindowLogic::TwoMinutesAgree() {
  const T_Dcf77Time& t = Dcf77Time;
  if (t.year == 0) return false;
  const double minute =
      UTL_CalendarToUnixSeconds(t.year, t.month, t.day, t.hour - t.utc_offset, t.minute, 0);
  if (minute != last_minute_) {
    minutes_agree_ = last_minute_ != 0.0 && minute - last_minute_ == 60.0;
    last_minute_ = minute;
  }
  return minutes_agree_;
}

void CDcf77WindowLogic::Tick(int windowWidth) {
  if (UConfig.Dcf77.Active == 0) return;
  const int mode = Dcf77Decoder.mode;
  if (mode != last_mode_) view_.title = ModeTitle(last_mode_ = mode);
  const int calState = Dcf77Time.cal_state;
  if (calState != last_cal_state_) view_.cal_caption = CalCaption(last_cal_state_ = calState);
  const int update = Dcf77Time.update_counter;
  if (update != last_cal_update_) {
    last_cal_update_ = update;
    char text[32];
    UTL_FormatDateAndTime("hh:mm:ss", Dcf77Time.cal_time_start, text);
    view_.cal_run_since = text;
    UTL_FormatDateAndTime("hh:mm:ss", Dcf77Time.cal_time_now, text);
    view_.cal_time_now = text;
    const double seconds = Dcf77Time.cal_time_now - Dcf77Time.cal_time_start;
    if (seconds >= 1.0) {
      std::snprintf(text, sizeof text, "%.8f Hz",
                    (Dcf77Time.cal_counter_now - Dcf77Time.cal_counter_start) / seconds);
      view_.timer_freq = text;
    }
    view_.date = "????-??-??";
    if (Dcf77Time.state == DCF77_STATE_VALID) {
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", Dcf77Time.year.load(),
                    Dcf77Time.month.load(), Dcf77Time.day.load());
      view_.date = text;
    }
  }
  const double pc = TIM_GetCurrentUTC_sec();
  const double internal = TIM_GetCurrentUnixDateAndTime();
  if (std::fabs(pc - last_clock_display_) > 0.2) ShowClocks(pc, internal);
  double level = std::max(Dcf77Dec_GetReferenceLevel(&Dcf77Decoder), 0.00001);
  const double dB = 20.0 * std::log10(level);
  view_.bar_width = std::clamp(static_cast<int>((dB + 100.0) * (windowWidth - 15) / 100.0), 0,
                               std::max(windowWidth - 15, 0));
  view_.level = std::to_string(static_cast<int>(std::lround(dB))) + " dBFS";
  if (Dcf77Decoder.new_pulse.exchange(0) != 0) {
    if (flash_ == 0) {
      view_.bar_red = true;
      flash_ = 5;
    }
  } else if (flash_ > 0 && --flash_ == 0) {
    view_.bar_red = false;
  }
  const int phase = Dcf77Decoder.phase_quality;
  if (phase != last_phase_) view_.phase = std::to_string(last_phase_ = phase) + "%";
}

void CDcf77WindowLogic::ShowClocks(double pc, double internal) {
  last_clock_display_ = pc;
  view_.pc_time = Clock(pc + TIM_TimeZoneOffset_sec.load());
  view_.hr_time = Clock(internal);
  double decoded = 0.0;
  if (Dcf77Dec_GetDecodedTime(&decoded)) {
    view_.decoded_time = Clock(decoded);
    pc_error_ = Smoothed(pc_error_, PcError(pc, decoded));
    hr_error_ = Smoothed(hr_error_, PcError(internal, decoded));
    view_.pc_error = FormatError(pc_error_);
    const bool agree = TwoMinutesAgree();
    if (set_state_ == DCF77_SET_REQUESTED && Dcf77Time.state == DCF77_STATE_VALID && agree)
      SetClock();
  }
  if (set_state_ != last_set_state_) {
    last_set_state_ = set_state_;
    static const char* const captions[] = {"Set Clock", "Setting", "Done", "Failed"};
    view_.set_caption = captions[std::clamp(set_state_, 0, 3)];
    view_.set_failed = set_state_ == DCF77_SET_FAILED;
  }
}

void CDcf77WindowLogic::SetClock() {
  if (TIM_PrimaryTimeSource.load() == 0) {
    TIM_DiscCorrection = TIM_DiscCorrection.load() - hr_error_;
  } else if (hr_error_ > -300.0 && hr_error_ < 300.0) {
    TIM_UtcAtCounterZero = TIM_UtcAtCounterZero.load() - hr_error_;
  }
  if (TIM_SetSystemTimeUTC(TIM_GetCurrentUTC_sec() - pc_error_) != 0) {
    set_state_ = DCF77_SET_DONE;
  } else {
    set_state_ = DCF77_SET_FAILED;
    if (!refusal_logged_) DEBUG_Printf("SetSystemTime refused to set date and time !");
    refusal_logged_ = true;
  }
  pc_error_ = 0.0;
}
