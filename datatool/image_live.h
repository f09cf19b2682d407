// The image live modes: the tool follows a program that writes spectrogram pictures (HROFFT,
// the analyser's screenshots, the detector's captures), counts the month so far at the start
// (the catch-up, in the picture run's thread), then looks once a second for the pictures that
// have come since and counts each into the month table, the month count file and its pictures.
// The HROFFT count mode is the same loop counting HROFFT's own marks and building the seven
// HROFFT month files. Driven by tick(), once a second, on the injected clock.
//
// Each tick looks at every picture of the last hour of the series that is not yet counted, so a
// picture written late is still counted, and one that does not decode yet is tried again. A
// picture of the month before the clock's goes into that month's own file.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "datatool/ftp_settings.h"
#include "datatool/month_work.h"
#include "datatool/picture_run.h"
#include "datatool/picture_series.h"
#include "datatool/text.h"
#include "datatool/tool_state.h"
#include "datatool/transfers.h"

namespace varigon {

struct ImageLiveEvents {
  std::function<void()> table_changed;                  // grid, chart, selectors, file name
  std::function<void(const std::string&)> report;       // a step that failed, for the status line
  std::function<void(const std::string&)> looking_at;   // the picture looked for ("Edit_f")
  std::function<void(int day)> day_shown;               // "Day" and its progress bar
  std::function<void(const QImage&)> picture_shown;     // the last picture counted, marked
  std::function<void()> transfer_timer;                 // the HROFFT count's upload check is due
  std::function<void(bool hrofft_count)> live_started;  // the loop's timer is to run now
};

// How far back a tick looks for pictures not yet counted.
inline constexpr int kLateWindowMinutes = 60;

class ImageLive {
 public:
  ImageLive(ToolState& state, MonthWork& work, Transfers& transfers,
            std::function<FtpAccount()> account, PictureCounting& counting, PictureRun& run,
            std::function<CountSettings()> settings, ImageLiveEvents events);

  // The live start once the sample picture is chosen: the mode's settings are set and saved, the
  // sample's folder becomes the source folder and its name gives the tag; the month table holds
  // the month count file's days but today when that file exists, else no data; then the
  // catch-up counts, in the run's thread, every picture of the month from today (or from the 1st)
  // up to the one the loop would look for now. The loop runs once it has ended. Throws what
  // reading the sample or saving the settings throws; nothing is changed then.
  void start(PictureSeries series, const std::string& sample_path, bool hrofft_count);

  // The autorun's resume of an image mode: the month from the 1st counted again from the source
  // folder and tag of the settings, then the loop.
  void resume_with_run(PictureSeries series, bool hrofft_count);

  // The autorun's resume of the HROFFT count: the loop at once, from the next picture on, on the
  // month count file as it is.
  void resume_hrofft_count();

  // "STOP Live": the loop stops; a catch-up under way is cut short.
  void stop();

  // One tick of the live timer.
  void tick();

  // The HROFFT count's upload check ("Timer_transfer"): one transfer when the schedule says so.
  void transfer_check();

  bool running() const { return running_; }
  bool catching_up() const { return catching_up_; }
  bool hrofft_count() const { return hrofft_count_; }
  PictureSeries series() const { return series_; }
  bool lamp() const { return lamp_; }
  // The picture of the series' latest minute that the last tick looked for.
  const std::string& looked_for() const { return looked_for_; }

 private:
  void set_mode(PictureSeries series, bool hrofft_count);
  void begin_catch_up(int first_day);
  void catch_up_finished(bool cancelled);
  void upload_step(const ClockReading& now);
  void count_live_picture(const ClockReading& minute, int64_t key, const std::string& path);
  void add_to_month(const ClockReading& minute, int count);
  ClockReading latest_minute(const ClockReading& now) const;
  std::string name_of(const ClockReading& minute) const;
  PictureKind kind() const;
  CountSettings count_settings() const;
  void guarded(const std::function<void()>& step);
  void say(const std::string& message);
  void say_all(const Lines& messages);

  ToolState& state_;
  MonthWork& work_;
  Transfers& transfers_;
  std::function<FtpAccount()> account_;
  PictureCounting& counting_;
  PictureRun& run_;
  std::function<CountSettings()> settings_;
  ImageLiveEvents events_;

  PictureSeries series_ = PictureSeries::Qvt;
  bool hrofft_count_ = false;
  std::string tag_;
  bool running_ = false;
  bool catching_up_ = false;
  bool lamp_ = false;
  int last_minute_ = -1;
  int last_day_shown_ = 0;
  int64_t floor_ = 0;           // the earliest minute the loop may count
  std::set<int64_t> counted_;   // minutes counted, of the window looked at
  std::set<int64_t> reported_;  // minutes whose picture failed, reported once
  std::string looked_for_;
};

}  // namespace varigon
