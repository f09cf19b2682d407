// What the time-signal window shows and does, without the window: every 100 ms it reads the
// decoder's records and the clocks, forms the labels' texts, the level bar and the set-clock
// button, and sets the computer's clock to the decoded time when asked, once two successive
// decoded minutes agree (a single minute may be misread). GUI thread.
#pragma once

#include <string>

// Set-clock states.
enum { DCF77_SET_IDLE = 0, DCF77_SET_REQUESTED = 1, DCF77_SET_DONE = 2, DCF77_SET_FAILED = 3 };

// The window's texts and indicators, as the last tick left them.
struct T_Dcf77View {
  std::string title;        // without the instance suffix
  std::string cal_caption;  // Btn_CalStartStop
  std::string cal_run_since, cal_time_now, timer_freq;
  std::string pc_time, hr_time, decoded_time, pc_error, date, phase, level;
  std::string set_caption = "Set Clock";
  bool set_failed = false;  // the button is light red
  int bar_width = 0;        // Shp_AmplitudeIndicator
  bool bar_red = false;
};

class CDcf77WindowLogic {
 public:
  // The window was shown: the decoder restarts (in the sound thread) and is switched on.
  void OnShow();
  void OnClose();
  // One timer tick; windowWidth is the window's width in pixels.
  void Tick(int windowWidth);
  void ToggleSetClock();
  void CalStartStop();
  // Hands the measured counter frequency to the clock module; its result (1 taken, 0 the
  // nominal one kept), or -1 when nothing was measured.
  int ApplyCalibration();
  void RestartDecoder();
  int SetClockState() const { return set_state_; }
  double SmoothedPcError() const { return pc_error_; }
  const T_Dcf77View& View() const { return view_; }
  // "Info: Timezone (UTC-local) = n hour(s)".
  static std::string TimezoneCaption();
  // PC minus decoded time, both Unix seconds, brought into -43200 < e <= 43200 (midnight).
  static double PcError(double pc, double decoded);
  // "+hh:mm:ss.s" or "-hh:mm:ss.s" of an error in seconds.
  static std::string FormatError(double seconds);

 private:
  void ShowClocks(double pc, double internal);
  void SetClock();
  bool TwoMinutesAgree();

  int set_state_ = DCF77_SET_IDLE;
  double pc_error_ = 0.0, hr_error_ = 0.0;
  int last_mode_ = -1, last_cal_state_ = -1, last_cal_update_ = -1, last_phase_ = -1,
      last_set_state_ = -1;
  double last_clock_display_ = 0.0;
  int flash_ = 0;
  double last_minute_ = 0.0;  // the decoded minute's time (Unix s), 0 before one
  bool minutes_agree_ = false;
  bool refusal_logged_ = false;
  T_Dcf77View view_;
};
